# Packs the demo cartridge (guest program demo_cart) for scripts/run.sh: ${PROJECT_BINARY_DIR}/demo/ gets
# demo.tova (the cartridge image), firmware.bin (the firmware image the demo boots with) and game.toml
# (paths, the cartridge's SHA-1, native firmware calls, boot straight to the cartridge, save file demo.sav).
#
# Script mode (cmake -P): CART, FIRMWARE (empty = a blank 16 KiB image the demo never executes), OUT_DIR.

if(CMAKE_SCRIPT_MODE_FILE)
    file(MAKE_DIRECTORY "${OUT_DIR}")
    file(COPY_FILE "${CART}" "${OUT_DIR}/demo.tova" ONLY_IF_DIFFERENT)
    if(FIRMWARE)
        file(COPY_FILE "${FIRMWARE}" "${OUT_DIR}/firmware.bin" ONLY_IF_DIFFERENT)
    else()
        # cmake cannot write NUL bytes from a string; the zero image comes from truncate(1) instead.
        file(WRITE "${OUT_DIR}/firmware.bin" "")
        execute_process(COMMAND truncate -s 16384 "${OUT_DIR}/firmware.bin" RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "could not create the blank firmware image")
        endif()
    endif()
    file(SHA1 "${OUT_DIR}/demo.tova" cart_sha1)
    file(WRITE "${OUT_DIR}/game.toml"
        "# Written by the build: the project's demo cartridge and the firmware image it boots with.\n"
        "[game]\nshort_name = \"demo\"\n\n"
        "[rom]\npath = \"demo.tova\"\nsha1 = \"${cart_sha1}\"\n\n"
        "[bios]\npath = \"firmware.bin\"\nhle = true\nskip_intro = true\n\n"
        "[save]\npath = \"demo.sav\"\n")
    return()
endif()

if(TOVAQUARN_HAVE_GUEST_PROGRAMS)
    set(demo_dir "${PROJECT_BINARY_DIR}/demo")
    set(demo_firmware "")
    add_custom_command(OUTPUT "${demo_dir}/game.toml" "${demo_dir}/demo.tova" "${demo_dir}/firmware.bin"
        COMMAND "${CMAKE_COMMAND}" -DCART=${TOVAQUARN_GUEST_OUTPUT_DIR}/demo_cart.bin -DFIRMWARE=${demo_firmware}
                -DOUT_DIR=${demo_dir} -P "${PROJECT_SOURCE_DIR}/cmake/DemoCartridge.cmake"
        DEPENDS "${TOVAQUARN_GUEST_OUTPUT_DIR}/demo_cart.bin" "${PROJECT_SOURCE_DIR}/cmake/DemoCartridge.cmake"
        COMMENT "Demo cartridge: packing ${demo_dir}" VERBATIM)
    add_custom_target(tovaquarn_demo ALL DEPENDS "${demo_dir}/game.toml")
    add_dependencies(tovaquarn_demo guest_demo_cart)
endif()
