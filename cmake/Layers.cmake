# The layers, each a target of its own: platform <- colour <- img, tracklist <- pictures <- ui,
# cli; the window in floors of its own, ui/services <- ui/widgets and ui/rules (without Qt) <-
# ui/panels <- ui/shell. Code includes a header by its folder ("img/ImgFile.h"), and a layer's
# target offers only its own folder: an include root in the build folder that holds nothing but a
# link to it. The repository root, which holds every folder, is on no include path. So a target
# sees the folders of the layers it links and no other, and an include that runs back up (img/
# including pictures/, ui/ including cli/) finds no header and fails the build. tests/layers/
# keeps it so.

set(QUARNEL_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layers)

# quarnel_layer(TARGET FOLDER [SOURCE_FOLDER]): TARGET's sources include FOLDER's headers as
# "FOLDER/Name.h", and so does whatever links TARGET (not a program: what it includes stays its
# own). FOLDER may lie deeper ("ui/panels": the root then offers ui/panels/ and nothing else of
# ui/). SOURCE_FOLDER: where FOLDER is when it is not the same path from the repository's top
# (tests/fixtures/ offered as fixtures/).
function(quarnel_layer target folder)
  set(source ${PROJECT_SOURCE_DIR}/${folder})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  set(root ${QUARNEL_LAYER_ROOTS}/${folder})
  set(link ${root}/${folder})
  set(linked "")
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} linked)
  endif()
  if(NOT linked STREQUAL "${source}")
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${link})
    file(CREATE_LINK ${source} ${link} SYMBOLIC RESULT failed)
    if(failed)
      # A Windows without the right to make links: the layers are not kept apart in this build
      # (the Linux and cross builds keep them).
      message(WARNING "No link ${link} (${failed}): ${folder}/ is reached from the folder "
                      "above it, and an include that runs back up the layers is not caught here")
      # The folder that holds FOLDER's path: SOURCE_FOLDER, one level up for each part of it.
      set(root ${source})
      string(REPLACE "/" ";" parts ${folder})
      foreach(part IN LISTS parts)
        get_filename_component(root ${root} DIRECTORY)
      endforeach()
    endif()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL EXECUTABLE)
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
