# Fails when a layer's source includes a header of a layer it does not depend on.
# cmake -DLAYER_MAP=<file> [-DSTAMP=<file>] -P CheckLayerIncludes.cmake
# LAYER_MAP sets SRC_ROOT, LAYERS and per layer LAYER_DIR_<name> (relative to SRC_ROOT) and
# LAYER_SEES_<name> (the directories it may include from: its own and those of its dependencies).
# A quoted include resolves beside the including file first, then under SRC_ROOT; one that resolves to
# neither (a system or test header) is not checked.
cmake_minimum_required(VERSION 3.25)
include("${LAYER_MAP}")

set(violations "")
foreach(layer IN LISTS LAYERS)
    set(layer_dir "${SRC_ROOT}/${LAYER_DIR_${layer}}")
    file(GLOB files "${layer_dir}/*.cpp" "${layer_dir}/*.h" "${layer_dir}/*.inc")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
            if(EXISTS "${layer_dir}/${path}")
                set(target "${layer_dir}/${path}")
            elseif(EXISTS "${SRC_ROOT}/${path}")
                set(target "${SRC_ROOT}/${path}")
            else()
                continue()
            endif()
            cmake_path(NORMAL_PATH target)
            cmake_path(GET target PARENT_PATH target_dir)
            file(RELATIVE_PATH included_dir "${SRC_ROOT}" "${target_dir}")
            if(NOT included_dir IN_LIST LAYER_SEES_${layer})
                file(RELATIVE_PATH shown "${SRC_ROOT}" "${file}")
                string(APPEND violations
                       "  src/${shown} (layer ${layer}) includes \"${path}\" from src/${included_dir}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that cross the layer order (a layer may include only its own headers and "
                        "those of the layers it depends on):\n${violations}")
endif()
if(STAMP)
    file(TOUCH "${STAMP}")
endif()
