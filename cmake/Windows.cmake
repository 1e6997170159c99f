# What building for Windows needs besides the toolchain file (cmake/mingw-w64-x86_64.cmake).
# Included by the top-level CMakeLists.txt when the target is Windows.

# quarnel_windows_program(TARGET): one self-contained .exe, with the C++ runtime, libgcc and
# winpthread linked in, so that it runs without any DLL beside it. (Programs that load Qt's DLLs
# take the shared runtime that those DLLs use instead: quarnel_windows_qt_program.)
function(quarnel_windows_program target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

# The MinGW runtime DLLs that Qt's DLLs, and the programs sharing objects with them, load: found
# where the compiler finds its own libraries.
set(QUARNEL_WINDOWS_RUNTIME_DLLS)
if(MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${_dll}" AND EXISTS "${_dll}")
      list(APPEND QUARNEL_WINDOWS_RUNTIME_DLLS ${_dll})
    endif()
  endforeach()
endif()

# The Qt plugins that the programs load: the offscreen and windows platforms (offscreen serves
# quarnel-cli's pictures, which need no display) and the Windows style. Beside the build's
# programs, and in the zip (cmake/WindowsPackage.cmake).
set(QUARNEL_WINDOWS_QT_PLUGINS Qt6::QOffscreenIntegrationPlugin Qt6::QWindowsIntegrationPlugin
                               Qt6::QWindowsVistaStylePlugin)

# quarnel_windows_qt_program(TARGET): a program with Qt, run from the build folder as it is run
# from a copy of the program. Qt's DLLs use the shared MinGW runtime, and so does TARGET. Before
# it is linked, the DLLs that the build's Qt programs load (the Qt DLLs that each links,
# $<TARGET_RUNTIME_DLLS>, and the MinGW runtime) are copied into the folder of the build's
# programs (Qt puts every program there on Windows), with the plugins in platforms/ and
# styles/: by one target for all programs, made once every program is known, so that no two
# copy the same file at once.
function(quarnel_windows_qt_program target)
  get_property(programs GLOBAL PROPERTY QUARNEL_WINDOWS_QT_PROGRAMS)
  if(NOT programs)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _quarnel_windows_qt_runtime)
  endif()
  set_property(GLOBAL APPEND PROPERTY QUARNEL_WINDOWS_QT_PROGRAMS ${target})
  add_dependencies(${target} quarnel_windows_qt_runtime)
endfunction()

function(_quarnel_windows_qt_runtime)
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  else()
    set(folder ${CMAKE_BINARY_DIR})
  endif()
  get_property(programs GLOBAL PROPERTY QUARNEL_WINDOWS_QT_PROGRAMS)
  set(dlls)
  foreach(program IN LISTS programs)
    list(APPEND dlls $<TARGET_RUNTIME_DLLS:${program}>)
  endforeach()
  set(plugin_commands)
  foreach(plugin IN LISTS QUARNEL_WINDOWS_QT_PLUGINS)
    get_target_property(type ${plugin} QT_PLUGIN_TYPE)
    list(APPEND plugin_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${type}
                                COMMAND ${CMAKE_COMMAND} -E copy_if_different
                                        $<TARGET_FILE:${plugin}> ${folder}/${type})
  endforeach()
  # The list of DLLs stays one argument here, and becomes one argument a DLL when run.
  add_custom_target(quarnel_windows_qt_runtime
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUARNEL_WINDOWS_RUNTIME_DLLS}
            "$<REMOVE_DUPLICATES:${dlls}>" ${folder}
    ${plugin_commands}
    COMMAND_EXPAND_LISTS VERBATIM)
endfunction()

# CLI11 is header-only, but Debian installs it for the build machine: its package configuration
# would put /usr/include, with the build machine's C library headers, on the cross compiler's
# path. A configuration of our own offers only the CLI11 headers, through a folder that holds
# nothing but a link to them.
if(CMAKE_CROSSCOMPILING AND NOT CLI11_DIR)
  find_path(QUARNEL_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  if(QUARNEL_CLI11_INCLUDE)
    set(_cli11_config ${CMAKE_BINARY_DIR}/cli11-config)
    file(MAKE_DIRECTORY ${_cli11_config}/include)
    file(CREATE_LINK ${QUARNEL_CLI11_INCLUDE}/CLI ${_cli11_config}/include/CLI SYMBOLIC)
    file(WRITE ${_cli11_config}/CLI11Config.cmake
"if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${_cli11_config}/include\")
endif()
")
    set(CLI11_DIR ${_cli11_config} CACHE PATH "CLI11's package configuration for the target")
  endif()
endif()

# quarnel_windows_googletest(): GoogleTest for the target, built from Debian's googletest
# sources (package googletest) inside this build, as static libraries.
macro(quarnel_windows_googletest)
  set(QUARNEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${QUARNEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in ${QUARNEL_GOOGLETEST_SOURCE}: "
                        "install Debian's package googletest")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUARNEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own warnings are not ours.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  # GoogleTest names its targets GTest::gtest and GTest::gtest_main itself.
endmacro()
