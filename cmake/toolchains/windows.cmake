# SPDX-License-Identifier: GPL-3.0-or-later
# The toolchain of the windows preset: Qt's own toolchain file from the Windows Qt, chain-loading
# the project's MinGW-w64 file beside this one. The Windows Qt is SLEEVIUM_WINDOWS_QT (a cache
# variable or the environment), else the cache folder scripts/windows-qt.sh unpacks it into.
if(NOT SLEEVIUM_WINDOWS_QT)
  if(NOT "$ENV{SLEEVIUM_WINDOWS_QT}" STREQUAL "")
    set(SLEEVIUM_WINDOWS_QT "$ENV{SLEEVIUM_WINDOWS_QT}")
  elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(SLEEVIUM_WINDOWS_QT "$ENV{XDG_CACHE_HOME}/sleevium/qt-6.4.2-mingw64-posix/qt6-mingw")
  else()
    set(SLEEVIUM_WINDOWS_QT "$ENV{HOME}/.cache/sleevium/qt-6.4.2-mingw64-posix/qt6-mingw")
  endif()
  set(SLEEVIUM_WINDOWS_QT "${SLEEVIUM_WINDOWS_QT}" CACHE PATH "Qt for Windows (MinGW-w64)")
endif()
set(qt_toolchain "${SLEEVIUM_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake")
if(NOT EXISTS "${qt_toolchain}")
  message(FATAL_ERROR "No Windows Qt in ${SLEEVIUM_WINDOWS_QT}: run `bash scripts/windows-qt.sh` "
    "(or set SLEEVIUM_WINDOWS_QT to a Qt 6.4 built with MinGW-w64)")
endif()

set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-posix.cmake")
# The build machine's Qt runs moc, rcc and uic.
if(NOT QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine (moc, rcc, uic)")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SLEEVIUM_WINDOWS_QT QT_HOST_PATH)
include("${qt_toolchain}")
