# The layer include check on a small tree of its own: an upward include (also one spelled relative to the
# including file) fails with the file named, includes of the layer's own and its dependencies' headers pass,
# and headers outside the tree (system or test headers) are not checked.
# cmake -DCHECKER=<CheckLayerIncludes.cmake> -DWORK_DIR=<empty scratch folder> -P layer_includes_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
set(src "${WORK_DIR}/src")
file(WRITE "${src}/low/low.h" "#pragma once\n")
file(WRITE "${src}/low/util.h" "#pragma once\n")
file(WRITE "${src}/low/low.cpp" "#include \"low/low.h\"\n#include \"util.h\"\n#include <vector>\n#include \"gtest_like.h\"\n")
file(WRITE "${src}/high/high.h" "#pragma once\n#include \"low/low.h\"\n")
file(WRITE "${src}/high/high.cpp" "#include \"high/high.h\"\n  #  include \"low/util.h\" // spaced\n")
file(WRITE "${WORK_DIR}/map.cmake"
     "set(SRC_ROOT \"${src}\")\nset(LAYERS \"low;high\")\n"
     "set(LAYER_DIR_low \"low\")\nset(LAYER_SEES_low \"low\")\n"
     "set(LAYER_DIR_high \"high\")\nset(LAYER_SEES_high \"high;low\")\n")

function(run_checker expect_ok)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DLAYER_MAP=${WORK_DIR}/map.cmake -P "${CHECKER}"
                    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    if(expect_ok AND NOT result EQUAL 0)
        message(FATAL_ERROR "clean tree rejected:\n${errors}")
    elseif(NOT expect_ok AND result EQUAL 0)
        message(FATAL_ERROR "upward include not caught")
    endif()
    set(errors "${errors}" PARENT_SCOPE)
endfunction()

run_checker(TRUE)

file(APPEND "${src}/low/low.cpp" "#include \"high/high.h\"\n")
file(APPEND "${src}/low/low.h" "#include \"../high/high.h\"\n")
run_checker(FALSE)
string(REGEX REPLACE "[ \n\t]+" " " errors "${errors}")
foreach(expected "src/low/low.cpp (layer low) includes \"high/high.h\" from src/high"
                 "src/low/low.h (layer low) includes \"../high/high.h\" from src/high")
    string(FIND "${errors}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "report lacks '${expected}':\n${errors}")
    endif()
endforeach()
string(FIND "${errors}" "high.cpp" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the higher layer's own includes were reported:\n${errors}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
