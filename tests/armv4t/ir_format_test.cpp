// Text form of decoded instructions, the name tables and the cycle tables.
#include <gtest/gtest.h>

#include "armv4t/arm_decoder.h"
#include "armv4t/ir_format.h"
#include "armv4t/thumb_decoder.h"

namespace armv4t {
namespace {

std::string arm_line(uint32_t word, uint32_t addr) {
    return format_ir(ArmDecoder::decode(word, addr));
}

std::string thumb_line(uint16_t halfword, uint32_t addr) {
    return format_ir(ThumbDecoder::decode(halfword, addr));
}

TEST(IrFormat, reference_lines) {
    EXPECT_EQ(thumb_line(0x4807, 0x08000F3A), "08000f3a T ldr r0,[r15,#0x1c]");
    EXPECT_EQ(thumb_line(0xB530, 0x08000F3C), "08000f3c T stm r13!,{r4,r5,r14}");
    EXPECT_EQ(arm_line(0xE12FFF1E, 0x03000100), "03000100 A bx r14");
    EXPECT_EQ(arm_line(0xE4121004, 0x080001F4), "080001f4 A ldr r1,[r2],#-0x4");
    EXPECT_EQ(arm_line(0xE121F000, 0x08000200), "08000200 A msr cpsr_c,r0");
    EXPECT_EQ(thumb_line(0xE800, 0x08001234), "08001234 T UND raw=0x0000e800");
}

TEST(IrFormat, header_carries_condition_and_s_suffix) {
    const std::string addeqs = arm_line(0x00921103, 0x08000100); // addeqs r1, r2, r3, lsl #2
    EXPECT_EQ(addeqs.substr(0, 18), "08000100 A addeqs ");
    EXPECT_EQ(arm_line(0xE1A00001, 0), "00000000 A mov r0,r1");   // AL adds nothing
    EXPECT_EQ(arm_line(0xF1A00001, 0), "00000000 A movnv r0,r1"); // NV
    EXPECT_EQ(arm_line(0xF6000010, 0x10), "00000010 A UNDnv raw=0xf6000010");
}

TEST(IrFormat, second_operand_forms) {
    EXPECT_EQ(arm_line(0xE0810003, 0), "00000000 A add r0,r1,r3");
    EXPECT_EQ(arm_line(0xE0810103, 0), "00000000 A add r0,r1,r3,lsl #2");
    EXPECT_EQ(arm_line(0xE0810453, 0), "00000000 A add r0,r1,r3,asr r4");
    EXPECT_EQ(arm_line(0xE0810063, 0), "00000000 A add r0,r1,r3,rrx");
    EXPECT_EQ(arm_line(0xE1A00022, 0), "00000000 A mov r0,r2,lsr #0");
    EXPECT_EQ(arm_line(0xE0810013, 0), "00000000 A add r0,r1,r3,lsl r0"); // by register r0
    EXPECT_EQ(arm_line(0xE28100FF, 0), "00000000 A add r0,r1,#0xff");
    EXPECT_EQ(arm_line(0xE3510000, 0), "00000000 A cmps r1,#0x0");
}

TEST(IrFormat, shift_name_out_of_range_prints_question_mark) {
    Instr instr = ArmDecoder::decode(0xE1A00003, 0);
    instr.op2.shift = 9;
    EXPECT_EQ(format_ir(instr), "00000000 A mov r0,r3,? #0");
}

TEST(IrFormat, memory_operand_forms) {
    EXPECT_EQ(arm_line(0xE5A10000, 0), "00000000 A str r0,[r1]!");     // pre-indexed, offset 0, write-back
    EXPECT_EQ(arm_line(0xE4910000, 0), "00000000 A ldr r0,[r1]");      // post-indexed, offset 0
    EXPECT_EQ(arm_line(0xE5910000, 0), "00000000 A ldr r0,[r1]");      // pre-indexed, offset 0
    EXPECT_EQ(arm_line(0xE7432104, 0), "00000000 A strb r2,[r3,-r4]"); // shift not shown
    EXPECT_EQ(arm_line(0xE6D65007, 0), "00000000 A ldrb r5,[r6],+r7");
    EXPECT_EQ(arm_line(0xE14101B2, 0), "00000000 A strh r0,[r1,#-0x12]");
}

TEST(IrFormat, block_and_branch_forms) {
    EXPECT_EQ(arm_line(0xE9500006, 0), "00000000 A ldm r0^,{r1,r2}");
    EXPECT_EQ(arm_line(0xE8BD0000, 0), "00000000 A ldm r13!,{}");
    EXPECT_EQ(arm_line(0xE8FD8000, 0), "00000000 A ldm r13!^,{r15}");
    EXPECT_EQ(thumb_line(0xF000, 0x08000000), "08000000 T bl.hi 0x08000004");
    EXPECT_EQ(thumb_line(0xFFFF, 0x08000002), "08000002 T bl.lo 0x00000000");
    EXPECT_EQ(arm_line(0xEBFFFFFE, 0x08000100), "08000100 A bl 0x08000100");
}

TEST(IrFormat, records_without_operand_text_show_raw_word) {
    EXPECT_EQ(arm_line(0xE1020091, 0), "00000000 A swp raw=0xe1020091");
    EXPECT_EQ(arm_line(0xE0F98B9A, 0), "00000000 A smlals raw=0xe0f98b9a");
    Instr bare{}; // Und without the undefined flag
    bare.raw = 0x1234;
    EXPECT_EQ(format_ir(bare), "00000000 A UNDeq raw=0x00001234");
    Instr blx{};
    blx.op = IrOp::Blx;
    blx.cond = Cond::AL;
    blx.rm = 3;
    EXPECT_EQ(format_ir(blx), "00000000 A blx r3");
    Instr out_of_range{};
    out_of_range.op = static_cast<IrOp>(200);
    out_of_range.cond = static_cast<Cond>(99);
    EXPECT_EQ(format_ir(out_of_range), "00000000 A ??? raw=0x00000000");
}

TEST(IrFormat, psr_forms) {
    EXPECT_EQ(arm_line(0xE10F0000, 0), "00000000 A mrs r0,cpsr");
    EXPECT_EQ(arm_line(0xE14F1000, 0), "00000000 A mrs r1,spsr");
    EXPECT_EQ(arm_line(0xE16FF001, 0), "00000000 A msr spsr_cxsf,r1");
    EXPECT_EQ(arm_line(0xE328F20F, 0), "00000000 A msr cpsr_f,#0xf0000000");
    EXPECT_EQ(arm_line(0xE120F001, 0), "00000000 A msr cpsr_,r1"); // no fields selected
}

TEST(IrFormat, name_tables) {
    const char* const expected[kIrOpCount] = {
        "UND",   "and",  "eor", "sub",  "rsb",   "add",   "adc",   "sbc",   "rsc",   "tst", "teq",
        "cmp",   "cmn",  "orr", "mov",  "bic",   "mvn",   "b",     "bl",    "bx",    "blx", "bl.hi",
        "bl.lo", "ldr",  "str", "ldrb", "strb",  "ldrh",  "strh",  "ldrsb", "ldrsh", "ldm", "stm",
        "swp",   "swpb", "mul", "mla",  "umull", "umlal", "smull", "smlal", "swi",   "mrs", "msr"};
    for (uint16_t op = 0; op < kIrOpCount; ++op)
        EXPECT_STREQ(ir_op_name(static_cast<IrOp>(op)), expected[op]);
    EXPECT_STREQ(ir_op_name(static_cast<IrOp>(kIrOpCount)), "?");
    EXPECT_STREQ(ir_op_name(static_cast<IrOp>(0xFFFF)), "?");
    EXPECT_STREQ(ir_op_name(IrOp::Msr), "msr");

    EXPECT_STREQ(cond_text(Cond::EQ), "eq");
    EXPECT_STREQ(cond_text(Cond::LE), "le");
    EXPECT_STREQ(cond_text(Cond::AL), "");
    EXPECT_STREQ(cond_text(Cond::NV), "nv");
    EXPECT_STREQ(cond_text(static_cast<Cond>(16)), "??");
}

TEST(CycleTables, base_cycles_by_operation) {
    for (uint16_t value = 0; value < 300; ++value) {
        const auto op = static_cast<IrOp>(value);
        uint32_t expected = 1;
        if (op == IrOp::B || op == IrOp::Bl || op == IrOp::Bx || op == IrOp::Blx || op == IrOp::BlLo ||
            op == IrOp::Swp || op == IrOp::Swpb || op == IrOp::Swi) {
            expected = 3;
        } else if (op == IrOp::Ldr || op == IrOp::Ldrb || op == IrOp::Ldrh || op == IrOp::Ldrsb ||
                   op == IrOp::Ldrsh || op == IrOp::Ldm) {
            expected = 2;
        }
        EXPECT_EQ(instr_cycle_base(op), expected) << value;
    }
    EXPECT_EQ(instr_cycle_base(IrOp::BlHi), 1u);
    EXPECT_EQ(instr_cycle_base(IrOp::Stm), 1u);
}

// Multiplier steps counted the slow way: one step per 8-bit chunk until the rest is a sign (or zero) fill.
uint32_t reference_steps(uint32_t m, bool signed_form) {
    for (uint32_t k = 1; k < 4; ++k) {
        const uint32_t rest_bits = 32 - 8 * k;
        const uint64_t rest = static_cast<uint64_t>(m) >> (8 * k);
        const uint64_t ones = (uint64_t{1} << rest_bits) - 1;
        if (rest == 0 || (signed_form && rest == ones)) return k;
    }
    return 4;
}

TEST(CycleTables, multiplier_early_termination) {
    EXPECT_EQ(mul_wait_cycles(0xFFFFFF00, true, 0), 1u);
    EXPECT_EQ(mul_wait_cycles(0xFFFFFF00, false, 0), 4u);
    EXPECT_EQ(mul_wait_cycles(0x00FFFFFF, false, 1), 4u);
    struct Case {
        uint32_t m;
        bool signed_form;
        uint32_t base, expected;
    };
    const Case cases[] = {
        {0, true, 0, 1},          {0xFF, false, 2, 3},      {0x100, false, 0, 2},
        {0xFFFF, false, 0, 2},    {0x10000, false, 0, 3},   {0xFFFFFF, false, 0, 3},
        {0x1000000, false, 0, 4}, {0x80, true, 0, 1},       {0xFFFF8000, true, 0, 2},
        {0xFF800000, true, 1, 4}, {0x7FFFFFFF, true, 0, 4}, {0x007FFFFF, true, 0, 3},
        {0x00800000, true, 0, 3}, {0xFFFFFFFF, true, 0, 1}, {0x80000000, true, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mul_wait_cycles(c.m, c.signed_form, c.base), c.expected) << std::hex << c.m;
    }
    uint32_t m = 0x9E3779B9;
    for (int i = 0; i < 2000; ++i) {
        m = m * 1664525u + 1013904223u;
        const uint32_t value = m >> (m & 31); // spread over all magnitudes
        for (bool signed_form : {false, true}) {
            EXPECT_EQ(mul_wait_cycles(value, signed_form, 0), reference_steps(value, signed_form));
            EXPECT_EQ(mul_wait_cycles(~value, signed_form, 2), 2 + reference_steps(~value, signed_form));
        }
    }
}

} // namespace
} // namespace armv4t
