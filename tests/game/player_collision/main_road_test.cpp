// The main road of the player's terrain and pose code, the routines running together (the snapshot
// the player core's own): pose changes with their carried state and set-ups, the velocity step, and
// the collision driver handing the checks' requests to the dispatcher.
#include "game/player_collision/terrain_fixture.h"
#include "game/player_physics/player_physics.h"
#include "game/player_pose/player_pose.h"
#include "game/player_pose/pose_fixture.h"

namespace tovaquarn::test {
namespace {

class MainRoadTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_pose_routines());
        use_routines(player_collision_routines());
        use_routines(player_physics_routines());
        for (const PlacedWord& p : terrain_words())
            cart.word(p.address, p.value);
        for (const PlacedWord& p : pose_words())
            cart.word(p.address, p.value);
        PoseTest::place_pose_tables(cart);
        // One pose collision table for the velocity step and the driver: rows 0, mode 0 on the
        // ground, mode 1 in the air.
        cart.word(kMoveTableWord, kPoseCollisionTable);
        for (uint32_t p = 0; p < 64; ++p)
            for (uint32_t b = 0; b < 5; ++b)
                cart.byte(kPoseCollisionTable + 5 * p + b,
                          static_cast<uint8_t>(b == 4 && (p == 4 || p == 10) ? 1 : 0));
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 3; ++c)
                cart.half(kEdgeTable + 6 * r + 2 * c, static_cast<uint16_t>(kHitbox[r][c]));
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                cart.half(kCeilingTable + 8 * r + 2 * c, static_cast<uint16_t>(kCeilingPoints[r][c]));
        const uint32_t bodies[11] = {kPointBody2,   kPointBody3,   kPointBody4,   kPointBody5,
                                     kPointBody6,   kPointBody7,   kPointDefault, kPointDefault,
                                     kPointDefault, kPointDefault, kPointBody12};
        for (uint32_t i = 0; i < 11; ++i)
            cart.word(0x0800A528 + 4 * i, bodies[i] | 1);
        for (uint32_t p = 4; p <= 30; ++p) {
            cart.word(0x0800A1BC + 4 * (p - 4), kDrvAfterGrabs | 1);
            cart.word(0x0800A2BC + 4 * (p - 4), kDrvLimits | 1);
        }
        sweep_keeps(heard);
        stub(kTerClipdataProcessForRavik, true, [this] { g_cpu.R[0] = room.query(g_cpu.R[0], g_cpu.R[1]); });
        stub(kTerClipdataCheckCurrentAffectingAtPosition, true, [] { g_cpu.R[0] = 0; });
        stub(kTerBlockApplySpeedBoosterVortexAttackDamage);
        stub(kPoseRavikChangeVelocityOnSlope, true, [] { g_cpu.R[0] = 0; });
        for (uint32_t e : {kPoseSoundPlay, kPoseSoundStop, kPoseRavikCheckSetNewEnvironmentEffect,
                           kPoseClipdataGetGroundEffect, kPoseScreenShakeStartHorizontal})
            stub(e, true, [this, e] { heard.push_back({e, g_cpu.R[0]}); });
        for (uint32_t i = 0; i < 44; ++i)
            machine.poke8(kRavik + i, 0);
        machine.poke16(kRavik + kDirection, 0x10);
        machine.poke16(kPhysics + 2, 6);
        machine.poke16(kPhysics + 4, 128);
    }
    Room room;
    std::vector<PoseTest::Sound> heard;
};

TEST_F(MainRoadTest, ARealPoseIsStoredAndCarried) {
    machine.poke8(kRavik + kPose, 4);
    machine.poke16(kRavik + kVelocityY, 0xFFD8);
    machine.poke8(kRavik + kAim, 2);
    machine.poke8(kRavik + kTurnRequest, 1);
    set_args({5});
    ASSERT_TRUE(call_routine(player_pose::kRavikSetPose).returned);
    EXPECT_EQ(machine.peek8(kRavik + kPose), 5);
    EXPECT_EQ(machine.peek16(kRavik + kVelocityY), 0xFFD8); // the y velocity goes on
    EXPECT_EQ(machine.peek8(kRavik + kAim), 2);
    EXPECT_EQ(machine.peek16(kRavik + kDirection), 0x20); // the pending turn applied
    EXPECT_EQ(machine.peek8(kRavik + kTurnRequest), 1);   // and a new one requested
    EXPECT_EQ(machine.peek8(kCopy + kPose), 4);
}

TEST_F(MainRoadTest, AJumpStartsAndMovesThePlayer) {
    machine.poke8(kRavik + kPose, 0);
    machine.poke8(kRavik + kForced, 1);
    machine.poke16(kRavik + kY, 0x400);
    set_args({254});
    ASSERT_TRUE(call_routine(player_pose::kRavikSetPose).returned);
    EXPECT_EQ(machine.peek8(kRavik + kPose), 4);
    EXPECT_EQ(machine.peek16(kRavik + kVelocityY), 170);
    EXPECT_EQ(heard, (std::vector<PoseTest::Sound>{{kPoseSoundPlay, 113}}));
    ASSERT_TRUE(call_routine(player_pose::kRavikUpdateVelocityPosition).returned);
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x400 - 16); // limited to 128 / 8
    EXPECT_EQ(machine.peek16(kRavik + kVelocityY), 164);
}

TEST_F(MainRoadTest, StandingOverNothingStartsAFall) {
    machine.poke8(kRavik + kPose, 0);
    machine.poke16(kRavik + kX, 700);
    machine.poke16(kRavik + kY, 639);
    ASSERT_TRUE(call_routine(kRavikCheckCollisions).returned);
    EXPECT_EQ(machine.peek8(kRavik + kPose), 4);
    EXPECT_EQ(machine.peek16(kRavik + kY), 640);
    EXPECT_EQ(machine.peek8(kRavik + kAim), 1);
}

TEST_F(MainRoadTest, AFallingPlayerLands) {
    for (uint32_t c = 5; c < 15; ++c)
        room.set(c, 10, 1);
    machine.poke8(kRavik + kPose, 4);
    machine.poke16(kRavik + kX, 700);
    machine.poke16(kRavik + kY, 645);
    machine.poke16(kRavik + kVelocityY, 0xFF00);
    machine.poke16(kPreviousY, 630);
    machine.poke16(kCollision + kColVertical, 128);
    machine.poke8(kCollision + kColLeading, 1);
    machine.poke8(kCollision + kColTrailing, 0);
    ASSERT_TRUE(call_routine(kRavikCheckCollisions).returned);
    EXPECT_EQ(machine.peek16(kRavik + kY), 639);
    EXPECT_EQ(machine.peek8(kRavik + kPose), 6); // landing in place: no horizontal speed
    EXPECT_EQ(machine.peek16(kRavik + kVelocityY), 0);
    EXPECT_EQ(heard, (std::vector<PoseTest::Sound>{{kPoseRavikCheckSetNewEnvironmentEffect, 1}}));
}

} // namespace
} // namespace tovaquarn::test
