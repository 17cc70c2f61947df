# The guest programs built for tests, benchmarks and the demo (paths relative to tests/guest).
tovaquarn_guest_program(demo BASE 0x08000000 ARM_SOURCES demo/sieve_arm.c THUMB_SOURCES demo/demo.c)
# The demo cartridge that scripts/run.sh plays: header, landscape picture, moving square, tone, SRAM boot count.
# Padded to 4 KiB like a real cartridge image: an image whose size leaves 512 over a multiple of 1 KiB reads to
# the launcher as one with a 512-byte copier header, which it leaves out of the digest.
tovaquarn_guest_program(demo_cart BASE 0x08000000 PAD_TO 0x08001000
                        ARM_SOURCES demo/cart_header.S THUMB_SOURCES demo/demo_cart.c)
tovaquarn_guest_program(workload_arm BASE 0x08000000 ARM_SOURCES workload/workload.c)
tovaquarn_guest_program(workload_thumb BASE 0x02000000 THUMB_SOURCES workload/workload.c)
tovaquarn_guest_program(asm_edges BASE 0x08000000 ARM_SOURCES asm/edges.S)
tovaquarn_guest_program(save_io BASE 0x08000000 THUMB_SOURCES save/save_io.c)
tovaquarn_guest_program(audio_stream BASE 0x08000000 ARM_SOURCES audio/audio_stream.c)
tovaquarn_guest_program(runtime_resume BASE 0x08000000 ARM_SOURCES runtime/resume_irq.c THUMB_SOURCES runtime/resume_main.c)
tovaquarn_guest_program(hblank_scroll BASE 0x08000000 ARM_SOURCES video/hblank_scroll.c)
tovaquarn_guest_program(standin_firmware BASE 0x00000000 ARM_SOURCES firmware/standin_firmware.S NO_RUNTIME PAD_TO 0x4000)
tovaquarn_guest_program(bridge_program BASE 0x08000000 ARM_SOURCES bridge/bridge_irq.c THUMB_SOURCES bridge/bridge_main.c)
# Interrupt-schedule cartridge (demo header): timer 0, serial, halt and a vertical-blank DMA, run by the program.
tovaquarn_guest_program(irq_schedule_cart BASE 0x08000000 ARM_SOURCES demo/cart_header.S schedule/schedule_irq.c THUMB_SOURCES schedule/schedule_main.c)
tovaquarn_guest_program(savestate_mix BASE 0x08000000 ARM_SOURCES savestate/machine_mix.c)
tovaquarn_guest_blob(runtime_library_ref BASE 0x080A3400 SOURCE runtime_library/library.S)
tovaquarn_guest_program(codegen_program BASE 0x08000000 ARM_SOURCES codegen/cg_arm.c THUMB_SOURCES codegen/cg_main.c)
tovaquarn_guest_program(finder_mix BASE 0x08000000 ARM_SOURCES finder/mix_arm.c THUMB_SOURCES finder/mix_thumb.c)
tovaquarn_guest_blob(system_core_startup BASE 0x08000000 SOURCE system_core/cartridge_startup.S)
tovaquarn_guest_blob(system_core_irq BASE 0x08000104 SOURCE system_core/irq_handler.S)
tovaquarn_guest_blob(system_core_read_core BASE 0x08004BCC SOURCE system_core/sram_read_core.S)
tovaquarn_guest_blob(system_core_verify_core BASE 0x08004C94 SOURCE system_core/sram_verify_core.S)
tovaquarn_guest_program(ws_map BASE 0x08000000 THUMB_SOURCES widescreen/ws_map.c)
# Thumb callers of a spread of firmware services, and the firmware frame's short pieces at their addresses.
tovaquarn_guest_program(firmware_calls BASE 0x08000000 ARM_SOURCES firmware/service_irq.S THUMB_SOURCES firmware/service_calls_main.c firmware/service_calls.S)
tovaquarn_guest_program(firmware_frame BASE 0x00000000 ARM_SOURCES firmware/frame_parts.S NO_RUNTIME PAD_TO 0x4000)
# ARM tests with destination field 15 in every mode, checked by the program itself (ends at a fixed verdict loop).
tovaquarn_guest_program(pc_compare BASE 0x08000000 ARM_SOURCES cpu/pc_compare.S)
# Draws, marks its save, then spins forever without halting (the long-running interpreter bridge tests).
tovaquarn_guest_program(frames_spin BASE 0x08000000 ARM_SOURCES demo/cart_header.S THUMB_SOURCES cpu/frames_spin.c cpu/spin_loop.S)
# Waits for every frame by polling the line counter (the headless speed benchmark of a polling program).
tovaquarn_guest_program(poll_vcount BASE 0x08000000 ARM_SOURCES demo/cart_header.S THUMB_SOURCES cpu/poll_vcount.c)
# Computes for about 2,050 frames before it draws, then spins like frames_spin.
tovaquarn_guest_program(frames_compute BASE 0x08000000 ARM_SOURCES demo/cart_header.S THUMB_SOURCES cpu/frames_compute.c cpu/spin_loop.S)
# Draws into the 8-bit bitmap mode relying on the rotation registers the firmware's boot leaves.
tovaquarn_guest_program(bitmap8 BASE 0x08000000 ARM_SOURCES demo/cart_header.S THUMB_SOURCES cpu/bitmap8.c cpu/spin_loop.S)
