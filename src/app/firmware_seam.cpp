// Firmware-call mode, boot skip and the interpreted slice that serves dispatch misses.
#include "app/firmware_seam.h"

#include "runtime/runtime.h"
#include "runtime/runtime_devices.h"

namespace tovaquarn {
namespace {

// Guest address of the interrupt handler pointer the firmware's interrupt vector calls.
constexpr uint32_t kIrqHandlerWord = 0x03007FFC;
// Upper bound of instructions in one interpreted slice: several frames of back-to-back instructions.
constexpr uint64_t kSliceInstructionLimit = 4'000'000;

void interpret_missed_code(uint32_t) { run_interpreted_slice(); }

uint32_t interpret_claimed_code(uint32_t, uint32_t, uint32_t, uint64_t) {
    run_interpreted_slice();
    return g_cpu.R[15];
}

} // namespace

const char* firmware_mode_name(bool hle) { return hle ? "HLE (with LLE fallback)" : "LLE (recompiled BIOS)"; }

void install_firmware_calls(bool hle) {
    // No native firmware services are built in yet: every software interrupt enters the firmware image.
    (void)hle;
    g_bios_hle_hook = nullptr;
}

void boot_straight_to_cartridge(ArmCpuState& cpu, armv4t::Bus& bus, uint32_t entry) {
    const uint32_t mode = cpu.cpsr & kCpsrModeMask;
    switch_bank(cpu, mode, kModeSystem);
    cpu.cpsr = kModeSystem;
    cpu.R[15] = entry;
    bus.write32(kIrqHandlerWord, 0);
}

void install_interpreter_fallbacks() { set_dispatch_fallbacks(nullptr, interpret_missed_code, interpret_claimed_code); }

void run_interpreted_slice() {
    RuntimeDevices* devices = active_devices();
    if (devices == nullptr) return;
    const uint64_t yielded = g_runtime_yielded_vblank_start;
    const uint32_t iret_depth = g_irq_iret_depth;
    for (uint64_t n = 0; n < kSliceInstructionLimit; ++n) {
        const uint64_t cycles = g_runtime_cycles;
        const uint32_t pc = g_cpu.R[15];
        runtime_force_interp_step();
        if (g_runtime_yielded_vblank_start != yielded || g_frame_present_quit || devices->halted() ||
            g_irq_iret_depth != iret_depth)
            return;
        if (g_runtime_cycles == cycles && g_cpu.R[15] == pc) return; // the yield test held the instruction back
    }
}

} // namespace tovaquarn
