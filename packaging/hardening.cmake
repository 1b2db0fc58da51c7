# Debian's hardening flags (fortify, stack protector, relro, bindnow), as dpkg-buildflags gives
# them, for every optimised build without sanitizers: the package is built from such a build.
# _FORTIFY_SOURCE needs optimisation, and the sanitizers bring their own checks.
option(KOLVANE_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)
find_program(KOLVANE_DPKG_BUILDFLAGS dpkg-buildflags)
if(KOLVANE_HARDENING AND KOLVANE_DPKG_BUILDFLAGS AND NOT KOLVANE_SANITIZE AND NOT KOLVANE_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  # Without the path maps of reproducible builds: the debug information keeps the real source paths.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${KOLVANE_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(KOLVANE_HARDENING_${kind} ${flags})
  endforeach()
  add_compile_options(${KOLVANE_HARDENING_CPPFLAGS} ${KOLVANE_HARDENING_CXXFLAGS})
  add_link_options(${KOLVANE_HARDENING_LDFLAGS})
  string(JOIN " " shown ${KOLVANE_HARDENING_CPPFLAGS} ${KOLVANE_HARDENING_CXXFLAGS} ${KOLVANE_HARDENING_LDFLAGS})
  message(STATUS "Hardening flags: ${shown}")
endif()
