// The save-memory layer on the console's SRAM and flash models: reads and compares through their
// stack copies, verified writes with their retries, the fixed blocks and files, and erase.
#include <gtest/gtest.h>

#include "system_core_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace game;

class SaveMemoryTest : public SystemCoreTest {
protected:
    void SetUp() override {
        SystemCoreTest::SetUp();
        std::string error;
        if (!place_guest_code(error)) GTEST_SKIP() << error;
        interpret_firmware_and_ram();
        save.configure_sram(tova::kSramSmall);
        machine.save_device = &save;
        machine.poke16(0x04000204, 0x4317);
    }
    void fill(uint32_t address, uint32_t size, uint8_t seed) {
        for (uint32_t i = 0; i < size; ++i) machine.poke8(address + i, static_cast<uint8_t>(seed + i * 13));
    }
    size_t save_writes(size_t begin) const {
        size_t n = 0;
        for (size_t i = begin; i < machine.log.size(); ++i)
            n += machine.log[i].write && (machine.log[i].address >> 24) == 0x0E;
        return n;
    }
    tova::TovaSave save;
};

TEST_F(SaveMemoryTest, verified_writes_reach_sram_and_read_back_through_the_stack_copies) {
    fill(0x02001000, 300, 7);
    set_args({0x02001000, 0x0E000123, 300});
    CallResult r = call_routine(kWriteSramWithVerify);
    EXPECT_EQ(r.r(0), 0u);
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(save.sram[0x123 + i], machine.peek8(0x02001000 + i)) << i;
    EXPECT_TRUE(save.dirty);
    EXPECT_EQ(save_writes(r.log_begin), 300u) << "one write, verified at once";
    EXPECT_EQ(machine.peek16(0x04000204), 0x4317u) << "bits 0-1 set to 3 after the mask (0xFFFC)";

    const uint32_t sp_before = g_cpu.R[13];
    set_args({0x0E000123, 0x02003000, 300});
    call_routine(kReadSram);  // r4-r11 and sp checked by the harness
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(machine.peek8(0x02003000 + i), save.sram[0x123 + i]) << i;
    // The loop ran from its copy on the stack: the buffer below the saved registers holds the code.
    for (uint32_t i = 0; i < 36; ++i)
        EXPECT_EQ(machine.peek8(sp_before - 16 - 128 + i), machine.peek8(kReadSramCore + i)) << i;
    EXPECT_EQ(g_cpu.R[13], sp_before);

    // Compare: 0 when equal, else the save address of the first differing byte.
    set_args({0x02001000, 0x0E000123, 300});
    EXPECT_EQ(call_routine(kVerifySram).r(0), 0u);
    save.sram[0x123 + 200] ^= 0x40;
    save.sram[0x123 + 250] ^= 0x40;
    set_args({0x02001000, 0x0E000123, 300});
    EXPECT_EQ(call_routine(kVerifySram).r(0), 0x0E000123u + 200);
    save.sram[0x123] ^= 1;
    set_args({0x02001000, 0x0E000123, 300});
    EXPECT_EQ(call_routine(kVerifySram).r(0), 0x0E000123u) << "the block's own address";

    // Size 0 accesses nothing and verifies as 0.
    size_t begin = machine.log.size();
    set_args({0x02001000, 0x0E000000, 0});
    EXPECT_EQ(call_routine(kWriteSramWithVerify).r(0), 0u);
    size_t save_accesses = 0;
    for (size_t i = begin; i < machine.log.size(); ++i) save_accesses += (machine.log[i].address >> 24) == 0x0E;
    EXPECT_EQ(save_accesses, 0u);
}

TEST_F(SaveMemoryTest, a_write_the_flash_does_not_take_fails_after_three_attempts_with_the_last_mismatch) {
    // The flash model takes bytes only through its command protocol: plain stores do not program it.
    save.configure_flash(tova::kFlash64K);
    fill(0x02001000, 16, 0x21);
    set_args({0x02001000, 0x0E000040, 16});
    CallResult r = call_routine(kWriteSramWithVerify);
    EXPECT_EQ(r.r(0), 0x0E000040u) << "the third comparison's first differing save address";
    EXPECT_EQ(save_writes(r.log_begin), 3u * 16) << "three whole writes, no message, no flag";
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(save.flash[0x40 + i], 0xFF);
}

TEST_F(SaveMemoryTest, retries_rewrite_the_whole_block_and_return_the_last_result) {
    // A save that drops one byte on the first two attempts (at different places), then takes all.
    int attempt = 0;
    std::vector<uint32_t> bad = {3, 7};
    sweep_keeps(attempt);
    stub(kWriteSram, true, [&] {
        const uint32_t src = g_cpu.R[0], dst = g_cpu.R[1], size = g_cpu.R[2];
        for (uint32_t i = 0; i < size; ++i) {
            uint8_t v = machine.peek8(src + i);
            if (attempt < static_cast<int>(bad.size()) && i == bad[attempt]) v ^= 0xFF;
            machine.poke8(dst + i, v);
        }
        ++attempt;
    });
    fill(0x02001000, 16, 1);
    set_args({0x02001000, 0x0E000000, 16});
    EXPECT_EQ(call_routine(kWriteSramWithVerify).r(0), 0u);
    EXPECT_EQ(attempt, 3);
    attempt = 0;
    bad = {3, 7, 9};
    set_args({0x02001000, 0x0E000000, 16});
    EXPECT_EQ(call_routine(kWriteSramWithVerify).r(0), 0x0E000009u);
    EXPECT_EQ(attempt, 3) << "never a fourth attempt";
}

TEST_F(SaveMemoryTest, fixed_blocks_and_files_move_their_pieces) {
    struct Move {
        uint32_t routine, callee, r0, r1, r2;
    };
    machine.poke8(var::kMostRecentSaveFile, 2);
    const Move moves[] = {
        {kWriteSramBlock128A, kWriteSramWithVerify, 0x02020300, 0x0E000200, 128},
        {kWriteSramBlock128B, kWriteSramWithVerify, 0x02020380, 0x0E000280, 128},
        {kWriteSramBlock64, kWriteSramWithVerify, 0x02020400, 0x0E000300, 64},
        {kWriteSramBlock16, kWriteSramWithVerify, 0x02020600, 0x0E000440, 16},
        {kWriteDemoInputsToSram, kWriteSramWithVerify, 0x02020800, 0x0E000800, 1024},
        {kWriteMostRecentFileToSram, kWriteSram, 0x02021000 + 2 * 0x1200, 0x0E001000 + 2 * 0x1200, 4608},
        {kWriteMostRecentFileBackupToSram, kWriteSram, 0x02021000 + 2 * 0x1200, 0x0E004600 + 2 * 0x1200, 4608},
        {kReadMostRecentFileToEwram, kReadSram, 0x0E001000 + 2 * 0x1200, 0x02028000 + 2 * 0x1200, 4608},
        {kReadAllFilesToEwram, kReadSram, 0x0E000000, 0x02000000, 0x7E00},
    };
    StubRecord& verified = stub(kWriteSramWithVerify, true, [] { g_cpu.R[0] = 0x0E000001; });
    StubRecord& plain = stub(kWriteSram);
    StubRecord& read = stub(kReadSram);
    for (const Move& m : moves) {
        for (StubRecord* s : {&verified, &plain, &read}) s->calls.clear();
        call_routine(m.routine);
        StubRecord& s = m.callee == kWriteSram ? plain : m.callee == kReadSram ? read : verified;
        ASSERT_EQ(s.calls.size(), 1u) << std::hex << m.routine;
        EXPECT_EQ(game_view(s.calls[0].r[0]), m.r0) << std::hex << m.routine;
        EXPECT_EQ(game_view(s.calls[0].r[1]), m.r1) << std::hex << m.routine;
        EXPECT_EQ(s.calls[0].r[2], m.r2) << std::hex << m.routine;
    }
    // The index takes only the low 8 bits of r0.
    verified.calls.clear();
    set_args({0x101});
    call_routine(kWriteSramBlock64ByIndex);
    ASSERT_EQ(verified.calls.size(), 1u);
    EXPECT_EQ(game_view(verified.calls[0].r[0]), 0x02020480u);
    EXPECT_EQ(verified.calls[0].r[1], 0x0E000380u);
    EXPECT_EQ(verified.calls[0].r[2], 64u);
    // The header read: 256 bytes from the start, then 128 more.
    read.calls.clear();
    call_routine(kReadSramHeaderToEwram);
    ASSERT_EQ(read.calls.size(), 2u);
    EXPECT_EQ(read.calls[0].r[0], 0x0E000000u);
    EXPECT_EQ(game_view(read.calls[0].r[1]), 0x02020000u);
    EXPECT_EQ(read.calls[0].r[2], 256u);
    EXPECT_EQ(read.calls[1].r[0], 0x0E000100u);
    EXPECT_EQ(read.calls[1].r[2], 128u);
}

TEST_F(SaveMemoryTest, the_header_blocks_go_first_to_the_start_then_the_dma_copy_to_the_second_address) {
    fill(0x02020200, 128, 0x55);
    fill(0x02020280, 128, 0x00);
    CallResult r = call_routine(kWriteSramHeaderBlocks);
    for (uint32_t i = 0; i < 128; ++i) {
        ASSERT_EQ(save.sram[i], machine.peek8(0x02020200 + i)) << i;
        ASSERT_EQ(save.sram[0x80 + i], machine.peek8(0x02020200 + i)) << "the second buffer holds the copy";
    }
    // Order: every byte at 0x0E000000.. is written before any at the second address.
    size_t last_first = 0, first_second = SIZE_MAX;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i) {
        const BusAccess& a = machine.log[i];
        if (!a.write || (a.address >> 24) != 0x0E) continue;
        if (a.address < 0x0E000080) last_first = i;
        if (a.address >= 0x0E000080 && first_second == SIZE_MAX) first_second = i;
    }
    EXPECT_LT(last_first, first_second);
}

TEST_F(SaveMemoryTest, erase_fills_the_whole_save_memory_with_the_low_halfword_of_the_erase_value) {
    call_routine(kEraseSram);
    for (uint32_t i = 0; i < 0x8000; i += 2) {
        ASSERT_EQ(save.sram[i], 0x34) << i;
        ASSERT_EQ(save.sram[i + 1], 0x12) << i;
    }
    std::fill(save.sram.begin(), save.sram.end(), 0xEE);
    call_routine(kEraseSramUnused);
    EXPECT_EQ(save.sram[0xFF], 0xEE);
    EXPECT_EQ(save.sram[0x100], 0x5A);
    EXPECT_EQ(save.sram[0x100 + 0x7EFF], 0x5A);
    EXPECT_EQ(save.sram[(0x100 + 0x7F00) % 0x8000], 0xEE) << "0x7F00 bytes only";
}

}  // namespace
}  // namespace tovaquarn::test
