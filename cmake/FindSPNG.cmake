# Finds libspng, the PNG library of the PNG codec (pictures/PngCodec.cpp), and offers it as the
# target SPNG::SPNG; sets SPNG_FOUND and SPNG_VERSION.
#   Linux: Debian's libspng-dev, through pkg-config (spng.pc) or where the compiler looks.
#   Windows, cross-built: Debian has no libspng for MinGW-w64. scripts/windows-spng.sh unpacks
#     Debian's source package into the build folder, QUARNEL_SPNG_SOURCE names it, and its one C
#     file is compiled here as a static library (options as Debian builds it: no SIMD code), with
#     zlib (libz-mingw-w64-dev) linked statically too, so that no program loads a DLL for PNG.
# Windows compiles C: find_package(SPNG) belongs in the top-level CMakeLists.txt, where
# enable_language() may be called.

set(QUARNEL_SPNG_SOURCE "" CACHE PATH
    "Windows: libspng's unpacked source package (scripts/windows-spng.sh), compiled into the build")

function(_quarnel_spng_version header)
  file(STRINGS ${header} lines REGEX "^#define SPNG_VERSION_(MAJOR|MINOR|PATCH) ")
  set(parts)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#define SPNG_VERSION_[A-Z]+ +([0-9]+).*" "\\1" part "${line}")
    list(APPEND parts ${part})
  endforeach()
  list(JOIN parts . version)
  set(SPNG_VERSION ${version} PARENT_SCOPE)
endfunction()

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(_spng_folder ${QUARNEL_SPNG_SOURCE}/spng)
  find_library(QUARNEL_ZLIB_STATIC NAMES libz.a)
  if(QUARNEL_SPNG_SOURCE AND EXISTS ${_spng_folder}/spng.c AND QUARNEL_ZLIB_STATIC)
    if(NOT TARGET SPNG::SPNG)
      enable_language(C)
      add_library(quarnel_spng STATIC ${_spng_folder}/spng.c)
      # The header's own switch between a DLL and a static library; the SIMD code left out as
      # in Debian's build.
      target_compile_definitions(quarnel_spng PUBLIC SPNG_STATIC PRIVATE SPNG_DISABLE_OPT=1)
      # The folder holds spng.c and spng.h only.
      target_include_directories(quarnel_spng SYSTEM PUBLIC ${_spng_folder})
      target_link_libraries(quarnel_spng PRIVATE ${QUARNEL_ZLIB_STATIC})
      # Its warnings are not ours to mend.
      target_compile_options(quarnel_spng PRIVATE -w)
      set_target_properties(quarnel_spng PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
      add_library(SPNG::SPNG ALIAS quarnel_spng)
    endif()
    _quarnel_spng_version(${_spng_folder}/spng.h)
    set(SPNG_INCLUDE_DIR ${_spng_folder})
    set(SPNG_LIBRARY quarnel_spng)
  endif()
else()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(PC_SPNG QUIET spng)
  endif()
  find_path(SPNG_INCLUDE_DIR spng.h HINTS ${PC_SPNG_INCLUDE_DIRS})
  find_library(SPNG_LIBRARY NAMES spng HINTS ${PC_SPNG_LIBRARY_DIRS})
  if(SPNG_INCLUDE_DIR)
    _quarnel_spng_version(${SPNG_INCLUDE_DIR}/spng.h)
  endif()
  if(SPNG_INCLUDE_DIR AND SPNG_LIBRARY AND NOT TARGET SPNG::SPNG)
    add_library(SPNG::SPNG UNKNOWN IMPORTED)
    set_target_properties(SPNG::SPNG PROPERTIES
        IMPORTED_LOCATION ${SPNG_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${SPNG_INCLUDE_DIR})
  endif()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SPNG REQUIRED_VARS SPNG_LIBRARY SPNG_INCLUDE_DIR
                                  VERSION_VAR SPNG_VERSION)
