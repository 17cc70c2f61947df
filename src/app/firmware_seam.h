// The session's firmware and interpreter wiring: firmware-call mode, boot straight to the cartridge and
// the interpreter that runs guest code no host function covers.
#pragma once

#include <cstdint>

#include "armv4t/bus.h"
#include "runtime/cpu/cpu_state.h"

namespace tovaquarn {

// Name of the firmware-call mode in the "bios_backend=" status line.
const char* firmware_mode_name(bool hle);
// Installs the firmware-call mode: with `hle`, native firmware services where they exist (software
// interrupts without a native form run the firmware image); without, the firmware image alone.
void install_firmware_calls(bool hle);
// The state the firmware's boot path leaves: system mode with interrupts enabled, the user stack
// pointer, the guest's interrupt handler word at 0x03007FFC cleared, r15 at the cartridge entry.
void boot_straight_to_cartridge(ArmCpuState& cpu, armv4t::Bus& bus, uint32_t entry);
// Installs the dispatch fallbacks: guest code without a host function runs in the interpreter.
void install_interpreter_fallbacks();
// Interprets guest instructions at r15 until the runtime asks to yield (a frame began outside interrupt
// handlers, the CPU halted, the session is ending), an interrupt handler being run returns, or no
// instruction could run.
void run_interpreted_slice();

} // namespace tovaquarn
