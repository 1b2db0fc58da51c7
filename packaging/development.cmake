# Installing for programmers (component dev, the package kolvane-dev): the public headers, the
# runtime with its Qt driver as one static library, pkg-config's kolvane.pc and a CMake package,
# so that `pkg-config --cflags --libs kolvane` and find_package(Kolvane) with Kolvane::kolvane
# both build a program. Its resources are those of the installed application (component kolvane).
include(CMakePackageConfigHelpers)

# One archive: the driver calls the runtime and the runtime calls the driver, and the linker
# resolves both ways within one archive.
add_library(kolvane_library STATIC $<TARGET_OBJECTS:kolvane_core> $<TARGET_OBJECTS:kolvane_qt>)
set_target_properties(kolvane_library PROPERTIES OUTPUT_NAME kolvane EXPORT_NAME kolvane)
target_include_directories(kolvane_library INTERFACE
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
target_link_libraries(kolvane_library INTERFACE Threads::Threads Qt6::Widgets PkgConfig::SNDFILE PkgConfig::PULSE PkgConfig::WEBP PkgConfig::PNG)
add_library(Kolvane::kolvane ALIAS kolvane_library)

# The library goes to Debian's multiarch folder (lib/x86_64-linux-gnu), where pkg-config and
# find_package look under every prefix, also when cross-building.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(KOLVANE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(KOLVANE_INSTALL_LIBDIR lib)
endif()
file(RELATIVE_PATH KOLVANE_PC_TO_PREFIX /prefix/${KOLVANE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KOLVANE_PC_TO_PREFIX "${KOLVANE_PC_TO_PREFIX}")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/kolvane DESTINATION include COMPONENT dev)
install(TARGETS kolvane_library EXPORT KolvaneTargets ARCHIVE DESTINATION ${KOLVANE_INSTALL_LIBDIR} COMPONENT dev)
# A stripped install (the package's) keeps the symbols but not the debug information, as Debian's
# own static libraries do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --enable-deterministic-archives
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KOLVANE_INSTALL_LIBDIR}/libkolvane.a\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT dev)
install(EXPORT KolvaneTargets NAMESPACE Kolvane:: DESTINATION ${KOLVANE_INSTALL_LIBDIR}/cmake/Kolvane COMPONENT dev)
configure_file(${CMAKE_CURRENT_LIST_DIR}/KolvaneConfig.cmake.in ${CMAKE_BINARY_DIR}/KolvaneConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KolvaneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KolvaneConfig.cmake ${CMAKE_BINARY_DIR}/KolvaneConfigVersion.cmake
  DESTINATION ${KOLVANE_INSTALL_LIBDIR}/cmake/Kolvane COMPONENT dev)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kolvane.pc.in ${CMAKE_BINARY_DIR}/kolvane.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kolvane.pc DESTINATION ${KOLVANE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

list(APPEND CPACK_COMPONENTS_ALL dev)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME kolvane-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "kolvane (>= ${PROJECT_VERSION}), qt6-base-dev (>= 6.4), libsndfile1-dev, libpulse-dev, libwebp-dev, libpng-dev, pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Kolvane-Laufzeitbibliothek für eigene Programme
Die Kopfdateien, die statische Bibliothek mit ihrer Qt-Schicht, kolvane.pc
für pkg-config und ein CMake-Paket (find_package(Kolvane), Kolvane::kolvane),
mit denen eigene Programme auf dem Bildschirm von Kolvane laufen.")
add_dependencies(package_kolvane kolvane_library)

# Each public header compiles on its own, seeing nothing but the public folder (no Qt).
file(GLOB KOLVANE_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/kolvane/*.h)
set(KOLVANE_HEADER_CHECKS)
foreach(header ${KOLVANE_PUBLIC_HEADERS})
  get_filename_component(name ${header} NAME_WE)
  set(check ${CMAKE_BINARY_DIR}/header-check/${name}.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "#include <kolvane/${name}.h>\n#include <kolvane/${name}.h>\n")
  list(APPEND KOLVANE_HEADER_CHECKS ${check})
endforeach()
add_library(kolvane_header_check OBJECT ${KOLVANE_HEADER_CHECKS})
target_include_directories(kolvane_header_check PRIVATE ${CMAKE_SOURCE_DIR}/include)
