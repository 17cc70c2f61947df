// Destroying blocks for good by their destroy kind, and revealing hidden blocks.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kRecord = 0x03007000;

class DestroyTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        never = &stub(kBlockStoreSingleNeverReformBlock, true, [this] { g_cpu.R[0] = store_full; });
        list = &stub(kBlockStoreBrokenNonReformBlock, true, [this] {
            order.push_back(g_cpu.R[0] | g_cpu.R[1] << 8 | g_cpu.R[2] << 16 | clip(g_cpu.R[0], g_cpu.R[1]) << 24);
            g_cpu.R[0] = slot;
        });
        sweep_keeps(order);
    }
    void record_at(uint32_t column, uint32_t row, uint32_t type, uint32_t common = 0) {
        machine.poke16(kRecord + 0, static_cast<uint16_t>(column));
        machine.poke16(kRecord + 2, static_cast<uint16_t>(row));
        machine.poke16(kRecord + 4, static_cast<uint16_t>(type + 16));
        machine.poke16(kRecord + 6, static_cast<uint16_t>(common));
        machine.poke8(kRecord + 8, static_cast<uint8_t>(type));
    }
    uint32_t destroy() {
        set_args({kRecord});
        return call_routine(kBlockDestroyNonReformBlock).r(0);
    }

    StubRecord *never = nullptr, *list = nullptr;
    uint32_t store_full = 0, slot = 0;
    std::vector<uint32_t> order;
};

TEST_F(DestroyTest, DestroyKindsChooseStoreCallOrRefusal) {
    struct Case {
        uint8_t kind;
        uint32_t full, expected, stores, destroyed;
    };
    // Branch table: 0 call, 1 and 2 store, 3 refuse, 4 call; 5 and up refused before the table.
    const Case cases[] = {{0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}, {1, 1, 0, 1, 0}, {3, 0, 0, 0, 0},
                          {5, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        type_entry(8, 1, c.kind, 0x86, 0);
        record_at(3, 4, 8);
        block(3, 4, 0x55);
        store_full = c.full;
        const size_t stores = never->calls.size(), destroyed = list->calls.size();
        EXPECT_EQ(destroy(), c.expected) << int(c.kind);
        EXPECT_EQ(never->calls.size() - stores, c.stores) << int(c.kind);
        EXPECT_EQ(list->calls.size() - destroyed, c.destroyed) << int(c.kind);
        EXPECT_EQ(clip(3, 4), c.destroyed ? 0u : 0x55u) << int(c.kind);
    }
}

TEST_F(DestroyTest, SquareDestroysItsFourBlocksInOrder) {
    type_entry(4, 1, 2, 0x87, 0); // kind 2: store step, then the square routine
    record_at(10, 4, 4);
    for (uint32_t c = 10; c < 12; ++c)
        for (uint32_t r = 4; r < 6; ++r) block(c, r, 0x66);
    EXPECT_EQ(destroy(), 1u);
    // Each store call sees its own block already emptied, the later ones still there.
    const std::vector<uint32_t> expected = {10 | 4 << 8 | 0x87 << 16, 11 | 5 << 8 | 0x87 << 16,
                                            11 | 4 << 8 | 0x87 << 16, 10 | 5 << 8 | 0x87 << 16};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(machine.peek16(kRecord + 0), 10u);
    EXPECT_EQ(machine.peek16(kRecord + 2), 5u);
}

TEST_F(DestroyTest, BombChainBlockSavesItsBackground1ValueAndTakesType9) {
    type_entry(30, 3, 4, 0x8C, 0);
    record_at(6, 7, 30);
    block(6, 7, 0x77);
    bg1_block(6, 7, 0x8ABC);
    slot = 13;
    set_non_reform(13, 0xC2, 0, 6, 7);
    EXPECT_EQ(destroy(), 1u);
    EXPECT_EQ(clip(6, 7), 0u);
    EXPECT_EQ(machine.peek16(kBrokenBlockBg1Values + 2 * 13), 0x8ABCu);
    EXPECT_EQ(non_reform(13), record(0x92, 0, 6, 7));
}

// --- Revealing ---

class RevealTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        stub_writers();
        type_entry(6, 1, 0, 5, 0);
        cart.half(kBreakingActions + 2 * 5, 8);
    }
    uint32_t reveal(uint32_t action, uint32_t column = 7, uint32_t row = 3, uint32_t common = 0) {
        machine.poke8(kCurrentClipdataAffectingAction, static_cast<uint8_t>(action));
        machine.poke16(kRecord + 0, static_cast<uint16_t>(column));
        machine.poke16(kRecord + 2, static_cast<uint16_t>(row));
        machine.poke16(kRecord + 6, static_cast<uint16_t>(common));
        machine.poke8(kRecord + 8, 6);
        set_args({kRecord});
        return call_routine(kBlockCheckRevealOrDestroyNonBombBlock).r(0);
    }
};

TEST_F(RevealTest, BreakingActionBreaksWithoutReveal) {
    EXPECT_EQ(reveal(8), 1u);
    EXPECT_EQ(clip(7, 3), 0u);
    EXPECT_EQ(reform(31), 0u);
}

TEST_F(RevealTest, RevealShotAndOwner0PowerBombReveal) {
    machine.poke8(kCurrentPowerBomb + 0x11, 1);
    EXPECT_EQ(reveal(9), 0u);
    EXPECT_EQ(clip(7, 3), 0u) << "the double's bomb reveals nothing";
    machine.poke8(kCurrentPowerBomb + 0x11, 0);
    EXPECT_EQ(reveal(9), 0u);
    EXPECT_EQ(clip(7, 3), 0x8305u);
    EXPECT_EQ(bg1(7, 3), 0x8305u);
    EXPECT_EQ(reform(31), record(0x5F, 0, 7, 3));
    // The same block again (already showing its value): nothing.
    block(7, 3, 0);
    EXPECT_EQ(reveal(7, 7, 3, 0x8305), 0u);
    EXPECT_EQ(clip(7, 3), 0u);
}

TEST_F(RevealTest, TypesWithoutABreakingActionAreNeitherBrokenNorRevealed) {
    cart.half(kBreakingActions + 2 * 5, 0);
    EXPECT_EQ(reveal(7), 0u);
    EXPECT_EQ(clip(7, 3), 0u);
    EXPECT_EQ(reform(31), 0u);
}

TEST_F(RevealTest, RecordChoice) {
    // A stage-15 record of the block in slot 3 is reused while 20 to 31 are free.
    set_reform(3, 0x2F, 0x44, 7, 3);
    EXPECT_EQ(reveal(7), 0u);
    EXPECT_EQ(reform(3), record(0x5F, 0, 7, 3));
    EXPECT_EQ(reform(31), 0u);
    // A breaking record of the block: no reveal.
    set_reform(3, 0x22, 0, 7, 3);
    block(7, 3, 0);
    EXPECT_EQ(reveal(7), 0u);
    EXPECT_EQ(clip(7, 3), 0u);
    // No free record: no reveal.
    for (uint32_t s = 0; s < 32; ++s) set_reform(s, 0x24, 0, 1, 1);
    EXPECT_EQ(reveal(7), 0u);
    EXPECT_EQ(clip(7, 3), 0u);
}

TEST_F(RevealTest, ColumnsFrom256NeverMatchARecord) {
    set_reform(31, 0x52, 0, 0x04, 3); // breaking at column 4: would refuse the reveal if it matched
    EXPECT_EQ(reveal(7, 0x104, 3), 0u);
    EXPECT_EQ(reform(30), record(0x5F, 0, 0x04, 3)) << "a new record at the column's low byte";
    EXPECT_EQ(reform(31), record(0x52, 0, 0x04, 3));
}

} // namespace
} // namespace tovaquarn::test
