# The guest programs built for tests, benchmarks and the demo (paths relative to tests/guest).
tovaquarn_guest_program(demo BASE 0x08000000 ARM_SOURCES demo/sieve_arm.c THUMB_SOURCES demo/demo.c)
# The demo cartridge that scripts/run.sh plays: header, landscape picture, moving square, tone, SRAM boot count.
tovaquarn_guest_program(demo_cart BASE 0x08000000 ARM_SOURCES demo/cart_header.S THUMB_SOURCES demo/demo_cart.c)
tovaquarn_guest_program(workload_arm BASE 0x08000000 ARM_SOURCES workload/workload.c)
tovaquarn_guest_program(workload_thumb BASE 0x02000000 THUMB_SOURCES workload/workload.c)
tovaquarn_guest_program(asm_edges BASE 0x08000000 ARM_SOURCES asm/edges.S)
tovaquarn_guest_program(save_io BASE 0x08000000 THUMB_SOURCES save/save_io.c)
tovaquarn_guest_program(audio_stream BASE 0x08000000 ARM_SOURCES audio/audio_stream.c)
tovaquarn_guest_program(runtime_resume BASE 0x08000000 ARM_SOURCES runtime/resume_irq.c THUMB_SOURCES runtime/resume_main.c)
tovaquarn_guest_program(hblank_scroll BASE 0x08000000 ARM_SOURCES video/hblank_scroll.c)
tovaquarn_guest_program(standin_firmware BASE 0x00000000 ARM_SOURCES firmware/standin_firmware.S NO_RUNTIME PAD_TO 0x4000)
tovaquarn_guest_program(bridge_program BASE 0x08000000 ARM_SOURCES bridge/bridge_irq.c THUMB_SOURCES bridge/bridge_main.c)
tovaquarn_guest_program(savestate_mix BASE 0x08000000 ARM_SOURCES savestate/machine_mix.c)
