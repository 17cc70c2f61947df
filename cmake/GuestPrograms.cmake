# Builds small ARMv4T guest programs (C and assembly) with the bare-metal cross compiler into flat
# images under ${PROJECT_BINARY_DIR}/guest/, for tests, benchmarks and the demo. See docs/guest-programs.md.

find_program(TOVAQUARN_GUEST_CC arm-none-eabi-gcc)
find_program(TOVAQUARN_GUEST_OBJCOPY arm-none-eabi-objcopy)
set(TOVAQUARN_GUEST_OUTPUT_DIR "${PROJECT_BINARY_DIR}/guest")
set(TOVAQUARN_GUEST_COMMON_DIR "${PROJECT_SOURCE_DIR}/tests/guest/common")
if(TOVAQUARN_GUEST_CC AND TOVAQUARN_GUEST_OBJCOPY)
    set(TOVAQUARN_HAVE_GUEST_PROGRAMS ON)
else()
    set(TOVAQUARN_HAVE_GUEST_PROGRAMS OFF)
    message(WARNING "arm-none-eabi-gcc not found: guest programs are not built and their tests skip")
endif()
add_custom_target(tovaquarn_guest_programs ALL)

# tovaquarn_guest_program(<name> [BASE <address>] [ARM_SOURCES <files>...] [THUMB_SOURCES <files>...]
#                         [OPT <level>] [NO_RUNTIME] [PAD_TO <address>])
# Sources are paths relative to tests/guest (or absolute). Compiles ARM_SOURCES in ARM state and THUMB_SOURCES in Thumb state (both with interworking), links them
# with the common start-up code (ARM, entry at BASE) and writes <name>.elf, <name>.bin (flat image loaded
# at BASE) and <name>.info ("base=", "entry=" lines). BASE defaults to 0x08000000; data and bss live in
# internal work RAM 0x03000000, the stack top is 0x03007F00. The program ends with SWI 0, r0 = main's result.
# NO_RUNTIME leaves out the start-up code and library (the sources bring their own _start, as the stand-in
# firmware does); PAD_TO pads the flat image with zeros up to that address (16 KiB firmware: 0x4000).
function(tovaquarn_guest_program name)
    cmake_parse_arguments(G "NO_RUNTIME" "BASE;OPT;PAD_TO" "ARM_SOURCES;THUMB_SOURCES" ${ARGN})
    if(NOT TOVAQUARN_HAVE_GUEST_PROGRAMS)
        return()
    endif()
    if(NOT G_BASE)
        set(G_BASE 0x08000000)
    endif()
    if(NOT G_OPT)
        set(G_OPT 2)
    endif()
    set(out "${TOVAQUARN_GUEST_OUTPUT_DIR}")
    set(work "${out}/${name}.d")
    file(MAKE_DIRECTORY "${work}")
    set(common_flags -march=armv4t -mthumb-interwork -mfloat-abi=soft -ffreestanding -fno-builtin -fno-tree-loop-distribute-patterns -nostdlib
                     -O${G_OPT} -g -Wall -I${TOVAQUARN_GUEST_COMMON_DIR})
    set(objects)
    set(all_sources)
    if(NOT G_NO_RUNTIME)
        list(APPEND all_sources "arm:${TOVAQUARN_GUEST_COMMON_DIR}/crt0.S" "arm:${TOVAQUARN_GUEST_COMMON_DIR}/guest_lib.c")
    endif()
    set(pad_flags)
    if(G_PAD_TO)
        set(pad_flags --pad-to=${G_PAD_TO})
    endif()
    foreach(src IN LISTS G_ARM_SOURCES)
        list(APPEND all_sources "arm:${src}")
    endforeach()
    foreach(src IN LISTS G_THUMB_SOURCES)
        list(APPEND all_sources "thumb:${src}")
    endforeach()
    foreach(entry IN LISTS all_sources)
        string(REGEX MATCH "^[a-z]+" isa "${entry}")
        string(REGEX REPLACE "^[a-z]+:" "" src "${entry}")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/tests/guest" NORMALIZE)
        get_filename_component(stem "${src}" NAME)
        set(obj "${work}/${isa}_${stem}.o")
        add_custom_command(OUTPUT "${obj}"
            COMMAND "${TOVAQUARN_GUEST_CC}" ${common_flags} -m${isa} -c "${src}" -o "${obj}"
            DEPENDS "${src}" "${TOVAQUARN_GUEST_COMMON_DIR}/guest.h"
            COMMENT "Guest ${name}: compiling ${stem} (${isa})" VERBATIM)
        list(APPEND objects "${obj}")
    endforeach()
    set(GUEST_BASE ${G_BASE})
    configure_file("${TOVAQUARN_GUEST_COMMON_DIR}/guest.ld.in" "${work}/guest.ld" @ONLY)
    file(WRITE "${out}/${name}.info" "base=${G_BASE}\nentry=${G_BASE}\n")
    add_custom_command(OUTPUT "${out}/${name}.elf" "${out}/${name}.bin"
        COMMAND "${TOVAQUARN_GUEST_CC}" ${common_flags} -T "${work}/guest.ld" ${objects} -lgcc -o "${out}/${name}.elf"
        COMMAND "${TOVAQUARN_GUEST_OBJCOPY}" -O binary ${pad_flags} "${out}/${name}.elf" "${out}/${name}.bin"
        DEPENDS ${objects} "${work}/guest.ld"
        COMMENT "Guest ${name}: linking at ${G_BASE}" VERBATIM)
    add_custom_target(guest_${name} DEPENDS "${out}/${name}.bin")
    add_dependencies(tovaquarn_guest_programs guest_${name})
endfunction()

# Every test program, the benchmarks and the main program may load guest images: build them first.
function(_tovaquarn_guest_programs_order)
    get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
        if(t MATCHES "^tests_" OR t STREQUAL "tovaquarn_bench" OR t STREQUAL "tovaquarn")
            add_dependencies(${t} tovaquarn_guest_programs)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _tovaquarn_guest_programs_order)


# tovaquarn_guest_blob(<name> BASE <address> SOURCE <file.S>)
# Assembles one self-contained source (no start-up code, no libraries) linked at BASE, for guest code
# that must sit at fixed addresses (".org" from BASE); writes <name>.elf, <name>.bin and <name>.info.
function(tovaquarn_guest_blob name)
    cmake_parse_arguments(G "" "BASE;SOURCE" "" ${ARGN})
    if(NOT TOVAQUARN_HAVE_GUEST_PROGRAMS)
        return()
    endif()
    set(out "${TOVAQUARN_GUEST_OUTPUT_DIR}")
    set(work "${out}/${name}.d")
    file(MAKE_DIRECTORY "${work}")
    cmake_path(ABSOLUTE_PATH G_SOURCE BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/tests/guest" NORMALIZE)
    file(WRITE "${out}/${name}.info" "base=${G_BASE}\nentry=${G_BASE}\n")
    add_custom_command(OUTPUT "${out}/${name}.elf" "${out}/${name}.bin"
        COMMAND "${TOVAQUARN_GUEST_CC}" -march=armv4t -c "${G_SOURCE}" -o "${work}/${name}.o"
        COMMAND "${TOVAQUARN_GUEST_CC}" -nostdlib "-Wl,-Ttext=${G_BASE}" "${work}/${name}.o" -o "${out}/${name}.elf"
        COMMAND "${TOVAQUARN_GUEST_OBJCOPY}" -O binary "${out}/${name}.elf" "${out}/${name}.bin"
        DEPENDS "${G_SOURCE}"
        COMMENT "Guest ${name}: assembling at ${G_BASE}" VERBATIM)
    add_custom_target(guest_${name} DEPENDS "${out}/${name}.bin")
    add_dependencies(tovaquarn_guest_programs guest_${name})
endfunction()

include("${PROJECT_SOURCE_DIR}/tests/guest/programs.cmake")
