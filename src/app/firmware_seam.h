// The session's firmware and interpreter wiring: firmware-call mode, boot straight to the cartridge, the
// dispatch fallbacks and the forced-interpretation slice.
#pragma once

#include <cstdint>

namespace tovaquarn {

// Name of the firmware-call mode in the "bios_backend=" status line.
const char* firmware_mode_name(bool hle);
// Installs the firmware-call mode: with `hle`, native firmware services where they exist (software
// interrupts without a native form run the firmware image); without, the firmware image alone.
void install_firmware_calls(bool hle);
// The state the firmware's boot path leaves, with r15 at `entry` (needs the active devices).
void boot_straight_to_cartridge(uint32_t entry);
// Installs the dispatch fallbacks: guest code without a host function goes through the miss path
// (miss records, self-heal loader) to the interpreter bridge.
void install_guest_fallbacks();
// Forced interpretation: interprets guest instructions at r15 one by one until the runtime asks to
// yield (a frame began outside interrupt handlers, the CPU halted, the session is ending) or the yield
// test held an instruction back.
void run_interpreted_slice();

} // namespace tovaquarn
