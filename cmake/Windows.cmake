# What building for Windows needs besides the toolchain file (cmake/mingw-w64-x86_64.cmake).
# Included by the top-level CMakeLists.txt when the target is Windows.

# quarnel_windows_program(TARGET): one self-contained .exe, with the C++ runtime, libgcc and
# winpthread linked in, so that it runs without any DLL beside it. (Programs that load Qt's DLLs
# take the shared runtime that those DLLs use instead.)
function(quarnel_windows_program target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static)
  endif()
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
