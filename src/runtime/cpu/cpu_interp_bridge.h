// Conversions between the runtime's guest register file and the reference interpreter's.
#pragma once

#include "armv4t/interpreter.h"
#include "runtime/cpu/cpu_state.h"

namespace tovaquarn {

// Copies `cpu` into `state`: registers and banks word for word, CPSR word unpacked, thumb from bit 5.
void load_arm_cpu_into_interp(const ArmCpuState& cpu, armv4t::CPUState& state);
// Copies `state` into `cpu`; the CPSR word is rebuilt from the fields (bits 8-27 zero), `thumb` unused.
void store_interp_into_arm_cpu(const armv4t::CPUState& state, ArmCpuState& cpu);

} // namespace tovaquarn
