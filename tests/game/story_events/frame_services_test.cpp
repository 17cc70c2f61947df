// The play-time clock, the shadow display-register flushes and the pause request.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class ClockTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kClockGroup; }
};

TEST_F(ClockTest, TheClockCarriesAt64FramesAndFreezesPast99Hours) {
    struct Case {
        std::array<uint8_t, 4> before;
        uint8_t flag;
        std::array<uint8_t, 4> after;
        uint8_t flag_after;
    };
    for (Case c :
         {Case{{0, 0, 0, 62}, 0, {0, 0, 0, 63}, 0}, Case{{0, 0, 0, 63}, 0, {0, 0, 1, 0}, 0},
          Case{{0, 0, 59, 63}, 0, {0, 1, 0, 0}, 0}, Case{{0, 59, 59, 63}, 0, {1, 0, 0, 1}, 0},
          Case{{99, 59, 59, 63}, 0, {99, 59, 59, 59}, 1}, Case{{99, 59, 58, 63}, 0, {99, 59, 59, 0}, 0},
          Case{{100, 3, 4, 5}, 0, {99, 59, 59, 59}, 1}, Case{{150, 0, 0, 0}, 0, {99, 59, 59, 59}, 1},
          Case{{120, 70, 80, 90}, 1, {120, 70, 80, 90}, 1}, Case{{0, 0, 0, 255}, 0, {0, 0, 0, 0}, 0},
          Case{{7, 8, 9, 10}, 0x80, {7, 8, 9, 10}, 0x80}}) {
        for (uint32_t i = 0; i < 4; ++i)
            machine.poke8(kInGameTimer + i, c.before[i]);
        machine.poke8(kMaxTimeFlag, c.flag);
        call_routine(kInGameTimerUpdate);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(machine.peek8(kInGameTimer + i), c.after[i])
                << int(c.before[0]) << ":" << int(c.before[1]) << ":" << int(c.before[2]) << "."
                << int(c.before[3]);
        EXPECT_EQ(machine.peek8(kMaxTimeFlag), c.flag_after);
    }
}

TEST_F(ClockTest, AFrozenClockStaysFrozen) {
    for (uint32_t i = 0; i < 4; ++i)
        machine.poke8(kInGameTimer + i, std::array<uint8_t, 4>{99, 59, 59, 63}[i]);
    machine.poke8(kMaxTimeFlag, 0);
    call_routine(kInGameTimerUpdate);
    call_routine(kInGameTimerUpdate);
    EXPECT_EQ(machine.peek32(kInGameTimer), 0x3B3B3B63u);
    EXPECT_EQ(machine.peek8(kMaxTimeFlag), 1);
}

class FlushTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kFlushGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        for (uint32_t shadow : {kShadowDispcnt, kShadowBldcnt, kShadowWin1H, kShadowWin1V, kShadowBldalpha,
                                kShadowBldy, kShadowMosaicH, kShadowEva, kShadowBg3, kShadowBg1})
            machine.poke16(shadow, 0);
        machine.poke8(kShadowWininH, 0);
        machine.poke8(kShadowWinoutL, 0);
        for (uint32_t r = 0x04000000; r < 0x04000060; r += 2)
            machine.poke16(r, static_cast<uint16_t>(0xA500 + r));
    }
    // Writes to the display registers in the log since `from`.
    std::vector<BusAccess> register_writes(size_t from) {
        std::vector<BusAccess> out;
        for (size_t i = from; i < machine.log.size(); ++i)
            if (machine.log[i].write && machine.log[i].address >= 0x04000000 &&
                machine.log[i].address < 0x04000060)
                out.push_back(machine.log[i]);
        return out;
    }
};

TEST_F(FlushTest, NothingPendingWritesNothingButStillTransfers) {
    for (uint32_t entry : {kIoWriteRegisters, kIoWriteRegistersDuringTransition}) {
        const size_t from = machine.log.size();
        trace.clear();
        call_routine(entry);
        EXPECT_TRUE(register_writes(from).empty());
        EXPECT_EQ(trace, "TG");
    }
}

TEST_F(FlushTest, EveryPendingSlotReachesItsRegisterAtItsWidth) {
    machine.poke16(kShadowDispcnt, 0x0100);
    machine.poke16(kShadowBldcnt, 0x8241);
    machine.poke8(kShadowWininH, 0x3C);
    machine.poke8(kShadowWinoutL, 0x81);
    machine.poke16(kShadowWin1H, 0);
    machine.poke16(kShadowWin1V, 0x9E20);
    machine.poke16(kShadowBldalpha, 0x8010);
    machine.poke16(kShadowBldy, 0x8011); // the transition flush's: left pending
    const size_t from = machine.log.size();
    call_routine(kIoWriteRegisters);
    const std::vector<BusAccess> expected = {{true, 2, 0x04000000, 0x0100},  {true, 2, kRegBldcnt, 0x8241},
                                             {true, 1, kRegWininH, 0x3C},    {true, 1, kRegWinoutL, 0x81},
                                             {true, 2, kRegWin1H, 0},        {true, 2, kRegWin1H + 4, 0x9E20},
                                             {true, 2, kRegBldalpha, 0x8010}};
    EXPECT_EQ(register_writes(from), expected);
    EXPECT_EQ(machine.peek16(0x04000048), 0x3C00 | ((0xA500 + 0x48) & 0xFF)) << "the other byte is kept";
    for (uint32_t shadow : {kShadowDispcnt, kShadowBldcnt, kShadowWin1H, kShadowWin1V, kShadowBldalpha})
        EXPECT_EQ(machine.peek16(shadow), 0) << std::hex << shadow;
    EXPECT_EQ(machine.peek8(kShadowWininH), 0);
    EXPECT_EQ(machine.peek8(kShadowWinoutL), 0);
    EXPECT_EQ(machine.peek16(kShadowBldy), 0x8011);
    EXPECT_EQ(trace, "TG");
    // A second flush finds nothing pending.
    const size_t again = machine.log.size();
    call_routine(kIoWriteRegisters);
    EXPECT_TRUE(register_writes(again).empty());
}

TEST_F(FlushTest, TheRegisterIsWrittenBeforeItsShadowIsEmptied) {
    machine.poke16(kShadowDispcnt, 0x8000);
    const size_t from = machine.log.size();
    call_routine(kIoWriteRegisters);
    const uint32_t copy = variable_copy(kShadowDispcnt);
    size_t register_at = 0, clear_at = 0;
    for (size_t i = from; i < machine.log.size(); ++i) {
        if (machine.log[i].write && machine.log[i].address == 0x04000000) register_at = i;
        if (machine.log[i].write && machine.log[i].address == copy) clear_at = i;
    }
    EXPECT_NE(register_at, 0u);
    EXPECT_LT(register_at, clear_at);
}

TEST_F(FlushTest, TheTransitionFlushHasItsOwnSlotsAndTwoMore) {
    machine.poke16(kShadowDispcnt, 0x0403);
    machine.poke16(kShadowBldy, 0x0010);
    machine.poke8(kShadowWinoutL, 0x22);
    machine.poke8(kShadowWininH, 0x11);
    machine.poke16(kShadowWin1H, 0xF0A0);
    machine.poke16(kShadowMosaicH, 0x0033);
    machine.poke16(kShadowBg3, 0x1F0B);
    machine.poke16(kShadowBg1, 0x1C09);
    machine.poke16(kShadowBldcnt, 0x3F41); // the play flush's: left pending
    const size_t from = machine.log.size();
    call_routine(kIoWriteRegistersDuringTransition);
    const std::vector<BusAccess> expected = {
        {true, 2, 0x04000000, 0x0403}, {true, 2, kRegBldy, 0x0010},  {true, 1, kRegWinoutL, 0x22},
        {true, 1, kRegWininH, 0x11},   {true, 2, kRegWin1H, 0xF0A0}, {true, 2, kRegWin1H + 4, 0},
        {true, 2, kRegMosaic, 0x0033}, {true, 2, kRegBg3, 0x1F0B},   {true, 2, kRegBg1, 0x1C09}};
    EXPECT_EQ(register_writes(from), expected);
    EXPECT_EQ(machine.peek16(kShadowBg3), 0);
    EXPECT_EQ(machine.peek16(kShadowBg1), 0);
    EXPECT_EQ(machine.peek16(kShadowBldcnt), 0x3F41);
}

class PauseTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kPauseGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        machine.poke16(kBlockingHalf, 0);
        machine.poke8(kBlockingRecord, 0);
        machine.poke8(kBlockingRecord + 16, 0);
        machine.poke8(kDisablePause, 0);
        machine.poke8(kRavikData + 1, 0);
        machine.poke8(kDemoState, 0);
        machine.poke16(kSelector, 0);
        table_word(kPoseTable, kPauseRefuse | 1);     // pose 32
        table_word(kPoseTable + 4 * 8, kPauseRefuse); // pose 40
    }
    uint32_t press() { return call_routine(kProcessPauseButtonPress).r(0); }
};

TEST_F(PauseTest, NothingBlockingStartsThePauseFadeAfterLoweringTheMusic) {
    EXPECT_EQ(press(), 1u);
    EXPECT_EQ(trace, "LF");
    EXPECT_EQ(fade->calls[0].r[0], 2u);
}

TEST_F(PauseTest, EachBlockerRefusesAlone) {
    struct Case {
        uint32_t address, width, value;
    };
    for (Case c : {Case{kBlockingHalf, 2, 0x0100}, Case{kBlockingRecord, 1, 0x80},
                   Case{kBlockingRecord + 16, 1, 1}, Case{kDisablePause, 1, 0x40}}) {
        if (c.width == 2) {
            machine.poke16(c.address, static_cast<uint16_t>(c.value));
        } else {
            machine.poke8(c.address, static_cast<uint8_t>(c.value));
        }
        EXPECT_EQ(press(), 0u) << std::hex << c.address;
        EXPECT_EQ(trace, "");
        if (c.width == 2) {
            machine.poke16(c.address, 0);
        } else {
            machine.poke8(c.address, 0);
        }
    }
}

TEST_F(PauseTest, ThePoseTableRefusesSomePosesFrom32To62) {
    struct Case {
        uint8_t pose;
        uint32_t result;
    };
    for (Case c :
         {Case{32, 0}, Case{40, 0}, Case{31, 1}, Case{33, 1}, Case{62, 1}, Case{63, 1}, Case{0xE0, 1}}) {
        machine.poke8(kRavikData + 1, c.pose);
        EXPECT_EQ(press(), c.result) << int(c.pose);
    }
}

TEST_F(PauseTest, ADemoEndsThroughItsOwnFadeWithoutLoweringTheMusic) {
    machine.poke8(kDemoState, 2);
    EXPECT_EQ(press(), 1u);
    EXPECT_EQ(fade->calls.back().r[0], 16u);
    machine.poke16(kSelector, 0x0100);
    EXPECT_EQ(press(), 1u);
    EXPECT_EQ(fade->calls.back().r[0], 14u);
    EXPECT_EQ(trace, "FF");
}

} // namespace
} // namespace tovaquarn::test
