# The layers of src/. A file may include files of its own layer and of the
# layers its layer USES (and what those use in turn), never of a layer above,
# and only the layers marked QT may include Qt. tessary_layer() names a layer's
# files (sources and headers) and the layers below it, in the same way as its
# target links them; tessary_check_layers() adds the build step that refuses
# any other include, so an include that runs upward fails the build with the
# file that holds it.

function(tessary_layer name)
  cmake_parse_arguments(LAYER "QT" "" "USES;FILES" ${ARGN})
  set(allowed ${name})
  foreach(used IN LISTS LAYER_USES)
    get_property(below GLOBAL PROPERTY TESSARY_LAYER_ALLOWED_${used})
    if(NOT below)
      message(FATAL_ERROR "tessary_layer(${name}) uses ${used}, which is not defined before it")
    endif()
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY TESSARY_LAYER_ALLOWED_${name} ${allowed})
  set(qt NO)
  if(LAYER_QT)
    set(qt YES)
  endif()
  string(REPLACE ";" "," allowed "${allowed}")
  foreach(file IN LISTS LAYER_FILES)
    set_property(GLOBAL APPEND PROPERTY TESSARY_LAYER_ENTRIES "${name}|${qt}|${allowed}|${file}")
  endforeach()
endfunction()

# Adds the target tessary_layers, which checks every layer file's includes
# whenever one of them changes, and makes each of targets wait for it.
function(tessary_check_layers source_dir)
  get_property(entries GLOBAL PROPERTY TESSARY_LAYER_ENTRIES)
  set(list_file ${CMAKE_BINARY_DIR}/tessary_layers.txt)
  string(REPLACE ";" "\n" text "${entries}")
  file(WRITE ${list_file}.new "${text}\n")
  file(COPY_FILE ${list_file}.new ${list_file} ONLY_IF_DIFFERENT)
  set(files)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^[^|]*\\|[^|]*\\|[^|]*\\|" "" file "${entry}")
    list(APPEND files ${source_dir}/${file})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/tessary_layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source_dir} -DLAYER_LIST=${list_file} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${files} ${list_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that includes run only downward through the layers"
    VERBATIM)
  add_custom_target(tessary_layers ALL DEPENDS ${stamp})
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} tessary_layers)
  endforeach()
endfunction()
