// The block actions: the record built for the block, each action's case, and the block rules
// over the block-type table, with the routines the rules hand the block to stubbed.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class BlockActionTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        rules = &stub(kBlockCheckClipdataAction, true, [this] {
            const uint32_t r = g_cpu.R[0];
            seen_behaviour = machine.peek16(r + 4);
            seen_common = machine.peek16(r + 6);
            seen_column = machine.peek16(r + 0);
            seen_row = machine.peek16(r + 2);
            g_cpu.R[0] = rules_result;
        });
        sweep_keeps(seen_behaviour);
        sweep_keeps(seen_common);
        sweep_keeps(seen_column);
        sweep_keeps(seen_row);
        make_solid = &stub(kBlockUpdateMakeSolidBlock, true, [this] { g_cpu.R[0] = list_result; });
        hatch = &stub(kTerBgClipCheckProjectileHitHatch, true, [this] { g_cpu.R[0] = hatch_result; });
        sound = &stub(kTerSoundPlayNotAlreadyPlaying);
        stub_writers();
    }

    uint32_t apply(uint32_t action, uint32_t row, uint32_t column, uint32_t value) {
        machine.poke8(kCurrentClipdataAffectingAction, static_cast<uint8_t>(action));
        set_args({row | 0xABCD0000, column | 0x12340000, value | 0x55550000});
        return call_routine(kBlockApplyClipdataAction).r(0);
    }

    StubRecord *rules = nullptr, *make_solid = nullptr, *hatch = nullptr, *sound = nullptr;
    uint32_t rules_result = 0, list_result = 0, hatch_result = 0;
    uint32_t seen_behaviour = 0, seen_common = 0, seen_column = 0, seen_row = 0;
};

TEST_F(BlockActionTest, RecordTakesBehaviourFromTheRoomOrTheCommonTable) {
    behaviour(5, 0x8031);
    cart.half(kCommonBehaviours + 2 * (0x8123 & kCommonMask), 0x8042);
    EXPECT_EQ(apply(4, 7, 9, 5), 0u);
    EXPECT_EQ(seen_behaviour, 0x8031u);
    EXPECT_EQ(seen_common, 0u);
    EXPECT_EQ(seen_column, 9u);
    EXPECT_EQ(seen_row, 7u);
    rules_result = 0x80;
    EXPECT_EQ(apply(4, 7, 9, 0x8123), 1u);
    EXPECT_EQ(seen_behaviour, 0x8042u);
    EXPECT_EQ(seen_common, 0x8123u);
}

TEST_F(BlockActionTest, ActionsWithoutACaseCallNothing) {
    for (uint32_t action : {0u, 14u, 255u, 5u}) {
        rules_result = 1;
        EXPECT_EQ(apply(action, 1, 1, 3), 0u) << action;
    }
    EXPECT_TRUE(rules->calls.empty());
    EXPECT_TRUE(make_solid->calls.empty());
}

TEST_F(BlockActionTest, RemoveSolidClearsBackground1OnlyForUnlistedBlocks) {
    block(4, 6, 0x8052);
    bg1_block(4, 6, 0x9999);
    list_result = 1; // listed
    EXPECT_EQ(apply(1, 6, 4, 0x8052), 0u);
    ASSERT_EQ(make_solid->calls.size(), 1u);
    EXPECT_EQ(make_solid->calls[0].r[0], 0u);
    EXPECT_EQ(make_solid->calls[0].r[1], 4u);
    EXPECT_EQ(make_solid->calls[0].r[2], 6u);
    EXPECT_EQ(clip(4, 6), 0u);
    EXPECT_EQ(bg1(4, 6), 0x9999u);
    list_result = 0;
    block(4, 6, 0x8052);
    EXPECT_EQ(apply(1, 6, 4, 0x8052), 0u);
    EXPECT_EQ(clip(4, 6), 0u);
    EXPECT_EQ(bg1(4, 6), 0u);
}

TEST_F(BlockActionTest, MakeSolidWritesEachActionsValueOnlyWhenListed) {
    struct Case {
        uint32_t action, list, expected_clip;
    };
    for (const Case& c : {Case{2, 1, kMakeSolidValue}, Case{3, 1, kGrowthSolidValue}, Case{2, 0, 0}, Case{3, 0, 0}}) {
        block(3, 2, 0);
        list_result = c.list;
        EXPECT_EQ(apply(c.action, 2, 3, 0), c.list) << c.action;
        EXPECT_EQ(clip(3, 2), c.expected_clip) << c.action;
        EXPECT_EQ(make_solid->calls.back().r[0], 1u);
    }
}

TEST_F(BlockActionTest, BeamShotOpensAHatchOrFallsThroughToTheRules) {
    hatch_result = 1;
    EXPECT_EQ(apply(6, 8, 11, 2), 1u);
    EXPECT_EQ(hatch->calls.back().r[0], 11u);
    EXPECT_EQ(hatch->calls.back().r[1], 8u);
    EXPECT_TRUE(rules->calls.empty());
    hatch_result = 0;
    rules_result = 1;
    EXPECT_EQ(apply(6, 8, 11, 2), 1u);
    EXPECT_EQ(rules->calls.size(), 1u);
}

TEST_F(BlockActionTest, ContactAndChainActionsPlayTheirSoundOnlyWhenTheBlockReacted) {
    struct Case {
        uint32_t action, sound;
    };
    for (const Case& c : {Case{10, kSpeedBoosterSound}, Case{12, 0x12A}, Case{13, 0x128}}) {
        rules_result = 0;
        const size_t before = sound->calls.size();
        EXPECT_EQ(apply(c.action, 1, 2, 3), 0u);
        EXPECT_EQ(sound->calls.size(), before);
        rules_result = 7;
        EXPECT_EQ(apply(c.action, 1, 2, 3), 1u);
        ASSERT_EQ(sound->calls.size(), before + 1);
        EXPECT_EQ(sound->calls.back().r[0], c.sound);
    }
}

// --- The block rules, with the outcome routines stubbed ---

class BlockRulesTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        destroy = &stub(kBlockDestroyNonReformBlock, true, [this] {
            destroyed_at = machine.peek16(g_cpu.R[0]) | machine.peek16(g_cpu.R[0] + 2) << 16;
            g_cpu.R[0] = 0x40;
        });
        sweep_keeps(destroyed_at);
        reform_store = &stub(kBlockStoreBrokenReformBlock, true, [] { g_cpu.R[0] = 1; });
        chain = &stub(kBlockStartBombChain, true, [this] { g_cpu.R[0] = chain_result; });
        reveal = &stub(kBlockCheckRevealOrDestroyNonBombBlock, true, [this] { g_cpu.R[0] = reveal_result; });
        tank = &stub(kTerBgClipRevealHiddenTank, true, [] { g_cpu.R[0] = 1; });
    }

    // Runs the rules on a record at (column, row) with `behaviour`; the record stays at kRecord.
    uint32_t rules(uint32_t action, uint32_t behaviour, uint32_t column = 10, uint32_t row = 6) {
        machine.poke8(kCurrentClipdataAffectingAction, static_cast<uint8_t>(action));
        machine.poke16(kRecord + 0, static_cast<uint16_t>(column));
        machine.poke16(kRecord + 2, static_cast<uint16_t>(row));
        machine.poke16(kRecord + 4, static_cast<uint16_t>(behaviour));
        machine.poke16(kRecord + 6, 0);
        machine.poke8(kRecord + 8, 0xEE);
        set_args({kRecord});
        return call_routine(kBlockCheckClipdataAction).r(0);
    }

    static constexpr uint32_t kRecord = 0x03007000;
    StubRecord *destroy = nullptr, *reform_store = nullptr, *chain = nullptr, *reveal = nullptr, *tank = nullptr;
    uint32_t chain_result = 1, reveal_result = 0, destroyed_at = 0;
};

TEST_F(BlockRulesTest, BehavioursOutsideTheDestructibleRangeAreLeftAlone) {
    type_entry(0, 1, 0, 0, 0);
    type_entry(36, 1, 0, 0, 0);
    EXPECT_EQ(rules(4, 15), 0u);
    EXPECT_EQ(machine.peek8(kRecord + 8), 0xEEu) << "block type not written";
    EXPECT_EQ(rules(4, 53), 0u);
    EXPECT_EQ(machine.peek8(kRecord + 8), 0xEEu);
    EXPECT_EQ(rules(4, 16), 1u);
    EXPECT_EQ(machine.peek8(kRecord + 8), 0u);
    EXPECT_EQ(rules(4, 52), 1u);
    EXPECT_EQ(machine.peek8(kRecord + 8), 36u);
}

TEST_F(BlockRulesTest, OutcomesHandTheBlockOn) {
    type_entry(8, 1, 0, 0, 0);
    type_entry(9, 2, 0, 0x85, 0);
    type_entry(10, 0x81, 0, 0, 0);
    EXPECT_EQ(rules(4, 24), 1u);
    EXPECT_EQ(destroy->calls.size(), 1u);
    EXPECT_EQ(rules(4, 25), 1u);
    ASSERT_EQ(reform_store->calls.size(), 1u);
    EXPECT_EQ(reform_store->calls[0].r[0], 0x85u);
    EXPECT_EQ(reform_store->calls[0].r[1], 10u);
    EXPECT_EQ(reform_store->calls[0].r[2], 6u);
    EXPECT_EQ(reform_store->calls[0].r[3], 0u);
    EXPECT_EQ(rules(4, 26), 0u);
}

TEST_F(BlockRulesTest, LimitedSpeedBoosterBecomesSpeedBoosterOnlyWhereTheTypeAllowsIt) {
    type_entry(8, 1, 0, 0, 0xF0); // chain bits only
    EXPECT_EQ(rules(11, 24), 0u);
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 11u);
    type_entry(8, 1, 0, 0, 0x01);
    EXPECT_EQ(rules(11, 24), 1u);
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 10u);
}

TEST_F(BlockRulesTest, SquareQuartersMoveTheRecordToTheTopLeftBlock) {
    struct Case {
        uint32_t type, column, row;
    };
    for (const Case& c : {Case{2, 9, 6}, Case{3, 10, 5}, Case{4, 9, 5}}) {
        type_entry(c.type, 1, 2, 0, 0);
        EXPECT_EQ(rules(4, 16 + c.type), 1u) << c.type;
        EXPECT_EQ(destroyed_at, c.column | c.row << 16) << c.type;
    }
}

TEST_F(BlockRulesTest, FlaggedTypeBreaksOnlyUnderActionsCarryingItsBits) {
    type_entry(7, 1, 0, 0, 0);
    action_flags(0, 4, 0xA5); // no bit of 0x5A
    EXPECT_EQ(rules(4, 23), 0u);
    action_flags(0, 4, 0x02);
    EXPECT_EQ(rules(4, 23), 1u);
}

TEST_F(BlockRulesTest, HiddenTypesGoThroughTheRevealTest) {
    type_entry(6, 1, 0, 0, 0);
    type_entry(19, 1, 0, 0, 0);
    reveal_result = 0;
    EXPECT_EQ(rules(7, 22), 0u);
    EXPECT_TRUE(destroy->calls.empty());
    reveal_result = 1;
    EXPECT_EQ(rules(7, 22), 1u);
    EXPECT_EQ(destroy->calls.size(), 1u);
    EXPECT_EQ(rules(7, 35), 0u) << "type 19 is never broken here";
    EXPECT_EQ(reveal->calls.size(), 3u);
    EXPECT_EQ(destroy->calls.size(), 1u);
}

TEST_F(BlockRulesTest, BombChainStartsOnlyWhenItsTypeIsIdleAndARecordIsFree) {
    const uint32_t k = 5, type = 29 + k;
    type_entry(type, 3, 4, 9, 0x10);
    action_flags(1, 13, 0x80);
    machine.poke8(kActiveBombChainTypes, 1u << k);
    EXPECT_EQ(rules(13, 16 + type), 0u);
    EXPECT_TRUE(chain->calls.empty());
    machine.poke8(kActiveBombChainTypes, 0xFF & ~(1u << k));
    chain_result = 0;
    EXPECT_EQ(rules(13, 16 + type), 0u);
    EXPECT_TRUE(destroy->calls.empty());
    chain_result = 1;
    EXPECT_EQ(rules(13, 16 + type), 1u);
    EXPECT_EQ(chain->calls.back().r[0], k);
    EXPECT_EQ(chain->calls.back().r[1], 10u);
    EXPECT_EQ(destroy->calls.size(), 1u);
    // Action 13 on a type whose contact flags do not let it act.
    type_entry(type, 3, 4, 9, 0x0F);
    EXPECT_EQ(rules(13, 16 + type), 0u);
}

TEST_F(BlockRulesTest, HiddenTankNeedsAnActionFlaggedForIt) {
    type_entry(24, 4, 0, 0, 0);
    action_flags(2, 9, 0xF0);
    EXPECT_EQ(rules(9, 40), 0u);
    EXPECT_TRUE(tank->calls.empty());
    action_flags(2, 9, 0x01);
    EXPECT_EQ(rules(9, 40), 1u);
    EXPECT_EQ(tank->calls.size(), 1u);
}

} // namespace
} // namespace tovaquarn::test
