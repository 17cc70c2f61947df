// The one guest CPU register file and the ARM rules on it that every executor shares: the register
// banks, the condition test and the barrel shifter. The interpreter runs on this record directly and
// the runtime keeps the guest's state in it, so no step converts between register files.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace armv4t {

// Whole ARMv4T register file: 45 unsigned words back to back (mods and execution contexts copy it
// as a block; translated code sees it through a C struct that asserts the same offsets). R[15] holds
// the address of the instruction being executed, not the pipeline value.
struct CPUState {
    uint32_t R[16];
    uint32_t cpsr;          // mode bits 0-4, T 5, F 6, I 7, V 28, C 29, Z 30, N 31
    uint32_t r13_bank[6];   // r13 of each bank while that bank is not current (user 0, FIQ 1, IRQ 2,
    uint32_t r14_bank[6];   // r14 of each bank                                SVC 3, ABT 4, UND 5)
    uint32_t spsr[6];       // saved status per bank; slot 0 (user/system) exists
    uint32_t usr_r8_r12[5]; // r8-r12 of the non-FIQ modes while FIQ is current
    uint32_t fiq_r8_r12[5]; // r8-r12 of FIQ mode while another mode is current
};
static_assert(sizeof(CPUState) == 45 * 4, "the register file must stay 45 packed words");
static_assert(offsetof(CPUState, cpsr) == 64 && offsetof(CPUState, r13_bank) == 68 &&
                  offsetof(CPUState, r14_bank) == 92 && offsetof(CPUState, spsr) == 116 &&
                  offsetof(CPUState, usr_r8_r12) == 140 && offsetof(CPUState, fiq_r8_r12) == 160,
              "register file layout shared with translated code");

inline constexpr uint32_t kCpsrN = 1u << 31;
inline constexpr uint32_t kCpsrZ = 1u << 30;
inline constexpr uint32_t kCpsrC = 1u << 29;
inline constexpr uint32_t kCpsrV = 1u << 28;
inline constexpr uint32_t kCpsrI = 1u << 7;
inline constexpr uint32_t kCpsrF = 1u << 6;
inline constexpr uint32_t kCpsrT = 1u << 5;
inline constexpr uint32_t kCpsrModeMask = 0x1F;
// The bits of a status word the core keeps (flags, control byte); bits 8-27 read as zero.
inline constexpr uint32_t kCpsrDefinedBits = 0xF00000FFu;

inline constexpr uint32_t kModeUser = 0x10;
inline constexpr uint32_t kModeFiq = 0x11;
inline constexpr uint32_t kModeIrq = 0x12;
inline constexpr uint32_t kModeSupervisor = 0x13;
inline constexpr uint32_t kModeAbort = 0x17;
inline constexpr uint32_t kModeUndefined = 0x1B;
inline constexpr uint32_t kModeSystem = 0x1F;

inline uint32_t cpu_mode(const CPUState& s) {
    return s.cpsr & kCpsrModeMask;
}
inline bool is_thumb(const CPUState& s) {
    return (s.cpsr & kCpsrT) != 0;
}
inline void set_thumb(CPUState& s, bool thumb) {
    s.cpsr = (s.cpsr & ~kCpsrT) | (thumb ? kCpsrT : 0);
}
inline void set_mode(CPUState& s, uint32_t mode) {
    s.cpsr = (s.cpsr & ~kCpsrModeMask) | (mode & kCpsrModeMask);
}

// Register bank of a mode value: FIQ 1, IRQ 2, supervisor 3, abort 4, undefined 5, anything else 0.
inline int bank_index(uint32_t mode) {
    switch (mode) {
    case kModeFiq:
        return 1;
    case kModeIrq:
        return 2;
    case kModeSupervisor:
        return 3;
    case kModeAbort:
        return 4;
    case kModeUndefined:
        return 5;
    default:
        return 0;
    }
}

// True for mode 0x10 (user) or 0x1F (system) exactly.
inline bool is_user_or_system(uint32_t mode) {
    return mode == kModeUser || mode == kModeSystem;
}

// Moves r13/r14 (and r8-r12 when FIQ is involved) of `old_mode` out to its banks and those of
// `new_mode` in. The status word is left to the caller.
inline void switch_bank(CPUState& s, uint32_t old_mode, uint32_t new_mode) {
    const int old_bank = bank_index(old_mode);
    const int new_bank = bank_index(new_mode);
    s.r13_bank[old_bank] = s.R[13];
    s.r14_bank[old_bank] = s.R[14];
    uint32_t* const saved_high = old_mode == kModeFiq ? s.fiq_r8_r12 : s.usr_r8_r12;
    uint32_t* const loaded_high = new_mode == kModeFiq ? s.fiq_r8_r12 : s.usr_r8_r12;
    if (saved_high != loaded_high) {
        for (int i = 0; i < 5; ++i)
            saved_high[i] = s.R[8 + i];
        for (int i = 0; i < 5; ++i)
            s.R[8 + i] = loaded_high[i];
    }
    s.R[13] = s.r13_bank[new_bank];
    s.R[14] = s.r14_bank[new_bank];
}

// Bit n of entry c: whether condition c passes when the flags N, Z, C, V form the number n (N bit 3).
inline constexpr std::array<uint16_t, 16> kConditionTable = [] {
    std::array<uint16_t, 16> table{};
    for (uint32_t flags = 0; flags < 16; ++flags) {
        const bool n = flags & 8, z = flags & 4, c = flags & 2, v = flags & 1;
        const bool passes[16] = {z,       !z,     c,      !c,           n,           !n,   v,    !v, c && !z,
                                 !c || z, n == v, n != v, !z && n == v, z || n != v, true, false};
        for (int cond = 0; cond < 16; ++cond) {
            if (passes[cond]) table[cond] = static_cast<uint16_t>(table[cond] | (1u << flags));
        }
    }
    return table;
}();

// Whether condition field `cond` (low four bits used; AL always, NV never) passes against `cpsr`.
inline bool condition_passes(uint32_t cond, uint32_t cpsr) {
    return (kConditionTable[cond & 15] >> (cpsr >> 28)) & 1;
}

// Result and carry-out (0 or 1) of the barrel shifter.
struct Shifted {
    uint32_t value;
    uint32_t carry;
};

// Shift kinds of the shifter functions (the order of the encodings).
enum class ShiftKind : uint8_t { Lsl = 0, Lsr = 1, Asr = 2, Ror = 3 };

// A shift by a register amount (the amount as given: callers pass the register's low byte or any
// wider value; 0 leaves value and carry, 32 and more follow the architecture's large-amount rules).
template <ShiftKind K> inline Shifted shift_by_amount(uint32_t value, uint32_t amount, uint32_t carry_in) {
    if (amount == 0) return {value, carry_in};
    if constexpr (K == ShiftKind::Lsl) {
        if (amount < 32) return {value << amount, (value >> (32 - amount)) & 1};
        return {0, amount == 32 ? value & 1 : 0};
    } else if constexpr (K == ShiftKind::Lsr) {
        if (amount < 32) return {value >> amount, (value >> (amount - 1)) & 1};
        return {0, amount == 32 ? value >> 31 : 0};
    } else if constexpr (K == ShiftKind::Asr) {
        if (amount < 32)
            return {static_cast<uint32_t>(static_cast<int32_t>(value) >> amount), (value >> (amount - 1)) & 1};
        return {(value >> 31) ? 0xFFFFFFFFu : 0, value >> 31};
    } else {
        const uint32_t result = std::rotr(value, static_cast<int>(amount & 31));
        return {result, result >> 31};
    }
}

// A shift by an immediate amount of the encoding (0-31) of kind `kind` (0 LSL, 1 LSR, 2 ASR, 3 ROR,
// 4 RRX, the decoders' kind for ROR #0): LSR #0 and ASR #0 stand for 32.
inline Shifted shift_by_immediate(uint32_t value, uint32_t kind, uint32_t amount, uint32_t carry_in) {
    switch (kind) {
    case 0:
        return shift_by_amount<ShiftKind::Lsl>(value, amount, carry_in);
    case 1:
        return shift_by_amount<ShiftKind::Lsr>(value, amount == 0 ? 32 : amount, carry_in);
    case 2:
        return shift_by_amount<ShiftKind::Asr>(value, amount == 0 ? 32 : amount, carry_in);
    case 3:
        return shift_by_amount<ShiftKind::Ror>(value, amount, carry_in);
    default:
        return {(carry_in << 31) | (value >> 1), value & 1};
    }
}

// A shift by a register amount of kind `kind` (0 LSL, 1 LSR, 2 ASR, 3 ROR).
inline Shifted shift_by_register(uint32_t value, uint32_t kind, uint32_t amount, uint32_t carry_in) {
    switch (kind & 3) {
    case 0:
        return shift_by_amount<ShiftKind::Lsl>(value, amount, carry_in);
    case 1:
        return shift_by_amount<ShiftKind::Lsr>(value, amount, carry_in);
    case 2:
        return shift_by_amount<ShiftKind::Asr>(value, amount, carry_in);
    default:
        return shift_by_amount<ShiftKind::Ror>(value, amount, carry_in);
    }
}

} // namespace armv4t
