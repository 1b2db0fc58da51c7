# Installing Kolvane as a Linux application and packaging it for Debian.
#
# Layout under the prefix: lib/kolvane/Kolvane.app/Contents/{bin,Resources} is the bundle (the
# executable finds its resources two folders above its resolved path), games/kolvane a relative
# link to the executable (Debian keeps games there), the desktop entry with its icon for the
# application menu, the AppStream metadata for software centres, the manual page, and the
# copyright file and changelog of the package.
#
# Every Debian package is one install component: its files are installed with COMPONENT <name>,
# the name is in CPACK_COMPONENTS_ALL, and its control fields are CPACK_DEBIAN_<NAME>_*.
set(KOLVANE_INSTALL_BUNDLE lib/kolvane/Kolvane.app)
set(KOLVANE_APP_ID io.github.kolvane.Kolvane)
install(TARGETS kolvane RUNTIME DESTINATION ${KOLVANE_INSTALL_BUNDLE}/Contents/bin COMPONENT kolvane)
install(FILES ${KOLVANE_RESOURCES} DESTINATION ${KOLVANE_INSTALL_BUNDLE}/Contents/Resources COMPONENT kolvane)
install(CODE "
  set(gamesdir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games\")
  file(MAKE_DIRECTORY \"\${gamesdir}\")
  file(REMOVE \"\${gamesdir}/kolvane\")
  file(CREATE_LINK ../${KOLVANE_INSTALL_BUNDLE}/Contents/bin/kolvane \"\${gamesdir}/kolvane\" SYMBOLIC)
  message(STATUS \"Installing: \${gamesdir}/kolvane -> ../${KOLVANE_INSTALL_BUNDLE}/Contents/bin/kolvane\")
" COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${KOLVANE_APP_ID}.desktop DESTINATION share/applications COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${KOLVANE_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.png DESTINATION share/icons/hicolor/256x256/apps COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION share/lintian/overrides
  RENAME kolvane COMPONENT kolvane)
# A stripped install (the package's) also drops the compilers' version notes, as Debian's own
# packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KOLVANE_INSTALL_BUNDLE}/Contents/bin/kolvane\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT kolvane)

# The manual page and the changelog go compressed as Debian wants them: gzip -9n, without
# name or time stamp, so that the same sources give the same package.
find_program(KOLVANE_GZIP gzip REQUIRED)
function(kolvane_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${KOLVANE_GZIP} -9n -c ${CMAKE_CURRENT_LIST_DIR}/${source} > ${output}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${source}
    COMMENT "Compressing ${source}")
endfunction()
set(KOLVANE_MANPAGE ${CMAKE_BINARY_DIR}/packaging/kolvane.6.gz)
set(KOLVANE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
kolvane_gzip(kolvane.6 ${KOLVANE_MANPAGE})
kolvane_gzip(changelog ${KOLVANE_CHANGELOG})
add_custom_target(kolvane_package_files ALL DEPENDS ${KOLVANE_MANPAGE} ${KOLVANE_CHANGELOG})
install(FILES ${KOLVANE_MANPAGE} DESTINATION share/man/man6 COMPONENT kolvane)

# Packaging needs only the application: building the package must not wait for the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(package_kolvane
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS kolvane kolvane_package_files
  COMMENT "Building the Debian package")

# What all packages share.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL kolvane)
set(CPACK_PACKAGE_NAME kolvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Die Kolvane-Entwickler")
set(CPACK_PACKAGE_CONTACT "Die Kolvane-Entwickler <entwickler@kolvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names the exact library packages the executables link (the X11 platform plugin
# ships with libqt6gui6); cpack finds the executables with file. Without the two each package's
# own list stands in.
find_program(KOLVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(KOLVANE_FILE file)
if(KOLVANE_DPKG_SHLIBDEPS AND KOLVANE_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# kolvane: the application.
set(CPACK_DEBIAN_KOLVANE_PACKAGE_NAME kolvane)
set(CPACK_DEBIAN_KOLVANE_PACKAGE_SECTION games)
# The first line is the summary; the long description is wrapped as Debian wants it.
file(READ ${CMAKE_CURRENT_LIST_DIR}/description CPACK_DEBIAN_KOLVANE_DESCRIPTION)
# Beyond the libraries it links, the program loads Qt's German translations, and its text windows
# fall back to DejaVu Sans Mono; dpkg-shlibdeps adds the libraries to this list.
set(CPACK_DEBIAN_KOLVANE_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-dejavu-core")
# On a Wayland desktop the windows are the compositor's own with Qt's Wayland platform; without it
# they go through Xwayland.
set(CPACK_DEBIAN_KOLVANE_PACKAGE_RECOMMENDS "qt6-wayland")
if(NOT CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  string(PREPEND CPACK_DEBIAN_KOLVANE_PACKAGE_DEPENDS "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libsndfile1, libpulse0, libwebp7, libpng16-16, ")
endif()

# kolvane-dev: for programmers.
include(${CMAKE_CURRENT_LIST_DIR}/development.cmake)
# python3-kolvane: for Python programs.
include(${CMAKE_SOURCE_DIR}/python/python.cmake)

# Every package carries the copyright file and the changelog in /usr/share/doc/<package>.
foreach(component ${CPACK_COMPONENTS_ALL})
  string(TOUPPER ${component} upper)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${KOLVANE_CHANGELOG}
    DESTINATION share/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()

include(CPack)
