# cmake --install: the programs in bin/, quarnel-cli's picture module in its private folder
# (cmake/InstallLayout.cmake), the desktop entry and its icon, the manual pages, the bash
# completion, the README, the user's guide, the command-line reference and the licence. The
# Debian package (CPack, scripts/package.sh) is made from the same rules, and
# scripts/install-test.sh compares the two.

# The installed programs and module load nothing of their own through a search path (the module
# is opened by its full path), so they carry none: not the build folder's (CMake drops it on
# install), nor the "$ORIGIN/../lib" that Qt's project set-up gives every installed target. Only a
# Qt outside the system's folders is found where the build found it.
set(quarnel_installed_targets quarnel-cli)
foreach(target Quarnel quarnel-cli-qt)
  if(TARGET ${target})
    list(APPEND quarnel_installed_targets ${target})
  endif()
endforeach()
set_target_properties(${quarnel_installed_targets} PROPERTIES
    INSTALL_RPATH ""
    INSTALL_RPATH_USE_LINK_PATH ON)
install(TARGETS quarnel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET Quarnel)
  install(TARGETS Quarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET quarnel-cli-qt)
  install(TARGETS quarnel-cli-qt LIBRARY DESTINATION ${QUARNEL_MODULE_INSTALL_DIR})
endif()

set(QUARNEL_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarnel-composer)
install(FILES data/quarnel-composer.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES data/quarnel-composer.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES data/bash-completion/quarnel-cli
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES README.md docs/using.md docs/cli.md data/copyright
        DESTINATION ${QUARNEL_DOC_INSTALL_DIR})

# The manual pages and the package's change log are installed compressed, as Debian keeps them;
# gzip -n leaves out the time, so that the same file gives the same bytes.
set(quarnel_compressed_folder ${CMAKE_BINARY_DIR}/compressed)
set(quarnel_compressed)
foreach(file docs/man/quarnel.1 docs/man/quarnel-cli.1 data/changelog)
  get_filename_component(name ${file} NAME)
  set(compressed ${quarnel_compressed_folder}/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${quarnel_compressed_folder}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/${file} ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
  list(APPEND quarnel_compressed ${compressed})
endforeach()
add_custom_target(quarnel_compressed_files ALL DEPENDS ${quarnel_compressed})
# `man Quarnel` finds the window's page by the program's own name too.
file(MAKE_DIRECTORY ${quarnel_compressed_folder})
file(CREATE_LINK quarnel.1.gz ${quarnel_compressed_folder}/Quarnel.1.gz SYMBOLIC)
install(FILES ${quarnel_compressed_folder}/quarnel.1.gz ${quarnel_compressed_folder}/quarnel-cli.1.gz
              ${quarnel_compressed_folder}/Quarnel.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${quarnel_compressed_folder}/changelog.gz DESTINATION ${QUARNEL_DOC_INSTALL_DIR})

# ---- The Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnel-composer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quarnel Composer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert a racing game's circuit-menu pictures and track lists")
# In lines of at most 80 characters once the control file indents them.
set(CPACK_PACKAGE_DESCRIPTION
    "Quarnel Composer converts the circuit-menu pictures (IMG files) of a racing\n\
game's custom tracks into PNG pictures or raw RGB files that any image\n\
editor opens, and the edited pictures back into IMG files, matching every\n\
pixel exactly against the shared palette Palette.555. It also converts\n\
palettes (16 x 16 PNG, raw, GIMP, Adobe and JASC) into Palette.555 and back,\n\
and writes and reads the Circuits.bin track list.\n\
.\n\
This package holds the window, Quarnel, and the command-line companion for\n\
batch work, quarnel-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(QUARNEL_PACKAGE_MAINTAINER "Quarnel Composer developers <maintainers@quarnel-composer.example.org>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUARNEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages, as dpkg-shlibdeps finds them from what the programs and the module load.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts no library names: the window's "MS Sans Serif" (at 100 %) and Tahoma (at other display
# scales) come from fonts-wine, and the pictures' labels (and the window without those fonts)
# from DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
