// Attract-mode demos: the first choice, loading the inputs, the start state, the end of a demo or a
// recording, and the vertical-blank routines.
#include <gtest/gtest.h>

#include "game/story_events/story_fixture.h"

namespace tovaquarn::test {
namespace {

class DemoTest : public StoryTest {
  protected:
    uint32_t groups() const override { return kDemoInitGroup | kDemoEndGroup; }
    void SetUp() override {
        StoryTest::SetUp();
        machine.poke8(kCurrentDemo, 0);
        machine.poke8(kDemoState, 0);
        machine.poke8(kStartFlag, 0);
        machine.poke8(kRunEnd, 0);
        for (uint32_t m : {kMusicInfo, kHalfMusic, kEarlyMusic})
            for (uint32_t i = 0; i < 40; ++i)
                machine.poke8(m + i, static_cast<uint8_t>(0xB0 + i));
        machine.poke8(kColorFading, 14);
    }
    uint8_t music_mode(uint32_t record) { return machine.peek8(record + 33); }
};

TEST_F(DemoTest, TheFirstDemoFollowsTheCountersParityOnce) {
    StubRecord& load = traced(kDemoLoadInputs, 'I');
    struct Case {
        uint8_t low;
        uint16_t high;
        uint8_t demo;
    };
    for (Case c :
         {Case{0x21, 0x0300, 0}, Case{0x21, 0x0200, 6}, Case{0xFF, 0x01FF, 0}, Case{0x80, 0x81FF, 6}}) {
        machine.poke8(kStartFlag, 0);
        machine.poke8(kCurrentDemo, 0xD3);
        machine.poke8(kFrameCounter8, c.low);
        machine.poke16(kFrameCounter16, c.high);
        call_routine(kDemoInit);
        EXPECT_EQ(machine.peek8(kCurrentDemo), c.demo) << int(c.low) << " " << c.high;
        EXPECT_EQ(machine.peek8(kStartFlag), 1);
    }
    machine.poke8(kCurrentDemo, 4);
    call_routine(kDemoInit);
    EXPECT_EQ(machine.peek8(kCurrentDemo), 4) << "a second call keeps the number";
    EXPECT_EQ(machine.peek8(kDemoState), 3);
    EXPECT_EQ(music_mode(kMusicInfo), 17);
    EXPECT_EQ(load.calls.size(), 5u);
}

class LoadInputsTest : public DemoTest {
  protected:
    uint32_t groups() const override { return kLoadInputsGroup; }
    void SetUp() override {
        DemoTest::SetUp();
        cart.byte(kDemoIndexes + 0, 2);
        cart.byte(kDemoIndexes + 5, 1);
        const std::array<uint8_t, 16> set2 = {0x00, 0xB0, 0x50, 0x08, 0x40, 0x01, 0xEE, 0xEE,
                                              0x00, 0xB4, 0x50, 0x08, 0x3E, 0x01, 0xEE, 0xEE};
        cart.blob(kDemoInputTable + 32, set2);
        machine.poke16(kDemoInputCounter, 0x8123);
    }
};

TEST_F(LoadInputsTest, AStartingDemoCopiesItsInputsAndBecomesPlaying) {
    machine.poke8(kCurrentDemo, 12);
    machine.poke8(kDemoState, 3);
    call_routine(kDemoLoadInputs);
    EXPECT_EQ(trace, "VCDDV");
    EXPECT_EQ(vblank->calls[0].r[0], kFirstVblank);
    EXPECT_EQ(vblank->calls[1].r[0], kSecondVblank);
    ASSERT_EQ(dma->calls.size(), 2u);
    const std::array<uint32_t, 4> buttons = {3, 0x0850B000, kDemoInputs, 0x0140};
    const std::array<uint32_t, 4> durations = {3, 0x0850B400, kDemoInputDurations, 0x013E};
    EXPECT_EQ(dma->calls[0].r, buttons);
    EXPECT_EQ(dma->calls[0].stacked[0], 16u);
    EXPECT_EQ(dma->calls[1].r, durations);
    EXPECT_EQ(dma->calls[1].stacked[0], 16u);
    EXPECT_EQ(machine.peek8(kDemoState), 2);
    EXPECT_EQ(machine.peek8(kCurrentDemo), 0x80) << "12 wraps to 0, then the pending bit";
    EXPECT_EQ(machine.peek16(kDemoInputCounter), 0);
}

TEST_F(LoadInputsTest, InAnyOtherStateNothingIsCopied) {
    machine.poke8(kCurrentDemo, 5);
    machine.poke8(kDemoState, 2);
    call_routine(kDemoLoadInputs);
    EXPECT_EQ(trace, "VCV");
    EXPECT_EQ(machine.peek8(kDemoState), 2);
    EXPECT_EQ(machine.peek8(kCurrentDemo), 0x85);
    EXPECT_EQ(machine.peek16(kDemoInputCounter), 0);
}

class LoadRamTest : public DemoTest {
  protected:
    uint32_t groups() const override { return kLoadRamGroup; }
    void SetUp() override {
        DemoTest::SetUp();
        cart.byte(kRamIndexes + 3, 1);
        std::array<uint8_t, 28> record{};
        for (uint32_t i = 0; i < 28; ++i)
            record[i] = static_cast<uint8_t>(0x81 + 3 * i);
        cart.blob(kStartRecords + 28, record);
        for (uint32_t i = 0; i < 44; ++i)
            machine.poke8(kRavikData + i, 0xA0);
        for (uint32_t i = 0; i < 16; ++i)
            machine.poke8(kEquipment + i, 0xA1);
        seed_pattern(kOwn + 0x70, 0x30);
        machine.poke8(kCurrentDemo, 0x83);
    }
    uint8_t r(uint32_t offset) { return static_cast<uint8_t>(0x81 + 3 * offset); }
    uint16_t r16(uint32_t offset) { return static_cast<uint16_t>(r(offset) | r(offset + 1) << 8); }
};

TEST_F(LoadRamTest, StepZeroAppliesTheStartState) {
    set_args({0x100});
    call_routine(kDemoLoadRam);
    EXPECT_EQ(machine.peek8(kCurrentArea), r(0));
    EXPECT_EQ(machine.peek8(kCurrentRoom), r(1));
    EXPECT_EQ(machine.peek8(kClearedByte), 0);
    EXPECT_EQ(machine.peek8(kLastDoorUsed), r(8));
    EXPECT_EQ(machine.peek8(kEquipment + 13), r(2));
    EXPECT_EQ(machine.peek8(kSecurityCopy), r(2));
    EXPECT_EQ(machine.peek8(kEquipment + 14), r(3));
    EXPECT_EQ(machine.peek8(kByte4), r(4));
    EXPECT_EQ(machine.peek16(kHalf6First), r16(6));
    EXPECT_EQ(machine.peek16(kHalf6Second), r16(6));
    EXPECT_EQ(machine.peek16(kEquipment + 2), r16(10));
    EXPECT_EQ(machine.peek16(kEquipment + 0), r16(12));
    EXPECT_EQ(machine.peek16(kEquipment + 6), r16(14));
    EXPECT_EQ(machine.peek16(kEquipment + 4), r16(16));
    EXPECT_EQ(machine.peek8(kEquipment + 9), r(18));
    EXPECT_EQ(machine.peek8(kEquipment + 8), r(19));
    EXPECT_EQ(machine.peek16(kMusicInfo + 18), r16(20));
    EXPECT_EQ(machine.peek8(kMusicInfo + 1), 0);
    EXPECT_EQ(machine.peek8(kMusicInfo + 33), 0);
    EXPECT_EQ(machine.peek8(kMusicInfo + 34), 0);
    EXPECT_EQ(machine.peek16(kRavikData + 22), 0xA0A0) << "the position waits for the second step";
    EXPECT_EQ(machine.peek8(kCurrentDemo), 0x83);
    const std::vector<GameMachine::DmaTransfer> copies = {{2, 0x02021000, 0x02022000, kRamDmaControl}};
    EXPECT_EQ(machine.dma_log, copies);
}

TEST_F(LoadRamTest, TheOtherStepPlacesThePlayerAndClearsThePendingBit) {
    machine.poke16(kStepHalf, 0xC5C5);
    set_args({1});
    call_routine(kDemoLoadRam);
    EXPECT_EQ(machine.peek16(kRavikData + 22), r16(22));
    EXPECT_EQ(machine.peek16(kRavikData + 24), r16(24));
    EXPECT_EQ(machine.peek8(kCurrentDemo), 3);
    EXPECT_EQ(machine.peek8(kStepByte), 0);
    EXPECT_EQ(machine.peek16(kStepHalf), 0);
    EXPECT_EQ(machine.peek8(kCurrentArea), 0) << "nothing of step 0";
    EXPECT_TRUE(machine.dma_log.empty());
}

TEST_F(DemoTest, EndingADemoQueuesTheNextOrEndsTheRun) {
    struct Case {
        uint8_t demo, fade_type;
        uint8_t next, state;
        uint32_t music_record;
        uint8_t mode, run_end;
        const char* trace;
    };
    for (Case c : {Case{4, 14, 5, 3, 0, 0, 0, ""}, Case{5, 14, 6, 0, kHalfMusic, 15, 1, "am"},
                   Case{5, 16, 6, 0, kHalfMusic, 15, 1, "am"}, Case{11, 16, 0, 0, kMusicInfo, 15, 1, "am"},
                   Case{2, 16, 3, 0, kEarlyMusic, 16, 0, "am"}, Case{0xFF, 14, 0, 3, 0, 0, 0, ""}}) {
        machine.poke8(kCurrentDemo, c.demo);
        machine.poke8(kDemoState, 2);
        machine.poke8(kColorFading, c.fade_type);
        machine.poke8(kRunEnd, 0);
        for (uint32_t m : {kMusicInfo, kHalfMusic, kEarlyMusic})
            machine.poke8(m + 33, 0x11);
        trace.clear();
        fade_all->calls.clear();
        fade_music->calls.clear();
        call_routine(kDemoEnd);
        EXPECT_EQ(machine.peek8(kCurrentDemo), c.next) << int(c.demo);
        EXPECT_EQ(machine.peek8(kDemoState), c.state) << int(c.demo);
        for (uint32_t m : {kMusicInfo, kHalfMusic, kEarlyMusic})
            EXPECT_EQ(music_mode(m), m == c.music_record ? c.mode : 0x11) << int(c.demo);
        EXPECT_EQ(machine.peek8(kRunEnd), c.run_end) << int(c.demo);
        EXPECT_EQ(trace, c.trace) << int(c.demo);
        if (!fade_all->calls.empty()) {
            EXPECT_EQ(fade_all->calls[0].r[0], 0u);
            EXPECT_EQ(fade_music->calls[0].r[0], 20u);
        }
    }
}

TEST_F(DemoTest, AnEndingRecordingIsSavedAndTouchesNothingElse) {
    machine.poke8(kDemoState, 1);
    machine.poke8(kCurrentDemo, 4);
    call_routine(kDemoEnd);
    const std::vector<GameMachine::DmaTransfer> copies = {{1, 0x02023000, 0x02023400, kEndDmaControl},
                                                          {1, 0x02023800, 0x02023C00, kEndDmaControl}};
    EXPECT_EQ(machine.dma_log, copies);
    EXPECT_EQ(trace, "W");
    EXPECT_EQ(machine.peek8(kDemoState), 0);
    EXPECT_EQ(machine.peek8(kCurrentDemo), 4);
    EXPECT_EQ(music_mode(kMusicInfo), 0xB0 + 33);
}

TEST_F(DemoTest, TheVerticalBlankRoutines) {
    call_routine(kDemoVblank);
    EXPECT_EQ(trace, "U");
    call_routine(kDemoVblankEmpty);
    EXPECT_EQ(trace, "U");
}

} // namespace
} // namespace tovaquarn::test
