// The mid-air set-up: the airborne pose, velocities, nudges and jump sound for each pose left and
// forced movement.
#include "game/player_pose/pose_fixture.h"

namespace tovaquarn::test {
namespace {

class MidAirTest : public PoseTest {
  protected:
    MidAirTest() { scope = WordScope{kRavikSetMidAirPose}; }

    void SetUp() override {
        PoseTest::SetUp();
        machine.poke16(kButtons, 0);
        machine.poke8(kEquipment + 12, 0);
        machine.poke8(kSoundFlag, 0);
        machine.poke8(kLiftCounter, 0x90);
        machine.poke16(kPreviousY, 0x8100);
    }
    // The dispatcher's state: the record snapshot of `left` with forced movement `k`.
    void leave(uint32_t left, uint8_t k) {
        machine.poke8(kRavik + kForced, k);
        snapshot_of(left);
        sounds.clear();
    }
    void run() { ASSERT_TRUE(call_routine(kRavikSetMidAirPose).returned); }
    uint8_t pose() { return machine.peek8(kRavik + kPose); }
    int16_t vx() { return static_cast<int16_t>(machine.peek16(kRavik + kVelocityX)); }
    int16_t vy() { return static_cast<int16_t>(machine.peek16(kRavik + kVelocityY)); }
};

TEST_F(MidAirTest, RestoredFields) {
    for (uint8_t aim : {0, 4}) {
        machine.poke8(kRavik + kAim, aim);
        machine.poke16(kRavik + kVelocityX, 0x8123);
        machine.poke8(kRavik + kSpeedBoost, 0x85);
        leave(60, 0);
        run();
        EXPECT_EQ(machine.peek8(kRavik + kAim), aim == 0 ? 1 : aim);
        EXPECT_EQ(machine.peek16(kRavik + kVelocityX), 0x8123);
        EXPECT_EQ(machine.peek8(kRavik + kSpeedBoost), 0x85);
        EXPECT_EQ(pose(), 4);
        EXPECT_EQ(vy(), 0);
    }
}

TEST_F(MidAirTest, GeneralBodyJumpsFallsAndDrops) {
    struct Case {
        uint32_t left;
        uint8_t k;
        uint16_t held;
        uint8_t equipment;
        uint8_t pose;
        int16_t vy;
        std::vector<Sound> heard;
    };
    const std::vector<Case> cases = {
        {0, 1, 0x10, 0, 10, 170, {}},
        {0, 1, 0x20, 1, 10, 220, {}},
        {0, 1, 0x00, 0, 4, 170, {{kPoseSoundPlay, 113}}},
        {61, 1, 0x00, 1, 4, 220, {{kPoseSoundPlay, 114}}},
        {4, 0, 0x30, 1, 4, 0, {}},
        {2, 5, 0x00, 0, 4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " k " << int(c.k) << " held " << c.held);
        machine.poke16(kButtons, c.held);
        machine.poke8(kEquipment + 12, c.equipment);
        leave(c.left, c.k);
        run();
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(vy(), c.vy);
        EXPECT_EQ(sounds, c.heard);
    }
}

TEST_F(MidAirTest, KeepingTheVerticalVelocityReplaysAJumpSound) {
    for (int16_t v : {170, 220, -40}) {
        machine.poke16(kRavik + kVelocityY, static_cast<uint16_t>(v));
        leave(4, 2);
        run();
        EXPECT_EQ(vy(), v);
        std::vector<Sound> heard;
        if (v == 170) heard.push_back({kPoseSoundPlay, 113});
        if (v == 220) heard.push_back({kPoseSoundPlay, 114});
        EXPECT_EQ(sounds, heard);
    }
}

TEST_F(MidAirTest, TheVariantFlagReplacesJumpSounds) {
    machine.poke8(kSoundFlag, 1);
    leave(0, 1);
    run();
    EXPECT_EQ(sounds, (std::vector<Sound>{{kPoseSoundPlay, 150}}));
}

TEST_F(MidAirTest, DropThroughMovesThePlayerAndItsPreviousY) {
    machine.poke16(kRavik + kY, 0x80FF);
    leave(4, 3);
    run();
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x8100);
    EXPECT_EQ(machine.peek16(kPreviousY), 0x8101);
    EXPECT_EQ(machine.peek16(kRavik + kVelocityY), kDropVelocity & 0xFFFF);
    EXPECT_EQ(pose(), 4);
}

TEST_F(MidAirTest, RunningJumpsAndTheSlopeLift) {
    struct Case {
        uint8_t k, boost;
        uint16_t facing, slope;
        uint8_t pose;
        uint16_t y;
        uint8_t lift;
    };
    const Case cases[] = {
        {0, 0, 0x10, 0, 4, 0x8000, 0x90},          {1, 0, 0x10, 0x11, 10, 0x8000, 0x90},
        {1, 1, 0x10, 0x11, 10, 0x8000 - 16, 0x91}, {1, 1, 0x10, 0x12, 10, 0x8000, 0x90},
        {1, 1, 0x20, 0x11, 10, 0x8000, 0x90},      {1, 1, 0x20, 0x21, 10, 0x8000 - 16, 0x91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.k) << " " << int(c.boost) << " " << c.slope);
        machine.poke16(kRavik + kY, 0x8000);
        machine.poke8(kRavik + kSpeedBoost, c.boost);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke16(kRavik + kSlope, c.slope);
        machine.poke16(kButtons, 0);
        machine.poke8(kLiftCounter, 0x90);
        leave(3, c.k);
        run();
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(machine.peek16(kRavik + kY), c.y);
        EXPECT_EQ(machine.peek8(kLiftCounter), c.lift);
        EXPECT_TRUE(sounds.empty());
        if (c.k == 1) {
            EXPECT_EQ(vy(), 170);
        }
    }
}

TEST_F(MidAirTest, SpinStartFrozenAndBallBodies) {
    machine.poke16(kRavik + kY, 0x8000);
    machine.poke16(kRavik + kVelocityX, 0x0123);
    leave(10, 0);
    run();
    EXPECT_EQ(pose(), 4);
    EXPECT_EQ(vx(), 0);
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x8014);

    for (uint32_t left : {48u, 50u}) {
        machine.poke8(kRavik + kPoseCounter, 0x9D);
        leave(left, 0);
        run();
        EXPECT_EQ(pose(), left == 48 ? 49 : 51);
        EXPECT_EQ(machine.peek8(kRavik + kPoseCounter), 0x9D);
        EXPECT_EQ(vy(), 0);
    }

    struct Case {
        uint32_t left;
        uint8_t k;
        uint8_t pose;
        uint16_t facing;
        int16_t vx, vy;
        uint8_t forced;
        std::vector<Sound> heard;
    };
    const std::vector<Case> cases = {
        {16, 10, 16, 0x10, 40, 64, 0, {}},
        {16, 11, 16, 0x55, 0, 64, 0, {}},
        {16, 12, 16, 0x20, static_cast<int16_t>(kBallLeft), 64, 0, {}},
        {16, 1, 16, 0x55, -5, 0, 0, {{kPoseSoundPlay, 115}}},
        {12, 10, 16, 0x10, 40, 128, 1, {}},
        {12, 12, 16, 0x20, static_cast<int16_t>(kMorphLeft), 128, 1, {}},
        {12, 1, 16, 0x55, -3, 170, 0, {{kPoseSoundPlay, 115}}},
        {12, 0, 16, 0x55, -3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " k " << int(c.k));
        machine.poke16(kRavik + kDirection, 0x55);
        machine.poke16(kRavik + kVelocityX, static_cast<uint16_t>(-5));
        leave(c.left, c.k);
        run();
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(machine.peek16(kRavik + kDirection), c.facing);
        EXPECT_EQ(vx(), c.vx);
        EXPECT_EQ(vy(), c.vy);
        EXPECT_EQ(machine.peek8(kRavik + kForced), c.forced);
        EXPECT_EQ(sounds, c.heard);
    }
}

TEST_F(MidAirTest, WallJumps) {
    struct Case {
        uint16_t facing;
        uint8_t flag, k;
        int16_t vx, vy;
        uint16_t x;
        uint32_t sound;
    };
    const Case cases[] = {
        {0x10, 0, 1, 64, 170, 0x8008, 126}, {0x20, 0, 1, static_cast<int16_t>(kWallLeft), 170, 0x7FF8, 126},
        {0x10, 1, 1, 64, 48, 0x8008, 150},  {0x10, 2, 1, 64, 48, 0x8008, 126},
        {0x10, 2, 0, 64, 170, 0x8008, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " flag " << int(c.flag) << " k " << int(c.k));
        machine.poke8(kSoundFlag, c.flag);
        machine.poke16(kRavik + kDirection, c.facing);
        machine.poke16(kRavik + kX, 0x8000);
        leave(21, c.k);
        run();
        EXPECT_EQ(pose(), 22);
        EXPECT_EQ(vx(), c.vx);
        EXPECT_EQ(vy(), c.vy);
        EXPECT_EQ(machine.peek16(kRavik + kX), c.x);
        EXPECT_EQ(sounds, (std::vector<Sound>{{kPoseSoundPlay, c.sound}}));
    }
}

} // namespace
} // namespace tovaquarn::test
