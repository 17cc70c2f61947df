// The decoder of 32-bit ARMv4T instruction words into the flat instruction record.
#pragma once

#include <cstdint>

#include "armv4t/instr.h"

namespace armv4t {

// Pure ARM decoding: every member takes the instruction word and its guest address, reads no
// memory, keeps no state and allocates nothing. Class members assume the word belongs to their
// class and give the same record as `decode` would.
class ArmDecoder {
  public:
    // Full decoder: classifies `word` and returns its record; unsupported words come back undefined.
    static Instr decode(uint32_t word, uint32_t addr);

    // Data processing (AND..MVN): op, S bit, rn, rd and the shifter operand.
    static Instr decode_data_processing(uint32_t word, uint32_t addr);
    // MRS / MSR (register or immediate source, CPSR or SPSR).
    static Instr decode_psr_transfer(uint32_t word, uint32_t addr);
    // B / BL with the target resolved against addr + 8.
    static Instr decode_branch(uint32_t word, uint32_t addr);
    // BX by register.
    static Instr decode_branch_exchange(uint32_t word, uint32_t addr);
    // LDR / STR / LDRB / STRB; a register offset with bit 4 set is undefined.
    static Instr decode_single_data_transfer(uint32_t word, uint32_t addr);
    // LDRH / STRH / LDRSB / LDRSH; other L/SH combinations are undefined.
    static Instr decode_halfword_transfer(uint32_t word, uint32_t addr);
    // LDM / STM.
    static Instr decode_block_data_transfer(uint32_t word, uint32_t addr);
    // SWP / SWPB.
    static Instr decode_swap(uint32_t word, uint32_t addr);
    // MUL / MLA.
    static Instr decode_multiply(uint32_t word, uint32_t addr);
    // UMULL / UMLAL / SMULL / SMLAL (rd = RdHi, rn = RdLo).
    static Instr decode_multiply_long(uint32_t word, uint32_t addr);
    // SWI with its 24-bit comment.
    static Instr decode_software_interrupt(uint32_t word, uint32_t addr);
    // The undefined record: addr, raw, cond = bits 28-31 and `undefined` set.
    static Instr decode_undefined(uint32_t word, uint32_t addr);

    // Shifter operand of a data-processing word (bit 25 picks immediate or register form).
    static Op2 decode_op2(uint32_t word);
};

} // namespace armv4t
