// The graphics, low-health-sound and arm-cannon-offset callers of the per-mode routine tables.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

class ModeTablesTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        stub(kPhyRavikUpdateEnvironmentEffect, true, [this] { calls.push_back("effects"); });
    }
};

TEST_F(ModeTablesTest, FacingFlagFromBit0x10) {
    struct Case {
        uint16_t direction;
        uint32_t flag;
    };
    for (const Case c : {Case{0x20, 1}, Case{0x10, 0}, Case{0x30, 0}, Case{0x8020, 1}, Case{0x8010, 0}}) {
        SCOPED_TRACE(c.direction);
        machine.poke16(kRavikData + kRavikDirection, c.direction);
        StubRecord& gfx = stub(mode_routine(kGraphicsTable, 0));
        StubRecord& arm = stub(mode_routine(kArmCannonTable, 0));
        stub(kPhyRavikUpdateEnvironmentEffect);
        set_args({0xFFFF, 0xFFFF});
        ASSERT_TRUE(call_routine(kRavikCallUpdateGraphics).returned);
        ASSERT_TRUE(call_routine(kRavikCheckUpdateArmCannonOffset).returned);
        ASSERT_EQ(gfx.calls.size(), 1u);
        ASSERT_EQ(arm.calls.size(), 1u);
        EXPECT_EQ(gfx.calls[0].r[0], c.flag);
        EXPECT_EQ(arm.calls[0].r[0], c.flag);
    }
}

TEST_F(ModeTablesTest, EffectsRunBeforeTheModesGraphicsRoutine) {
    machine.poke8(kRavikData + kRavikControlMode, 1);
    ASSERT_TRUE(call_routine(kRavikCallUpdateGraphics).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"effects", "gfx1"}));
}

TEST_F(ModeTablesTest, InTheAirTheSlopeIsClearedAfterTheGraphicsRoutine) {
    struct Case {
        uint8_t standing;
        uint16_t slope_after;
    };
    for (const Case c : {Case{2, 0}, Case{0, 0x8012}, Case{1, 0x8012}, Case{0x82, 0x8012}}) {
        SCOPED_TRACE(int(c.standing));
        machine.poke8(kRavikData + kRavikStanding, c.standing);
        machine.poke16(kRavikData + kRavikSlope, 0x8021);
        // The graphics routine itself sets a slope: the clean-up comes after it.
        behave(kGraphicsTable, 0, [this] { machine.poke16(kRavikData + kRavikSlope, 0x8012); });
        ASSERT_TRUE(call_routine(kRavikCallUpdateGraphics).returned);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikSlope), c.slope_after);
    }
}

TEST_F(ModeTablesTest, LowHealthSoundAndArmCannonTakeTheCurrentModesEntry) {
    machine.poke8(kRavikData + kRavikControlMode, 1);
    ASSERT_TRUE(call_routine(kRavikCallCheckPlayLowHealthSound).returned);
    ASSERT_TRUE(call_routine(kRavikCheckUpdateArmCannonOffset).returned);
    machine.poke8(kRavikData + kRavikControlMode, 0);
    ASSERT_TRUE(call_routine(kRavikCallCheckPlayLowHealthSound).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"lowhealth1", "arm1", "lowhealth0"}));
}

} // namespace
} // namespace tovaquarn::test
