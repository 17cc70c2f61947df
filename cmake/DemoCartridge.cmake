# Packs the demo cartridge (guest program demo_cart) for scripts/run.sh: ${PROJECT_BINARY_DIR}/demo/ gets
# demo.tova (the cartridge image), firmware.bin (the firmware image the demo boots with) and game.toml
# (paths, the cartridge's SHA-1, save file demo.sav). The firmware is the project's stand-in firmware
# (guest program standin_firmware); the demo boots through its reset path into the cartridge.
#
# Script mode (cmake -P): CART (cartridge image), FIRMWARE (16 KiB firmware image), OUT_DIR.

if(CMAKE_SCRIPT_MODE_FILE)
    file(MAKE_DIRECTORY "${OUT_DIR}")
    file(COPY_FILE "${CART}" "${OUT_DIR}/demo.tova" ONLY_IF_DIFFERENT)
    file(COPY_FILE "${FIRMWARE}" "${OUT_DIR}/firmware.bin" ONLY_IF_DIFFERENT)
    file(SHA1 "${OUT_DIR}/demo.tova" cart_sha1)
    file(WRITE "${OUT_DIR}/game.toml"
        "# Written by the build: the project's demo cartridge and the firmware image it boots with.\n"
        "[game]\nshort_name = \"demo\"\n\n"
        "[rom]\npath = \"demo.tova\"\nsha1 = \"${cart_sha1}\"\n\n"
        "[bios]\npath = \"firmware.bin\"\n\n"
        "[save]\npath = \"demo.sav\"\n")
    return()
endif()

if(TOVAQUARN_HAVE_GUEST_PROGRAMS)
    set(demo_dir "${PROJECT_BINARY_DIR}/demo")
    set(demo_firmware "${TOVAQUARN_GUEST_OUTPUT_DIR}/standin_firmware.bin")
    add_custom_command(OUTPUT "${demo_dir}/game.toml" "${demo_dir}/demo.tova" "${demo_dir}/firmware.bin"
        COMMAND "${CMAKE_COMMAND}" -DCART=${TOVAQUARN_GUEST_OUTPUT_DIR}/demo_cart.bin -DFIRMWARE=${demo_firmware}
                -DOUT_DIR=${demo_dir} -P "${PROJECT_SOURCE_DIR}/cmake/DemoCartridge.cmake"
        DEPENDS "${TOVAQUARN_GUEST_OUTPUT_DIR}/demo_cart.bin" "${demo_firmware}"
                "${PROJECT_SOURCE_DIR}/cmake/DemoCartridge.cmake"
        COMMENT "Demo cartridge: packing ${demo_dir}" VERBATIM)
    add_custom_target(tovaquarn_demo ALL DEPENDS "${demo_dir}/game.toml")
    add_dependencies(tovaquarn_demo guest_demo_cart guest_standin_firmware)
endif()
