// Blocks that break and reform: the store's slot choice, the per-frame stages with the player
// test, the drawing of a stage into background 1 and video memory, and the room-load redraw.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class ReformTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        stub_writers();
        ravik = &stub(kBlockCheckRavikInReformingBlock, true, [this] { g_cpu.R[0] = inside; });
    }
    uint32_t store(uint32_t type, uint32_t column, uint32_t row, uint32_t delay) {
        set_args({type | 0xFF00, column, row, delay});
        return call_routine(kBlockStoreBrokenReformBlock).r(0);
    }
    void update() { ASSERT_TRUE(call_routine(kBlockUpdateBrokenBlocks).returned); }
    // Every record busy at another position (stage 4).
    void fill_busy() {
        for (uint32_t s = 0; s < 32; ++s) set_reform(s, 0x34, 0, static_cast<uint8_t>(200 + s % 50), 99);
    }

    StubRecord* ravik = nullptr;
    uint32_t inside = 0;
};

TEST_F(ReformTest, StoreTakesTheHighestFreeRecordOrTheBlocksRevealedOne) {
    fill_busy();
    set_reform(4, 0x30, 0, 1, 1);
    set_reform(20, 0x3F, 0, 2, 2);
    EXPECT_EQ(store(5, 7, 8, 1), 1u);
    EXPECT_EQ(reform(20), record(0x51, 0, 7, 8));
    // The same block's stage-15 record in slot 3 wins over free records above it.
    set_reform(3, 0x2F, 0x33, 9, 9);
    set_reform(25, 0x00, 0, 1, 2);
    EXPECT_EQ(store(6, 9, 9, 1), 1u);
    EXPECT_EQ(reform(3), record(0x61, 0, 9, 9));
    EXPECT_EQ(reform(25), record(0x00, 0, 1, 2));
}

TEST_F(ReformTest, EmptyListFillsFromSlot31Down) {
    EXPECT_EQ(store(3, 5, 5, 1), 1u);
    EXPECT_EQ(store(3, 6, 5, 1), 1u);
    EXPECT_EQ(reform(31) & 0xFFFFFF00u, record(0, 0, 5, 5));
    EXPECT_EQ(reform(30) & 0xFFFFFF00u, record(0, 0, 6, 5));
}

TEST_F(ReformTest, StoreRefusesABrokenBlockAndAFullList) {
    fill_busy();
    EXPECT_EQ(store(3, 5, 5, 0), 0u) << "full";
    set_reform(7, 0x22, 0, 5, 5);
    set_reform(8, 0x00, 0, 1, 1);
    EXPECT_EQ(store(3, 5, 5, 0), 0u) << "already breaking";
    EXPECT_EQ(reform(8), record(0, 0, 1, 1));
}

TEST_F(ReformTest, StoreWithoutDelayClearsTheBlockAndDrawsStage2) {
    block(5, 6, 0x44);
    bg1_block(5, 6, 0x55);
    EXPECT_EQ(store(3, 5, 6, 0), 1u);
    EXPECT_EQ(reform(31), record(0x32, 0, 5, 6));
    EXPECT_EQ(clip(5, 6), 0u);
    EXPECT_EQ(bg1(5, 6), 0x8503u) << "the type's break frame";
}

TEST_F(ReformTest, DelayedBlockStaysUntilStage1EndsThenClearsAndDrawsInOneFrame) {
    cart.byte(kDurations + 3 * 13 + 1, 3);
    block(5, 6, 0x44);
    bg1_block(5, 6, 0x55);
    EXPECT_EQ(store(3, 5, 6, 1), 1u);
    update();
    update();
    EXPECT_EQ(clip(5, 6), 0x44u);
    EXPECT_EQ(bg1(5, 6), 0x55u);
    update();
    EXPECT_EQ(clip(5, 6), 0u);
    EXPECT_EQ(bg1(5, 6), 0x8503u);
    EXPECT_EQ(reform(31), record(0x32, 0, 5, 6));
}

TEST_F(ReformTest, PlayerInTheGapHoldsStage7ForHalfADuration) {
    cart.byte(kDurations + 2 * 13 + 7, 6);
    set_reform(0, 0x27, 5, 3, 4);
    inside = 1;
    update();
    EXPECT_EQ(reform(0), record(0x27, 3, 3, 4)) << "timer at half the duration";
    ASSERT_EQ(ravik->calls.size(), 1u);
    EXPECT_EQ(ravik->calls[0].r[0], 4u);
    EXPECT_EQ(ravik->calls[0].r[1], 3u);
    update();
    update();
    EXPECT_EQ(ravik->calls.size(), 1u);
    update();
    EXPECT_EQ(ravik->calls.size(), 2u) << "tested again three frames later";
    inside = 0;
    update();
    update();
    update();
    EXPECT_EQ(reform(0), record(0x28, 0, 3, 4));
}

TEST_F(ReformTest, LastReformingStageReformsOrBreaksAgain) {
    cart.byte(kDurations + 3 * 13, 1); // stage 13 of type 2 reads the next type's first byte
    set_reform(1, 0x2D, 0, 6, 7);
    block(6, 7, 0);
    bg1_block(6, 7, 0x1111);
    inside = 1;
    update();
    EXPECT_EQ(reform(1), record(0x22, 0, 6, 7));
    EXPECT_EQ(clip(6, 7), 0u);
    EXPECT_EQ(bg1(6, 7), 0x1111u) << "nothing drawn";
    set_reform(1, 0x2D, 0, 6, 7);
    inside = 0;
    update();
    EXPECT_EQ(reform(1), record(0x2F, 0, 6, 7));
    EXPECT_EQ(clip(6, 7), 0x8402u);
    EXPECT_EQ(bg1(6, 7), 0x1111u);
}

TEST_F(ReformTest, RevealedAndFreeRecordsAreNotStepped) {
    set_reform(0, 0x2F, 0x80, 1, 1);
    set_reform(1, 0x20, 0x80, 1, 2);
    update();
    EXPECT_EQ(reform(0), record(0x2F, 0x80, 1, 1));
    EXPECT_EQ(reform(1), record(0x20, 0x80, 1, 2));
}

// --- The player test (no stubs) ---

class RavikInBlockTest : public TerrainTest {};

TEST_F(RavikInBlockTest, OnlyThePlayersColumnAndRowsCount) {
    struct Case {
        uint16_t x, y;
        int16_t top, bottom;
        uint32_t row, column, expected;
    };
    const Case cases[] = {
        {5 * 64 + 10, 8 * 64 + 63, -100, 0, 8, 5, 1}, // the bottom row
        {5 * 64 + 10, 8 * 64 + 63, -100, 0, 7, 5, 1}, // the top row
        {5 * 64 + 10, 8 * 64 + 63, -100, 0, 6, 5, 0}, // above the hitbox
        {5 * 64 + 63, 8 * 64, -100, 0, 8, 6, 0},      // hitbox overlaps column 6, x does not
        {5 * 64, 20, -100, 0, 0, 5, 0},               // top above the room: a large row
        {0x8000 + 5, 8 * 64, -64, 64, 8, 0x200, 1},   // high x
    };
    for (const Case& c : cases) {
        machine.poke16(kRavikData + 22, c.x);
        machine.poke16(kRavikData + 24, c.y);
        machine.poke16(kRavikData + 38, static_cast<uint16_t>(c.top));
        machine.poke16(kRavikData + 42, static_cast<uint16_t>(c.bottom));
        set_args({c.row | 0x10000, c.column | 0x20000});
        EXPECT_EQ(call_routine(kBlockCheckRavikInReformingBlock).r(0), c.expected) << c.row << "," << c.column;
    }
}

// --- Drawing a stage ---

class AnimationTest : public TerrainTest {
  protected:
    void draw(uint32_t list, uint32_t slot) {
        set_args({list + 4 * slot, slot | 0x100});
        ASSERT_TRUE(call_routine(kBlockUpdateBrokenBlockAnimation).returned);
    }
    uint16_t tile(uint32_t column, uint32_t row, uint32_t corner) {
        const uint32_t screen = (column & 16) ? kScreenBlock2 : kScreenBlock1;
        const uint32_t index = (row & 15) * 64 + (column & 15) * 2 + (corner == 0 ? 0 : corner == 1 ? 1 : corner == 2 ? 32 : 33);
        return machine.peek16(screen + 2 * index);
    }
};

TEST_F(AnimationTest, EachStageDrawsItsRuleValue) {
    struct Case {
        uint8_t byte0;
        uint16_t bg1;
    };
    const Case cases[] = {{0x52, 0x8505}, {0x53, kFixedFrames[0]}, {0x54, kFixedFrames[1]}, {0x55, kFixedFrames[2]},
                          {0x56, kFixedFrames[3]}, {0x57, 0x8000}, {0x58, kFixedFrames[3]}, {0x5D, 0x8505},
                          {0x50, 0xBEEF}, {0x51, 0xBEEF}, {0x5E, 0xBEEF}, {0x5F, 0xBEEF}};
    for (const Case& c : cases) {
        bg1_block(20, 5, 0xBEEF);
        set_reform(2, c.byte0, 0, 20, 5);
        draw(kBrokenReformBlocks, 2);
        EXPECT_EQ(bg1(20, 5), c.bg1) << std::hex << int(c.byte0);
    }
}

TEST_F(AnimationTest, BombChainFinalFrameShowsTheSavedValuePlusOneFromTheRoomTiles) {
    machine.poke16(kBrokenBlockBg1Values + 2 * 6, 0x1234);
    set_non_reform(6, 0x97, 0, 17, 3);
    draw(kBrokenNonReformBlocks, 6);
    EXPECT_EQ(bg1(17, 3), 0x1235u);
    for (uint32_t corner = 0; corner < 4; ++corner)
        EXPECT_EQ(tile(17, 3, corner), machine.peek16(kRoomTiles + 8 * 0x1235 + 2 * corner)) << corner;
    // A saved 0xFFFF gives 0: nothing written.
    machine.poke16(kBrokenBlockBg1Values + 2 * 6, 0xFFFF);
    bg1_block(17, 3, 0x4321);
    draw(kBrokenNonReformBlocks, 6);
    EXPECT_EQ(bg1(17, 3), 0x4321u);
}

TEST_F(AnimationTest, CommonValuesDrawFromTheCommonTilemapInsideTheKeptArea) {
    machine.poke16(kScrollY, 2 * 64 + 5);
    machine.poke16(kScrollX, 3 * 64);
    set_reform(0, 0x53, 0, 21, 15); // row top + 13, column left + 18
    draw(kBrokenReformBlocks, 0);
    for (uint32_t corner = 0; corner < 4; ++corner)
        EXPECT_EQ(tile(21, 15, corner), 0x7000 + 4 * (kFixedFrames[0] & kCommonTileMask) + corner) << corner;
    for (const auto& [column, row] : {std::pair{22u, 15u}, std::pair{21u, 16u}}) {
        const uint16_t before = tile(column, row, 0);
        set_reform(0, 0x53, 0, static_cast<uint8_t>(column), static_cast<uint8_t>(row));
        draw(kBrokenReformBlocks, 0);
        EXPECT_EQ(bg1(column, row), kFixedFrames[0]);
        EXPECT_EQ(tile(column, row, 0), before) << "outside the kept area";
    }
}

TEST_F(AnimationTest, RedrawWalksTheCartridgesListSkippingFreeRecords) {
    // The list the cartridge names, relocated: records are read only through the word.
    const uint32_t list = relocate(0x0806B8BC, kBrokenNonReformBlocks, 128, "redraw.list");
    for (uint32_t s = 0; s < 32; ++s) machine.poke32(list + 4 * s, record(0x50, 0x80, 0, 0));
    machine.poke32(list + 0, record(0x52, 0, 1, 1));
    machine.poke32(list + 4, record(0x5F, 0, 2, 1));
    machine.poke32(list + 124, record(0x54, 0, 3, 1));
    ASSERT_TRUE(call_routine(kBlockRedrawBrokenBlocks).returned);
    EXPECT_EQ(bg1(1, 1), 0x8505u);
    EXPECT_EQ(bg1(2, 1), 0u);
    EXPECT_EQ(bg1(3, 1), kFixedFrames[1]);
}

} // namespace
} // namespace tovaquarn::test
