# cmake -DSOURCE_DIR=<repository> -P IncludesAround.cmake: fails when a source includes a file by
# a path that goes around the layers' include roots: one that climbs ("../img/ImgFile.h") or an
# absolute one. (A header of the same folder, "Fixtures.h", is found beside the source and stays
# within its folder.) Build folders are not sources.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(sources)
foreach(entry IN LISTS entries)
  if(entry MATCHES "^(build|out$|\\.)")
    continue()
  endif()
  if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
    file(GLOB_RECURSE found ${SOURCE_DIR}/${entry}/*.h ${SOURCE_DIR}/${entry}/*.hpp
                            ${SOURCE_DIR}/${entry}/*.cpp)
    list(APPEND sources ${found})
  elseif(entry MATCHES "\\.(h|hpp|cpp)$")
    list(APPEND sources ${SOURCE_DIR}/${entry})
  endif()
endforeach()

set(around)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?\\.\\.[/\\\\]|^[ \t]*#[ \t]*include[ \t]*[\"<]([/\\\\]|[A-Za-z]:)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(STRIP "${line}" line)
    list(APPEND around "${name}: ${line}")
  endforeach()
endforeach()

list(LENGTH sources count)
if(around)
  list(JOIN around "\n  " listed)
  message(FATAL_ERROR "Includes that go around the layers (include by folder, \"img/ImgFile.h\"):\n"
                      "  ${listed}")
endif()
message(STATUS "${count} sources, every include by folder or beside the source")
