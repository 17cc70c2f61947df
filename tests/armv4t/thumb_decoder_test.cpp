// Thumb decoder: each format's mapping onto the ARM-shaped record, and the edge cases of the classification.
#include <gtest/gtest.h>

#include "armv4t/thumb_decoder.h"

namespace armv4t {
namespace {

Instr decode(uint16_t halfword, uint32_t addr = 0x08000000) {
    return ThumbDecoder::decode(halfword, addr);
}

TEST(ThumbDecoder, push_and_pop_are_block_transfers_on_sp) {
    const Instr push = decode(0xB500); // push {lr}
    EXPECT_EQ(push.op, IrOp::Stm);
    EXPECT_EQ(push.block.base, 13);
    EXPECT_TRUE(push.block.pre_index);
    EXPECT_FALSE(push.block.up);
    EXPECT_TRUE(push.block.writeback);
    EXPECT_FALSE(push.block.load);
    EXPECT_EQ(push.block.reg_list, 0x4000);
    EXPECT_FALSE(push.is_branch);

    const Instr pop = decode(0xBD01); // pop {r0, pc}
    EXPECT_EQ(pop.op, IrOp::Ldm);
    EXPECT_FALSE(pop.block.pre_index);
    EXPECT_TRUE(pop.block.up);
    EXPECT_TRUE(pop.block.load);
    EXPECT_EQ(pop.block.reg_list, 0x8001);
    EXPECT_TRUE(pop.writes_pc && pop.is_branch && pop.is_return && pop.is_indirect);
    EXPECT_FALSE(pop.is_call);

    const Instr pop_low = decode(0xBC0F); // pop {r0-r3}
    EXPECT_EQ(pop_low.block.reg_list, 0x000F);
    EXPECT_FALSE(pop_low.is_branch || pop_low.writes_pc || pop_low.is_return);
}

TEST(ThumbDecoder, empty_block_loads_are_marked_as_r15_writes) {
    // The core loads r15 from an empty list, as the ARM block load does.
    for (uint16_t halfword : {uint16_t{0xBC00}, uint16_t{0xC800}, uint16_t{0xCF00}}) {
        const Instr instr = decode(halfword);
        EXPECT_EQ(instr.op, IrOp::Ldm) << std::hex << halfword;
        EXPECT_EQ(instr.block.reg_list, 0);
        EXPECT_TRUE(instr.writes_pc && instr.is_branch && instr.is_return && instr.is_indirect);
    }
    const Instr empty_store = decode(0xC000); // stmia r0!, {}
    EXPECT_FALSE(empty_store.is_branch || empty_store.writes_pc);
}

TEST(ThumbDecoder, high_register_forms_and_bx) {
    const Instr bx_lr = decode(0x4770);
    EXPECT_EQ(bx_lr.op, IrOp::Bx);
    EXPECT_EQ(bx_lr.rm, 14);
    EXPECT_TRUE(bx_lr.is_return && bx_lr.is_branch && bx_lr.is_indirect && bx_lr.exchange);
    EXPECT_EQ(bx_lr.cond, Cond::AL);

    const Instr bx_pc = decode(0x4778);
    EXPECT_EQ(bx_pc.rm, 15);
    EXPECT_FALSE(bx_pc.is_return);
    EXPECT_EQ(decode(0x47F0).rm, 14); // bit 7 set: ignored by BX

    const Instr mov_pc = decode(0x46F7); // mov pc, lr
    EXPECT_EQ(mov_pc.op, IrOp::Mov);
    EXPECT_EQ(mov_pc.rd, 15);
    EXPECT_TRUE(mov_pc.op2.is_reg);
    EXPECT_EQ(mov_pc.op2.rm, 14);
    EXPECT_FALSE(mov_pc.set_flags);
    EXPECT_TRUE(mov_pc.is_branch && mov_pc.is_indirect && mov_pc.writes_pc);
    EXPECT_FALSE(mov_pc.is_return);

    const Instr cmp = decode(0x45D1); // cmp r9, r10
    EXPECT_EQ(cmp.op, IrOp::Cmp);
    EXPECT_TRUE(cmp.set_flags);
    EXPECT_EQ(cmp.rn, 9);
    EXPECT_EQ(cmp.op2.rm, 10);

    const Instr add_pc = decode(0x4487); // add pc, r0
    EXPECT_EQ(add_pc.op, IrOp::Add);
    EXPECT_EQ(add_pc.rd, 15);
    EXPECT_TRUE(add_pc.writes_pc);
    EXPECT_FALSE(decode(0x4587).writes_pc); // cmp pc, r0 writes only flags
}

TEST(ThumbDecoder, alu_register_operation_table) {
    struct Case {
        uint16_t halfword; // Rd = r2, Rs = r5 throughout
        IrOp op;
        bool shift_by_reg;
        ShiftType shift;
    };
    const Case cases[] = {
        {0x402A, IrOp::And, false, ShiftType::Lsl}, {0x406A, IrOp::Eor, false, ShiftType::Lsl},
        {0x40AA, IrOp::Mov, true, ShiftType::Lsl},  {0x40EA, IrOp::Mov, true, ShiftType::Lsr},
        {0x412A, IrOp::Mov, true, ShiftType::Asr},  {0x416A, IrOp::Adc, false, ShiftType::Lsl},
        {0x41AA, IrOp::Sbc, false, ShiftType::Lsl}, {0x41EA, IrOp::Mov, true, ShiftType::Ror},
        {0x422A, IrOp::Tst, false, ShiftType::Lsl}, {0x42AA, IrOp::Cmp, false, ShiftType::Lsl},
        {0x42EA, IrOp::Cmn, false, ShiftType::Lsl}, {0x432A, IrOp::Orr, false, ShiftType::Lsl},
        {0x43AA, IrOp::Bic, false, ShiftType::Lsl}, {0x43EA, IrOp::Mvn, false, ShiftType::Lsl},
    };
    for (const Case& c : cases) {
        const Instr i = decode(c.halfword);
        EXPECT_EQ(i.op, c.op) << std::hex << c.halfword;
        EXPECT_TRUE(i.set_flags);
        EXPECT_EQ(i.rd, 2);
        EXPECT_EQ(i.rn, 2);
        EXPECT_TRUE(i.op2.is_reg);
        EXPECT_EQ(i.op2.shift_by_reg, c.shift_by_reg) << std::hex << c.halfword;
        EXPECT_EQ(i.op2.shift, static_cast<uint8_t>(c.shift)) << std::hex << c.halfword;
        // Shifts move Rd by the amount in Rs; the others take Rs as the operand.
        EXPECT_EQ(i.op2.rm, c.shift_by_reg ? 2 : 5) << std::hex << c.halfword;
        if (c.shift_by_reg) {
            EXPECT_EQ(i.op2.shift_amount, 5);
        }
    }
}

TEST(ThumbDecoder, neg_and_mul_operands) {
    const Instr neg = decode(0x4240); // neg r0, r0
    EXPECT_EQ(neg.op, IrOp::Rsb);
    EXPECT_EQ(neg.rd, 0);
    EXPECT_EQ(neg.rn, 0);
    EXPECT_FALSE(neg.op2.is_reg);
    EXPECT_EQ(neg.op2.imm, 0u);
    EXPECT_EQ(neg.op2.imm_carry, kImmCarryUnchanged);
    EXPECT_TRUE(neg.set_flags);
    EXPECT_EQ(decode(0x4271).rn, 6); // neg r1, r6 negates Rs

    const Instr mul = decode(0x4348); // mul r0, r1
    EXPECT_EQ(mul.op, IrOp::Mul);
    EXPECT_EQ(mul.rd, 0);
    EXPECT_EQ(mul.rm, 0);
    EXPECT_EQ(mul.rs, 1);
    EXPECT_TRUE(mul.set_flags);
    const Instr mul2 = decode(0x437A); // mul r2, r7
    EXPECT_EQ(mul2.rd, 2);
    EXPECT_EQ(mul2.rm, 2);
    EXPECT_EQ(mul2.rs, 7);
}

TEST(ThumbDecoder, shift_immediate_and_add_sub_forms) {
    const Instr lsr0 = decode(0x0800); // lsr r0, r0, #0 (means 32)
    EXPECT_EQ(lsr0.op, IrOp::Mov);
    EXPECT_EQ(lsr0.op2.shift, static_cast<uint8_t>(ShiftType::Lsr));
    EXPECT_EQ(lsr0.op2.shift_amount, 0);
    EXPECT_TRUE(lsr0.set_flags);

    const Instr asr = decode(0x1063); // asr r3, r4, #1
    EXPECT_EQ(asr.rd, 3);
    EXPECT_EQ(asr.op2.rm, 4);
    EXPECT_EQ(asr.op2.shift, static_cast<uint8_t>(ShiftType::Asr));
    EXPECT_EQ(asr.op2.shift_amount, 1);

    const Instr sub_imm = decode(0x1FE3); // sub r3, r4, #7
    EXPECT_EQ(sub_imm.op, IrOp::Sub);
    EXPECT_EQ(sub_imm.rn, 4);
    EXPECT_FALSE(sub_imm.op2.is_reg);
    EXPECT_EQ(sub_imm.op2.imm, 7u);
    EXPECT_EQ(sub_imm.op2.imm_carry, kImmCarryUnchanged);

    const Instr add_reg = decode(0x1888); // add r0, r1, r2
    EXPECT_EQ(add_reg.op, IrOp::Add);
    EXPECT_TRUE(add_reg.op2.is_reg);
    EXPECT_EQ(add_reg.op2.rm, 2);

    // Called directly, format 1 rejects the format 2 space.
    EXPECT_TRUE(ThumbDecoder::fmt1_shift_imm(0x1888, 0).undefined);
}

TEST(ThumbDecoder, loads_and_stores_addressing) {
    struct Case {
        uint16_t halfword;
        IrOp op;
        uint8_t rd, base;
        bool reg_offset;
        uint32_t offset; // offset_imm, or offset_rm when reg_offset
        bool byte;
    };
    const Case cases[] = {
        {0x4807, IrOp::Ldr, 0, 15, false, 0x1C, false}, // ldr r0, [pc, #0x1c]
        {0x5088, IrOp::Str, 0, 1, true, 2, false},      // str r0, [r1, r2]
        {0x5D63, IrOp::Ldrb, 3, 4, true, 5, true},      // ldrb r3, [r4, r5]
        {0x5488, IrOp::Strb, 0, 1, true, 2, true},      // strb r0, [r1, r2]
        {0x5288, IrOp::Strh, 0, 1, true, 2, false},     // strh r0, [r1, r2]
        {0x5763, IrOp::Ldrsb, 3, 4, true, 5, false},    // ldsb r3, [r4, r5]
        {0x5A3E, IrOp::Ldrh, 6, 7, true, 0, false},     // ldrh r6, [r7, r0]
        {0x5ED1, IrOp::Ldrsh, 1, 2, true, 3, false},    // ldsh r1, [r2, r3]
        {0x6FC8, IrOp::Ldr, 0, 1, false, 124, false},   // ldr r0, [r1, #124]
        {0x77DA, IrOp::Strb, 2, 3, false, 31, false},   // strb r2, [r3, #31]
        {0x8FEC, IrOp::Ldrh, 4, 5, false, 62, false},   // ldrh r4, [r5, #62]
        {0x96FF, IrOp::Str, 6, 13, false, 1020, false}, // str r6, [sp, #1020]
        {0x9F01, IrOp::Ldr, 7, 13, false, 4, false},    // ldr r7, [sp, #4]
    };
    for (const Case& c : cases) {
        const Instr i = decode(c.halfword);
        EXPECT_EQ(i.op, c.op) << std::hex << c.halfword;
        EXPECT_EQ(i.rd, c.rd) << std::hex << c.halfword;
        EXPECT_EQ(i.mem.base, c.base) << std::hex << c.halfword;
        EXPECT_EQ(i.mem.reg_offset, c.reg_offset) << std::hex << c.halfword;
        EXPECT_EQ(c.reg_offset ? i.mem.offset_rm : i.mem.offset_imm, c.offset) << std::hex << c.halfword;
        EXPECT_EQ(i.mem.byte, c.byte) << std::hex << c.halfword;
        EXPECT_TRUE(i.mem.pre_index && i.mem.up);
        EXPECT_FALSE(i.mem.writeback);
        EXPECT_FALSE(i.is_branch);
    }
}

TEST(ThumbDecoder, address_and_stack_adjust_forms) {
    const Instr adr = decode(0xA002); // add r0, pc, #8
    EXPECT_EQ(adr.op, IrOp::Add);
    EXPECT_EQ(adr.rn, 15);
    EXPECT_EQ(adr.op2.imm, 8u);
    EXPECT_FALSE(adr.set_flags);
    EXPECT_EQ(decode(0xA9FF).rn, 13); // add r1, sp, #1020
    EXPECT_EQ(decode(0xA9FF).op2.imm, 1020u);

    const Instr add_sp = decode(0xB07F); // add sp, #508
    EXPECT_EQ(add_sp.op, IrOp::Add);
    EXPECT_EQ(add_sp.rd, 13);
    EXPECT_EQ(add_sp.rn, 13);
    EXPECT_EQ(add_sp.op2.imm, 508u);
    EXPECT_FALSE(add_sp.set_flags);
    EXPECT_EQ(decode(0xB081).op, IrOp::Sub); // sub sp, #4
}

TEST(ThumbDecoder, branches_and_software_interrupt) {
    const Instr b_al = decode(0xDE00, 0x08000010); // condition 14 is accepted
    EXPECT_EQ(b_al.op, IrOp::B);
    EXPECT_EQ(b_al.cond, Cond::AL);
    EXPECT_EQ(b_al.target, 0x08000014u);

    const Instr beq_back = decode(0xD0FE, 0x08000010); // beq .
    EXPECT_EQ(beq_back.cond, Cond::EQ);
    EXPECT_EQ(beq_back.target, 0x08000010u);
    EXPECT_EQ(decode(0xD17F, 0).target, 0x102u); // largest forward offset
    EXPECT_EQ(decode(0xD180, 0).target, 0xFFFFFF04u);

    const Instr swi = decode(0xDF05);
    EXPECT_EQ(swi.op, IrOp::Swi);
    EXPECT_EQ(swi.imm, 5u);
    EXPECT_EQ(swi.cond, Cond::AL);
    EXPECT_EQ(ThumbDecoder::fmt16_cond_branch(0xDF05, 0), ThumbDecoder::decode(0xDF05, 0));

    EXPECT_EQ(decode(0xE7FE, 0x0800006C).target, 0x0800006Cu); // b .
    EXPECT_EQ(decode(0xE3FF, 0).target, 0x802u);               // largest forward offset
    EXPECT_EQ(decode(0xE400, 0x1000).target, 0x0804u);         // largest backward offset
}

TEST(ThumbDecoder, long_branch_halves) {
    const Instr hi = decode(0xF000, 0x08000000);
    EXPECT_EQ(hi.op, IrOp::BlHi);
    EXPECT_EQ(hi.target, 0x08000004u);
    EXPECT_TRUE(hi.link && hi.is_call && hi.is_branch);
    const Instr lo = decode(0xF800, 0x08000002);
    EXPECT_EQ(lo.op, IrOp::BlLo);
    EXPECT_EQ(lo.imm, 0u);
    EXPECT_EQ(lo.target, 0u);
    EXPECT_TRUE(lo.link && lo.is_call && lo.is_branch);

    // A backward call: the high half sign-extends its 11 bits shifted by 12.
    EXPECT_EQ(decode(0xF7FF, 0x08000000).target, 0x08000004u - 0x1000u);
    EXPECT_EQ(decode(0xF400, 0x08400000).target, 0x08000004u);
    EXPECT_EQ(decode(0xFFFF, 0).imm, 0xFFEu);
}

TEST(ThumbDecoder, undefined_halfwords_keep_only_identity_fields) {
    for (uint16_t halfword : {uint16_t{0xE800}, uint16_t{0xEFFF}, uint16_t{0xB100}, uint16_t{0xBE00},
                              uint16_t{0xB200}, uint16_t{0xBF00}, uint16_t{0xB600}}) {
        Instr expected{};
        expected.addr = 0x08001234;
        expected.thumb = true;
        expected.raw = halfword;
        expected.cond = Cond::AL;
        expected.undefined = true;
        EXPECT_EQ(decode(halfword, 0x08001234), expected) << std::hex << halfword;
    }
}

TEST(ThumbDecoder, format_members_match_full_decode) {
    struct Case {
        uint16_t halfword;
        Instr (*member)(uint16_t, uint32_t);
    };
    const Case cases[] = {
        {0x0151, &ThumbDecoder::fmt1_shift_imm},    {0x1FE3, &ThumbDecoder::fmt2_add_sub},
        {0x37FF, &ThumbDecoder::fmt3_alu_imm},      {0x4348, &ThumbDecoder::fmt4_alu_reg},
        {0x46F7, &ThumbDecoder::fmt5_hi_reg},       {0x4807, &ThumbDecoder::fmt6_pc_rel_load},
        {0x5D63, &ThumbDecoder::fmt7_ldst_reg},     {0x5ED1, &ThumbDecoder::fmt8_ldst_sext_reg},
        {0x77DA, &ThumbDecoder::fmt9_ldst_imm},     {0x8FEC, &ThumbDecoder::fmt10_ldst_halfword_imm},
        {0x96FF, &ThumbDecoder::fmt11_sp_rel},      {0xA9FF, &ThumbDecoder::fmt12_load_address},
        {0xB081, &ThumbDecoder::fmt13_add_sub_sp},  {0xBD01, &ThumbDecoder::fmt14_pushpop},
        {0xCB18, &ThumbDecoder::fmt15_multi_ldst},  {0xD0FE, &ThumbDecoder::fmt16_cond_branch},
        {0xDF05, &ThumbDecoder::fmt17_swi},         {0xE7FE, &ThumbDecoder::fmt18_uncond_branch},
        {0xF7FF, &ThumbDecoder::fmt19_long_branch}, {0xF800, &ThumbDecoder::fmt19_long_branch},
        {0xE800, &ThumbDecoder::undefined},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.member(c.halfword, 0x08000F3C), ThumbDecoder::decode(c.halfword, 0x08000F3C))
            << std::hex << c.halfword;
    }
}

} // namespace
} // namespace armv4t
