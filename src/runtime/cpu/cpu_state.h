// The one guest CPU register file and the flat helpers that translated code calls on it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovaquarn {

// Whole ARMv4T register file: 45 unsigned words back to back (mods and execution contexts copy it
// as a block). r15 holds the address of the instruction being executed, not the pipeline value.
struct ArmCpuState {
    uint32_t R[16];
    uint32_t cpsr;           // mode bits 0-4, T 5, F 6, I 7, V 28, C 29, Z 30, N 31
    uint32_t r13_bank[6];    // r13 of each bank while that bank is not current
    uint32_t r14_bank[6];    // r14 of each bank
    uint32_t spsr[6];        // saved status per bank; slot 0 (user/system) exists
    uint32_t usr_r8_r12[5];  // r8-r12 of the non-FIQ modes
    uint32_t fiq_r8_r12[5];  // r8-r12 of FIQ mode
};
static_assert(sizeof(ArmCpuState) == 45 * 4, "ArmCpuState must stay 45 packed words");
// Translated code sees this record through the C struct of overlay_runtime_arm.h, which asserts the
// same offsets.
static_assert(offsetof(ArmCpuState, cpsr) == 64 && offsetof(ArmCpuState, r13_bank) == 68 &&
                  offsetof(ArmCpuState, r14_bank) == 92 && offsetof(ArmCpuState, spsr) == 116 &&
                  offsetof(ArmCpuState, usr_r8_r12) == 140 && offsetof(ArmCpuState, fiq_r8_r12) == 160,
              "ArmCpuState layout shared with translated code");

inline constexpr uint32_t kCpsrN = 1u << 31;
inline constexpr uint32_t kCpsrZ = 1u << 30;
inline constexpr uint32_t kCpsrC = 1u << 29;
inline constexpr uint32_t kCpsrV = 1u << 28;
inline constexpr uint32_t kCpsrI = 1u << 7;
inline constexpr uint32_t kCpsrF = 1u << 6;
inline constexpr uint32_t kCpsrT = 1u << 5;
inline constexpr uint32_t kCpsrModeMask = 0x1F;

inline constexpr uint32_t kModeUser = 0x10;
inline constexpr uint32_t kModeFiq = 0x11;
inline constexpr uint32_t kModeIrq = 0x12;
inline constexpr uint32_t kModeSupervisor = 0x13;
inline constexpr uint32_t kModeAbort = 0x17;
inline constexpr uint32_t kModeUndefined = 0x1B;
inline constexpr uint32_t kModeSystem = 0x1F;

// Register bank of a mode value: FIQ 1, IRQ 2, supervisor 3, abort 4, undefined 5, anything else 0.
int bank_index(uint32_t mode);
// True for mode 0x10 (user) or 0x1F (system) exactly.
bool is_user_or_system(uint32_t mode);
// Moves r13/r14 (and r8-r12 when FIQ is involved) out to the old mode's bank and in from the new one's.
void switch_bank(ArmCpuState& cpu, uint32_t old_mode, uint32_t new_mode);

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
