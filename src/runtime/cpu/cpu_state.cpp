// The global guest register file and the flat condition, shift, flag and status helpers on it.
#include "runtime/cpu/cpu_state.h"

namespace tovaquarn {

namespace {

// The cpsr with N and Z taken from `result` and every other bit kept.
inline uint32_t with_nz(uint32_t cpsr, uint32_t result) {
    return (cpsr & ~(kCpsrN | kCpsrZ)) | (result & kCpsrN) | (result == 0 ? kCpsrZ : 0);
}

inline uint32_t with_carry(uint32_t cpsr, uint32_t carry) {
    return (cpsr & ~kCpsrC) | (carry ? kCpsrC : 0);
}

inline uint32_t with_nzcv(uint32_t result, uint32_t carry, uint32_t overflow_bit31) {
    uint32_t cpsr = with_nz(g_cpu.cpsr, result) & ~(kCpsrC | kCpsrV);
    cpsr |= (carry ? kCpsrC : 0) | ((overflow_bit31 >> 31) ? kCpsrV : 0);
    g_cpu.cpsr = cpsr;
    return cpsr;
}

// Byte mask of an MSR field mask: bit 0 selects bits 0-7, ... bit 3 bits 24-31.
inline uint32_t psr_field_bytes(uint32_t field_mask) {
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        if (field_mask & (1u << i)) mask |= 0xFFu << (8 * i);
    }
    return mask;
}

inline void set_carry_if(uint32_t set_carry, uint32_t carry) {
    if (set_carry) g_cpu.cpsr = with_carry(g_cpu.cpsr, carry);
}

// A register-specified shift through the shared shifter; C is written only when asked.
template <armv4t::ShiftKind K> uint32_t shift_with_carry(uint32_t value, uint32_t amount, uint32_t set_carry) {
    const uint32_t carry_in = (g_cpu.cpsr & kCpsrC) ? 1 : 0;
    const armv4t::Shifted shifted = armv4t::shift_by_amount<K>(value, amount, carry_in);
    set_carry_if(set_carry, shifted.carry);
    return shifted.value;
}

} // namespace

} // namespace tovaquarn

using namespace tovaquarn;

extern "C" {

ArmCpuState g_cpu;

uint32_t arm_cond_passes(uint32_t cond) {
    return armv4t::condition_passes(cond, g_cpu.cpsr) ? 1 : 0;
}

uint32_t arm_shift_lsl(uint32_t value, uint32_t amount, uint32_t set_carry) {
    return shift_with_carry<armv4t::ShiftKind::Lsl>(value, amount, set_carry);
}

uint32_t arm_shift_lsr(uint32_t value, uint32_t amount, uint32_t set_carry) {
    return shift_with_carry<armv4t::ShiftKind::Lsr>(value, amount, set_carry);
}

uint32_t arm_shift_asr(uint32_t value, uint32_t amount, uint32_t set_carry) {
    return shift_with_carry<armv4t::ShiftKind::Asr>(value, amount, set_carry);
}

uint32_t arm_shift_ror(uint32_t value, uint32_t amount, uint32_t set_carry) {
    return shift_with_carry<armv4t::ShiftKind::Ror>(value, amount, set_carry);
}

uint32_t arm_set_nz(uint32_t result) {
    g_cpu.cpsr = with_nz(g_cpu.cpsr, result);
    return g_cpu.cpsr;
}

uint32_t arm_set_nzc_logic(uint32_t result, uint32_t carry) {
    g_cpu.cpsr = with_carry(with_nz(g_cpu.cpsr, result), carry);
    return g_cpu.cpsr;
}

uint32_t arm_set_nzcv_add(uint32_t a, uint32_t b, uint32_t result) {
    return with_nzcv(result, result < a, ~(a ^ b) & (a ^ result));
}

uint32_t arm_set_nzcv_adc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result) {
    const uint64_t sum = uint64_t{a} + b + (carry_in ? 1 : 0);
    return with_nzcv(result, static_cast<uint32_t>(sum >> 32), ~(a ^ b) & (a ^ result));
}

uint32_t arm_set_nzcv_sub(uint32_t a, uint32_t b, uint32_t result) {
    return with_nzcv(result, a >= b, (a ^ b) & (a ^ result));
}

uint32_t arm_set_nzcv_sbc(uint32_t a, uint32_t b, uint32_t carry_in, uint32_t result) {
    const uint64_t sum = uint64_t{a} + uint32_t{~b} + (carry_in ? 1 : 0);
    return with_nzcv(result, static_cast<uint32_t>(sum >> 32), (a ^ b) & (a ^ result));
}

uint32_t runtime_read_user_reg(uint32_t reg) {
    reg &= 15;
    const uint32_t mode = g_cpu.cpsr & kCpsrModeMask;
    if ((reg == 13 || reg == 14) && !is_user_or_system(mode)) {
        return reg == 13 ? g_cpu.r13_bank[0] : g_cpu.r14_bank[0];
    }
    if (reg >= 8 && reg <= 12 && mode == kModeFiq) return g_cpu.usr_r8_r12[reg - 8];
    return g_cpu.R[reg];
}

void runtime_write_user_reg(uint32_t reg, uint32_t value) {
    reg &= 15;
    const uint32_t mode = g_cpu.cpsr & kCpsrModeMask;
    if ((reg == 13 || reg == 14) && !is_user_or_system(mode)) {
        (reg == 13 ? g_cpu.r13_bank[0] : g_cpu.r14_bank[0]) = value;
    } else if (reg >= 8 && reg <= 12 && mode == kModeFiq) {
        g_cpu.usr_r8_r12[reg - 8] = value;
    } else {
        g_cpu.R[reg] = value;
    }
}

uint32_t runtime_mrs_cpsr(void) {
    return g_cpu.cpsr;
}

uint32_t runtime_mrs_spsr(void) {
    return g_cpu.spsr[bank_index(g_cpu.cpsr & kCpsrModeMask)];
}

void runtime_msr_cpsr(uint32_t value, uint32_t field_mask) {
    const uint32_t old = g_cpu.cpsr;
    const uint32_t old_mode = old & kCpsrModeMask;
    if (old_mode == kModeUser) {
        if (field_mask & 8) g_cpu.cpsr = (old & 0x00FFFFFFu) | (value & 0xFF000000u);
        return;
    }
    const uint32_t mask = psr_field_bytes(field_mask);
    const uint32_t updated = (old & ~mask) | (value & mask);
    const uint32_t new_mode = updated & kCpsrModeMask;
    if (bank_index(old_mode) != bank_index(new_mode)) switch_bank(g_cpu, old_mode, new_mode);
    g_cpu.cpsr = updated;
}

void runtime_msr_spsr(uint32_t value, uint32_t field_mask) {
    const int bank = bank_index(g_cpu.cpsr & kCpsrModeMask);
    if (bank == 0) return;
    const uint32_t mask = psr_field_bytes(field_mask);
    g_cpu.spsr[bank] = (g_cpu.spsr[bank] & ~mask) | (value & mask);
}

void runtime_restore_cpsr_from_spsr(void) {
    const uint32_t old_mode = g_cpu.cpsr & kCpsrModeMask;
    if (is_user_or_system(old_mode)) return;
    const uint32_t restored = g_cpu.spsr[bank_index(old_mode)];
    switch_bank(g_cpu, old_mode, restored & kCpsrModeMask);
    g_cpu.cpsr = restored;
}

uint32_t runtime_current_pc(void) {
    return g_cpu.R[15];
}

} // extern "C"
