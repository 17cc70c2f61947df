// The main road of the player physics, each step with its routines together and only other
// subsystems (the mode routines, the collision layer, the sounds) stubbed.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

class PhysicsMainRoadTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        relocate(kPhysicsSecondFlagWord, 0x03000B90, 1, "second flag");
        relocate(kCollisionFlagWord, 0x03000B91, 1, "collision flag");
        cart.word(kCollisionRightMovingWord, 0x0000FFFF, "right moving");
        cart.word(kCollisionRightFacingWord, 0x0000FFFE, "right facing");
        cart.word(kSlopeLowerBoundWord, 0x0000FF60, "slope lower bound");
        stub(kPhyClipdataCheckCurrentAffectingAtPosition, true, [] { g_cpu.R[0] = 0; });
        stub(kPhyRavikUpdateEnvironmentEffect, true, [this] { calls.push_back("effects"); });
        machine.poke8(kRavikPhysics, 0);
        machine.poke8(kEquipment + 12, 0);
        machine.poke16(kSubGameMode1, 2);
    }
};

// Step 2: the graphics, low-health-sound and arm-cannon work runs through the mode's tables.
TEST_F(PhysicsMainRoadTest, ModeTablesCarryTheFramesGraphicsWork) {
    machine.poke8(kRavikData + kRavikControlMode, 1);
    machine.poke16(kRavikData + kRavikDirection, 0x20);
    machine.poke8(kRavikData + kRavikStanding, 2);
    machine.poke16(kRavikData + kRavikSlope, 0x11);
    constexpr uint32_t kGraphicsInfo = 0x0300129C;
    behave(kArmCannonTable, 1, [this] {
        machine.poke16(kGraphicsInfo + 34, static_cast<uint16_t>(g_cpu.R[0] ? -12 : 12));
        machine.poke16(kGraphicsInfo + 36, 0xFFF0);
    });
    ASSERT_TRUE(call_routine(kRavikCallUpdateGraphics).returned);
    ASSERT_TRUE(call_routine(kRavikCheckUpdateArmCannonOffset).returned);
    ASSERT_TRUE(call_routine(kRavikCallCheckPlayLowHealthSound).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"effects", "gfx1", "arm1", "lowhealth1"}));
    EXPECT_EQ(machine.peek16(kRavikData + kRavikSlope), 0);
    EXPECT_EQ(machine.peek16(kGraphicsInfo + 34), 0xFFF4); // facing left
}

// Step 3: a frame's physics, a pose change that saves the record and turns, then the collision
// bookkeeping of the movement.
TEST_F(PhysicsMainRoadTest, PhysicsFrameWithAPoseChangeThenCollisionBookkeeping) {
    // The mode's set-pose entry reaches the record save first, as the ordinary set-pose routine does.
    cart.word(kSetPoseTable.table, kRavikCopyData | 1);
    behave(kUpdateTable, 0, [] { g_cpu.R[0] = 4; });
    behave(kPost1Table, 0, [this] { // the position step moves the player right and up
        machine.poke16(kRavikData + kRavikX, static_cast<uint16_t>(machine.peek16(kRavikData + kRavikX) + 8));
        machine.poke16(kRavikData + kRavikY, static_cast<uint16_t>(machine.peek16(kRavikData + kRavikY) - 4));
    });
    machine.poke16(kRavikData + kRavikX, 0x8100);
    machine.poke16(kRavikData + kRavikY, 0x8200);
    machine.poke16(kRavikData + kRavikDirection, 0x20);
    machine.poke8(kRavikData + kRavikTurnRequest, 1);
    machine.poke16(kRavikData + kRavikVelocityX, 0x8123);
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    ASSERT_TRUE(call_routine(kRavikUpdateCollisionData).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"update0", "post10", "post20", "col10", "col20"}));
    EXPECT_EQ(machine.peek16(kRavikDataCopy + kRavikDirection), 0x20);
    EXPECT_EQ(machine.peek16(kRavikDataCopy + kRavikVelocityX), 0x8123);
    EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x10);
    EXPECT_EQ(machine.peek16(kRavikData + kRavikVelocityX), 0);
    EXPECT_EQ(machine.peek16(kRavikPhysics + 14), 96); // air set
    EXPECT_EQ(machine.peek16(kPreviousXPosition), 0x8100);
    EXPECT_EQ(machine.peek16(kRavikCollisionData + 0), 0x10);
    EXPECT_EQ(machine.peek16(kRavikCollisionData + 2), 0x40);
    EXPECT_EQ(machine.peek16(kRavikCollisionData + 6), 0xFFFF);
}

// Step 4: running accelerates up to the ground cap the physics step wrote, and climbing a steep
// slope moves at 3/5 of it.
TEST_F(PhysicsMainRoadTest, RunningAcceleratesToTheCapAndClimbsSlower) {
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    machine.poke16(kRavikData + kRavikDirection, 0x10);
    machine.poke16(kRavikData + kRavikVelocityX, 0);
    for (int frame = 0; frame < 20; ++frame) {
        set_args({machine.peek16(kRavikPhysics + 12), machine.peek16(kRavikPhysics + 14)});
        ASSERT_TRUE(call_routine(kRavikApplyXAcceleration).returned);
    }
    EXPECT_EQ(machine.peek16(kRavikData + kRavikVelocityX), 96);
    machine.poke16(kRavikData + kRavikSlope, 0x11);
    EXPECT_EQ(call_routine(kRavikChangeVelocityOnSlope).r(0), 57u);
}

// Step 5: B fires, holding charges, releasing fires a charged shot; the requests stay for the
// projectile core.
TEST_F(PhysicsMainRoadTest, TapHoldAndReleaseMakeRequests) {
    unwind_sweep = false; // 70 frames; the shooting tests sweep each path
    cart.word(kShotMaskWord, 0x00FFFF00, "shot mask");
    relocate(kBombButtonWord, 0x03001C00, 2, "bomb buttons");
    for (uint32_t p = 0; p < kWeaponActionCount; ++p)
        cart.word(kWeaponActionTable + 4 * p, kActionShooting | 1);
    machine.poke8(kEquipment + 10, 0x01);
    machine.poke8(kRavikData + kRavikPose, 0);
    machine.poke32(kRavikData + kRavikHighlight, 0);
    machine.poke8(kRavikData + kRavikAim, 0);
    auto frame = [&](uint16_t held, uint16_t pressed) {
        machine.poke16(kButtonInput, held);
        machine.poke16(kChangedInput, pressed);
        EXPECT_TRUE(call_routine(kRavikCheckNewProjectile).returned);
    };
    frame(0x002, 0x002);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 1);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikShotThisFrame), 1);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 1);
    machine.poke8(kRavikData + kRavikRequest, 0); // the projectile core served it
    for (int f = 0; f < 70; ++f)
        frame(0x002, 0);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikShotThisFrame), 0);
    frame(0, 0);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), 5);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikShotThisFrame), 1);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikCharge), 0);
}

} // namespace
} // namespace tovaquarn::test
