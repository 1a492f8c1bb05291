# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Sleevium like a native program, and its package (CPack): the Debian package on
# Linux, on Windows an installer (NSIS) and a portable .zip.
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

if(WIN32)
  # Everything in one folder: the program, the DLLs it links and the plugins Qt loads from
  # the program's folder. Nothing else of the build machine.
  include(${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)
  install(TARGETS sleevium RUNTIME DESTINATION .)
  # The DLLs go out as the program does: without their debug information, most of their size.
  set(shipped ${PROJECT_BINARY_DIR}/shipped)
  set(stripped)
  set(dlls ${SLEEVIUM_WINDOWS_SHIPPED_DLLS})
  while(dlls)
    list(POP_FRONT dlls folder file)
    get_filename_component(name "${file}" NAME)
    set(out ${shipped}/${folder}/${name})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${shipped}/${folder}
      COMMAND ${CMAKE_STRIP} -o ${out} ${file}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND stripped ${out})
    install(FILES ${out} DESTINATION ${folder})
  endwhile()
  add_custom_target(sleevium_shipped_dlls ALL DEPENDS ${stripped})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  # Qt's own translations (the .qm files are the same on every system), in the translations
  # folder beside the program: with Qt6Core.dll beside the program, Qt takes the program's
  # folder for its prefix and looks there. All of them, since Qt's buttons speak the user's
  # language also where the program speaks English.
  set(SLEEVIUM_QT_TRANSLATIONS_DIR ${QT_HOST_PATH}/share/qt6/translations CACHE PATH
    "Qt's translations (qtbase_de.qm...) shipped with the Windows build")
  foreach(ts IN LISTS SLEEVIUM_TRANSLATIONS)
    get_filename_component(language ${ts} NAME_WE)
    string(REGEX REPLACE "^sleevium_" "qtbase_" qt_translation ${language})
    if(NOT EXISTS ${SLEEVIUM_QT_TRANSLATIONS_DIR}/${qt_translation}.qm)
      message(FATAL_ERROR
        "${SLEEVIUM_QT_TRANSLATIONS_DIR}/${qt_translation}.qm is missing: install qt6-translations-l10n")
    endif()
  endforeach()
  file(GLOB qt_translations ${SLEEVIUM_QT_TRANSLATIONS_DIR}/qtbase_*.qm)
  install(FILES ${qt_translations} DESTINATION translations)

  # An installer into Program Files with a Start-menu entry and an entry in "Apps & features"
  # (with its uninstaller), and the same files as a portable .zip.
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_NAME Sleevium)
  set(CPACK_PACKAGE_FILE_NAME Sleevium-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_VENDOR Sleevium)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Sleevium)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Sleevium)
  set(CPACK_PACKAGE_EXECUTABLES sleevium Sleevium)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_NSIS_PACKAGE_NAME Sleevium)
  set(CPACK_NSIS_DISPLAY_NAME Sleevium)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME sleevium.exe)
  set(CPACK_NSIS_MUI_ICON ${SLEEVIUM_ICON_DIR}/sleevium.ico)
  set(CPACK_NSIS_MUI_UNIICON ${SLEEVIUM_ICON_DIR}/sleevium.ico)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # A 64-bit installer for the 64-bit program (also where Windows has no 32-bit subsystem),
  # Unicode, so paths with any letters work.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_CONTACT "Sleevium developers")
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

configure_file(${SLEEVIUM_PACKAGING_DIR}/sleevium.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${SLEEVIUM_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${SLEEVIUM_PACKAGING_DIR}/sleevium.1.in ${PROJECT_BINARY_DIR}/packaging/sleevium.1
  @ONLY)

# The Debian package's version: the program's, with the package's own revision.
set(SLEEVIUM_DEBIAN_RELEASE 1)
set(SLEEVIUM_DEBIAN_VERSION ${PROJECT_VERSION}-${SLEEVIUM_DEBIAN_RELEASE})
set(SLEEVIUM_MAINTAINER "Sleevium developers <maintainers@sleevium.invalid>")

install(TARGETS sleevium RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(UNIX AND NOT APPLE)
  # The manual page and the package's changelog gzipped, as Debian keeps them (no name or time
  # stamp in the gzip header, so a rebuild gives the same bytes), beside the machine-readable
  # copyright file.
  set(SLEEVIUM_DOC_DIR ${PROJECT_BINARY_DIR}/packaging)
  execute_process(COMMAND date -u -R -d ${SLEEVIUM_RELEASE_DATE}
    OUTPUT_VARIABLE SLEEVIUM_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  # Without the template's licence line: a changelog has no comments.
  file(READ ${SLEEVIUM_PACKAGING_DIR}/changelog.Debian.in changelog)
  string(REGEX REPLACE "^#[^
]*
" "" changelog "${changelog}")
  file(CONFIGURE OUTPUT ${SLEEVIUM_DOC_DIR}/changelog.Debian CONTENT "${changelog}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${SLEEVIUM_PACKAGING_DIR}/changelog.Debian.in)
  find_program(SLEEVIUM_GZIP gzip REQUIRED)
  foreach(document sleevium.1 changelog.Debian)
    add_custom_command(OUTPUT ${SLEEVIUM_DOC_DIR}/${document}.gz
      COMMAND ${SLEEVIUM_GZIP} -9nkf ${SLEEVIUM_DOC_DIR}/${document}
      DEPENDS ${SLEEVIUM_DOC_DIR}/${document} VERBATIM)
    list(APPEND gzipped ${SLEEVIUM_DOC_DIR}/${document}.gz)
  endforeach()
  add_custom_target(sleevium_documents ALL DEPENDS ${gzipped})

  install(FILES ${SLEEVIUM_PACKAGING_DIR}/sleevium.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The program's own translations, which it also carries in its resources.
  install(FILES ${SLEEVIUM_TRANSLATION_QM_FILES}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/sleevium/translations)
  foreach(side IN LISTS SLEEVIUM_ICON_SIDES)
    install(FILES ${SLEEVIUM_ICON_DIR}/icon-${side}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps RENAME sleevium.png)
  endforeach()
  install(FILES ${SLEEVIUM_ICON_DIR}/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME sleevium.svg)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${SLEEVIUM_APPSTREAM_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${SLEEVIUM_DOC_DIR}/sleevium.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${SLEEVIUM_PACKAGING_DIR}/copyright ${SLEEVIUM_DOC_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sleevium)
  install(FILES ${SLEEVIUM_PACKAGING_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sleevium)
endif()

# The Debian package. dpkg-shlibdeps finds the shared libraries the program links; the
# plugins Qt loads at run time are invisible to it and named here: the TIFF and WebP
# readers, the Wayland platform (the X11 one comes with libqt6gui6, which shlibdeps finds).
# libX11 opens libXcursor by itself for themed cursors on X11, and no package depends on it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sleevium)
set(CPACK_PACKAGE_VENDOR "Sleevium developers")
set(CPACK_PACKAGE_CONTACT "${SLEEVIUM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SLEEVIUM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "print picture covers for CD and DVD cases at their exact size")
# Lines under 80 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION
  "Sleevium shows two covers side by side; for each you pick a cover type, a
picture and its position and size in centimetres, and print one or both on a
page, framed to cut along.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SLEEVIUM_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-wayland, libxcursor1")
# The desktop's file chooser and look under GNOME, Qt's own translations; the portal's
# chooser, which reaches Plasma's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-xdgdesktopportal-platformtheme")
include(CPack)
