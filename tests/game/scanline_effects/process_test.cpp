// The per-frame step: the switch on the effect value, the end of the window's growth and of its
// shrinking, and the hand-back to the room's effect.
#include <gtest/gtest.h>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kJumpTable = 0x0806F420;
constexpr uint32_t kPointer = 0x03000F20, kIoRegisters = 0x03000FB0, kPaletteRecord = 0x03000FA0;
constexpr uint32_t kFlag8 = 0x03000F90, kFlag9 = 0x03000F91;
constexpr uint32_t kSelectA = 0x03000F94, kSelectB = 0x03000F95, kDisplayValue = 0x03000F96;
constexpr uint32_t kBlocks[4] = {0x02030300, 0x02030310, 0x02030320, 0x02030330};
// Bodies of the step's switch (distinct addresses; values 0 and 1 lead to the exit).
constexpr uint32_t kExitBody = 0x0806F5A0, kPointerBody = 0x0806F45C, kBgBody = 0x0806F58A,
                   kGrowBody = 0x0806F46C, kShrinkBody = 0x0806F514, kDualBody = 0x0806F59A;

class ProcessTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        cart.word(0x0806F418, alias(kCurrentHazeValue, 1), "process.value");
        cart.word(0x0806F4A8, alias(kCurrentHazeValue, 2), "process.value_written");
        cart.word(0x0806F5C4, alias(kCurrentHazeValue, 3), "process.value_after");
        cart.word(0x0806F41C, kJumpTable, "process.jump");
        const uint32_t bodies[15] = {kExitBody, kExitBody, kPointerBody, kPointerBody, kPointerBody,
                                     kPointerBody, kPointerBody, kBgBody, kGrowBody, kShrinkBody,
                                     kExitBody, kExitBody, kExitBody, kDualBody, kExitBody};
        for (uint32_t v = 0; v < 15; ++v) cart.word(kJumpTable + 4 * v, bodies[v] | 1);
        cart.word(0x0806F468, alias(kPointer, 1));
        cart.word(0x0806F4A4, alias(kPointer, 2));
        cart.word(0x0806F54C, alias(kPointer, 3));
        cart.word(0x0806F4AC, alias(kCurrentPowerBomb, 1));
        cart.word(0x0806F554, alias(kCurrentPowerBomb, 2));
        cart.word(0x0806F4B0, kFlag8);
        cart.word(0x0806F558, kFlag9);
        const uint32_t sets[4][4] = {{0x0806F4B4, 0x0806F4B8, 0x0806F4BC, 0x0806F4C0},
                                     {0x0806F4F4, 0x0806F4F8, 0x0806F4FC, 0x0806F500},
                                     {0x0806F55C, 0x0806F560, 0x0806F564, 0x0806F568},
                                     {0x0806F58C, 0x0806F590, 0x0806F594, 0x0806F598}};
        for (uint32_t s = 0; s < 4; ++s) {
            cart.word(sets[s][0], kBlocks[s]);
            for (uint32_t i = 1; i < 4; ++i) cart.word(sets[s][i], 0x84000000u + 0x100 * s + i);
            seed_pattern(kBlocks[s], 12);
        }
        cart.word(0x0806F504, alias(kPaletteRecord, 1));
        cart.word(0x0806F59C, alias(kPaletteRecord, 2));
        cart.word(0x0806F508, kSelectA);
        cart.word(0x0806F50C, kSelectB);
        cart.word(0x0806F510, kDisplayValue);
        cart.word(0x0806F550, kIoRegisters);
        machine.poke32(kPointer, 0x02020801);
        line = &stub(scanline::kCallViaR0, true, [this] { reg(0) = routine_result; });
        bg = &stub(kBgWave);
        dual = &stub(kDualWave);
        start = &stub(kStart, true, [this] { machine.poke8(kCurrentHazeValue, static_cast<uint8_t>(reg(0))); });
        setup = &stub(kSetupForRoom, true, [this] { machine.poke8(kCurrentHazeValue, room_type); });
        seed_pattern(kSelectA, 4);
        machine.poke8(kPaletteRecord + 4, 0x82);
        machine.poke8(kCurrentPowerBomb, 3);
        machine.poke8(kCurrentPowerBomb + 1, 0x87);
        machine.poke16(kIoRegisters + 8, 0x9A31);
        machine.poke16(kIoRegisters + 16, 0x1111);
    }
    CallResult step(uint8_t value) {
        machine.poke8(kCurrentHazeValue, value);
        set_args({0xFFFFFFFF});
        const CallResult r = call_routine(kProcess);
        EXPECT_TRUE(r.returned);
        return r;
    }
    StubRecord *line = nullptr, *bg = nullptr, *dual = nullptr, *start = nullptr, *setup = nullptr;
    uint32_t routine_result = 0;
    uint8_t room_type = 0;
};

TEST_F(ProcessTest, TheValueChoosesTheFrameWork) {
    enum Work { kNone, kLine, kBg, kDual };
    const Work work[16] = {kNone, kNone, kLine, kLine, kLine, kLine, kLine, kBg,
                           kLine, kLine, kNone, kNone, kNone, kDual, kNone, kNone};
    for (uint32_t v = 0; v < 17; ++v) {
        const uint32_t value = v == 16 ? 0xC8 : v;
        const size_t lines = line->calls.size(), bgs = bg->calls.size(), duals = dual->calls.size();
        const CallResult r = step(static_cast<uint8_t>(value));
        const Work w = value < 16 ? work[value] : kNone;
        EXPECT_EQ(line->calls.size() - lines, w == kLine ? 1u : 0u) << value;
        EXPECT_EQ(bg->calls.size() - bgs, w == kBg ? 1u : 0u) << value;
        EXPECT_EQ(dual->calls.size() - duals, w == kDual ? 1u : 0u) << value;
        if (w == kLine) {
            EXPECT_EQ(line->calls.back().r[0], 0x02020801u) << value;
        }
        EXPECT_EQ(r.r(0), 0u) << value;
    }
    EXPECT_TRUE(start->calls.empty());
    EXPECT_TRUE(setup->calls.empty());
}

TEST_F(ProcessTest, ValuesWithoutABodyShareTheBodyTheirEntryLeadsTo) {
    const uint32_t shared[4] = {10, 11, 12, 14};
    const uint32_t bodies[4] = {kBgBody, kDualBody, kPointerBody | 1, kExitBody};
    for (uint32_t i = 0; i < 4; ++i) cart.word(kJumpTable + 4 * shared[i], bodies[i]);
    step(10);
    step(11);
    step(12);
    step(14);
    EXPECT_EQ(bg->calls.size(), 1u);
    EXPECT_EQ(dual->calls.size(), 1u);
    EXPECT_EQ(line->calls.size(), 1u);
}

TEST_F(ProcessTest, GrowthGoesOnUntilTheRoutineReportsItsEnd) {
    routine_result = 0;
    step(8);
    EXPECT_TRUE(start->calls.empty());
    EXPECT_EQ(machine.peek8(kCurrentPowerBomb), 3u);
    EXPECT_EQ(machine.peek8(kSelectA), kSeedPattern);
}

TEST_F(ProcessTest, GrowthEndSwitchesToShrinking) {
    for (uint8_t flag : {0, 0x80}) {
        routine_result = 1;
        machine.poke8(kFlag8, flag);
        seed_pattern(kSelectA, 4);
        for (uint32_t b : kBlocks) seed_pattern(b, 12);
        machine.poke8(kPaletteRecord + 4, 0x82);
        const CallResult r = step(8);
        EXPECT_EQ(r.r(0), 0u);
        ASSERT_FALSE(start->calls.empty());
        EXPECT_EQ(start->calls.back().r[0], 9u);
        EXPECT_EQ(machine.peek8(kCurrentHazeValue), 9u);
        EXPECT_EQ(machine.peek8(kCurrentPowerBomb), 4u);
        const uint32_t set = flag ? 1 : 0;
        EXPECT_EQ(machine.peek32(kBlocks[set] + 8), 0x84000003u + 0x100 * set);
        EXPECT_EQ(machine.peek32(kBlocks[set] + 0), 0x84000001u + 0x100 * set);
        EXPECT_EQ(machine.peek32(kBlocks[1 - set]), 0xC5C5C5C5u);
        EXPECT_EQ(machine.peek8(kPaletteRecord + 4), 0x83u);
        EXPECT_EQ(machine.peek8(kSelectA), 0x37u);
        EXPECT_EQ(machine.peek8(kSelectB), 0x1Fu);
        EXPECT_EQ(machine.peek16(kDisplayValue), 0u);
        EXPECT_TRUE(setup->calls.empty());
        // 9 is written through its own word before the start.
        bool written = false;
        for (size_t i = r.log_begin; i < start->calls.back().log_position; ++i)
            written |= machine.log[i].write && machine.log[i].address == alias(kCurrentHazeValue, 2);
        EXPECT_TRUE(written);
    }
}

TEST_F(ProcessTest, ShrinkEndHandsTheScreenBackToTheRoom) {
    struct Case {
        uint8_t room_type, flag;
        uint32_t result;
    };
    for (const Case c : {Case{0, 0, 0}, Case{5, 0x01, 1}, Case{7, 0, 1}}) {
        routine_result = 1;
        room_type = c.room_type;
        machine.poke8(kFlag9, c.flag);
        machine.poke8(kPaletteRecord + 4, 0x82);
        machine.poke8(kCurrentPowerBomb + 1, 0x87);
        const size_t starts = start->calls.size(), setups = setup->calls.size();
        const CallResult r = step(9);
        EXPECT_EQ(r.r(0), c.result) << int(c.room_type);
        ASSERT_EQ(start->calls.size(), starts + 1);
        EXPECT_EQ(start->calls.back().r[0], 10u);
        ASSERT_EQ(setup->calls.size(), setups + 1);
        EXPECT_GT(setup->calls.back().log_position, start->calls.back().log_position);
        EXPECT_EQ(machine.peek16(kIoRegisters + 16), 0x9A31u);
        EXPECT_EQ(machine.peek8(kCurrentPowerBomb), 5u);
        EXPECT_EQ(machine.peek8(kCurrentPowerBomb + 1), 0u);
        const uint32_t set = c.flag ? 3 : 2;
        EXPECT_EQ(machine.peek32(kBlocks[set] + 4), 0x84000002u + 0x100 * set);
        EXPECT_EQ(machine.peek8(kPaletteRecord + 4), 0x83u);
        // After the set-up the value is read again through the tail's own word.
        bool read_again = false;
        for (size_t i = setup->calls.back().log_position; i < machine.log.size(); ++i)
            read_again |= !machine.log[i].write && machine.log[i].address == alias(kCurrentHazeValue, 3);
        EXPECT_TRUE(read_again);
    }
}

} // namespace
} // namespace tovaquarn::test
