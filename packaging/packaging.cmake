# Installing Kolvane as a Linux application and packaging it for Debian.
#
# Layout under the prefix: lib/kolvane/Kolvane.app/Contents/{bin,Resources} is the bundle (the
# executable finds its resources two folders above its resolved path), bin/kolvane a relative
# link to the executable, and the desktop entry with its icon for the application menu.
#
# Every Debian package is one install component: its files are installed with COMPONENT <name>,
# the name is in CPACK_COMPONENTS_ALL, and its control fields are CPACK_DEBIAN_<NAME>_*.
set(KOLVANE_INSTALL_BUNDLE lib/kolvane/Kolvane.app)
install(TARGETS kolvane RUNTIME DESTINATION ${KOLVANE_INSTALL_BUNDLE}/Contents/bin COMPONENT kolvane)
install(FILES ${KOLVANE_RESOURCES} DESTINATION ${KOLVANE_INSTALL_BUNDLE}/Contents/Resources COMPONENT kolvane)
install(CODE "
  set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bindir}\")
  file(REMOVE \"\${bindir}/kolvane\")
  file(CREATE_LINK ../${KOLVANE_INSTALL_BUNDLE}/Contents/bin/kolvane \"\${bindir}/kolvane\" SYMBOLIC)
  message(STATUS \"Installing: \${bindir}/kolvane -> ../${KOLVANE_INSTALL_BUNDLE}/Contents/bin/kolvane\")
" COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.desktop DESTINATION share/applications COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT kolvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kolvane.png DESTINATION share/icons/hicolor/256x256/apps COMPONENT kolvane)

# Packaging needs only the application: building the package must not wait for the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(package_kolvane
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS kolvane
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
# ships with libqt6gui6); without it each package's own list stands in.
find_program(KOLVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KOLVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# kolvane: the application.
set(CPACK_DEBIAN_KOLVANE_PACKAGE_NAME kolvane)
set(CPACK_DEBIAN_KOLVANE_PACKAGE_SECTION games)
set(CPACK_COMPONENT_KOLVANE_DESCRIPTION "Selbst spielendes Mauerspiel im Stil eines Heimcomputers
Kolvane zeigt ein Mauerspiel, das sich selbst spielt: Ein Ball prallt \
in einem Spielfeld aus 40 x 40 farbigen Blöcken, schlägt Steine aus einer Mauer, und ein Schläger \
folgt ihm. Die Laufzeitbibliothek ahmt den Bildschirm eines Heimcomputers der 1980er Jahre in \
echten Fenstern nach.")
if(NOT KOLVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_KOLVANE_PACKAGE_DEPENDS "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libsndfile1, libpulse0, qt6-translations-l10n")
endif()

# kolvane-dev: for programmers.
include(${CMAKE_CURRENT_LIST_DIR}/development.cmake)

include(CPack)
