// The per-frame update of the normal control mode: hazards, timers, the pose lock, the handler and
// animation calls through the pose tables, the speed-boost byte and the movement blocks.
#include "game/player_poses/poses_fixture.h"

namespace tovaquarn::test {
namespace {

class UpdateTest : public PoseTest {
  protected:
    void SetUp() override {
        PoseTest::SetUp();
        sweep_keeps(order);
        for (uint32_t pose : {0u, 2u, 11u, 36u, 63u}) {
            handlers[pose] = &stub(handler_stub(pose), true, [this, pose] {
                order.push_back(100 + pose);
                g_cpu.R[0] = handler_result;
                if (handler_writes_pose) machine.poke8(kRavikData + kPose, handler_writes_pose);
            });
            animations[pose] = &stub(animation_stub(pose), true, [this, pose] {
                order.push_back(200 + pose);
                g_cpu.R[0] = animation_result;
            });
        }
        p8(kCooldown, 0);
        p8(kSecondCountdown, 0);
        p8(kCharge, 0x85);
        machine.poke8(var(kUpdateMissileRecordWord) + 19, 0x83);
    }
    uint32_t handler_result = 255, animation_result = 255;
    uint8_t handler_writes_pose = 0;
    std::vector<uint32_t> order;
    std::map<uint32_t, StubRecord*> handlers, animations;
};

TEST_F(UpdateTest, StandingWithNothingToDoRunsEveryStepAndReturnsNoChange) {
    const CallResult r = call_routine(kRavikUpdate);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.r(0), 255u);
    EXPECT_EQ(hazard->calls.size(), 1u);
    EXPECT_EQ(weapons->calls.size(), 1u);
    EXPECT_EQ(spin->calls.size(), 1u);
    EXPECT_EQ(shot_check->calls.size(), 1u);
    EXPECT_EQ(order, (std::vector<uint32_t>{100, 200}));
    // The calls go in the text's order: hazard, weapons, spin form, shot check, handler, animation.
    EXPECT_LT(hazard->calls[0].order, weapons->calls[0].order);
    EXPECT_LT(weapons->calls[0].order, spin->calls[0].order);
    EXPECT_LT(spin->calls[0].order, shot_check->calls[0].order);
    EXPECT_LT(shot_check->calls[0].order, handlers[0]->calls[0].order);
    EXPECT_LT(handlers[0]->calls[0].order, animations[0]->calls[0].order);
    EXPECT_EQ(f8(kCharge), 0x85);
}

TEST_F(UpdateTest, FatalHazardReturnsHurtAndTouchesNothing) {
    hazard_result = 1;
    p8(kCooldown, 0x85);
    set_blazedash(0x84, kUpdateBlazedashRecordWord);
    poke_var(kNibbleGame, 0x23);
    machine.poke8(kPoseLock, 1);
    p16(kVelocityX, 0x0200);
    p8(kSpeedBoost, 7);
    EXPECT_EQ(run(kRavikUpdate), 250u);
    EXPECT_EQ(f8(kCooldown), 0x85);
    EXPECT_EQ(machine.peek8(var(kUpdateBlazedashRecordWord) + 4), 0x84);
    EXPECT_EQ(machine.peek8(var(kUpdateNibbleTimerWord)), 0x23);
    EXPECT_EQ(f8(kCharge), 0x85);
    EXPECT_EQ(f8(kSpeedBoost), 7);
    EXPECT_TRUE(weapons->calls.empty());
    EXPECT_TRUE(order.empty());
}

TEST_F(UpdateTest, CountdownsStopAtZero) {
    p8(kCooldown, 0x85);
    p8(kSecondCountdown, 0);
    run(kRavikUpdate);
    EXPECT_EQ(f8(kCooldown), 0x84);
    EXPECT_EQ(f8(kSecondCountdown), 0);
    p8(kCooldown, 0);
    p8(kSecondCountdown, 0xF1);
    run(kRavikUpdate);
    EXPECT_EQ(f8(kCooldown), 0);
    EXPECT_EQ(f8(kSecondCountdown), 0xF0);
}

TEST_F(UpdateTest, BlazedashTimerBeepsTwelveTimesOverItsRun) {
    unwind_sweep = false;
    machine.poke8(var(kUpdateBlazedashRecordWord) + 4, 180);
    std::vector<uint32_t> beeps;
    for (uint32_t frame = 0; frame < 181; ++frame) {
        const uint8_t before = machine.peek8(var(kUpdateBlazedashRecordWord) + 4);
        sound->calls.clear();
        run(kRavikUpdate);
        if (!sound->calls.empty()) {
            EXPECT_EQ(sound->calls[0].r[0], 152u);
            beeps.push_back(before);
        }
    }
    EXPECT_EQ(beeps, (std::vector<uint32_t>{180, 164, 148, 132, 116, 100, 84, 68, 52, 36, 20, 4}));
    EXPECT_EQ(machine.peek8(var(kUpdateBlazedashRecordWord) + 4), 0);
}

TEST_F(UpdateTest, BlazedashBeepIsSweptAndTheTimerStillCounts) {
    machine.poke8(var(kUpdateBlazedashRecordWord) + 4, 0x94);
    run(kRavikUpdate);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{152});
    EXPECT_EQ(machine.peek8(var(kUpdateBlazedashRecordWord) + 4), 0x93);
}

TEST_F(UpdateTest, NibbleTimerKeepsItsHighNibbleUntilTheCountEnds) {
    struct Case {
        uint8_t start;
        std::vector<uint8_t> next;
    };
    const Case cases[] = {
        {0x23, {0x22, 0x21, 0x00}}, {0x10, {0x0F, 0x0E}}, {0x01, {0x00, 0x00}}, {0xF1, {0x00}}};
    for (const Case& c : cases) {
        machine.poke8(var(kUpdateNibbleTimerWord), c.start);
        for (uint8_t expected : c.next) {
            run(kRavikUpdate);
            EXPECT_EQ(machine.peek8(var(kUpdateNibbleTimerWord)), expected) << std::hex << int(c.start);
        }
    }
}

TEST_F(UpdateTest, PlainLockSkipsTheHandlerClearsTheChargesAndStillAnimates) {
    machine.poke8(kPoseLock, 1);
    animation_result = 0x1234507;
    EXPECT_EQ(run(kRavikUpdate), 7u);
    EXPECT_EQ(f8(kCharge), 0);
    EXPECT_EQ(machine.peek8(var(kUpdateMissileRecordWord) + 19), 0);
    EXPECT_TRUE(shot_check->calls.empty());
    EXPECT_EQ(order, std::vector<uint32_t>{200});
}

TEST_F(UpdateTest, OmegaLockRunsOnlyThePose63Handler) {
    machine.poke8(kPoseLock, 0x80);
    p8(kPose, 63);
    handler_result = 0xAB04;
    EXPECT_EQ(run(kRavikUpdate), 4u);
    EXPECT_TRUE(shot_check->calls.empty());
    EXPECT_EQ(order, std::vector<uint32_t>{163});
}

TEST_F(UpdateTest, OmegaLockOutsidePose63PushesOnlyAStillUnblockedPlayer) {
    struct Case {
        uint16_t velocity;
        uint8_t abilities;
        uint16_t expected;
    };
    const Case cases[] = {{0, 0x7F, 0xFF9C}, {0, 0x80, 0}, {0x8001, 0x00, 0x8001}, {5, 0, 5}};
    for (const Case& c : cases) {
        order.clear();
        machine.poke8(kPoseLock, 0x81);
        p8(kPose, 2);
        p16(kVelocityX, c.velocity);
        machine.poke8(kEquipment + kEquipAbilities, c.abilities);
        EXPECT_EQ(run(kRavikUpdate), 255u);
        EXPECT_EQ(f16(kVelocityX), c.expected) << c.velocity;
        EXPECT_EQ(order, std::vector<uint32_t>{202});
        EXPECT_TRUE(shot_check->calls.empty());
    }
}

TEST_F(UpdateTest, HandlerResultSuppressesTheAnimationAndAnInPlacePoseGetsItsOwn) {
    handler_result = 0xFFFFFF03;
    EXPECT_EQ(run(kRavikUpdate), 3u);
    EXPECT_EQ(order, std::vector<uint32_t>{100});
    order.clear();
    handler_result = 0x1FF;
    handler_writes_pose = 11;
    animation_result = 0xFF;
    EXPECT_EQ(run(kRavikUpdate), 255u);
    EXPECT_EQ(order, (std::vector<uint32_t>{100, 211}));
    EXPECT_EQ(f8(kPose), 11);
}

TEST_F(UpdateTest, SpeedBoostByte) {
    struct Case {
        uint8_t pose;
        uint16_t velocity;
        uint8_t before, after;
        std::vector<uint32_t> played;
        size_t stops;
    };
    const Case cases[] = {
        {0, 159, 5, 0, {}, 1},         {0, 0xFF61, 5, 0, {}, 1},     {0, 159, 0, 0, {}, 0},
        {0, 160, 5, 6, {}, 0},         {0, 0xFF60, 0, 1, {}, 0},     {0, 160, 59, 60, {}, 0},
        {0, 0x8000, 60, 44, {107}, 0}, {0, 160, 0xC5, 44, {107}, 0}, {36, 0, 0, 1, {}, 0},
        {36, 0, 9, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.velocity << " " << int(c.before));
        clear_calls();
        p8(kPose, c.pose);
        p16(kVelocityX, c.velocity);
        p8(kSpeedBoost, c.before);
        run(kRavikUpdate);
        EXPECT_EQ(f8(kSpeedBoost), c.after);
        EXPECT_EQ(sounds(), c.played);
        ASSERT_EQ(sound_stop->calls.size(), c.stops);
        if (c.stops) {
            EXPECT_EQ(sound_stop->calls[0].r[0], 106u);
        }
    }
}

TEST_F(UpdateTest, BoostIsJudgedOnThePoseByteAfterTheHandler) {
    p8(kSpeedBoost, 3);
    handler_result = 36;
    run(kRavikUpdate);
    EXPECT_EQ(f8(kSpeedBoost), 0);
    handler_result = 255;
    handler_writes_pose = 36;
    run(kRavikUpdate);
    EXPECT_EQ(f8(kSpeedBoost), 1);
}

TEST_F(UpdateTest, MovementBlockClearsOnlyTheBlockedSide) {
    struct Case {
        uint8_t block;
        uint16_t velocity, expected;
    };
    const Case cases[] = {{0x80, 0xFFF0, 0},      {0x80, 0x0010, 0x0010}, {0x81, 0x8000, 0},
                          {0x01, 0x0010, 0},      {0x7F, 0xFFF0, 0xFFF0}, {0x00, 0x0010, 0x0010},
                          {0x00, 0xFFF0, 0xFFF0}, {0x40, 0x7FFF, 0}};
    for (const Case& c : cases) {
        machine.poke8(var(kUpdateMoveBlockWord), c.block);
        p16(kVelocityX, c.velocity);
        p8(kSpeedBoost, 0);
        run(kRavikUpdate);
        EXPECT_EQ(f16(kVelocityX), c.expected) << std::hex << int(c.block) << " " << c.velocity;
    }
}

TEST_F(UpdateTest, HandlerVelocityTowardABlockedSideNeverSurvives) {
    machine.poke8(var(kUpdateMoveBlockWord), 0x02);
    handlers[0]->behaviour = [this] {
        machine.poke16(kRavikData + kVelocityX, 40);
        g_cpu.R[0] = 255;
    };
    run(kRavikUpdate);
    EXPECT_EQ(f16(kVelocityX), 0);
}

TEST_F(UpdateTest, InactivityReturnsNoChangeAndTouchesNothing) {
    const size_t before = machine.log.size();
    EXPECT_EQ(run(kRavikInactivity), 255u);
    for (size_t i = before; i < machine.log.size(); ++i)
        EXPECT_FALSE(machine.log[i].write);
}

} // namespace
} // namespace tovaquarn::test
