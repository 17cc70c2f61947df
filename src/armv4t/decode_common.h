// Bit-field and record helpers shared by the ARM and Thumb decoders (internal to the decoders).
#pragma once

#include <cstdint>

#include "armv4t/instr.h"

namespace armv4t::detail {

// Bits lo..lo+count-1 of `word`, shifted down to bit 0.
constexpr uint32_t bits(uint32_t word, unsigned lo, unsigned count) {
    return (word >> lo) & ((1u << count) - 1u);
}

// Bit `n` of `word` as a bool.
constexpr bool bit(uint32_t word, unsigned n) {
    return ((word >> n) & 1u) != 0;
}

// Low `width` bits of `value` sign-extended to 32 bits (two's complement result).
constexpr uint32_t sign_extend(uint32_t value, unsigned width) {
    const uint32_t sign = 1u << (width - 1);
    return ((value & ((1u << width) - 1u)) ^ sign) - sign;
}

// Marks an instruction that writes r15 with a value it computes or loads.
constexpr void mark_pc_write(Instr& instr) {
    instr.writes_pc = true;
    instr.is_branch = true;
    instr.is_indirect = true;
}

// Block loads whose list holds r15 or is empty (the core then loads r15) end the sequential path.
constexpr void mark_block_load_pc(Instr& instr) {
    const uint16_t list = instr.block.reg_list;
    if (instr.block.load && (list == 0 || (list & 0x8000u) != 0)) {
        mark_pc_write(instr);
        instr.is_return = true;
    }
}

} // namespace armv4t::detail
