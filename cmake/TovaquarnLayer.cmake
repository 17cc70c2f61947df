# Helpers that turn one source directory into one library, its tests into one test program,
# so adding a file never needs a CMake edit and a lower layer cannot see a higher one.

# tovaquarn_layer(<name> DIR <dir> [DEPS <targets>...] [PUBLIC_DEPS <targets>...] [EXCLUDE <regex>])
# Builds static library tovaquarn_<name> from <dir>/*.cpp (not recursive). A directory with
# no sources yet becomes an INTERFACE library so dependants still link.
function(tovaquarn_layer name)
    cmake_parse_arguments(L "" "DIR;EXCLUDE" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${L_DIR}/*.cpp")
    if(L_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
    endif()
    set(target tovaquarn_${name})
    # Remembered for the include check (tovaquarn_check_layer_includes).
    set_property(GLOBAL APPEND PROPERTY TOVAQUARN_LAYERS ${name})
    set_property(GLOBAL PROPERTY TOVAQUARN_LAYER_DIR_${name} "${L_DIR}")
    set_property(GLOBAL PROPERTY TOVAQUARN_LAYER_DEPS_${name} "${L_DEPS}")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} PUBLIC ${L_DEPS} tovaquarn_warnings)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${target} INTERFACE ${L_DEPS})
    endif()
    # Tests of this layer: tests/<dir without the src/ prefix>/*.cpp become tests_<name>.
    string(REGEX REPLACE "^src/" "" test_dir "${L_DIR}")
    file(GLOB test_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${test_dir}/*.cpp")
    if(test_sources AND TOVAQUARN_BUILD_TESTS)
        add_executable(tests_${name} ${test_sources})
        target_include_directories(tests_${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
        target_link_libraries(tests_${name} PRIVATE ${target} tovaquarn_test_support tovaquarn_test_main GTest::gmock
                                                    tovaquarn_warnings)
        gtest_discover_tests(tests_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             WORKING_DIRECTORY "${PROJECT_BINARY_DIR}")
    endif()
endfunction()

# tovaquarn_check_layer_includes()
# Call once after the last layer. Every layer's include root is src/, so the compiler alone would let a
# lower layer include a higher one's header; this rule fails the build instead. A layer may include
# headers of its own directory and of the layers it depends on (DEPS, followed transitively). The check
# runs before any layer library compiles and again whenever a source under src/ changes.
function(tovaquarn_check_layer_includes)
    get_property(layers GLOBAL PROPERTY TOVAQUARN_LAYERS)
    set(map "set(SRC_ROOT \"${PROJECT_SOURCE_DIR}/src\")\nset(LAYERS \"${layers}\")\n")
    foreach(layer IN LISTS layers)
        # The layers this one depends on, directly or through other layers.
        set(seen ${layer})
        set(queue ${layer})
        while(queue)
            list(POP_FRONT queue current)
            get_property(deps GLOBAL PROPERTY TOVAQUARN_LAYER_DEPS_${current})
            foreach(dep IN LISTS deps)
                if(dep MATCHES "^tovaquarn_(.+)$" AND CMAKE_MATCH_1 IN_LIST layers AND NOT CMAKE_MATCH_1 IN_LIST seen)
                    list(APPEND seen ${CMAKE_MATCH_1})
                    list(APPEND queue ${CMAKE_MATCH_1})
                endif()
            endforeach()
        endwhile()
        set(visible_dirs)
        foreach(visible IN LISTS seen)
            get_property(dir GLOBAL PROPERTY TOVAQUARN_LAYER_DIR_${visible})
            string(REGEX REPLACE "^src/" "" dir "${dir}")
            list(APPEND visible_dirs "${dir}")
        endforeach()
        get_property(dir GLOBAL PROPERTY TOVAQUARN_LAYER_DIR_${layer})
        string(REGEX REPLACE "^src/" "" dir "${dir}")
        string(APPEND map "set(LAYER_DIR_${layer} \"${dir}\")\nset(LAYER_SEES_${layer} \"${visible_dirs}\")\n")
    endforeach()
    set(map_file "${PROJECT_BINARY_DIR}/layer_map.cmake")
    file(CONFIGURE OUTPUT "${map_file}" CONTENT "${map}")
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h"
         "${PROJECT_SOURCE_DIR}/src/*.inc")
    set(script "${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake")
    set(stamp "${PROJECT_BINARY_DIR}/layer_includes.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" -DLAYER_MAP=${map_file} -DSTAMP=${stamp} -P "${script}"
        DEPENDS ${inputs} "${script}" "${map_file}"
        COMMENT "Checking that no layer includes a higher one" VERBATIM)
    add_custom_target(tovaquarn_layer_includes ALL DEPENDS "${stamp}")
    foreach(layer IN LISTS layers)
        get_target_property(type tovaquarn_${layer} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            add_dependencies(tovaquarn_${layer} tovaquarn_layer_includes)
        endif()
    endforeach()
endfunction()
