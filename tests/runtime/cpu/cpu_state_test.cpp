// Tests of the global guest CPU state helpers: conditions, shifts, flags, user registers and status
// transfers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "runtime/cpu/cpu_state.h"

using namespace tovaquarn;

namespace {

class CpuStateTest : public ::testing::Test {
  protected:
    void SetUp() override { std::memset(&g_cpu, 0, sizeof g_cpu); }
    void TearDown() override { std::memset(&g_cpu, 0, sizeof g_cpu); }
    static uint32_t flags() { return g_cpu.cpsr & 0xF0000000u; }
};

struct ShiftCase {
    const char* name;
    uint32_t (*fn)(uint32_t, uint32_t, uint32_t);
    uint32_t value, amount, carry_before;
    uint32_t result, carry_after;
};

TEST_F(CpuStateTest, register_shifts_follow_the_amount_table) {
    const uint32_t x = 0x80000001u;
    const ShiftCase cases[] = {
        {"lsl 0", arm_shift_lsl, x, 0, 1, x, 1},
        {"lsl 1", arm_shift_lsl, x, 1, 0, 2, 1},
        {"lsl 31", arm_shift_lsl, x, 31, 0, 0x80000000u, 0},
        {"lsl 32", arm_shift_lsl, x, 32, 0, 0, 1},
        {"lsl 33", arm_shift_lsl, x, 33, 1, 0, 0},
        {"lsl 256", arm_shift_lsl, x, 256, 1, 0, 0},
        {"lsr 0", arm_shift_lsr, x, 0, 0, x, 0},
        {"lsr 1", arm_shift_lsr, x, 1, 0, 0x40000000u, 1},
        {"lsr 32", arm_shift_lsr, x, 32, 0, 0, 1},
        {"lsr 33", arm_shift_lsr, x, 33, 1, 0, 0},
        {"asr 1", arm_shift_asr, x, 1, 0, 0xC0000000u, 1},
        {"asr 32", arm_shift_asr, x, 32, 0, 0xFFFFFFFFu, 1},
        {"asr 100 positive", arm_shift_asr, 0x7FFFFFFFu, 100, 1, 0, 0},
        {"ror 0", arm_shift_ror, x, 0, 0, x, 0},
        {"ror 1", arm_shift_ror, x, 1, 0, 0xC0000000u, 1},
        {"ror 32", arm_shift_ror, x, 32, 0, x, 1},
        {"ror 33", arm_shift_ror, x, 33, 0, 0xC0000000u, 1},
        {"ror 64 positive", arm_shift_ror, 0x7FFFFFFFu, 64, 1, 0x7FFFFFFFu, 0},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_cpu.cpsr = c.carry_before ? kCpsrC : 0;
        EXPECT_EQ(c.fn(c.value, c.amount, 1), c.result);
        EXPECT_EQ((g_cpu.cpsr & kCpsrC) != 0, c.carry_after != 0);
        // With set_carry 0 the flags never move.
        g_cpu.cpsr = c.carry_before ? kCpsrC : 0;
        EXPECT_EQ(c.fn(c.value, c.amount, 0), c.result);
        EXPECT_EQ(g_cpu.cpsr, c.carry_before ? kCpsrC : 0);
    }
}

TEST_F(CpuStateTest, condition_table_matches_flag_logic) {
    for (uint32_t nzcv = 0; nzcv < 16; ++nzcv) {
        g_cpu.cpsr = nzcv << 28;
        const bool n = nzcv & 8, z = nzcv & 4, c = nzcv & 2, v = nzcv & 1;
        const bool expected[16] = {z,    !z,      c,       !c,     n,      !n,           v,
                                   !v,   c && !z, !c || z, n == v, n != v, !z && n == v, z || n != v,
                                   true, false};
        for (uint32_t cond = 0; cond < 16; ++cond) {
            EXPECT_EQ(arm_cond_passes(cond), expected[cond] ? 1u : 0u) << "cond " << cond << " nzcv " << nzcv;
            EXPECT_EQ(arm_cond_passes(cond | 0x10), arm_cond_passes(cond)) << "only the low four bits count";
        }
    }
}

// Reference flags from a 64-bit model, independent of the helpers' formulas.
uint32_t reference_flags(uint64_t unsigned_sum, int64_t signed_sum) {
    const uint32_t result = static_cast<uint32_t>(unsigned_sum);
    uint32_t f = (result & 0x80000000u) | (result == 0 ? kCpsrZ : 0);
    if (unsigned_sum >> 32) f |= kCpsrC;
    if (signed_sum != static_cast<int32_t>(result)) f |= kCpsrV;
    return f;
}

TEST_F(CpuStateTest, arithmetic_flag_setters_match_a_64_bit_model) {
    std::mt19937 rng(1234);
    const uint32_t edges[] = {0, 1, 2, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0xFFFFFFFEu};
    auto pick = [&](int i) { return i < 8 ? edges[i] : static_cast<uint32_t>(rng()); };
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            const uint32_t a = pick(i), b = pick(j);
            const auto sa = static_cast<int64_t>(static_cast<int32_t>(a));
            const auto sb = static_cast<int64_t>(static_cast<int32_t>(b));
            for (uint32_t cin = 0; cin < 2; ++cin) {
                g_cpu.cpsr = 0x0000001Fu;
                arm_set_nzcv_adc(a, b, cin, a + b + cin);
                EXPECT_EQ(flags(), reference_flags(uint64_t{a} + b + cin, sa + sb + cin)) << a << "+" << b;
                EXPECT_EQ(g_cpu.cpsr & 0x0FFFFFFFu, 0x1Fu);
                arm_set_nzcv_sbc(a, b, cin, a - b - 1 + cin);
                EXPECT_EQ(flags(), reference_flags(uint64_t{a} + uint32_t{~b} + cin, sa - sb - 1 + cin))
                    << a << "-" << b;
            }
            arm_set_nzcv_add(a, b, a + b);
            EXPECT_EQ(flags(), reference_flags(uint64_t{a} + b, sa + sb));
            arm_set_nzcv_sub(a, b, a - b);
            EXPECT_EQ(flags(), reference_flags(uint64_t{a} + uint32_t{~b} + 1, sa - sb));
        }
    }
}

TEST_F(CpuStateTest, flag_setter_edge_cases) {
    arm_set_nzcv_add(0x7FFFFFFF, 1, 0x80000000u);
    EXPECT_EQ(flags(), kCpsrN | kCpsrV);
    arm_set_nzcv_sub(5, 5, 0);
    EXPECT_EQ(flags(), kCpsrZ | kCpsrC);
    arm_set_nzcv_sbc(7, 7, 0, 0xFFFFFFFFu);
    EXPECT_EQ(flags() & kCpsrC, 0u);
    g_cpu.cpsr = kCpsrC | kCpsrV;
    arm_set_nz(0);
    EXPECT_EQ(flags(), kCpsrZ | kCpsrC | kCpsrV);
    g_cpu.cpsr = kCpsrV;
    EXPECT_EQ(arm_set_nzc_logic(0x80000000u, 5), kCpsrN | kCpsrC | kCpsrV);
}

TEST_F(CpuStateTest, user_register_access_reaches_the_user_bank) {
    for (uint32_t r = 0; r < 16; ++r)
        g_cpu.R[r] = 100 + r;
    g_cpu.r13_bank[0] = 0x1313;
    g_cpu.r14_bank[0] = 0x1414;
    for (uint32_t i = 0; i < 5; ++i)
        g_cpu.usr_r8_r12[i] = 0x800 + i;

    g_cpu.cpsr = kModeIrq;
    EXPECT_EQ(runtime_read_user_reg(13), 0x1313u);
    EXPECT_EQ(runtime_read_user_reg(14 + 16), 0x1414u) << "register number is masked to 0-15";
    EXPECT_EQ(runtime_read_user_reg(8), 108u);
    runtime_write_user_reg(14, 7);
    EXPECT_EQ(g_cpu.r14_bank[0], 7u);
    EXPECT_EQ(g_cpu.R[14], 114u);

    g_cpu.cpsr = kModeSystem;
    EXPECT_EQ(runtime_read_user_reg(13), 113u);

    g_cpu.cpsr = kModeFiq;
    EXPECT_EQ(runtime_read_user_reg(9), 0x801u);
    EXPECT_EQ(runtime_read_user_reg(15), 115u);
    runtime_write_user_reg(12, 9);
    EXPECT_EQ(g_cpu.usr_r8_r12[4], 9u);
    EXPECT_EQ(g_cpu.R[12], 112u);
}

TEST_F(CpuStateTest, msr_in_user_mode_changes_only_the_flags) {
    g_cpu.cpsr = kModeUser;
    runtime_msr_cpsr(0xF00000D3u, 0xF);
    EXPECT_EQ(g_cpu.cpsr, 0xF0000000u | kModeUser);
    runtime_msr_cpsr(0x00000013u, 0x1);
    EXPECT_EQ(g_cpu.cpsr, 0xF0000000u | kModeUser);
    runtime_msr_cpsr(0x00000000u, 0x7);
    EXPECT_EQ(g_cpu.cpsr, 0xF0000000u | kModeUser) << "flags need field bit 3";
}

TEST_F(CpuStateTest, msr_mode_change_swaps_banks) {
    for (uint32_t r = 0; r < 16; ++r)
        g_cpu.R[r] = r;
    g_cpu.r13_bank[3] = 0x5313;
    g_cpu.r14_bank[3] = 0x5314;
    for (uint32_t i = 0; i < 5; ++i)
        g_cpu.fiq_r8_r12[i] = 0xF08 + i;
    g_cpu.cpsr = kModeIrq;

    runtime_msr_cpsr(kModeSupervisor, 0x1);
    EXPECT_EQ(g_cpu.cpsr, kModeSupervisor);
    EXPECT_EQ(g_cpu.r13_bank[2], 13u);
    EXPECT_EQ(g_cpu.r14_bank[2], 14u);
    EXPECT_EQ(g_cpu.R[13], 0x5313u);
    EXPECT_EQ(g_cpu.R[14], 0x5314u);
    EXPECT_EQ(g_cpu.R[8], 8u) << "r8-r12 stay outside FIQ";

    runtime_msr_cpsr(kModeFiq | kCpsrI, 0x1);
    EXPECT_EQ(g_cpu.cpsr, kModeFiq | kCpsrI);
    EXPECT_EQ(g_cpu.R[8], 0xF08u);
    EXPECT_EQ(g_cpu.R[12], 0xF0Cu);
    EXPECT_EQ(g_cpu.usr_r8_r12[0], 8u);
    EXPECT_EQ(g_cpu.r13_bank[3], 0x5313u);

    // System and user share bank 0: no swap between them.
    g_cpu.cpsr = kModeSystem;
    g_cpu.R[13] = 0x77;
    runtime_msr_cpsr(kModeUser, 0x1);
    EXPECT_EQ(g_cpu.cpsr, kModeUser);
    EXPECT_EQ(g_cpu.R[13], 0x77u);
}

TEST_F(CpuStateTest, spsr_transfers_use_the_current_bank) {
    for (uint32_t i = 0; i < 6; ++i)
        g_cpu.spsr[i] = 0x100 + i;
    g_cpu.cpsr = kModeSystem;
    EXPECT_EQ(runtime_mrs_spsr(), 0x100u);
    runtime_msr_spsr(0xFFFFFFFFu, 0xF);
    EXPECT_EQ(g_cpu.spsr[0], 0x100u);

    g_cpu.cpsr = kModeUndefined;
    EXPECT_EQ(runtime_mrs_spsr(), 0x105u);
    runtime_msr_spsr(0xAABBCCDDu, 0x9);
    EXPECT_EQ(g_cpu.spsr[5], 0xAA0001DDu);
    EXPECT_EQ(runtime_mrs_cpsr(), kModeUndefined);
}

TEST_F(CpuStateTest, restore_cpsr_from_spsr_switches_bank) {
    g_cpu.cpsr = kModeIrq | kCpsrI;
    g_cpu.spsr[2] = 0x6000001Fu;
    g_cpu.R[13] = 0x0300FFA0u;
    g_cpu.r13_bank[0] = 0x03007F00u;
    g_cpu.R[15] = 0x08000010u;
    runtime_restore_cpsr_from_spsr();
    EXPECT_EQ(g_cpu.cpsr, 0x6000001Fu);
    EXPECT_EQ(g_cpu.R[13], 0x03007F00u);
    EXPECT_EQ(g_cpu.r13_bank[2], 0x0300FFA0u);
    EXPECT_EQ(runtime_current_pc(), 0x08000010u);

    // In system mode it does nothing.
    g_cpu.spsr[0] = 0x13;
    runtime_restore_cpsr_from_spsr();
    EXPECT_EQ(g_cpu.cpsr, 0x6000001Fu);
}

TEST(CpuBanks, bank_index_and_user_modes) {
    const struct {
        uint32_t mode;
        int bank;
        bool user_or_system;
    } cases[] = {{0x10, 0, true},  {0x11, 1, false}, {0x12, 2, false}, {0x13, 3, false}, {0x17, 4, false},
                 {0x1B, 5, false}, {0x1F, 0, true},  {0x00, 0, false}, {0x14, 0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(bank_index(c.mode), c.bank) << c.mode;
        EXPECT_EQ(is_user_or_system(c.mode), c.user_or_system) << c.mode;
    }
}

} // namespace
