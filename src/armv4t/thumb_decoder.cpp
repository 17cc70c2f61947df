// Thumb format classification and the mapping of each format onto the ARM-shaped record.
#include "armv4t/thumb_decoder.h"

#include "armv4t/decode_common.h"

namespace armv4t {

using detail::bit;
using detail::bits;

namespace {

constexpr uint8_t kSp = 13;
constexpr uint8_t kLr = 14;
constexpr uint8_t kPc = 15;

// Fields every Thumb record carries.
Instr thumb_record(uint16_t halfword, uint32_t addr) {
    Instr instr{};
    instr.addr = addr;
    instr.thumb = true;
    instr.raw = halfword;
    instr.cond = Cond::AL;
    return instr;
}

uint8_t reg3(uint16_t halfword, unsigned lo) {
    return static_cast<uint8_t>(bits(halfword, lo, 3));
}

// Unshifted register operand.
Op2 register_op2(uint8_t rm) {
    Op2 op2{};
    op2.is_reg = true;
    op2.rm = rm;
    return op2;
}

// Immediate operand; Thumb immediates never change the carry flag.
Op2 immediate_op2(uint32_t value) {
    Op2 op2{};
    op2.imm = value;
    op2.imm_carry = kImmCarryUnchanged;
    return op2;
}

// Sets the offset-addressing shape shared by the Thumb loads and stores: [base, #imm] without write-back.
void set_offset_addressing(Instr& instr, uint8_t base) {
    instr.mem.base = base;
    instr.mem.pre_index = true;
    instr.mem.up = true;
}

// Format 4 operations by bits 9-6.
constexpr IrOp kAluOps[16] = {IrOp::And, IrOp::Eor, IrOp::Mov, IrOp::Mov, IrOp::Mov, IrOp::Adc,
                              IrOp::Sbc, IrOp::Mov, IrOp::Tst, IrOp::Rsb, IrOp::Cmp, IrOp::Cmn,
                              IrOp::Orr, IrOp::Mul, IrOp::Bic, IrOp::Mvn};

// Register operand `rm` shifted by the amount in register `rs` (the format 4 shifts).
Op2 shifted_by_register_op2(uint8_t rm, ShiftType kind, uint8_t rs) {
    Op2 op2 = register_op2(rm);
    op2.shift = static_cast<uint8_t>(kind);
    op2.shift_by_reg = true;
    op2.shift_amount = rs;
    return op2;
}

// Software interrupt with its 8-bit comment.
void set_swi(Instr& instr, uint16_t halfword) {
    instr.op = IrOp::Swi;
    instr.imm = bits(halfword, 0, 8);
}

} // namespace

// Every format member returns one named record on all paths, so the record is built in place in the
// caller's storage (returning a second object forces a slow copy of the whole record).

Instr ThumbDecoder::decode(uint16_t halfword, uint32_t addr) {
    switch (bits(halfword, 13, 3)) {
    case 0b000:
        if (bits(halfword, 11, 2) == 0b11u) return fmt2_add_sub(halfword, addr);
        return fmt1_shift_imm(halfword, addr);
    case 0b001:
        return fmt3_alu_imm(halfword, addr);
    case 0b010:
        if (bits(halfword, 10, 3) == 0b000u) return fmt4_alu_reg(halfword, addr);
        if (bits(halfword, 10, 3) == 0b001u) return fmt5_hi_reg(halfword, addr);
        if (bits(halfword, 11, 2) == 0b01u) return fmt6_pc_rel_load(halfword, addr);
        if (!bit(halfword, 9)) return fmt7_ldst_reg(halfword, addr);
        return fmt8_ldst_sext_reg(halfword, addr);
    case 0b011:
        return fmt9_ldst_imm(halfword, addr);
    case 0b100:
        if (!bit(halfword, 12)) return fmt10_ldst_halfword_imm(halfword, addr);
        return fmt11_sp_rel(halfword, addr);
    case 0b101:
        if (!bit(halfword, 12)) return fmt12_load_address(halfword, addr);
        if (bit(halfword, 10) && !bit(halfword, 9)) return fmt14_pushpop(halfword, addr);
        if (bits(halfword, 8, 5) == 0b10000u) return fmt13_add_sub_sp(halfword, addr);
        return undefined(halfword, addr);
    case 0b110:
        if (!bit(halfword, 12)) return fmt15_multi_ldst(halfword, addr);
        if (bits(halfword, 8, 4) == 0xFu) return fmt17_swi(halfword, addr);
        return fmt16_cond_branch(halfword, addr);
    default: // 0b111
        switch (bits(halfword, 11, 2)) {
        case 0b00:
            return fmt18_uncond_branch(halfword, addr);
        case 0b01:
            return undefined(halfword, addr);
        default:
            return fmt19_long_branch(halfword, addr);
        }
    }
}

Instr ThumbDecoder::fmt1_shift_imm(uint16_t halfword, uint32_t addr) {
    const uint32_t kind = bits(halfword, 11, 2);
    Instr instr = thumb_record(halfword, addr);
    if (kind == 0b11u) {
        instr.undefined = true;
        return instr;
    }
    instr.op = IrOp::Mov;
    instr.set_flags = true;
    instr.rd = reg3(halfword, 0);
    instr.op2 = register_op2(reg3(halfword, 3));
    instr.op2.shift = static_cast<uint8_t>(kind); // 0 Lsl, 1 Lsr, 2 Asr
    instr.op2.shift_amount = static_cast<uint8_t>(bits(halfword, 6, 5));
    return instr;
}

Instr ThumbDecoder::fmt2_add_sub(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = bit(halfword, 9) ? IrOp::Sub : IrOp::Add;
    instr.set_flags = true;
    instr.rd = reg3(halfword, 0);
    instr.rn = reg3(halfword, 3);
    instr.op2 = bit(halfword, 10) ? immediate_op2(bits(halfword, 6, 3)) : register_op2(reg3(halfword, 6));
    return instr;
}

Instr ThumbDecoder::fmt3_alu_imm(uint16_t halfword, uint32_t addr) {
    static constexpr IrOp kOps[4] = {IrOp::Mov, IrOp::Cmp, IrOp::Add, IrOp::Sub};
    Instr instr = thumb_record(halfword, addr);
    instr.op = kOps[bits(halfword, 11, 2)];
    instr.set_flags = true;
    instr.rd = reg3(halfword, 8);
    instr.rn = instr.rd;
    instr.op2 = immediate_op2(bits(halfword, 0, 8));
    return instr;
}

Instr ThumbDecoder::fmt4_alu_reg(uint16_t halfword, uint32_t addr) {
    const uint32_t index = bits(halfword, 6, 4);
    const uint8_t rd = reg3(halfword, 0);
    const uint8_t rs = reg3(halfword, 3);
    Instr instr = thumb_record(halfword, addr);
    instr.op = kAluOps[index];
    instr.set_flags = true;
    instr.rd = rd;
    instr.rn = rd;
    switch (index) {
    case 2:
        instr.op2 = shifted_by_register_op2(rd, ShiftType::Lsl, rs);
        break;
    case 3:
        instr.op2 = shifted_by_register_op2(rd, ShiftType::Lsr, rs);
        break;
    case 4:
        instr.op2 = shifted_by_register_op2(rd, ShiftType::Asr, rs);
        break;
    case 7:
        instr.op2 = shifted_by_register_op2(rd, ShiftType::Ror, rs);
        break;
    case 9: // NEG: Rd = 0 - Rs
        instr.rn = rs;
        instr.op2 = immediate_op2(0);
        break;
    case 13: // MUL: Rd = Rs x Rd
        instr.rm = rd;
        instr.rs = rs;
        break;
    default:
        instr.op2 = register_op2(rs);
        break;
    }
    return instr;
}

Instr ThumbDecoder::fmt5_hi_reg(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    const uint8_t rs = static_cast<uint8_t>(bits(halfword, 3, 4));
    const uint32_t kind = bits(halfword, 8, 2);
    if (kind == 0b11u) { // BX: bit 7 is ignored
        instr.op = IrOp::Bx;
        instr.rm = rs;
        instr.exchange = true;
        instr.is_branch = true;
        instr.is_indirect = true;
        instr.is_return = rs == kLr;
        return instr;
    }
    static constexpr IrOp kOps[3] = {IrOp::Add, IrOp::Cmp, IrOp::Mov};
    instr.op = kOps[kind];
    instr.rd = static_cast<uint8_t>((bits(halfword, 7, 1) << 3) | bits(halfword, 0, 3));
    instr.rn = instr.rd;
    instr.op2 = register_op2(rs);
    if (instr.op == IrOp::Cmp) {
        instr.set_flags = true;
    } else if (instr.rd == kPc) {
        detail::mark_pc_write(instr);
    }
    return instr;
}

Instr ThumbDecoder::fmt6_pc_rel_load(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = IrOp::Ldr;
    instr.rd = reg3(halfword, 8);
    set_offset_addressing(instr, kPc);
    instr.mem.offset_imm = bits(halfword, 0, 8) * 4u;
    return instr;
}

Instr ThumbDecoder::fmt7_ldst_reg(uint16_t halfword, uint32_t addr) {
    static constexpr IrOp kOps[4] = {IrOp::Str, IrOp::Ldr, IrOp::Strb, IrOp::Ldrb}; // by B:L
    Instr instr = thumb_record(halfword, addr);
    const bool byte = bit(halfword, 10);
    instr.op = kOps[(byte ? 2u : 0u) | bits(halfword, 11, 1)];
    instr.rd = reg3(halfword, 0);
    set_offset_addressing(instr, reg3(halfword, 3));
    instr.mem.reg_offset = true;
    instr.mem.offset_rm = reg3(halfword, 6);
    instr.mem.byte = byte;
    return instr;
}

Instr ThumbDecoder::fmt8_ldst_sext_reg(uint16_t halfword, uint32_t addr) {
    static constexpr IrOp kOps[4] = {IrOp::Strh, IrOp::Ldrsb, IrOp::Ldrh, IrOp::Ldrsh}; // by H:S
    Instr instr = thumb_record(halfword, addr);
    instr.op = kOps[bits(halfword, 10, 2)];
    instr.rd = reg3(halfword, 0);
    set_offset_addressing(instr, reg3(halfword, 3));
    instr.mem.reg_offset = true;
    instr.mem.offset_rm = reg3(halfword, 6);
    return instr;
}

Instr ThumbDecoder::fmt9_ldst_imm(uint16_t halfword, uint32_t addr) {
    static constexpr IrOp kOps[4] = {IrOp::Str, IrOp::Ldr, IrOp::Strb, IrOp::Ldrb}; // by B:L
    Instr instr = thumb_record(halfword, addr);
    const bool byte = bit(halfword, 12);
    instr.op = kOps[(byte ? 2u : 0u) | bits(halfword, 11, 1)];
    instr.rd = reg3(halfword, 0);
    set_offset_addressing(instr, reg3(halfword, 3));
    instr.mem.offset_imm = bits(halfword, 6, 5) * (byte ? 1u : 4u);
    return instr;
}

Instr ThumbDecoder::fmt10_ldst_halfword_imm(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = bit(halfword, 11) ? IrOp::Ldrh : IrOp::Strh;
    instr.rd = reg3(halfword, 0);
    set_offset_addressing(instr, reg3(halfword, 3));
    instr.mem.offset_imm = bits(halfword, 6, 5) * 2u;
    return instr;
}

Instr ThumbDecoder::fmt11_sp_rel(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = bit(halfword, 11) ? IrOp::Ldr : IrOp::Str;
    instr.rd = reg3(halfword, 8);
    set_offset_addressing(instr, kSp);
    instr.mem.offset_imm = bits(halfword, 0, 8) * 4u;
    return instr;
}

Instr ThumbDecoder::fmt12_load_address(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = IrOp::Add;
    instr.rd = reg3(halfword, 8);
    instr.rn = bit(halfword, 11) ? kSp : kPc;
    instr.op2 = immediate_op2(bits(halfword, 0, 8) * 4u);
    return instr;
}

Instr ThumbDecoder::fmt13_add_sub_sp(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = bit(halfword, 7) ? IrOp::Sub : IrOp::Add;
    instr.rd = kSp;
    instr.rn = kSp;
    instr.op2 = immediate_op2(bits(halfword, 0, 7) * 4u);
    return instr;
}

Instr ThumbDecoder::fmt14_pushpop(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    const bool pop = bit(halfword, 11);
    const bool extra = bit(halfword, 8);
    instr.op = pop ? IrOp::Ldm : IrOp::Stm;
    instr.block.base = kSp;
    instr.block.pre_index = !pop; // PUSH: decrement before; POP: increment after
    instr.block.up = pop;
    instr.block.writeback = true;
    instr.block.load = pop;
    uint32_t list = bits(halfword, 0, 8);
    if (extra) list |= pop ? (1u << kPc) : (1u << kLr);
    instr.block.reg_list = static_cast<uint16_t>(list);
    detail::mark_block_load_pc(instr);
    return instr;
}

Instr ThumbDecoder::fmt15_multi_ldst(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.block.load = bit(halfword, 11);
    instr.op = instr.block.load ? IrOp::Ldm : IrOp::Stm;
    instr.block.base = reg3(halfword, 8);
    instr.block.up = true;
    instr.block.writeback = true; // always, also with the base in the list
    instr.block.reg_list = static_cast<uint16_t>(bits(halfword, 0, 8));
    detail::mark_block_load_pc(instr); // an empty list loads r15 on this core
    return instr;
}

Instr ThumbDecoder::fmt16_cond_branch(uint16_t halfword, uint32_t addr) {
    const uint32_t cond = bits(halfword, 8, 4);
    Instr instr = thumb_record(halfword, addr);
    if (cond == 0xFu) {
        set_swi(instr, halfword);
        return instr;
    }
    instr.op = IrOp::B;
    instr.cond = static_cast<Cond>(cond);
    instr.target = addr + 4u + (detail::sign_extend(bits(halfword, 0, 8), 8) << 1);
    instr.is_branch = true;
    return instr;
}

Instr ThumbDecoder::fmt17_swi(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    set_swi(instr, halfword);
    return instr;
}

Instr ThumbDecoder::fmt18_uncond_branch(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.op = IrOp::B;
    instr.target = addr + 4u + (detail::sign_extend(bits(halfword, 0, 11), 11) << 1);
    instr.is_branch = true;
    return instr;
}

Instr ThumbDecoder::fmt19_long_branch(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    const uint32_t imm11 = bits(halfword, 0, 11);
    if (bit(halfword, 11)) {
        instr.op = IrOp::BlLo; // target known only at run time: r14 + imm
        instr.imm = imm11 << 1;
    } else {
        instr.op = IrOp::BlHi; // partial link value, written to r14
        instr.target = addr + 4u + (detail::sign_extend(imm11, 11) << 12);
    }
    instr.link = true;
    instr.is_call = true;
    instr.is_branch = true;
    return instr;
}

Instr ThumbDecoder::undefined(uint16_t halfword, uint32_t addr) {
    Instr instr = thumb_record(halfword, addr);
    instr.undefined = true;
    return instr;
}

} // namespace armv4t
