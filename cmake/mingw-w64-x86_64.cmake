# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix-threads compiler, so that
# std::thread and std::mutex work):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Qt for Windows, when there is one, is found through QT_WINDOWS_PREFIX (the unpacked Qt folder,
# also given as CMAKE_PREFIX_PATH) and the host's Qt tools (QT_HOST_PATH=/usr).
# Test programs run under Wine (Debian's wine64), with Wine's own messages silenced.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARNEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARNEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARNEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARNEL_MINGW_TRIPLE}-windres)

# Passed on to the try_compile projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QT_WINDOWS_PREFIX)

# Libraries, headers and packages come from the target's folders only, never from the build
# machine's /usr; programs (moc, rcc, uic of the host's Qt) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUARNEL_MINGW_TRIPLE} ${QT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs the build makes (tests, and gtest_discover_tests listing them) run through Wine.
# Debian's wine64 package has no `wine` on PATH: its loader is /usr/lib/wine/wine64.
find_program(QUARNEL_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT QUARNEL_WINE64)
  find_program(QUARNEL_WINE64 NAMES wine64 wine)
endif()
if(QUARNEL_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEDEBUG=-all ${QUARNEL_WINE64})
endif()
