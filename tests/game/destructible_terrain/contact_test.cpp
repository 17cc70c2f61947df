// The player's speed-booster and vortex-attack contact, the make-solid list, and the hatch of the
// eye-door guardian.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

class ContactTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        apply = &stub(kBlockApplyClipdataAction, true, [this] {
            const uint32_t action = machine.peek8(kCurrentClipdataAffectingAction);
            actions.push_back(action);
            g_cpu.R[0] = action == breaks ? 0x10001 : 0;
        });
        sweep_keeps(actions);
    }
    uint32_t contact(uint32_t x, uint32_t y, uint32_t kind) {
        set_args({x | 0x770000, y | 0x880000, kind | 0x990000});
        return call_routine(kBlockApplySpeedBoosterVortexAttackDamage).r(0);
    }
    StubRecord* apply = nullptr;
    std::vector<uint32_t> actions;
    uint32_t breaks = 0;
};

TEST_F(ContactTest, KindsChooseTheirActions) {
    block(4, 3, 0x8042);
    struct Case {
        uint32_t kind, breaks, result;
        std::vector<uint32_t> actions;
    };
    const Case cases[] = {{1, 10, 1, {10}}, {2, 12, 1, {12}}, {3, 12, 1, {12}}, {3, 10, 0, {12, 10}},
                          {4, 11, 1, {11}}, {2, 0, 0, {12}}};
    for (const Case& c : cases) {
        actions.clear();
        breaks = c.breaks;
        EXPECT_EQ(contact(4 * 64 + 63, 3 * 64, c.kind), c.result) << c.kind;
        EXPECT_EQ(actions, c.actions) << c.kind;
        EXPECT_EQ(apply->calls.back().r[0], 3u);
        EXPECT_EQ(apply->calls.back().r[1], 4u);
        EXPECT_EQ(apply->calls.back().r[2], 0x8042u);
        EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    }
}

TEST_F(ContactTest, OutsideTheMapOrUnknownKindsLeaveTheActionByte) {
    for (const auto& [x, kind] : {std::pair{32u * 64, 1u}, std::pair{64u, 0u}, std::pair{64u, 5u}}) {
        machine.poke8(kCurrentClipdataAffectingAction, 0x5A);
        EXPECT_EQ(contact(x, 64, kind), 0u);
        EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0x5Au);
    }
    machine.poke8(kCurrentClipdataAffectingAction, 0x5A);
    EXPECT_EQ(contact(64, 64, 1), 0u) << "an empty block";
    EXPECT_EQ(machine.peek8(kCurrentClipdataAffectingAction), 0u);
    EXPECT_TRUE(apply->calls.empty());
}

class MakeSolidTest : public TerrainTest {
  protected:
    uint32_t update(uint32_t flag, uint32_t column, uint32_t row) {
        set_args({flag | 0x100, column, row});
        return call_routine(kBlockUpdateMakeSolidBlock).r(0);
    }
    uint16_t slot(uint32_t s) { return machine.peek16(kMakeSolidBlocks + 2 * s); }
};

TEST_F(MakeSolidTest, OddSlotsFillFromTheTopAndReleaseFreesThem) {
    EXPECT_EQ(update(1, 0x12, 0x34), 1u);
    EXPECT_EQ(slot(63), 0x1234u);
    EXPECT_EQ(update(0x80, 0x12, 0x35), 1u);
    EXPECT_EQ(slot(61), 0x1235u);
    EXPECT_EQ(slot(62), 0u);
    EXPECT_EQ(update(1, 0x12, 0x34), 0u) << "already listed";
    EXPECT_EQ(update(0, 0x12, 0x34), 1u);
    EXPECT_EQ(slot(63), 0u);
    EXPECT_EQ(update(0, 0x12, 0x34), 0u);
    block(0x12, 0x14, 5);
    EXPECT_EQ(update(1, 0x12, 0x14), 0u) << "not air";
    EXPECT_EQ(slot(63), 0u);
}

TEST_F(MakeSolidTest, FreeSlotAboveAListedEntryStopsTheSearch) {
    machine.poke16(kMakeSolidBlocks + 2 * 61, 0x0203);
    EXPECT_EQ(update(1, 2, 3), 1u);
    EXPECT_EQ(slot(63), 0x0203u);
}

TEST_F(MakeSolidTest, The33rdBlockTakesSlot0AndItsReleaseFindsNothing) {
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(update(1, 1, i), 1u);
    machine.poke16(kMakeSolidBlocks, 0x9999);
    EXPECT_EQ(update(1, 2, 0), 1u);
    EXPECT_EQ(slot(0), 0x0200u);
    EXPECT_EQ(update(0, 2, 0), 0u);
    EXPECT_EQ(slot(0), 0x0200u);
}

class GuardianHatchTest : public TerrainTest {
  protected:
    void hatch(uint32_t s, uint8_t byte0, uint8_t state, uint8_t column, uint8_t row) {
        machine.poke32(kHatchData + 4 * s, record(byte0, state, column, row));
    }
    uint32_t update(uint32_t column, uint32_t row, uint32_t flag) {
        set_args({column * 64 + 33, row * 64 + 5, flag});
        return call_routine(kDivedoHatchUpdate).r(0);
    }
};

TEST_F(GuardianHatchTest, ClearsAndSetsTheExistsBitOfTheFirstClosedHatchThere) {
    hatch(0, 0xA7, 2, 9, 4); // open: passed
    hatch(1, 0xA7, 0, 8, 4); // another column
    hatch(2, 0xA7, 0, 9, 4);
    hatch(4, 0x21, 0, 9, 4);
    for (uint32_t s : {3u, 5u}) hatch(s, 0, 0, 0, 0);
    EXPECT_EQ(update(9, 3, 0), 0u) << "one row above";
    EXPECT_EQ(update(9, 8, 0), 0u) << "four rows below";
    EXPECT_EQ(update(9, 7, 0), 3u);
    EXPECT_EQ(machine.peek8(kHatchData + 8), 0xA6u);
    EXPECT_EQ(update(9, 4, 0), 0u) << "already cleared; slot 4 not considered";
    EXPECT_EQ(machine.peek8(kHatchData + 16), 0x21u);
    EXPECT_EQ(update(9, 4, 0x80), 3u);
    EXPECT_EQ(machine.peek8(kHatchData + 8), 0xA7u);
    EXPECT_EQ(machine.peek8(kHatchData + 0), 0xA7u);
}

} // namespace
} // namespace tovaquarn::test
