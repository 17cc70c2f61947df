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
