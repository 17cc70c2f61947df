// The one guest CPU register file and the flat helpers that translated code calls on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "armv4t/cpu_registers.h"

namespace tovaquarn {

// The guest register file is the interpreter's record itself (armv4t/cpu_registers.h): the runtime,
// the interpreter bridge, forced interpretation and translated code all work on this one layout, so
// no step converts between register files.
using ArmCpuState = armv4t::CPUState;

using armv4t::kCpsrC;
using armv4t::kCpsrDefinedBits;
using armv4t::kCpsrF;
using armv4t::kCpsrI;
using armv4t::kCpsrModeMask;
using armv4t::kCpsrN;
using armv4t::kCpsrT;
using armv4t::kCpsrV;
using armv4t::kCpsrZ;

using armv4t::kModeAbort;
using armv4t::kModeFiq;
using armv4t::kModeIrq;
using armv4t::kModeSupervisor;
using armv4t::kModeSystem;
using armv4t::kModeUndefined;
using armv4t::kModeUser;

using armv4t::bank_index;
using armv4t::is_user_or_system;
using armv4t::switch_bank;

}  // namespace tovaquarn

extern "C" {

// The global guest CPU state: zero at program start; start-up code puts the reset values in.
extern tovaquarn::ArmCpuState g_cpu;

// Condition test of an ARM condition field (low four bits used) against g_cpu.cpsr; 1 or 0.
uint32_t arm_cond_passes(uint32_t cond);
// Register-specified shifts; amount is the full register value; set_carry != 0 writes C.
uint32_t arm_shift_lsl(uint32_t value, uint32_t amount, uint32_t set_carry);
uint32_t arm_shift_lsr(uint32_t value, uint32_t amount, uint32_t set_carry);
uint32_t arm_shift_asr(uint32_t value, uint32_t amount, uint32_t set_carry);
uint32_t arm_shift_ror(uint32_t value, uint32_t amount, uint32_t set_carry);
// Flag setters: rewrite g_cpu.cpsr in place and return it.
uint32_t arm_set_nz(uint32_t result);
uint32_t arm_set_nzc_logic(uint32_t result, uint32_t carry);
uint32_t arm_set_nzcv_add(uint32_t a, uint32_t b, uint32_t result);
uint32_t arm_set_nzcv_adc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result);
uint32_t arm_set_nzcv_sub(uint32_t a, uint32_t b, uint32_t result);
uint32_t arm_set_nzcv_sbc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result);
// User-bank register access of block transfers with the S bit (register number masked to 0-15).
uint32_t runtime_read_user_reg(uint32_t reg);
void runtime_write_user_reg(uint32_t reg, uint32_t value);
// Status register transfers; field_mask bit 0 c (bits 0-7), 1 x, 2 s, 3 f (bits 24-31).
uint32_t runtime_mrs_cpsr(void);
uint32_t runtime_mrs_spsr(void);
void runtime_msr_cpsr(uint32_t value, uint32_t field_mask);
void runtime_msr_spsr(uint32_t value, uint32_t field_mask);
// CPSR = SPSR of the current bank, with bank switch; nothing in user or system mode.
void runtime_restore_cpsr_from_spsr(void);
// r15, the address of the executing guest instruction.
uint32_t runtime_current_pc(void);

}  // extern "C"
