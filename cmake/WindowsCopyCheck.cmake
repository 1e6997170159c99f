# Run by `cmake --install` (and so by CPack) of a Windows build, last (cmake/WindowsPackage.cmake):
# strips the debugging information from the copy's programs and DLLs, then checks the copy on
# its own, as it is once unpacked anywhere, by following every file's imports: every DLL that
# its programs, its module and its plugins load, and those DLLs in turn, is in the copy or is
# Windows' own (nothing needed is missing), and every DLL at its top is loaded by something
# (nothing unneeded went in). Prints the DLLs that the copy loads from itself.
# Set before it: QUARNEL_STRIP and QUARNEL_OBJDUMP (the toolchain's), QUARNEL_MODULE (the
# picture module's file name), QUARNEL_SYSTEM_DLLS (a folder of Windows' own DLLs; empty on
# Windows, where system32 is searched), QUARNEL_CHECK_FOLDER (a folder of the build's own).
# The install script that includes this one runs under CMake's oldest policies.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

set(copy "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB programs "${copy}/*.exe")
file(GLOB libraries "${copy}/*.dll")
file(GLOB plugins "${copy}/*/*.dll")

# Debugging information only (Debian's MinGW runtime DLLs carry theirs: libstdc++-6.dll is 24 MB
# with it, 2 MB without); exported functions stay, quarnel-cli.exe's for its module among them.
execute_process(COMMAND ${QUARNEL_STRIP} --strip-debug ${programs} ${libraries}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${QUARNEL_STRIP} --strip-debug failed: ${failed}")
endif()

# CMake looks a DLL up by its name in lower case (Windows' names ignore case). Where file names
# do not, it looks in a folder of links named so, one to each file at the copy's top.
set(top ${copy})
if(NOT CMAKE_HOST_WIN32)
  set(top ${QUARNEL_CHECK_FOLDER})
  file(REMOVE_RECURSE ${top})
  file(MAKE_DIRECTORY ${top})
  foreach(file IN LISTS programs libraries)
    cmake_path(GET file FILENAME name)
    string(TOLOWER "${name}" lower)
    file(CREATE_LINK ${file} ${top}/${lower} SYMBOLIC)
  endforeach()
endif()

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${QUARNEL_OBJDUMP})
set(windows_own ".*[Ss]ystem32/.*")
if(QUARNEL_SYSTEM_DLLS)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" folder "${QUARNEL_SYSTEM_DLLS}")
  list(APPEND windows_own "^${folder}/")
endif()
file(GET_RUNTIME_DEPENDENCIES
     RESOLVED_DEPENDENCIES_VAR loaded
     UNRESOLVED_DEPENDENCIES_VAR missing
     EXECUTABLES ${programs}
     # The module, and the plugins, which find their DLLs in the programs' folder.
     MODULES ${copy}/${QUARNEL_MODULE} ${plugins}
     DIRECTORIES ${top} ${QUARNEL_SYSTEM_DLLS}
     # API sets: names that Windows resolves itself, not files.
     PRE_EXCLUDE_REGEXES "^api-ms-win-" "^ext-ms-win-"
     # Windows' own: found, but neither followed nor listed.
     POST_EXCLUDE_REGEXES ${windows_own})
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "The copy loads DLLs that are neither in it nor Windows' own: ${missing}")
endif()

# What was found is in the copy, named in lower case.
list(TRANSFORM loaded REPLACE ".*/" "")
set(from_copy)
set(unneeded)
foreach(library IN LISTS libraries)
  cmake_path(GET library FILENAME name)
  string(TOLOWER "${name}" lower)
  if(lower IN_LIST loaded)
    list(APPEND from_copy ${name})
  elseif(NOT name STREQUAL QUARNEL_MODULE)
    list(APPEND unneeded ${name})
  endif()
endforeach()
if(unneeded)
  list(JOIN unneeded ", " unneeded)
  message(FATAL_ERROR "The copy holds DLLs that nothing in it loads: ${unneeded}")
endif()
list(JOIN from_copy " " from_copy)
message(STATUS "The copy loads from itself: ${from_copy}; the rest is Windows' own")

cmake_policy(POP)
