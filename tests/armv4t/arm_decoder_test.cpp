// ARM decoder: classification, field extraction and the r15 / branch flags of the edge cases.
#include <gtest/gtest.h>

#include "armv4t/arm_decoder.h"

namespace armv4t {
namespace {

// The control-flow flags of one record, compared as a group.
struct Flow {
    bool is_branch, is_call, is_return, is_indirect, writes_pc;
    bool operator==(const Flow&) const = default;
};

Flow flow_of(const Instr& i) {
    return {i.is_branch, i.is_call, i.is_return, i.is_indirect, i.writes_pc};
}

void PrintTo(const Flow& f, std::ostream* os) {
    *os << "{branch " << f.is_branch << " call " << f.is_call << " return " << f.is_return << " indirect "
        << f.is_indirect << " writes_pc " << f.writes_pc << "}";
}

constexpr Flow kNoFlow{false, false, false, false, false};
constexpr Flow kPcWrite{true, false, false, true, true};
constexpr Flow kPcReturn{true, false, true, true, true};

struct FlowCase {
    const char* name;
    uint32_t word;
    IrOp op;
    Flow flow;
};

TEST(ArmDecoder, control_flow_flags_by_form) {
    const FlowCase cases[] = {
        {"bx r14", 0xE12FFF1E, IrOp::Bx, {true, false, true, true, false}},
        {"bx r0", 0xE12FFF10, IrOp::Bx, {true, false, false, true, false}},
        {"b", 0xEAFFFFFE, IrOp::B, {true, false, false, false, false}},
        {"bl", 0xEBFFFFFE, IrOp::Bl, {true, true, false, false, false}},
        {"ldmia sp!, {pc}", 0xE8BD8000, IrOp::Ldm, kPcReturn},
        {"ldmia sp!, {} (loads r15)", 0xE8BD0000, IrOp::Ldm, kPcReturn},
        {"stmdb sp!, {pc}", 0xE92D8000, IrOp::Stm, kNoFlow},
        {"mov pc, lr", 0xE1A0F00E, IrOp::Mov, kPcWrite},
        {"adds pc, r0, #4", 0xE290F004, IrOp::Add, kPcWrite},
        {"tst r0, r1 with rd field 15", 0xE110F001, IrOp::Tst, kNoFlow},
        {"cmp r0, r1 with rd field 15", 0xE150F001, IrOp::Cmp, kNoFlow},
        {"ldr pc, [r1, #4]!", 0xE5B1F004, IrOp::Ldr, kPcWrite},
        {"ldrb pc, [r1]", 0xE5D1F000, IrOp::Ldrb, kPcWrite},
        {"str pc, [r1]", 0xE581F000, IrOp::Str, kNoFlow},
        {"ldrh pc, [r1]", 0xE1D1F0B0, IrOp::Ldrh, kNoFlow},
        {"swi", 0xEF000005, IrOp::Swi, kNoFlow},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Instr instr = ArmDecoder::decode(c.word, 0x08000000);
        EXPECT_FALSE(instr.undefined);
        EXPECT_EQ(instr.op, c.op);
        EXPECT_EQ(flow_of(instr), c.flow);
    }
}

TEST(ArmDecoder, branch_exchange_fields) {
    const Instr bx = ArmDecoder::decode(0xE12FFF1E, 0x03000100);
    EXPECT_EQ(bx.rm, 14);
    EXPECT_TRUE(bx.exchange);
    EXPECT_FALSE(bx.link);
    EXPECT_EQ(bx.cond, Cond::AL);
    EXPECT_EQ(bx.addr, 0x03000100u);
    EXPECT_EQ(bx.raw, 0xE12FFF1Eu);
    EXPECT_FALSE(bx.thumb);
}

TEST(ArmDecoder, branch_targets_wrap_and_sign_extend) {
    struct Case {
        uint32_t word, addr, target;
    };
    const Case cases[] = {
        {0xEAFFFFFE, 0x08000100, 0x08000100},                                       // b .
        {0xEBFFFFFE, 0x08000100, 0x08000100},                                       // bl .
        {0xEA000000, 0x08000100, 0x08000108}, {0xEA7FFFFF, 0x00000000, 0x02000004}, // largest forward offset
        {0xEA800000, 0x00000000, 0xFE000008}, // largest backward offset wraps below 0
        {0x0AFFFFFD, 0xFFFFFFF0, 0xFFFFFFEC}, // beq with cond kept
    };
    for (const Case& c : cases) {
        const Instr instr = ArmDecoder::decode(c.word, c.addr);
        EXPECT_EQ(instr.target, c.target) << std::hex << c.word;
        EXPECT_EQ(instr.link, (c.word >> 24 & 1) != 0);
        EXPECT_EQ(instr.cond, static_cast<Cond>(c.word >> 28));
    }
}

TEST(ArmDecoder, later_architecture_blx_register_falls_to_msr) {
    const Instr instr = ArmDecoder::decode(0xE12FFF30, 0); // blx r0
    EXPECT_EQ(instr.op, IrOp::Msr);
    EXPECT_EQ(instr.psr_fields, 0xF);
    EXPECT_TRUE(instr.op2.is_reg);
    EXPECT_EQ(instr.op2.rm, 0);
    EXPECT_FALSE(instr.is_branch);
}

TEST(ArmDecoder, immediate_operand_rotation_and_carry) {
    struct Case {
        uint32_t word, imm, carry;
    };
    const Case cases[] = {
        {0xE3A004FF, 0xFF000000, 1},                  // mov r0, #0xff000000: rotated, bit 31 set
        {0xE3A000FF, 0x000000FF, kImmCarryUnchanged}, // rotation 0 keeps C
        {0xE3A00C01, 0x00000100, 0},                  // rotated, bit 31 clear
        {0xE3A00102, 0x80000000, 1},
        {0xE3A001FF, 0xC000003F, 1}, // rotation splits the byte across bit 31
    };
    for (const Case& c : cases) {
        const Op2 op2 = ArmDecoder::decode_op2(c.word);
        EXPECT_FALSE(op2.is_reg);
        EXPECT_EQ(op2.imm, c.imm) << std::hex << c.word;
        EXPECT_EQ(op2.imm_carry, c.carry) << std::hex << c.word;
    }
}

TEST(ArmDecoder, register_operand_shift_forms) {
    struct Case {
        uint32_t word;
        ShiftType shift;
        bool by_reg;
        uint8_t amount;
    };
    const Case cases[] = {
        {0xE1A00060, ShiftType::Rrx, false, 0},  // mov r0, r0, ror #0
        {0xE1A00020, ShiftType::Lsr, false, 0},  // mov r0, r0, lsr #0 (means 32)
        {0xE1A00040, ShiftType::Asr, false, 0},  // asr #0 (means 32)
        {0xE1A00000, ShiftType::Lsl, false, 0},  // plain register
        {0xE1A00FE0, ShiftType::Ror, false, 31}, // ror #31
        {0xE1A00170, ShiftType::Ror, true, 1},   // ror r1: amount names the register
        {0xE1A00F10, ShiftType::Lsl, true, 15},
    };
    for (const Case& c : cases) {
        const Op2 op2 = ArmDecoder::decode_op2(c.word);
        EXPECT_TRUE(op2.is_reg);
        EXPECT_EQ(op2.rm, 0);
        EXPECT_EQ(op2.shift, static_cast<uint8_t>(c.shift)) << std::hex << c.word;
        EXPECT_EQ(op2.shift_by_reg, c.by_reg) << std::hex << c.word;
        EXPECT_EQ(op2.shift_amount, c.amount) << std::hex << c.word;
    }
}

TEST(ArmDecoder, single_transfer_addressing) {
    const Instr pre = ArmDecoder::decode(0xE5B1F004, 0); // ldr pc, [r1, #4]!
    EXPECT_EQ(pre.rd, 15);
    EXPECT_EQ(pre.mem.base, 1);
    EXPECT_TRUE(pre.mem.pre_index);
    EXPECT_TRUE(pre.mem.writeback);
    EXPECT_TRUE(pre.mem.up);
    EXPECT_EQ(pre.mem.offset_imm, 4u);

    const Instr post = ArmDecoder::decode(0xE4121004, 0); // ldr r1, [r2], #-4
    EXPECT_FALSE(post.mem.pre_index);
    EXPECT_TRUE(post.mem.writeback); // post-indexing always writes back
    EXPECT_FALSE(post.mem.up);

    const Instr reg = ArmDecoder::decode(0xE7D32064, 0); // ldrb r2, [r3, r4, rrx]
    EXPECT_EQ(reg.op, IrOp::Ldrb);
    EXPECT_TRUE(reg.mem.byte);
    EXPECT_TRUE(reg.mem.reg_offset);
    EXPECT_EQ(reg.mem.offset_rm, 4);
    EXPECT_EQ(reg.mem.offset_shift, static_cast<uint8_t>(ShiftType::Rrx));
    EXPECT_FALSE(reg.mem.writeback);

    const Instr shifted = ArmDecoder::decode(0xE7432104, 0); // strb r2, [r3, -r4, lsl #2]
    EXPECT_EQ(shifted.op, IrOp::Strb);
    EXPECT_EQ(shifted.mem.offset_shift, static_cast<uint8_t>(ShiftType::Lsl));
    EXPECT_EQ(shifted.mem.offset_amount, 2);
    EXPECT_FALSE(shifted.mem.up);
}

TEST(ArmDecoder, halfword_transfer_ops_and_offsets) {
    struct Case {
        uint32_t word;
        IrOp op;
    };
    const Case cases[] = {
        {0xE1C100B0, IrOp::Strh},  {0xE1D100B0, IrOp::Ldrh}, {0xE1D100D0, IrOp::Ldrsb},
        {0xE1D100F0, IrOp::Ldrsh}, {0xE1C100D0, IrOp::Und}, // store with SH = 10
        {0xE1C100F0, IrOp::Und},                            // store with SH = 11
    };
    for (const Case& c : cases) {
        const Instr instr = ArmDecoder::decode(c.word, 0);
        EXPECT_EQ(instr.op, c.op) << std::hex << c.word;
        EXPECT_EQ(instr.undefined, c.op == IrOp::Und) << std::hex << c.word;
    }
    const Instr imm = ArmDecoder::decode(0xE1F65FFF, 0); // ldrsh r5, [r6, #0xff]!
    EXPECT_EQ(imm.mem.offset_imm, 0xFFu);
    EXPECT_FALSE(imm.mem.reg_offset);
    EXPECT_TRUE(imm.mem.writeback);
    EXPECT_FALSE(imm.mem.byte);
    const Instr reg = ArmDecoder::decode(0xE01320B4, 0); // ldrh r2, [r3], -r4
    EXPECT_TRUE(reg.mem.reg_offset);
    EXPECT_EQ(reg.mem.offset_rm, 4);
    EXPECT_FALSE(reg.mem.up);
}

TEST(ArmDecoder, multiply_register_roles) {
    struct Case {
        uint32_t word;
        IrOp op;
        uint8_t rd, rn, rs, rm;
        bool s;
    };
    const Case cases[] = {
        {0xE0A10392, IrOp::Umlal, 1, 0, 3, 2, false}, // umlal r0, r1, r2, r3
        {0xE0810392, IrOp::Umull, 1, 0, 3, 2, false},
        {0xE0C54796, IrOp::Smull, 5, 4, 7, 6, false},
        {0xE0F98B9A, IrOp::Smlal, 9, 8, 11, 10, true},
        {0xE0000291, IrOp::Mul, 0, 0, 2, 1, false}, // mul r0, r1, r2
        {0xE0336594, IrOp::Mla, 3, 6, 5, 4, true},  // mlas r3, r4, r5, r6
    };
    for (const Case& c : cases) {
        const Instr i = ArmDecoder::decode(c.word, 0);
        EXPECT_EQ(i.op, c.op) << std::hex << c.word;
        EXPECT_EQ(i.rd, c.rd) << std::hex << c.word;
        EXPECT_EQ(i.rn, c.rn) << std::hex << c.word;
        EXPECT_EQ(i.rs, c.rs) << std::hex << c.word;
        EXPECT_EQ(i.rm, c.rm) << std::hex << c.word;
        EXPECT_EQ(i.set_flags, c.s) << std::hex << c.word;
    }
}

TEST(ArmDecoder, swap_and_psr_transfer_fields) {
    const Instr swpb = ArmDecoder::decode(0xE1453094, 0); // swpb r3, r4, [r5]
    EXPECT_EQ(swpb.op, IrOp::Swpb);
    EXPECT_EQ(swpb.rd, 3);
    EXPECT_EQ(swpb.rm, 4);
    EXPECT_EQ(swpb.rn, 5);

    const Instr mrs = ArmDecoder::decode(0xE14F1000, 0); // mrs r1, spsr
    EXPECT_EQ(mrs.op, IrOp::Mrs);
    EXPECT_EQ(mrs.rd, 1);
    EXPECT_TRUE(mrs.use_spsr);

    const Instr msr = ArmDecoder::decode(0xE328F20F, 0); // msr cpsr_f, #0xf0000000
    EXPECT_EQ(msr.op, IrOp::Msr);
    EXPECT_EQ(msr.psr_fields, 0x8);
    EXPECT_FALSE(msr.op2.is_reg);
    EXPECT_EQ(msr.op2.imm, 0xF0000000u);
    EXPECT_FALSE(msr.use_spsr);
}

TEST(ArmDecoder, undefined_words_keep_only_identity_fields) {
    const uint32_t words[] = {
        0xE7F000F0, // single-transfer space with bit 25 and bit 4 set
        0xE6000010,
        0xEE000000, // CDP
        0xEC000000, // STC
        0xED912A00, // LDC
        0xEE100F10, // MRC
        0x5E000010, // MCR with condition PL
        0xE1C100D0, // halfword store with SH = 10
        0xE1800091, // multiply-shaped word outside the multiply and swap groups
        0xE1100091, // swap group with bits 21-20 not 00
    };
    for (uint32_t word : words) {
        const Instr instr = ArmDecoder::decode(word, 0x1234);
        Instr expected{};
        expected.addr = 0x1234;
        expected.raw = word;
        expected.cond = static_cast<Cond>(word >> 28);
        expected.undefined = true;
        EXPECT_EQ(instr, expected) << std::hex << word;
        EXPECT_EQ(instr.op, IrOp::Und);
    }
}

TEST(ArmDecoder, class_decoders_match_full_decode) {
    struct Case {
        uint32_t word;
        Instr (*member)(uint32_t, uint32_t);
    };
    const Case cases[] = {
        {0x00921103, &ArmDecoder::decode_data_processing},
        {0xE16FF001, &ArmDecoder::decode_psr_transfer},
        {0xEBFFFFFE, &ArmDecoder::decode_branch},
        {0xE12FFF1E, &ArmDecoder::decode_branch_exchange},
        {0xE7432104, &ArmDecoder::decode_single_data_transfer},
        {0xE7F000F0, &ArmDecoder::decode_single_data_transfer},
        {0xE1F65FFF, &ArmDecoder::decode_halfword_transfer},
        {0xE1C100D0, &ArmDecoder::decode_halfword_transfer},
        {0xE9500006, &ArmDecoder::decode_block_data_transfer},
        {0xE1020091, &ArmDecoder::decode_swap},
        {0xE0336594, &ArmDecoder::decode_multiply},
        {0xE0F98B9A, &ArmDecoder::decode_multiply_long},
        {0x1F000005, &ArmDecoder::decode_software_interrupt},
        {0xEE000000, &ArmDecoder::decode_undefined},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.member(c.word, 0x08000010), ArmDecoder::decode(c.word, 0x08000010)) << std::hex << c.word;
    }
}

} // namespace
} // namespace armv4t
