// High-level firmware calls: the mode switch that installs the native service dispatcher as the
// software-interrupt hook, and the register state that skips the firmware's boot path.
#pragma once

#include <cstdint>

namespace tova {

// 0: the translated firmware runs every service; 1: native services, translated firmware for the rest.
using BiosHleMode = int;
inline constexpr BiosHleMode kBiosHleOff = 0;
inline constexpr BiosHleMode kBiosHleNative = 1;

// Stores `mode`; installs the native dispatcher as g_bios_hle_hook for mode 1, removes it otherwise.
void bios_hle_set_mode(BiosHleMode mode);
// The mode last set (0 at start).
BiosHleMode bios_hle_mode();
// "LLE (recompiled BIOS)", "HLE (with LLE fallback)", or "unknown" for any other value.
const char* bios_hle_mode_name(BiosHleMode mode);
// The native dispatcher: performs service `service` on g_cpu and guest memory through the bus entry
// points, charges its cycles with runtime_tick and returns 1; returns 0 (nothing changed, no cycles)
// for a service without a native form. `comment` is the comment's low byte (unused).
int bios_hle_dispatch(uint32_t service, uint32_t comment);
// Post-boot register state with r15 = `entry` (system mode, ARM, interrupts on, the three stacks),
// and the guest's interrupt handler word at 0x03007FFC cleared through bus_write_u32.
void bios_hle_boot_skip(uint32_t entry);

} // namespace tova
