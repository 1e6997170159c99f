# Where an installed copy keeps its files (GNU layout under CMAKE_INSTALL_PREFIX). Known before the
# programs are defined, because quarnel-cli carries the way from its own folder to its picture
# module: an installed copy finds the module relative to itself, whatever the prefix, and never
# through the build folder.
include(GNUInstallDirs)

# quarnel-cli's picture module is private to it: a folder of its own under the library folder.
set(QUARNEL_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/quarnel)
file(RELATIVE_PATH QUARNEL_MODULE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/quarnel)
# With its trailing separator, as platform::programFolder() gives a folder.
string(APPEND QUARNEL_MODULE_FROM_PROGRAM "/")
