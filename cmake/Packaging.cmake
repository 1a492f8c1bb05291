# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Sleevium like a native program, and its Debian package (CPack):
#   cmake --build build --target package      (or: cd build && cpack)
include(GNUInstallDirs)

# The icons live beside the program's other pictures, which it also embeds.
set(SLEEVIUM_ICON_DIR ${PROJECT_SOURCE_DIR}/src/app/resources)
set(SLEEVIUM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(SLEEVIUM_ICON_SIDES 16 22 24 32 48 64 128 256)

# The project has no web address, so no domain of its own to name its AppStream component
# after; a name under .local (reserved, never given to anyone) claims nobody else's.
set(SLEEVIUM_APPSTREAM_ID local.sleevium.Sleevium)
set(SLEEVIUM_RELEASE_DATE 2026-12-24)

configure_file(${SLEEVIUM_PACKAGING_DIR}/sleevium.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${SLEEVIUM_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${SLEEVIUM_PACKAGING_DIR}/sleevium.1.in ${PROJECT_BINARY_DIR}/packaging/sleevium.1
  @ONLY)

install(TARGETS sleevium RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(UNIX AND NOT APPLE)
  install(FILES ${SLEEVIUM_PACKAGING_DIR}/sleevium.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(side IN LISTS SLEEVIUM_ICON_SIDES)
    install(FILES ${SLEEVIUM_ICON_DIR}/icon-${side}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME sleevium.png)
  endforeach()
  install(FILES ${SLEEVIUM_ICON_DIR}/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME sleevium.svg)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${SLEEVIUM_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/sleevium.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package. dpkg-shlibdeps finds the shared libraries the program links; the
# plugins Qt loads at run time are invisible to it and named here: the TIFF and WebP
# readers, the Wayland platform (the X11 one comes with libqt6gui6, which shlibdeps finds).
# libX11 opens libXcursor by itself for themed cursors on X11, and no package depends on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sleevium)
set(CPACK_PACKAGE_VENDOR "Sleevium developers")
set(CPACK_PACKAGE_CONTACT "Sleevium developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "print picture covers for CD and DVD cases at their exact size")
set(CPACK_PACKAGE_DESCRIPTION
  "Sleevium shows two covers side by side; for each you pick a cover type, a picture and its
position and size in centimetres, and print one or both on a page, framed to cut along.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-wayland, libxcursor1")
include(CPack)
