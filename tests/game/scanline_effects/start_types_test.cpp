// The effect types' bodies: the routine install through DMA channel 3, the record's unit, table size
// and destination, the power-bomb type's display set-up, and the types that arm the transfer at once.
#include <gtest/gtest.h>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

class StartTypesTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        place_start_words();
        stop = &stub(kStop);
        dma = &stub(kDmaTransfer);
        build = &stub(kBuildTable, true, [this] { build_flags = machine.peek8(kHazeInfo + 7); });
        tint = &stub(kColorEffectPowerBombYellowTint);
        sweep_keeps(build_flags);
    }
    void start(uint32_t type) {
        set_args({type});
        ASSERT_TRUE(call_routine(kStart).returned);
    }
    void old_record() {
        machine.poke32(kHazeInfo, 0x0400AAAA);
        machine.poke16(kHazeInfo + 4, 0xBBBB);
        machine.poke8(kHazeInfo + 6, 0xCC);
        machine.poke8(kHazeInfo + 7, 0x7E);
    }
    StubRecord *stop = nullptr, *dma = nullptr, *build = nullptr, *tint = nullptr;
    uint32_t build_flags = 0;
};

TEST_F(StartTypesTest, InstallingTypesCopyTheirRoutineAndSetTheRecord) {
    struct Case {
        uint32_t type, unit, size;
        uint8_t flags;   // at the end: types 8 arms the transfer itself
    };
    const Case cases[] = {{2, 2, 320, 0x01}, {3, 2, 320, 0x01}, {4, 2, 320, 0x01}, {5, 2, 320, 0x01},
                          {6, 8, 1280, 0x01}, {7, 12, 1920, 0x01}, {8, 2, 320, 0x81}};
    for (const Case& c : cases) {
        old_record();
        const TypeWords& t = type_words(c.type);
        seed_pattern(t.pointer, 4);
        const size_t before = dma->calls.size();
        start(c.type);
        ASSERT_EQ(dma->calls.size(), before + 1) << c.type;
        const StubCall& copy = dma->calls.back();
        EXPECT_EQ(copy.r[0], 3u);
        EXPECT_EQ(copy.r[1], t.source) << c.type;
        EXPECT_EQ(copy.r[2], t.buffer);
        EXPECT_EQ(copy.r[3], 512u);
        EXPECT_EQ(copy.stacked[0], 16u);
        EXPECT_EQ(machine.peek32(t.pointer), t.buffer + 1) << c.type;
        EXPECT_EQ(machine.peek8(kHazeInfo + 7), c.flags) << c.type;
        EXPECT_EQ(machine.peek8(kHazeInfo + 6), c.unit) << c.type;
        EXPECT_EQ(machine.peek16(kHazeInfo + 4), c.size) << c.type;
        EXPECT_EQ(machine.peek32(kHazeInfo), t.destination) << c.type;
        // The record is written only after the stop, flags first and destination last.
        const auto w = writes(copy.log_position, kHazeInfo, 8);
        ASSERT_GE(w.size(), 4u);
        EXPECT_EQ(w[0].address, kHazeInfo + 7);
        EXPECT_EQ(w[1].address, kHazeInfo + 6);
        EXPECT_EQ(w[2], (BusAccess{true, 2, kHazeInfo + 4, c.size}));
        EXPECT_EQ(w[3], (BusAccess{true, 4, kHazeInfo, t.destination}));
    }
}

TEST_F(StartTypesTest, GradientTypeBuildsItsTableWhileTheTransferIsStopped) {
    old_record();
    start(1);
    ASSERT_EQ(build->calls.size(), 1u);
    EXPECT_EQ(build_flags, 0x00u);   // the entry cleared bits 0-6; the record is set afterwards
    EXPECT_GT(build->calls[0].log_position, stop->calls[0].log_position);
    EXPECT_TRUE(dma->calls.empty());
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x01u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 6), 2u);
    EXPECT_EQ(machine.peek16(kHazeInfo + 4), 320u);
    EXPECT_EQ(machine.peek32(kHazeInfo), 0x05000000u);
}

TEST_F(StartTypesTest, ShrinkTypeKeepsTheGrowthRecordAndArmsTheTransfer) {
    machine.poke32(kHazeInfo, 0x04000040);
    machine.poke16(kHazeInfo + 4, 320);
    machine.poke8(kHazeInfo + 6, 2);
    machine.poke8(kHazeInfo + 7, 0x80);
    seed_pattern(type_words(9).pointer, 4);
    start(9);
    ASSERT_EQ(dma->calls.size(), 1u);
    EXPECT_EQ(dma->calls[0].r[1], type_words(9).source);
    EXPECT_EQ(machine.peek32(type_words(9).pointer), type_words(9).buffer + 1);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x81u);
    EXPECT_EQ(machine.peek32(kHazeInfo), 0x04000040u);
    EXPECT_EQ(machine.peek16(kHazeInfo + 4), 320u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 6), 2u);
}

TEST_F(StartTypesTest, PowerBombTypeSetsTheDisplayBeforeItsInstall) {
    struct Case {
        uint16_t display_copy;
        uint8_t kind;
        bool writes_display;
    };
    const Case cases[] = {{0x8F40, 3, true}, {0x8E40, 3, false}, {0x8F40, 20, false}, {0x0100, 0x94, true}};
    for (const Case& c : cases) {
        seed_pattern(kWindowSelectA, 2);
        for (uint32_t h : kBombHalves) seed_pattern(h, 2);
        seed_pattern(kDisplayResult, 4);
        machine.poke16(kDisplayCopy, c.display_copy);
        machine.poke8(kKindRecord + 1, c.kind);
        machine.poke8(kKindRecord, 20);
        machine.io[0] = 0x40;
        machine.io[1] = 0x9F;
        const size_t tints = tint->calls.size(), copies = dma->calls.size();
        start(8);
        EXPECT_EQ(machine.peek8(kWindowSelectA), 0x1Fu);
        EXPECT_EQ(machine.peek8(kWindowSelectB), 0x37u);
        EXPECT_EQ(machine.peek16(kBombHalves[0]), 0xCFu);
        EXPECT_EQ(machine.peek16(kBombHalves[1]), 12u);
        EXPECT_EQ(machine.peek16(kBombHalves[2]), 0xA0u);
        EXPECT_EQ(machine.peek16(kBombHalves[3]), 0u);
        ASSERT_EQ(tint->calls.size(), tints + 1);
        EXPECT_EQ(tint->calls.back().r[0], 0u);
        EXPECT_EQ(machine.peek16(kDisplayResult), c.writes_display ? 0x9E40u : 0xC5C5u);
        EXPECT_EQ(machine.peek16(kBombConstantTarget), kBombConstant & 0xFFFF);
        ASSERT_EQ(dma->calls.size(), copies + 1);
        EXPECT_GT(dma->calls.back().log_position, tint->calls.back().log_position);
        // The window selects and halves are written before the tint.
        size_t last_select = 0;
        for (size_t i = 0; i < tint->calls.back().log_position; ++i)
            if (machine.log[i].write && machine.log[i].address == kBombHalves[3]) last_select = i;
        EXPECT_GT(last_select, stop->calls.back().log_position);
    }
}

TEST_F(StartTypesTest, TypeSevenInstallsTheRoutineTheStepNeverCalls) {
    start(7);
    ASSERT_EQ(dma->calls.size(), 1u);
    EXPECT_EQ(dma->calls[0].r[1], type_words(7).source);
    EXPECT_EQ(machine.peek32(type_words(7).pointer), type_words(7).buffer + 1);
}

TEST_F(StartTypesTest, TheBodyFollowsTheJumpTableNotTheType) {
    // Entry 1 (type 2) pointing at type 4's body: type 2 runs type 4's install.
    cart.word(kStartJumpTable + 4, kStartBodies[3] | 1);
    start(2);
    ASSERT_EQ(dma->calls.size(), 1u);
    EXPECT_EQ(dma->calls[0].r[1], type_words(4).source);
    EXPECT_EQ(machine.peek32(kHazeInfo), type_words(4).destination);
    EXPECT_EQ(machine.peek8(haze_value), 2u);
}

} // namespace
} // namespace tovaquarn::test
