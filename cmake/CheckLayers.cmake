# Run by the build (cmake -P): refuses includes that run upward through the
# layers listed in LAYER_LIST ("layer|qt|layers it may include|file" lines,
# files relative to SOURCE_DIR), Qt includes outside the Qt layers, and
# includes of files under SOURCE_DIR that belong to no layer. Touches STAMP
# when all is well.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${LAYER_LIST} entries)
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 layer)
  list(GET fields 1 qt)
  list(GET fields 2 allowed)
  list(GET fields 3 file)
  set(layer_of_${file} ${layer})
  set(qt_of_${file} ${qt})
  string(REPLACE "," ";" allowed_by_${file} "${allowed}")
  list(APPEND layer_files ${file})
endforeach()

set(errors "")
foreach(file IN LISTS layer_files)
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(included ${CMAKE_MATCH_1})
      if(DEFINED layer_of_${included})
        if(NOT layer_of_${included} IN_LIST allowed_by_${file})
          string(APPEND errors "  src/${file}: error: includes \"${included}\" of the ${layer_of_${included}} "
                               "layer, which the ${layer_of_${file}} layer does not use; includes run only downward\n")
        endif()
      elseif(EXISTS ${SOURCE_DIR}/${included})
        string(APPEND errors "  src/${file}: error: includes \"${included}\", which is in no layer "
                             "(name it in a tessary_layer() of src/CMakeLists.txt)\n")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>")
      if(NOT qt_of_${file})
        string(APPEND errors "  src/${file}: error: includes <${CMAKE_MATCH_1}> in the ${layer_of_${file}} layer, "
                             "which is built without Qt\n")
      endif()
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Layer check failed:\n${errors}")
endif()
file(TOUCH ${STAMP})
