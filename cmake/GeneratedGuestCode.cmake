# The build-time code generator: the tool that runs the function finder over a guest image and writes C
# for every discovered function, and the rule that turns a guest program into such a C file.

if(NOT TARGET tovaquarn_codegen)
    return()
endif()
add_executable(tovaquarn_codegen_tool "${PROJECT_SOURCE_DIR}/src/armv4t/codegen/tool/codegen_tool_main.cpp")
target_link_libraries(tovaquarn_codegen_tool PRIVATE tovaquarn_codegen tovaquarn_warnings)

set(TOVAQUARN_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
file(MAKE_DIRECTORY "${TOVAQUARN_GENERATED_DIR}")

# tovaquarn_generated_guest_code(<out_var> <program> PREFIX <c-identifier> [SEEDS <address[:t]>...]
#                                [EVERY_INSTRUCTION_RESUMABLE])
# Appends to <out_var> the C file generated from guest program <program> (declared with
# tovaquarn_guest_program, seeded with its ELF function symbols); its table is <prefix>_routines.
function(tovaquarn_generated_guest_code out_var program)
    cmake_parse_arguments(G "EVERY_INSTRUCTION_RESUMABLE" "PREFIX" "SEEDS" ${ARGN})
    set(info "${TOVAQUARN_GUEST_OUTPUT_DIR}/${program}.info")
    if(NOT TOVAQUARN_HAVE_GUEST_PROGRAMS OR NOT EXISTS "${info}")
        return()
    endif()
    file(STRINGS "${info}" base_line REGEX "^base=")
    string(REGEX REPLACE "^base=" "" base "${base_line}")
    set(args --image "${TOVAQUARN_GUEST_OUTPUT_DIR}/${program}.bin" --elf "${TOVAQUARN_GUEST_OUTPUT_DIR}/${program}.elf"
             --base ${base} --prefix ${G_PREFIX})
    foreach(seed IN LISTS G_SEEDS)
        list(APPEND args --seed ${seed})
    endforeach()
    if(G_EVERY_INSTRUCTION_RESUMABLE)
        list(APPEND args --every-instruction-resumable)
    endif()
    set(out "${TOVAQUARN_GENERATED_DIR}/${G_PREFIX}.c")
    add_custom_command(OUTPUT "${out}"
        COMMAND tovaquarn_codegen_tool ${args} --out "${out}"
        DEPENDS tovaquarn_codegen_tool "${TOVAQUARN_GUEST_OUTPUT_DIR}/${program}.bin" guest_${program}
        COMMENT "Generating C for guest ${program} (${G_PREFIX})" VERBATIM)
    # Generated code: no warnings (unused temporaries and labels are normal there).
    set_source_files_properties("${out}" PROPERTIES COMPILE_OPTIONS "-w")
    set(${out_var} ${${out_var}} "${out}" PARENT_SCOPE)
endfunction()

# The guest programs whose generated code the tests and benchmarks run.
set(TOVAQUARN_GENERATED_SOURCES)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES standin_firmware PREFIX gen_firmware
                               SEEDS 0x04 0x08 0x0C 0x10 0x14 0x18 0x1C)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES standin_firmware PREFIX gen_firmware_resumable
                               SEEDS 0x04 0x08 0x0C 0x10 0x14 0x18 0x1C EVERY_INSTRUCTION_RESUMABLE)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES bridge_program PREFIX gen_bridge)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES bridge_program PREFIX gen_bridge_resumable
                               EVERY_INSTRUCTION_RESUMABLE)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES codegen_program PREFIX gen_codegen)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES asm_edges PREFIX gen_asm_edges)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES workload_arm PREFIX gen_workload_arm)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES workload_thumb PREFIX gen_workload_thumb)
tovaquarn_generated_guest_code(TOVAQUARN_GENERATED_SOURCES pc_compare PREFIX gen_pc_compare)

if(TOVAQUARN_GENERATED_SOURCES)
    add_library(tovaquarn_generated_guests STATIC ${TOVAQUARN_GENERATED_SOURCES})
    target_include_directories(tovaquarn_generated_guests PRIVATE "${PROJECT_SOURCE_DIR}/src/runtime"
                                                                  "${PROJECT_SOURCE_DIR}/src/armv4t")
    target_compile_definitions(tovaquarn_generated_guests PUBLIC TOVAQUARN_HAVE_GENERATED_GUESTS=1)
    target_link_libraries(tovaquarn_generated_guests PUBLIC tovaquarn_runtime)
else()
    add_library(tovaquarn_generated_guests INTERFACE)
    target_link_libraries(tovaquarn_generated_guests INTERFACE tovaquarn_runtime)
endif()
if(TARGET tests_codegen)
    target_link_libraries(tests_codegen PRIVATE tovaquarn_generated_guests tovaquarn_runtime)
endif()
if(TARGET tovaquarn_bench)
    target_link_libraries(tovaquarn_bench PRIVATE tovaquarn_generated_guests)
endif()

# Two self-heal overlay sources (the firmware's interrupt and software-interrupt entries) built as
# shared modules in the overlay form: the header and the overlay text compile as C on their own.
if(TOVAQUARN_HAVE_GUEST_PROGRAMS)
    set(overlay_sources)
    foreach(symbol irq_entry swi_entry)
        set(out "${TOVAQUARN_GENERATED_DIR}/overlay_${symbol}.c")
        add_custom_command(OUTPUT "${out}"
            COMMAND tovaquarn_codegen_tool --image "${TOVAQUARN_GUEST_OUTPUT_DIR}/standin_firmware.bin"
                    --elf "${TOVAQUARN_GUEST_OUTPUT_DIR}/standin_firmware.elf" --base 0 --overlay-symbol ${symbol}
                    --out "${out}"
            DEPENDS tovaquarn_codegen_tool "${TOVAQUARN_GUEST_OUTPUT_DIR}/standin_firmware.bin" guest_standin_firmware
            COMMENT "Generating the overlay source of firmware ${symbol}" VERBATIM)
        add_library(tovaquarn_overlay_${symbol} MODULE "${out}")
        target_include_directories(tovaquarn_overlay_${symbol} PRIVATE "${PROJECT_SOURCE_DIR}/src/runtime")
        target_compile_options(tovaquarn_overlay_${symbol} PRIVATE -fvisibility=hidden -Wno-unused-label
                                                                   -Wno-unused-variable -Wno-unused-function)
    endforeach()
endif()
