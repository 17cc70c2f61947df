// The decoder of 16-bit Thumb halfwords into the flat instruction record, as equivalent ARM operations.
#pragma once

#include <cstdint>

#include "armv4t/instr.h"

namespace armv4t {

// Pure Thumb decoding: every member takes the halfword and its guest address, reads no memory,
// keeps no state and allocates nothing. Format members assume the halfword belongs to their
// format and give the same record as `decode` would. Records carry `thumb` and cond AL except
// the conditional branch.
class ThumbDecoder {
  public:
    // Full decoder: classifies `halfword` and returns its record; unsupported halfwords come back undefined.
    static Instr decode(uint16_t halfword, uint32_t addr);

    // 1: LSL/LSR/ASR Rd, Rs, #imm5 as MOVS with a shifted operand (bits 12-11 = 11 is undefined here).
    static Instr fmt1_shift_imm(uint16_t halfword, uint32_t addr);
    // 2: ADDS/SUBS Rd, Rn, Rm or #imm3.
    static Instr fmt2_add_sub(uint16_t halfword, uint32_t addr);
    // 3: MOVS/CMP/ADDS/SUBS Rd, #imm8.
    static Instr fmt3_alu_imm(uint16_t halfword, uint32_t addr);
    // 4: the sixteen two-register ALU operations.
    static Instr fmt4_alu_reg(uint16_t halfword, uint32_t addr);
    // 5: ADD/CMP/MOV on r0-r15, and BX.
    static Instr fmt5_hi_reg(uint16_t halfword, uint32_t addr);
    // 6: LDR Rd, [pc, #imm8 x 4].
    static Instr fmt6_pc_rel_load(uint16_t halfword, uint32_t addr);
    // 7: LDR/STR/LDRB/STRB Rd, [Rb, Ro].
    static Instr fmt7_ldst_reg(uint16_t halfword, uint32_t addr);
    // 8: STRH/LDRH/LDSB/LDSH Rd, [Rb, Ro].
    static Instr fmt8_ldst_sext_reg(uint16_t halfword, uint32_t addr);
    // 9: LDR/STR/LDRB/STRB Rd, [Rb, #imm5 scaled].
    static Instr fmt9_ldst_imm(uint16_t halfword, uint32_t addr);
    // 10: LDRH/STRH Rd, [Rb, #imm5 x 2].
    static Instr fmt10_ldst_halfword_imm(uint16_t halfword, uint32_t addr);
    // 11: LDR/STR Rd, [sp, #imm8 x 4].
    static Instr fmt11_sp_rel(uint16_t halfword, uint32_t addr);
    // 12: ADD Rd, pc/sp, #imm8 x 4.
    static Instr fmt12_load_address(uint16_t halfword, uint32_t addr);
    // 13: ADD/SUB sp, #imm7 x 4.
    static Instr fmt13_add_sub_sp(uint16_t halfword, uint32_t addr);
    // 14: PUSH {list, lr} as STMDB sp!; POP {list, pc} as LDMIA sp!.
    static Instr fmt14_pushpop(uint16_t halfword, uint32_t addr);
    // 15: LDMIA/STMIA Rb!, {list}.
    static Instr fmt15_multi_ldst(uint16_t halfword, uint32_t addr);
    // 16: B<cond> with target addr + 4 + imm8 x 2 (condition 15 gives the SWI record).
    static Instr fmt16_cond_branch(uint16_t halfword, uint32_t addr);
    // 17: SWI with its 8-bit comment.
    static Instr fmt17_swi(uint16_t halfword, uint32_t addr);
    // 18: B with target addr + 4 + imm11 x 2.
    static Instr fmt18_uncond_branch(uint16_t halfword, uint32_t addr);
    // 19: one half of BL: BlHi (target = partial link value) or BlLo (imm = imm11 x 2).
    static Instr fmt19_long_branch(uint16_t halfword, uint32_t addr);
    // The undefined record: addr, thumb, raw, cond AL and `undefined` set.
    static Instr undefined(uint16_t halfword, uint32_t addr);
};

} // namespace armv4t
