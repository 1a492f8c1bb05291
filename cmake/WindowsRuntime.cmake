# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows build of Sleevium runs with beside sleevium.exe: the Qt DLLs it links (Network
# for the named pipe a second start asks the running copy through), the MinGW-w64 runtime DLLs,
# and the Qt plugins it loads (the windows platform, the windowsvista
# style, the picture formats: GIF, JPEG and ICO; PNG and BMP are built into Qt).
set(SLEEVIUM_WINDOWS_QT_LIBRARIES Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)
# Folder and plugin, in pairs.
set(SLEEVIUM_WINDOWS_QT_PLUGINS
  platforms Qt6::QWindowsIntegrationPlugin
  styles Qt6::QWindowsVistaStylePlugin
  imageformats Qt6::QGifPlugin
  imageformats Qt6::QJpegPlugin
  imageformats Qt6::QICOPlugin)

# The compiler knows where its own runtime lies.
set(SLEEVIUM_WINDOWS_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(path "${path}" REALPATH)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
  endif()
  list(APPEND SLEEVIUM_WINDOWS_RUNTIME_DLLS "${path}")
endforeach()

# The file of an imported Qt target (the Windows Qt is a release build).
function(sleevium_imported_file target out)
  get_target_property(file ${target} IMPORTED_LOCATION_RELEASE)
  if(NOT file)
    get_target_property(file ${target} IMPORTED_LOCATION)
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

# Every file beside the program, as pairs of the folder it goes into and the file.
set(SLEEVIUM_WINDOWS_SHIPPED_DLLS)
foreach(library IN LISTS SLEEVIUM_WINDOWS_QT_LIBRARIES)
  sleevium_imported_file(${library} file)
  list(APPEND SLEEVIUM_WINDOWS_SHIPPED_DLLS . "${file}")
endforeach()
foreach(file IN LISTS SLEEVIUM_WINDOWS_RUNTIME_DLLS)
  list(APPEND SLEEVIUM_WINDOWS_SHIPPED_DLLS . "${file}")
endforeach()
set(plugins ${SLEEVIUM_WINDOWS_QT_PLUGINS})
while(plugins)
  list(POP_FRONT plugins folder plugin)
  sleevium_imported_file(${plugin} file)
  list(APPEND SLEEVIUM_WINDOWS_SHIPPED_DLLS ${folder} "${file}")
endwhile()

# The Windows Qt's own folders.
sleevium_imported_file(Qt6::Core core_dll)
get_filename_component(SLEEVIUM_WINDOWS_QT_BIN_DIR "${core_dll}" DIRECTORY)
sleevium_imported_file(Qt6::QWindowsIntegrationPlugin platform_dll)
get_filename_component(SLEEVIUM_WINDOWS_QT_PLUGIN_DIR "${platform_dll}" DIRECTORY)
get_filename_component(SLEEVIUM_WINDOWS_QT_PLUGIN_DIR "${SLEEVIUM_WINDOWS_QT_PLUGIN_DIR}"
  DIRECTORY)
