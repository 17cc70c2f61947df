// Bomb chains: claiming a record, the per-frame step of one chain in both directions with its
// margins, and the chain action where a direction ended.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

// Chain type c destroys blocks of behaviour 45 + c (the fixture's chain-type table).
constexpr uint16_t kChainValue0 = 0x31, kChainValue5 = 0x36, kOther = 0x40;

class BombChainTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        behaviour(kChainValue0, 45);
        behaviour(kChainValue5, 50);
        behaviour(kOther, 20);
        destroy = &stub(kBlockDestroyNonReformBlock, true, [this] {
            const uint32_t r = g_cpu.R[0];
            destroyed.push_back(machine.peek16(r) | machine.peek16(r + 2) << 8 | machine.peek8(r + 8) << 16);
            block(machine.peek16(r), machine.peek16(r + 2), 0);
        });
        sub = &stub(kBlockCheckStartNewSubBombChain);
        sound = &stub(kTerSoundPlayNotAlreadyPlaying);
        sweep_keeps(destroyed);
    }
    uint32_t start(uint32_t type, uint32_t column, uint32_t row) {
        set_args({type, column, row});
        return call_routine(kBlockStartBombChain).r(0);
    }
    void step(uint8_t frame) {
        machine.poke8(kFrameCounter8Bit, frame);
        ASSERT_TRUE(call_routine(kBlockUpdateBombChains).returned);
    }
    uint32_t chain(uint32_t slot) { return machine.peek32(kBombChains + 4 * slot); }

    StubRecord *destroy = nullptr, *sub = nullptr, *sound = nullptr;
    std::vector<uint32_t> destroyed;
};

TEST_F(BombChainTest, StartTakesTheHighestFreeRecordAndMarksTheType) {
    machine.poke32(kBombChains + 4 * 3, 0x38000000); // bits 3-5 kept
    EXPECT_EQ(start(5, 0x10A, 0x20B), 1u);
    EXPECT_EQ(chain(3), 0x01u | 0x0Au << 8 | 0x0Bu << 16 | (0x38u | 0xC0u | 5u) << 24);
    EXPECT_EQ(machine.peek8(kActiveBombChainTypes), 1u << 5);
    EXPECT_EQ(start(1, 1, 1), 1u);
    EXPECT_EQ(start(2, 1, 1), 1u);
    EXPECT_EQ(start(3, 1, 1), 1u);
    EXPECT_EQ(chain(0) & 0xFF, 1u);
    const uint8_t active = machine.peek8(kActiveBombChainTypes);
    EXPECT_EQ(start(4, 1, 1), 0u);
    EXPECT_EQ(machine.peek8(kActiveBombChainTypes), active);
}

TEST_F(BombChainTest, OnlyTheFramesSlotSteps) {
    machine.poke32(kBombChains + 4 * 2, 0x01u | 10 << 8 | 10 << 16 | 0xC0u << 24);
    step(0x81);
    step(0x83);
    EXPECT_EQ(chain(2) & 0xFF, 1u);
    step(0x86);
    EXPECT_EQ(chain(2) & 0xFF, 0u) << "both directions met empty blocks";
}

TEST_F(BombChainTest, VerticalChainDestroysBothSidesAndEndsAtTheMargin) {
    machine.poke8(kActiveBombChainTypes, 0x81);
    machine.poke32(kBombChains, 0x01u | 6 << 8 | 2 << 16 | 0xC0u << 24); // type 0 at row 2
    for (uint32_t r = 0; r < 8; ++r) block(6, r, kChainValue0);
    step(4);
    // Upward: row 1 lies in the margin, no action; downward: row 3 destroyed.
    EXPECT_EQ(destroyed, std::vector<uint32_t>({6 | 3 << 8 | 29 << 16}));
    EXPECT_TRUE(sub->calls.empty());
    EXPECT_EQ(chain(0), 0x02u | 6 << 8 | 2 << 16 | 0x80u << 24);
    EXPECT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].r[0], 0x128u);
    block(6, 5, kOther);
    step(8);
    step(12);
    EXPECT_EQ(destroyed.size(), 2u);
    ASSERT_EQ(sub->calls.size(), 1u);
    EXPECT_EQ(sub->calls[0].r[0], 1u);
    EXPECT_EQ(sub->calls[0].r[1], 6u);
    EXPECT_EQ(sub->calls[0].r[2], 5u);
    EXPECT_EQ(chain(0) & 0xFF, 0u);
    EXPECT_EQ(machine.peek8(kActiveBombChainTypes), 0x80u);
    EXPECT_EQ(sound->calls.size(), 2u);
}

TEST_F(BombChainTest, HorizontalChainDestroysBothSidesWithOneSound) {
    machine.poke32(kBombChains + 4, 0x01u | 10 << 8 | 4 << 16 | 0xC5u << 24);
    for (uint32_t c = 8; c < 13; ++c) block(c, 4, kChainValue5);
    step(1);
    EXPECT_EQ(destroyed, std::vector<uint32_t>({9 | 4 << 8 | 34 << 16, 11 | 4 << 8 | 34 << 16}));
    EXPECT_EQ(sound->calls.size(), 1u);
    // At column W - 3 the rightward direction ends in the margin next step.
    machine.poke32(kBombChains + 4, 0x01u | 29 << 8 | 4 << 16 | 0x85u << 24);
    step(1);
    EXPECT_EQ(chain(1) & 0xFF, 0u);
    EXPECT_TRUE(sub->calls.empty());
}

// --- The chain action where a direction ended ---

class SubChainTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        apply = &stub(kBlockApplyClipdataAction, true, [this] {
            actions.push_back(machine.peek8(kCurrentClipdataAffectingAction));
        });
        sweep_keeps(actions);
    }
    StubRecord* apply = nullptr;
    std::vector<uint32_t> actions;
};

TEST_F(SubChainTest, AppliesTheChainActionToTheBlockAndItsNonEmptyNeighbours) {
    block(5, 5, 0);      // the block where the direction ended: empty
    block(5, 4, 0x8123); // left neighbour of a left direction (0, -1)
    block(5, 6, 0x22);
    machine.poke8(kCurrentClipdataAffectingAction, 0x44);
    set_args({2, 5, 5});
    ASSERT_TRUE(call_routine(kBlockCheckStartNewSubBombChain).returned);
    ASSERT_EQ(apply->calls.size(), 2u);
    EXPECT_EQ(apply->calls[0].r[0], 4u);
    EXPECT_EQ(apply->calls[0].r[1], 5u);
    EXPECT_EQ(apply->calls[0].r[2], 0x8123u);
    EXPECT_EQ(apply->calls[1].r[0], 6u);
    EXPECT_EQ(actions, std::vector<uint32_t>({13, 13}));
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
}

TEST_F(SubChainTest, NeighboursOutsideTheMapAreSkipped) {
    block(0, 0, 0x22);
    set_args({0, 0, 0}); // up: neighbours (-1, 0) and (+1, 0)
    ASSERT_TRUE(call_routine(kBlockCheckStartNewSubBombChain).returned);
    ASSERT_EQ(apply->calls.size(), 1u);
    EXPECT_EQ(apply->calls[0].r[1], 0u);
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
}

} // namespace
} // namespace tovaquarn::test
