// The high-level firmware mode, the native service dispatcher behind the software-interrupt hook,
// and the boot skip.
#include "runtime/firmware_hle.h"

#include <optional>

#include "runtime/cpu/cpu_state.h"
#include "runtime/dispatch.h"
#include "runtime/entry_point_bus.h"
#include "runtime/firmware_hle_services.h"
#include "runtime/guest_time.h"
#include "runtime/runtime_devices.h"

namespace tova {
namespace {

BiosHleMode g_mode = kBiosHleOff;

} // namespace

void bios_hle_set_mode(BiosHleMode mode) {
    g_mode = mode;
    g_bios_hle_hook = mode == kBiosHleNative ? &bios_hle_dispatch : nullptr;
}

BiosHleMode bios_hle_mode() {
    return g_mode;
}

const char* bios_hle_mode_name(BiosHleMode mode) {
    switch (mode) {
    case kBiosHleOff:
        return "LLE (recompiled BIOS)";
    case kBiosHleNative:
        return "HLE (with LLE fallback)";
    default:
        return "unknown";
    }
}

int bios_hle_dispatch(uint32_t service, uint32_t comment) {
    (void)comment;
    tovaquarn::EntryPointBus memory;
    const std::optional<uint32_t> cost = run_firmware_service(service, g_cpu, memory);
    if (!cost) return 0;
    runtime_tick(*cost);
    return 1;
}

void bios_hle_boot_skip(uint32_t entry) {
    tovaquarn::EntryPointBus memory;
    // The firmware's boot clears the I/O registers before it enters the cartridge; the skip leaves them
    // the same, with the clearing service's data words read from the attached firmware image.
    BootClearWords words;
    if (tovaquarn::RuntimeDevices* devices = tovaquarn::active_devices()) {
        uint32_t value = 0;
        if (devices->peek_code(0x0B3C, 4, value)) words.fill_control = value;
        if (devices->peek_code(0x0B40, 4, value)) words.group_address = value;
        if (devices->peek_code(0x0B44, 4, value)) words.sound_master = value;
        apply_boot_register_clear(memory, words);
    }
    apply_boot_skip(g_cpu, memory, entry);
}

} // namespace tova
