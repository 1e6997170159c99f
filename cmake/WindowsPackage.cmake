# The portable Windows copy, Quarnel-<version>-windows-x64.zip, made by CPack (cpack --preset
# windows; scripts/windows-package.sh): Quarnel.exe, quarnel-cli.exe with its picture module,
# the Qt DLLs that they link ($<TARGET_RUNTIME_DLLS>) and the MinGW runtime that these load, the
# platform and style plugins in their folders, the README, and in docs/ the user's guide with its
# pictures and the command-line reference. `cmake --install` puts the same
# files at the top of its prefix. Included by the top-level CMakeLists.txt last, when the window
# is built for Windows: its last step strips the copy and checks it on its own, following every
# file's imports (cmake/WindowsCopyCheck.cmake).

# (install(RUNTIME_DEPENDENCY_SET) would gather the DLLs from the imports alone, but CMake 3.25
# looks each one up by its name in lower case, which finds no Qt6Core.dll where file names are
# case-sensitive, as on the Linux machine that cross-builds: so the DLLs are what the programs
# link, and the check follows the imports.)
install(TARGETS Quarnel quarnel-cli RUNTIME DESTINATION .)
install(TARGETS quarnel-cli-qt LIBRARY DESTINATION .)
set(qt_dlls $<TARGET_RUNTIME_DLLS:Quarnel> $<TARGET_RUNTIME_DLLS:quarnel-cli-qt>)
install(FILES "$<REMOVE_DUPLICATES:${qt_dlls}>" ${QUARNEL_WINDOWS_RUNTIME_DLLS} DESTINATION .)
foreach(plugin IN LISTS QUARNEL_WINDOWS_QT_PLUGINS)
  get_target_property(type ${plugin} QT_PLUGIN_TYPE)
  install(IMPORTED_RUNTIME_ARTIFACTS ${plugin} LIBRARY DESTINATION ${type})
endforeach()
install(FILES README.md DESTINATION .)
# The user's guide with its pictures and the command-line reference, where the README's links
# find them.
install(FILES docs/using.md docs/cli.md DESTINATION docs)
install(DIRECTORY docs/screenshots DESTINATION docs)

# Windows' own DLLs, for the check: on a Linux build machine Wine's (Debian's wine64 keeps them as
# Windows DLLs); on Windows, system32, where CMake looks without being told.
find_path(QUARNEL_WINDOWS_SYSTEM_DLLS kernel32.dll
          PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "A folder of Windows' own DLLs (Wine's), for the check of the zip's copy")
if(CMAKE_HOST_WIN32 OR NOT QUARNEL_WINDOWS_SYSTEM_DLLS)
  set(system_dlls "")
else()
  set(system_dlls ${QUARNEL_WINDOWS_SYSTEM_DLLS})
endif()
if(NOT CMAKE_HOST_WIN32 AND NOT system_dlls)
  message(STATUS "No Windows DLLs of Wine's (package wine64): installing the copy fails its check")
endif()
install(CODE "
set(QUARNEL_STRIP \"${CMAKE_STRIP}\")
set(QUARNEL_OBJDUMP \"${CMAKE_OBJDUMP}\")
set(QUARNEL_MODULE \"$<TARGET_FILE_NAME:quarnel-cli-qt>\")
set(QUARNEL_SYSTEM_DLLS \"${system_dlls}\")
set(QUARNEL_CHECK_FOLDER \"${PROJECT_BINARY_DIR}/copy-check\")")
install(SCRIPT cmake/WindowsCopyCheck.cmake)

# ---- The zip ----
set(CPACK_GENERATOR ZIP)
# One folder of that name in the zip, holding the copy.
set(CPACK_PACKAGE_FILE_NAME Quarnel-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
