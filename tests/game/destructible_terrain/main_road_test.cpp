// The main road of the destructible terrain, each step with the subsystem's routines together and
// only other subsystems stubbed (the block writers, the hatch and tank routines, the sounds).
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class TerrainMainRoadTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        stub_writers();
        hatch = &stub(kTerBgClipCheckProjectileHitHatch, true, [this] { g_cpu.R[0] = hatch_opens; });
        tank = &stub(kTerBgClipRevealHiddenTank, true, [this] {
            block(machine.peek16(g_cpu.R[0]), machine.peek16(g_cpu.R[0] + 2), 0x8777);
            g_cpu.R[0] = 1;
        });
        sound = &stub(kTerSoundPlayNotAlreadyPlaying);
        // Block types of the room: value v has behaviour b.
        behaviour(0x10, 16 + 8);  // type 8: destroyed for good, kind 1 (store step), single
        behaviour(0x11, 16 + 9);  // type 9: breaks and reforms, broken type 2
        behaviour(0x12, 16 + 24); // type 24: hidden tank
        behaviour(0x13, 16 + 4);  // type 4: bottom-right quarter of a square
        behaviour(0x14, 16 + 6);  // type 6: hidden block, broken type 5
        behaviour(0x15, 16 + 1);  // type 1: top-left of a square (behaviour 17)
        behaviour(0x16, 45);      // type 29: chain type 0
        behaviour(0x17, 46);      // type 30: chain type 1
        type_entry(8, 1, 1, 6, 0);
        type_entry(9, 2, 0, 2, 0);
        type_entry(24, 4, 0, 0, 0);
        type_entry(4, 1, 2, 7, 0);
        type_entry(1, 1, 2, 7, 0);
        type_entry(6, 1, 0, 5, 0);
        type_entry(29, 3, 4, 9, 0x10);
        type_entry(30, 3, 4, 9, 0x10);
        cart.half(kBreakingActions + 2 * 5, 8);
        for (uint32_t a = 0; a < 14; ++a) {
            action_flags(1, a, 0x08); // every action may set off a chain
            action_flags(2, a, 0x01); // and reveal a tank
        }
        machine.poke8(kCurrentArea, 2);
        machine.poke8(kCurrentRoom, 6);
    }
    uint32_t act(uint32_t action, uint32_t column, uint32_t row) {
        machine.poke8(kCurrentClipdataAffectingAction, static_cast<uint8_t>(action));
        set_args({row, column, clip(column, row)});
        const uint32_t result = call_routine(kBlockApplyClipdataAction).r(0);
        machine.poke8(kCurrentClipdataAffectingAction, 0);
        return result;
    }
    void frame(uint32_t entry) { ASSERT_TRUE(call_routine(entry).returned); }

    StubRecord *hatch = nullptr, *tank = nullptr, *sound = nullptr;
    uint32_t hatch_opens = 0;
};

TEST_F(TerrainMainRoadTest, BlockActionsResolveAgainstTheBlocksBehaviourAndType) {
    // A beam shot at an opening hatch stops there; elsewhere the block rules run.
    block(3, 3, 0x10);
    hatch_opens = 1;
    EXPECT_EQ(act(6, 3, 3), 1u);
    EXPECT_EQ(clip(3, 3), 0x10u);
    hatch_opens = 0;
    EXPECT_EQ(act(6, 3, 3), 1u);
    EXPECT_EQ(clip(3, 3), 0u) << "destroyed for good";
    // A sprite makes an air block solid and releases it again.
    bg1_block(5, 5, 0x4444);
    EXPECT_EQ(act(2, 5, 5), 1u);
    EXPECT_EQ(clip(5, 5), kMakeSolidValue);
    EXPECT_EQ(machine.peek16(kMakeSolidBlocks + 2 * 63), 0x0505u);
    EXPECT_EQ(act(1, 5, 5), 0u);
    EXPECT_EQ(clip(5, 5), 0u);
    EXPECT_EQ(bg1(5, 5), 0x4444u) << "a listed block keeps its picture";
    // A hidden tank turns visible; a speed booster hit on a plain solid block does nothing.
    block(8, 2, 0x12);
    EXPECT_EQ(act(9, 8, 2), 1u);
    EXPECT_EQ(clip(8, 2), 0x8777u);
    block(9, 2, 0x01);
    EXPECT_EQ(act(10, 9, 2), 0u);
    EXPECT_TRUE(sound->calls.empty());
}

TEST_F(TerrainMainRoadTest, ReformingBlockBreaksWaitsAndReforms) {
    block(6, 8, 0x11);
    bg1_block(6, 8, 0x11);
    EXPECT_EQ(act(4, 6, 8), 1u);
    EXPECT_EQ(clip(6, 8), 0u);
    EXPECT_EQ(bg1(6, 8), 0x8502u) << "first breaking frame";
    machine.poke16(kRavikData + 22, 1 * 64);
    machine.poke16(kRavikData + 24, 1 * 64);
    // Stages 2 to 13 of 4 frames each, then the block is solid again.
    for (uint32_t i = 0; i < 12 * 4; ++i) frame(kBlockUpdateBrokenBlocks);
    EXPECT_EQ(clip(6, 8), 0x8402u);
    EXPECT_EQ(reform(31) & 0xFF, 0x2Fu);
    // At room load the redraw puts a breaking block's stage back into background 1.
    set_reform(5, 0x24, 0, 2, 2);
    frame(kBlockRedrawBrokenBlocks);
    EXPECT_EQ(bg1(2, 2), kFixedFrames[1]);
}

TEST_F(TerrainMainRoadTest, NeverReformBlockStaysDestroyedAcrossRoomLoads) {
    block(4, 7, 0x10);
    bg1_block(4, 7, 0x10);
    EXPECT_EQ(act(4, 4, 7), 1u);
    EXPECT_EQ(machine.peek8(kNeverReformStore + 3 * 512), 6u);
    EXPECT_EQ(machine.peek8(kNeverReformStore + 3 * 512 + 1), 4u);
    EXPECT_EQ(machine.peek8(kNeverReformStore + 3 * 512 + 2), 7u);
    EXPECT_EQ(non_reform(0), record(0x62, 0, 4, 7));
    for (uint32_t i = 0; i < 20; ++i) frame(kBlockUpdateNonReformBlocksAnimation);
    EXPECT_EQ(bg1(4, 7), 0x8000u);
    EXPECT_EQ(non_reform(0), record(0x60, 0, 0, 0));
    // The room is loaded again: fresh maps, then the removal.
    block(4, 7, 0x10);
    bg1_block(4, 7, 0x10);
    frame(kBlockRemoveNeverReformBlocks);
    EXPECT_EQ(clip(4, 7), 0u);
    EXPECT_EQ(bg1(4, 7), 0u);
}

TEST_F(TerrainMainRoadTest, SquareBlocksAreDestroyedWholeAndHiddenBlocksRevealed) {
    block(10, 4, 0x15);
    block(11, 4, 0x15);
    block(10, 5, 0x15);
    block(11, 5, 0x13);
    EXPECT_EQ(act(4, 11, 5), 1u) << "hit at the bottom-right quarter";
    for (const auto& [c, r] : {std::pair{10u, 4u}, std::pair{11u, 4u}, std::pair{10u, 5u}, std::pair{11u, 5u}})
        EXPECT_EQ(clip(c, r), 0u);
    for (uint32_t s = 0; s < 4; ++s) EXPECT_EQ(non_reform(s) & 0xFF, 0x72u) << s;
    // The reveal shot reveals a hidden block; its breaking action then breaks it.
    block(2, 9, 0x14);
    EXPECT_EQ(act(7, 2, 9), 0u);
    EXPECT_EQ(clip(2, 9), 0x8305u);
    EXPECT_EQ(reform(31), record(0x5F, 0, 2, 9));
    block(2, 9, 0x14);
    EXPECT_EQ(act(8, 2, 9), 1u);
    EXPECT_EQ(clip(2, 9), 0u);
}

TEST_F(TerrainMainRoadTest, BombChainEatsItsRunAndSetsOffTheNextType) {
    for (uint32_t r = 4; r <= 9; ++r) block(12, r, 0x16); // chain type 0, vertical
    block(12, 10, 0x17);                                 // chain type 1 below the run
    block(12, 11, 0x17);
    EXPECT_EQ(act(9, 12, 6), 1u);
    EXPECT_EQ(clip(12, 6), 0u);
    EXPECT_EQ(machine.peek8(kActiveBombChainTypes), 1u);
    EXPECT_EQ(machine.peek32(kBombChains + 12) & 0xFF, 1u);
    // Slot 3 steps in frames 3, 7, 11 ...
    for (uint32_t f = 0; f < 40; ++f) {
        machine.poke8(kFrameCounter8Bit, static_cast<uint8_t>(f));
        frame(kBlockUpdateBombChains);
    }
    for (uint32_t r = 4; r <= 11; ++r) EXPECT_EQ(clip(12, r), 0u) << r;
    EXPECT_EQ(machine.peek8(kActiveBombChainTypes), 0u) << "both chains ran out";
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    EXPECT_FALSE(sound->calls.empty());
    EXPECT_EQ(sound->calls.back().r[0], 0x128u);
}

} // namespace
} // namespace tovaquarn::test
