// Decoder robustness: every Thumb halfword and a large fixed-seed sample of ARM words decode to sane records.
#include <gtest/gtest.h>

#include <random>

#include "armv4t/arm_decoder.h"
#include "armv4t/ir_format.h"
#include "armv4t/thumb_decoder.h"

namespace armv4t {
namespace {

// Checks the invariants every decoded record must hold; returns false (with a failure) on the first break.
bool record_is_sane(const Instr& instr, uint32_t raw, uint32_t addr, bool thumb) {
    const auto fail = [&](const char* what) {
        ADD_FAILURE() << what << " for raw 0x" << std::hex << raw << " (" << format_ir(instr) << ")";
        return false;
    };
    if (instr.addr != addr || instr.raw != raw || instr.thumb != thumb) return fail("identity fields");
    if (instr.undefined) {
        Instr expected{};
        expected.addr = addr;
        expected.raw = raw;
        expected.thumb = thumb;
        expected.cond = instr.cond;
        expected.undefined = true;
        if (instr != expected) return fail("undefined record carries more than its identity");
        if (!thumb && instr.cond != static_cast<Cond>(raw >> 28)) return fail("undefined ARM cond");
        if (thumb && instr.cond != Cond::AL) return fail("undefined Thumb cond");
        return true;
    }
    const auto op = static_cast<uint16_t>(instr.op);
    if (op == 0 || op >= kIrOpCount || instr.op == IrOp::Blx) return fail("defined record with bad op");
    const uint8_t regs[] = {
        instr.rd,        instr.rn, instr.rs, instr.rm, instr.op2.rm, instr.mem.base, instr.mem.offset_rm,
        instr.block.base};
    for (uint8_t reg : regs) {
        if (reg > 15) return fail("register field out of range");
    }
    if (instr.op2.shift_by_reg && instr.op2.shift_amount > 15) return fail("shift register out of range");
    if (instr.op2.shift_amount > 31 || instr.mem.offset_amount > 31) return fail("shift amount out of range");
    if (instr.op2.shift > 4 || instr.mem.offset_shift > 4) return fail("shift kind out of range");
    if (instr.op2.imm_carry > kImmCarryUnchanged) return fail("immediate carry out of range");
    if (instr.psr_fields > 15) return fail("psr field mask out of range");
    if (thumb) {
        if (instr.cond != Cond::AL && instr.op != IrOp::B) return fail("Thumb non-branch with a condition");
        if (instr.cond == Cond::NV) return fail("Thumb NV condition");
        if (instr.block.reg_list > 0xFF && (instr.block.base != 13)) return fail("Thumb list beyond r7");
    } else if (instr.cond != static_cast<Cond>(raw >> 28)) {
        return fail("ARM cond differs from bits 28-31");
    }
    if (instr.writes_pc && !(instr.is_branch && instr.is_indirect)) return fail("r15 write not a branch");
    if ((instr.is_call || instr.is_return) && !instr.is_branch) return fail("call or return not a branch");
    return true;
}

TEST(DecoderRobustness, every_thumb_halfword) {
    int undefined = 0;
    for (uint32_t value = 0; value <= 0xFFFF; ++value) {
        const auto halfword = static_cast<uint16_t>(value);
        const uint32_t addr = 0x08000000u + 2u * value;
        const Instr instr = ThumbDecoder::decode(halfword, addr);
        if (!record_is_sane(instr, halfword, addr, true)) return;
        EXPECT_FALSE(format_ir(instr).empty());
        undefined += instr.undefined ? 1 : 0;
    }
    // 0xB1xx-0xB3xx, 0xB6xx-0xBBxx, 0xBExx-0xBFxx (3+6+2 pages) and 0xE800-0xEFFF (8 pages).
    EXPECT_EQ(undefined, (3 + 6 + 2 + 8) * 256);
}

TEST(DecoderRobustness, random_arm_words) {
    std::mt19937 rng(0x7A0C4u);
    int undefined = 0;
    constexpr int kWords = 1'000'000;
    for (int n = 0; n < kWords; ++n) {
        const uint32_t word = static_cast<uint32_t>(rng());
        const uint32_t addr = static_cast<uint32_t>(rng()) & ~3u;
        const Instr instr = ArmDecoder::decode(word, addr);
        if (!record_is_sane(instr, word, addr, false)) return;
        if (n % 64 == 0) {
            EXPECT_FALSE(format_ir(instr).empty());
        }
        undefined += instr.undefined ? 1 : 0;
    }
    // Share of undefined words, counted from the encoding map: coprocessor space 3/16; register-offset
    // transfers with bit 4 set 1/16; in the multiply-shaped space (1/8 x 1/16) 14 of 32 values of bits
    // 24-20; halfword stores with SH = 10 or 11 (1/8 x 2/16 x 1/2).
    const double expected = 3.0 / 16 + 1.0 / 16 + (1.0 / 128) * (14.0 / 32) + 1.0 / 128;
    EXPECT_NEAR(static_cast<double>(undefined) / kWords, expected, 0.003);
}

TEST(DecoderRobustness, arm_words_with_every_class_pattern) {
    // Random low bits under each value of bits 27-20 and 7-4, so every classification edge is hit.
    std::mt19937 rng(0xDEC0DEu);
    for (uint32_t high = 0; high < 256; ++high) {
        for (uint32_t low = 0; low < 16; ++low) {
            for (int n = 0; n < 8; ++n) {
                const uint32_t noise = static_cast<uint32_t>(rng()) & 0xF00FFF0Fu;
                const uint32_t word = noise | (high << 20) | (low << 4);
                if (!record_is_sane(ArmDecoder::decode(word, 0x100), word, 0x100, false)) return;
            }
        }
    }
}

TEST(DecoderRobustness, format_and_class_members_accept_any_input) {
    // Members called directly (outside `decode`) on words of another class must still give sane records.
    using ThumbMember = Instr (*)(uint16_t, uint32_t);
    const ThumbMember thumb_members[] = {
        &ThumbDecoder::fmt1_shift_imm,    &ThumbDecoder::fmt2_add_sub,
        &ThumbDecoder::fmt3_alu_imm,      &ThumbDecoder::fmt4_alu_reg,
        &ThumbDecoder::fmt5_hi_reg,       &ThumbDecoder::fmt6_pc_rel_load,
        &ThumbDecoder::fmt7_ldst_reg,     &ThumbDecoder::fmt8_ldst_sext_reg,
        &ThumbDecoder::fmt9_ldst_imm,     &ThumbDecoder::fmt10_ldst_halfword_imm,
        &ThumbDecoder::fmt11_sp_rel,      &ThumbDecoder::fmt12_load_address,
        &ThumbDecoder::fmt13_add_sub_sp,  &ThumbDecoder::fmt14_pushpop,
        &ThumbDecoder::fmt15_multi_ldst,  &ThumbDecoder::fmt16_cond_branch,
        &ThumbDecoder::fmt17_swi,         &ThumbDecoder::fmt18_uncond_branch,
        &ThumbDecoder::fmt19_long_branch, &ThumbDecoder::undefined};
    for (ThumbMember member : thumb_members) {
        for (uint32_t value = 0; value <= 0xFFFF; value += 7) {
            const auto halfword = static_cast<uint16_t>(value);
            if (!record_is_sane(member(halfword, 0x100), halfword, 0x100, true)) return;
        }
    }
    using ArmMember = Instr (*)(uint32_t, uint32_t);
    const ArmMember arm_members[] = {&ArmDecoder::decode_data_processing,
                                     &ArmDecoder::decode_psr_transfer,
                                     &ArmDecoder::decode_branch,
                                     &ArmDecoder::decode_branch_exchange,
                                     &ArmDecoder::decode_single_data_transfer,
                                     &ArmDecoder::decode_halfword_transfer,
                                     &ArmDecoder::decode_block_data_transfer,
                                     &ArmDecoder::decode_swap,
                                     &ArmDecoder::decode_multiply,
                                     &ArmDecoder::decode_multiply_long,
                                     &ArmDecoder::decode_software_interrupt,
                                     &ArmDecoder::decode_undefined};
    std::mt19937 rng(0xC1A55u);
    for (ArmMember member : arm_members) {
        for (int n = 0; n < 20000; ++n) {
            const uint32_t word = static_cast<uint32_t>(rng());
            if (!record_is_sane(member(word, 0x100), word, 0x100, false)) return;
        }
    }
}

} // namespace
} // namespace armv4t
