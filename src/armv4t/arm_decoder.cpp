// ARM instruction classification and the per-class field extraction.
#include "armv4t/arm_decoder.h"

#include "armv4t/decode_common.h"
#include "armv4t/ir_op_class.h"

namespace armv4t {

using detail::bit;
using detail::bits;

namespace {

// Fields every ARM record carries.
Instr arm_record(uint32_t word, uint32_t addr) {
    Instr instr{};
    instr.addr = addr;
    instr.raw = word;
    instr.cond = static_cast<Cond>(bits(word, 28, 4));
    return instr;
}

// Shift kind of a register operand: bits 6-5, except that ROR #0 (bits 11-4 = 0000 0110) is RRX.
uint8_t register_shift_kind(uint32_t word) {
    if (bits(word, 4, 8) == 0x06u) return static_cast<uint8_t>(ShiftType::Rrx);
    return static_cast<uint8_t>(bits(word, 5, 2));
}

// Rotated 8-bit immediate of data processing and MSR (bits 0-7 rotated right by 2 x bits 8-11).
Op2 rotated_immediate(uint32_t word) {
    Op2 op2{};
    const uint32_t rotation = 2u * bits(word, 8, 4);
    const uint32_t imm8 = bits(word, 0, 8);
    op2.imm = rotation == 0 ? imm8 : (imm8 >> rotation) | (imm8 << (32u - rotation));
    op2.imm_carry = rotation == 0 ? kImmCarryUnchanged : op2.imm >> 31;
    return op2;
}

// Shared addressing fields of the single and halfword transfers.
void set_transfer_addressing(Instr& instr, uint32_t word) {
    instr.rd = static_cast<uint8_t>(bits(word, 12, 4));
    instr.mem.base = static_cast<uint8_t>(bits(word, 16, 4));
    instr.mem.pre_index = bit(word, 24);
    instr.mem.up = bit(word, 23);
    instr.mem.writeback = !instr.mem.pre_index || bit(word, 21);
}

// S bit and the four register fields shared by the short and long multiplies.
void set_multiply_registers(Instr& instr, uint32_t word) {
    instr.set_flags = bit(word, 20);
    instr.rd = static_cast<uint8_t>(bits(word, 16, 4));
    instr.rn = static_cast<uint8_t>(bits(word, 12, 4));
    instr.rs = static_cast<uint8_t>(bits(word, 8, 4));
    instr.rm = static_cast<uint8_t>(bits(word, 0, 4));
}

} // namespace

// Every class decoder returns one named record on all paths, so the record is built in place in the
// caller's storage (returning a second object forces a slow copy of the whole record).

Instr ArmDecoder::decode(uint32_t word, uint32_t addr) {
    if ((word & 0x0FFFFFF0u) == 0x012FFF10u) return decode_branch_exchange(word, addr);
    const uint32_t top3 = bits(word, 25, 3);
    if (top3 == 0b101u) return decode_branch(word, addr);
    if (bits(word, 24, 4) == 0xFu) return decode_software_interrupt(word, addr);
    if (top3 == 0b100u) return decode_block_data_transfer(word, addr);
    const uint32_t top2 = bits(word, 26, 2);
    if (top2 == 0b01u) return decode_single_data_transfer(word, addr);
    if (top2 != 0b00u) return decode_undefined(word, addr); // coprocessor space

    const bool immediate = bit(word, 25);
    if (!immediate && bits(word, 4, 4) == 0b1001u) {
        const uint32_t group = bits(word, 23, 5);
        if (group == 0b00000u) return decode_multiply(word, addr);
        if (group == 0b00001u) return decode_multiply_long(word, addr);
        if (group == 0b00010u && bits(word, 20, 2) == 0u) return decode_swap(word, addr);
        return decode_halfword_transfer(word, addr);
    }
    if (!immediate && bit(word, 7) && bit(word, 4)) return decode_halfword_transfer(word, addr);
    if (!bit(word, 20) && bits(word, 23, 2) == 0b10u) return decode_psr_transfer(word, addr);
    return decode_data_processing(word, addr);
}

Op2 ArmDecoder::decode_op2(uint32_t word) {
    if (bit(word, 25)) return rotated_immediate(word);
    Op2 op2{};
    op2.is_reg = true;
    op2.rm = static_cast<uint8_t>(bits(word, 0, 4));
    if (bit(word, 4)) {
        op2.shift = static_cast<uint8_t>(bits(word, 5, 2));
        op2.shift_by_reg = true;
        op2.shift_amount = static_cast<uint8_t>(bits(word, 8, 4));
    } else {
        op2.shift = register_shift_kind(word);
        op2.shift_amount = static_cast<uint8_t>(bits(word, 7, 5));
    }
    return op2;
}

Instr ArmDecoder::decode_data_processing(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.op = static_cast<IrOp>(bits(word, 21, 4) + 1u);
    instr.set_flags = bit(word, 20);
    instr.rn = static_cast<uint8_t>(bits(word, 16, 4));
    instr.rd = static_cast<uint8_t>(bits(word, 12, 4));
    instr.op2 = decode_op2(word);
    if (instr.rd == 15 && !is_compare(instr.op)) detail::mark_pc_write(instr);
    return instr;
}

Instr ArmDecoder::decode_psr_transfer(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.use_spsr = bit(word, 22);
    if (!bit(word, 21)) {
        instr.op = IrOp::Mrs;
        instr.rd = static_cast<uint8_t>(bits(word, 12, 4));
        return instr;
    }
    instr.op = IrOp::Msr;
    instr.psr_fields = static_cast<uint8_t>(bits(word, 16, 4));
    if (bit(word, 25)) {
        instr.op2 = rotated_immediate(word);
    } else {
        instr.op2.is_reg = true;
        instr.op2.rm = static_cast<uint8_t>(bits(word, 0, 4));
    }
    return instr;
}

Instr ArmDecoder::decode_branch(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.link = bit(word, 24);
    instr.is_call = instr.link;
    instr.op = instr.link ? IrOp::Bl : IrOp::B;
    instr.target = addr + 8u + (detail::sign_extend(bits(word, 0, 24), 24) << 2);
    instr.is_branch = true;
    return instr;
}

Instr ArmDecoder::decode_branch_exchange(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.op = IrOp::Bx;
    instr.rm = static_cast<uint8_t>(bits(word, 0, 4));
    instr.exchange = true;
    instr.is_branch = true;
    instr.is_indirect = true;
    instr.is_return = instr.rm == 14;
    return instr;
}

Instr ArmDecoder::decode_single_data_transfer(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    if (bit(word, 25) && bit(word, 4)) {
        instr.undefined = true;
        return instr;
    }
    const bool load = bit(word, 20);
    const bool byte = bit(word, 22);
    if (load) {
        instr.op = byte ? IrOp::Ldrb : IrOp::Ldr;
    } else {
        instr.op = byte ? IrOp::Strb : IrOp::Str;
    }
    set_transfer_addressing(instr, word);
    instr.mem.byte = byte;
    instr.mem.reg_offset = bit(word, 25);
    if (instr.mem.reg_offset) {
        instr.mem.offset_rm = static_cast<uint8_t>(bits(word, 0, 4));
        instr.mem.offset_shift = register_shift_kind(word);
        instr.mem.offset_amount = static_cast<uint8_t>(bits(word, 7, 5));
    } else {
        instr.mem.offset_imm = bits(word, 0, 12);
    }
    if (load && instr.rd == 15) detail::mark_pc_write(instr);
    return instr;
}

Instr ArmDecoder::decode_halfword_transfer(uint32_t word, uint32_t addr) {
    const bool load = bit(word, 20);
    const uint32_t sh = bits(word, 5, 2);
    IrOp op = IrOp::Und;
    if (!load) {
        if (sh == 0b01u) op = IrOp::Strh;
    } else if (sh == 0b01u) {
        op = IrOp::Ldrh;
    } else if (sh == 0b10u) {
        op = IrOp::Ldrsb;
    } else if (sh == 0b11u) {
        op = IrOp::Ldrsh;
    }
    Instr instr = arm_record(word, addr);
    if (op == IrOp::Und) {
        instr.undefined = true;
        return instr;
    }
    instr.op = op;
    set_transfer_addressing(instr, word);
    instr.mem.reg_offset = !bit(word, 22);
    if (instr.mem.reg_offset) {
        instr.mem.offset_rm = static_cast<uint8_t>(bits(word, 0, 4));
    } else {
        instr.mem.offset_imm = (bits(word, 8, 4) << 4) | bits(word, 0, 4);
    }
    // A halfword load into r15 is not treated as a branch (unpredictable on this core).
    return instr;
}

Instr ArmDecoder::decode_block_data_transfer(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.block.load = bit(word, 20);
    instr.op = instr.block.load ? IrOp::Ldm : IrOp::Stm;
    instr.block.base = static_cast<uint8_t>(bits(word, 16, 4));
    instr.block.pre_index = bit(word, 24);
    instr.block.up = bit(word, 23);
    instr.block.user_bank = bit(word, 22);
    instr.block.writeback = bit(word, 21);
    instr.block.reg_list = static_cast<uint16_t>(bits(word, 0, 16));
    detail::mark_block_load_pc(instr);
    return instr;
}

Instr ArmDecoder::decode_swap(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.op = bit(word, 22) ? IrOp::Swpb : IrOp::Swp;
    instr.rn = static_cast<uint8_t>(bits(word, 16, 4));
    instr.rd = static_cast<uint8_t>(bits(word, 12, 4));
    instr.rm = static_cast<uint8_t>(bits(word, 0, 4));
    return instr;
}

Instr ArmDecoder::decode_multiply(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.op = bit(word, 21) ? IrOp::Mla : IrOp::Mul;
    set_multiply_registers(instr, word);
    return instr;
}

Instr ArmDecoder::decode_multiply_long(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.op = static_cast<IrOp>(static_cast<uint32_t>(IrOp::Umull) + bits(word, 21, 2));
    set_multiply_registers(instr, word);
    return instr;
}

Instr ArmDecoder::decode_software_interrupt(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.op = IrOp::Swi;
    instr.imm = bits(word, 0, 24);
    return instr;
}

Instr ArmDecoder::decode_undefined(uint32_t word, uint32_t addr) {
    Instr instr = arm_record(word, addr);
    instr.undefined = true;
    return instr;
}

} // namespace armv4t
