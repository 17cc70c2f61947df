// Blocks destroyed for good: the per-area store with its limits, the removal at room load, the
// never-reform list's store with its two eviction searches, and its four-pass animation.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class NeverReformStoreTest : public TerrainTest {
  protected:
    uint32_t store(uint32_t column, uint32_t row) {
        set_args({column | 0x30000, row | 0x40000});
        return call_routine(kBlockStoreSingleNeverReformBlock).r(0);
    }
    uint32_t entry(uint32_t area, uint32_t i) {
        const uint32_t base = kNeverReformStore + (area == 0 ? 0 : (area + 1) * 512) + 3 * i;
        return machine.peek8(base) | machine.peek8(base + 1) << 8 | machine.peek8(base + 2) << 16;
    }
};

TEST_F(NeverReformStoreTest, EachAreaFillsUpToItsCapacity) {
    for (uint32_t area : {0u, 3u, 7u}) {
        const uint32_t capacity = area == 0 ? 340 : 170;
        machine.poke8(kCurrentArea, static_cast<uint8_t>(area));
        machine.poke8(kCurrentRoom, 0x85);
        machine.poke8(kNumberOfNeverReformBlocks + area, 0xF0);
        for (uint32_t i = 0; i + 1 < capacity; ++i)
            machine.poke8(kNeverReformStore + (area == 0 ? 0 : (area + 1) * 512) + 3 * i, 1);
        EXPECT_EQ(store(0x1A2, 0x2B3), 0u) << area;
        EXPECT_EQ(entry(area, capacity - 1), 0x85u | 0xA2u << 8 | 0xB3u << 16) << area;
        EXPECT_EQ(machine.peek8(kNumberOfNeverReformBlocks + area), 0xF1u);
        EXPECT_EQ(store(1, 2), 1u) << area << ": full";
        EXPECT_EQ(machine.peek8(kNumberOfNeverReformBlocks + area), 0xF1u);
    }
}

TEST_F(NeverReformStoreTest, AreasAbove7StoreNothingAndDuplicatesAreAppended) {
    machine.poke8(kCurrentArea, 8);
    EXPECT_EQ(store(4, 5), 0u);
    EXPECT_EQ(entry(0, 0), 0xFFFFFFu);
    machine.poke8(kCurrentArea, 1);
    machine.poke8(kCurrentRoom, 2);
    EXPECT_EQ(store(4, 5), 0u);
    EXPECT_EQ(store(4, 5), 0u);
    EXPECT_EQ(entry(1, 0), entry(1, 1));
    EXPECT_EQ(machine.peek8(kNumberOfNeverReformBlocks + 1), 2u);
}

class NeverReformRemoveTest : public NeverReformStoreTest {};

TEST_F(NeverReformRemoveTest, RemovesTheCurrentRoomsBlocksUpToTheFirstFreeEntry) {
    machine.poke8(kCurrentArea, 2);
    machine.poke8(kCurrentRoom, 3);
    const uint32_t list = kNeverReformStore + 3 * 512;
    const uint8_t entries[][3] = {{3, 4, 5}, {4, 6, 6}, {3, 10, 2}, {0xFF, 0, 0}, {3, 12, 12}};
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t b = 0; b < 3; ++b) machine.poke8(list + 3 * i + b, entries[i][b]);
    machine.poke8(kNeverReformStore, 3); // area 0's list: not looked at
    machine.poke8(kNeverReformStore + 1, 1);
    machine.poke8(kNeverReformStore + 2, 1);
    behaviour(0x21, 17);
    behaviour(0x22, 18);
    for (uint32_t c = 0; c < 16; ++c)
        for (uint32_t r = 0; r < 16; ++r) {
            block(c, r, 0x22);
            bg1_block(c, r, 0x9000);
        }
    block(10, 2, 0x21);
    ASSERT_TRUE(call_routine(kBlockRemoveNeverReformBlocks).returned);
    EXPECT_EQ(clip(4, 5), 0u);
    EXPECT_EQ(bg1(4, 5), 0u);
    EXPECT_EQ(clip(5, 5), 0x22u) << "not a 2x2 group";
    EXPECT_EQ(clip(6, 6), 0x22u) << "another room";
    for (const auto& [c, r] : {std::pair{10u, 2u}, std::pair{11u, 2u}, std::pair{10u, 3u}, std::pair{11u, 3u}}) {
        EXPECT_EQ(clip(c, r), 0u);
        EXPECT_EQ(bg1(c, r), 0u);
    }
    EXPECT_EQ(clip(12, 12), 0x22u) << "after the first free entry";
    EXPECT_EQ(clip(1, 1), 0x22u) << "another area";
}

TEST_F(NeverReformRemoveTest, FlagOrAreaAbove7RemovesNothing) {
    machine.poke8(kCurrentRoom, 3);
    machine.poke8(kNeverReformStore, 3);
    machine.poke8(kNeverReformStore + 1, 1);
    machine.poke8(kNeverReformStore + 2, 1);
    block(1, 1, 0x22);
    machine.poke8(kCurrentArea, 0);
    machine.poke8(0x03000F10, 0x80);
    ASSERT_TRUE(call_routine(kBlockRemoveNeverReformBlocks).returned);
    EXPECT_EQ(clip(1, 1), 0x22u);
    machine.poke8(0x03000F10, 0);
    machine.poke8(kCurrentArea, 8);
    ASSERT_TRUE(call_routine(kBlockRemoveNeverReformBlocks).returned);
    EXPECT_EQ(clip(1, 1), 0x22u);
}

// --- The never-reform list ---

class NonReformListTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        stub_writers();
    }
    uint32_t store(uint32_t column, uint32_t row, uint32_t type) {
        set_args({column, row, type | 0x300});
        return call_routine(kBlockStoreBrokenNonReformBlock).r(0);
    }
};

TEST_F(NonReformListTest, FreeSlotsFillFromSlot0AndResetTheSavedValue) {
    machine.poke16(kBrokenBlockBg1Values, 0x8888);
    EXPECT_EQ(store(4, 5, 0x13), 0u);
    EXPECT_EQ(non_reform(0), record(0x32, 0, 4, 5));
    EXPECT_EQ(machine.peek16(kBrokenBlockBg1Values), 0u);
    EXPECT_EQ(bg1(4, 5), 0x8503u) << "stage 2 drawn";
    EXPECT_EQ(store(6, 5, 3), 1u);
    set_non_reform(0, 0x30, 0, 0, 0);
    EXPECT_EQ(store(7, 5, 3), 0u);
}

TEST_F(NonReformListTest, FullListEvictsTheFirstRecordOfTheHighestThreshold) {
    for (uint32_t s = 0; s < 32; ++s) set_non_reform(s, 0x23, 0, static_cast<uint8_t>(s), 9);
    for (uint32_t s = 0; s < 5; ++s) set_non_reform(s, 0x22, 0, static_cast<uint8_t>(s), 9);
    set_non_reform(5, 0x25, 0, 5, 9);
    machine.poke16(kBrokenBlockBg1Values + 2 * 5, 0x7777);
    bg1_block(5, 9, 0x6666);
    EXPECT_EQ(store(12, 13, 4), 5u);
    EXPECT_EQ(non_reform(5), record(0x42, 0, 12, 13));
    EXPECT_EQ(bg1(5, 9), 0u) << "evicted block finished with value 0";
    EXPECT_EQ(machine.peek16(kBrokenBlockBg1Values + 2 * 5), 0x7777u) << "kept on eviction";
}

TEST_F(NonReformListTest, AllBombChainRecordsHalveTheThresholdPerRecord) {
    for (uint32_t s = 0; s < 32; ++s) set_non_reform(s, 0x96, 0, static_cast<uint8_t>(s), 9);
    set_non_reform(0, 0x93, 0, 0, 9);
    set_non_reform(1, 0x92, 0, 1, 9);
    machine.poke16(kBrokenBlockBg1Values + 2, 0x1234);
    EXPECT_EQ(store(12, 13, 4), 1u);
    EXPECT_EQ(bg1(1, 9), 0x1235u);
}

TEST_F(NonReformListTest, AnimationAdvancesEveryFourthPassAndFreesAfterStage7) {
    set_non_reform(3, 0x52, 0, 8, 2);
    set_non_reform(4, 0x5F, 0x80, 9, 2);
    auto pass = [this] { ASSERT_TRUE(call_routine(kBlockUpdateNonReformBlocksAnimation).returned); };
    for (uint32_t i = 1; i <= 20; ++i) {
        pass();
        if (i == 4) {
            EXPECT_EQ(non_reform(3), record(0x53, 0, 8, 2));
            EXPECT_EQ(bg1(8, 2), kFixedFrames[0]);
        }
        if (i == 19) {
            EXPECT_EQ(non_reform(3), record(0x56, 3, 8, 2));
        }
    }
    EXPECT_EQ(bg1(8, 2), 0x8000u) << "stage 7 drawn";
    EXPECT_EQ(non_reform(3), record(0x50, 0, 0, 0));
    EXPECT_EQ(non_reform(4), record(0x5F, 0x80, 9, 2));
}

} // namespace
} // namespace tovaquarn::test
