# The include check itself: a tree whose lower layer reaches up must be refused with the
# offending include named, and the same tree without that include must pass, including the
# file that the list places above its own folder.
#   cmake -DCHECK=<cmake/LayerCheck.cmake> -DWORK=<scratch folder> -P LayerCheckTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/src/README.md" "# x\n\n## Layers\n\n1. `low` — below\n2. `high` — above\n3. `low/entry.cpp` — on top\n\n## Other\n\n4. `high` is not a layer here\n")
file(WRITE "${WORK}/src/low/A.h" "#pragma once\n#include \"low/B.h\"\n#include <vector>\n")
file(WRITE "${WORK}/src/low/B.h" "#pragma once\n")
file(WRITE "${WORK}/src/high/C.h" "#pragma once\n#include \"low/A.h\"\n")
file(WRITE "${WORK}/src/low/entry.cpp" "#include \"high/C.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a tree that runs down its layers was refused:\n${err}")
endif()

file(WRITE "${WORK}/src/low/B.h" "#pragma once\n#include \"high/C.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "an include from layer 1 into layer 2 passed the check")
endif()
if(NOT err MATCHES "src/low/B.h \\(layer 1\\) includes high/C.h \\(layer 2\\)")
  message(FATAL_ERROR "the refusal does not name the include:\n${err}")
endif()

file(WRITE "${WORK}/src/low/B.h" "#pragma once\n")
file(WRITE "${WORK}/src/other/D.h" "#pragma once\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${CHECK} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "src/other/D.h: its folder is in no layer")
  message(FATAL_ERROR "a folder outside every layer was not refused:\n${err}")
endif()
