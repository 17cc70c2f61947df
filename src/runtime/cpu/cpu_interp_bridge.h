// Conversions between the runtime's guest register file and the reference interpreter's.
#pragma once

#include <cstddef>
#include <cstring>

#include "armv4t/interpreter.h"
#include "runtime/cpu/cpu_state.h"

namespace tovaquarn {

// Both register files keep r0-r15, the status word and the banks in one order at one offset, so a
// conversion is two block copies and the status word; the interpreter's status word is bit fields.
static_assert(offsetof(armv4t::CPUState, r) == offsetof(ArmCpuState, R));
static_assert(offsetof(armv4t::CPUState, cpsr) == offsetof(ArmCpuState, cpsr));
static_assert(sizeof(armv4t::CPSR) == sizeof(uint32_t));
static_assert(offsetof(armv4t::CPUState, r13_bank) == offsetof(ArmCpuState, r13_bank));
static_assert(offsetof(armv4t::CPUState, r14_bank) == offsetof(ArmCpuState, r14_bank));
static_assert(offsetof(armv4t::CPUState, spsr) == offsetof(ArmCpuState, spsr));
static_assert(offsetof(armv4t::CPUState, usr_r8_r12) == offsetof(ArmCpuState, usr_r8_r12));
static_assert(offsetof(armv4t::CPUState, fiq_r8_r12) == offsetof(ArmCpuState, fiq_r8_r12));
static_assert(offsetof(armv4t::CPUState, thumb) == sizeof(ArmCpuState));

inline constexpr size_t kBanksOffset = offsetof(ArmCpuState, r13_bank);
inline constexpr size_t kBanksBytes = sizeof(ArmCpuState) - kBanksOffset;

// Copies `cpu` into `state`: registers and banks word for word, CPSR word unpacked, thumb from bit 5.
inline void load_arm_cpu_into_interp(const ArmCpuState& cpu, armv4t::CPUState& state) {
    std::memcpy(state.r, cpu.R, sizeof cpu.R);
    state.cpsr = armv4t::cpsr_unpack(cpu.cpsr);
    std::memcpy(reinterpret_cast<char*>(&state) + kBanksOffset, reinterpret_cast<const char*>(&cpu) + kBanksOffset,
                kBanksBytes);
    state.thumb = (cpu.cpsr & kCpsrT) != 0;
}

// Copies `state` into `cpu`; the CPSR word is rebuilt from the fields (bits 8-27 zero), `thumb` unused.
inline void store_interp_into_arm_cpu(const armv4t::CPUState& state, ArmCpuState& cpu) {
    std::memcpy(cpu.R, state.r, sizeof cpu.R);
    cpu.cpsr = armv4t::cpsr_pack(state.cpsr);
    std::memcpy(reinterpret_cast<char*>(&cpu) + kBanksOffset, reinterpret_cast<const char*>(&state) + kBanksOffset,
                kBanksBytes);
}

// Copies r0-r15 and the status word of `state` into `cpu`, leaving the banks: after an instruction
// that neither changes mode nor writes a bank or a saved status word.
inline void store_interp_registers(const armv4t::CPUState& state, ArmCpuState& cpu) {
    std::memcpy(cpu.R, state.r, sizeof cpu.R);
    cpu.cpsr = armv4t::cpsr_pack(state.cpsr);
}

} // namespace tovaquarn
