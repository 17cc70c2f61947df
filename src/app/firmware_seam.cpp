// Firmware-call mode, boot skip and dispatch fallbacks over the runtime's firmware and bridge modules, and
// the forced-interpretation slice.
#include "app/firmware_seam.h"

#include "runtime/firmware_hle.h"
#include "runtime/runtime.h"
#include "runtime/runtime_devices.h"
#include "runtime/self_heal.h"

namespace tovaquarn {
namespace {

// Upper bound of instructions in one forced slice: several frames of back-to-back instructions.
constexpr uint64_t kSliceInstructionLimit = 4'000'000;

} // namespace

const char* firmware_mode_name(bool hle) {
    return tova::bios_hle_mode_name(hle ? tova::kBiosHleNative : tova::kBiosHleOff);
}

void install_firmware_calls(bool hle) {
    tova::bios_hle_set_mode(hle ? tova::kBiosHleNative : tova::kBiosHleOff);
}

void boot_straight_to_cartridge(uint32_t entry) {
    tova::bios_hle_boot_skip(entry);
}

void install_guest_fallbacks() {
    install_interpreter_fallbacks();
}

void run_interpreted_slice() {
    RuntimeDevices* devices = active_devices();
    if (devices == nullptr) return;
    const uint64_t yielded = g_runtime_yielded_vblank_start;
    for (uint64_t n = 0; n < kSliceInstructionLimit; ++n) {
        const uint64_t cycles = g_runtime_cycles;
        const uint32_t pc = g_cpu.R[15];
        runtime_force_interp_step();
        if (g_runtime_yielded_vblank_start != yielded || g_frame_present_quit || devices->halted()) return;
        if (g_runtime_cycles == cycles && g_cpu.R[15] == pc)
            return; // the yield test held the instruction back
    }
}

} // namespace tovaquarn
