// The per-frame physics step, the collision bookkeeping and the record save at a pose change.
#include <array>

#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr std::array<uint16_t, 7> kLiquid = {4, 48, 4, 24, 20, 3, 48};
constexpr std::array<uint16_t, 7> kAir = {6, 128, 8, 48, 40, 6, 96};
constexpr std::array<uint16_t, 7> kAirBoost = {6, 128, 8, 160, 40, 6, 160};

class UpdatePhysicsTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        second_flag = relocate(kPhysicsSecondFlagWord, 0x03000B90, 1, "second flag");
        machine.poke8(second_flag, 0xC5);
        affecting = &stub(kPhyClipdataCheckCurrentAffectingAtPosition, true, [this] { g_cpu.R[0] = kind; });
        behave(kUpdateTable, 0, [] { g_cpu.R[0] = 0xFFFFFFFF; });
        seed_pattern(kRavikPhysics, 16);
        machine.poke16(kRavikData + kRavikX, 0x8123);
        machine.poke16(kRavikData + kRavikY, 0x9456);
    }
    std::array<uint16_t, 7> constants() {
        std::array<uint16_t, 7> out{};
        for (uint32_t i = 0; i < 7; ++i)
            out[i] = machine.peek16(kRavikPhysics + 2 + 2 * i);
        return out;
    }
    uint32_t second_flag = 0;
    uint32_t kind = 0;
    StubRecord* affecting = nullptr;
};

TEST_F(UpdatePhysicsTest, LiquidOrAirByKindSuitAndState) {
    struct Case {
        uint32_t kind; // result of the affecting query (high bits: the special-block kind)
        uint8_t suit;
        uint8_t state;
        uint8_t underwater;
        bool liquid;
        uint8_t state_after;
    };
    const Case cases[] = {
        {1, 0x00, 0, 1, true, 1},       {0x00070001, 0x10, 0, 1, true, 1}, {1, 0x20, 1, 1, false, 0},
        {1, 0x80, 0, 1, false, 0},      {2, 0x00, 0, 0, true, 1},          {3, 0x5F, 0, 0, true, 1},
        {3, 0x20, 0, 0, false, 0},      {4, 0x00, 0, 0, false, 0},         {5, 0x00, 1, 0, false, 0},
        {6, 0x00, 0x80, 0, true, 0x80}, {0, 0x00, 0x80, 0, true, 0x80},    {0, 0x00, 0x81, 0, true, 1},
        {2, 0x00, 0x80, 0, true, 0x80}, {1, 0xA0, 0x80, 1, false, 0},      {0x0104, 0x00, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " suit " << int(c.suit) << " state " << int(c.state));
        kind = c.kind;
        machine.poke8(kEquipment + 10, 0);
        machine.poke8(kEquipment + 12, c.suit);
        machine.poke8(kRavikPhysics, c.state);
        machine.poke8(kRavikUnderwaterFlag, 0xC5);
        machine.poke8(kRavikData + kRavikSpeedBoost, 0);
        ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
        EXPECT_EQ(machine.peek8(kRavikUnderwaterFlag), c.underwater);
        EXPECT_EQ(machine.peek8(kRavikPhysics), c.state_after);
        EXPECT_EQ(constants(), c.liquid ? kLiquid : kAir);
        EXPECT_EQ(machine.peek8(second_flag), 0);
        ASSERT_EQ(affecting->calls.size(), 1u);
        EXPECT_EQ(affecting->calls[0].r[0], 0x9456u);
        EXPECT_EQ(affecting->calls[0].r[1], 0x8123u);
        affecting->calls.clear();
    }
}

TEST_F(UpdatePhysicsTest, SpeedBoostRaisesTheAirCapsAndLiquidClearsIt) {
    machine.poke8(kRavikPhysics, 0);
    machine.poke8(kEquipment + 12, 0);
    machine.poke8(kRavikData + kRavikSpeedBoost, 0x85);
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    EXPECT_EQ(constants(), kAirBoost);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikSpeedBoost), 0x85);
    kind = 1;
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    EXPECT_EQ(constants(), kLiquid);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikSpeedBoost), 0);
}

TEST_F(UpdatePhysicsTest, BeamBitMirroredAfterTheSuitTest) {
    // The mirror of the previous frame (0x80 set) protects this frame even though the beam bit is gone.
    kind = 1;
    machine.poke8(kEquipment + 10, 0xEF);
    machine.poke8(kEquipment + 12, 0xFF & ~0x20);
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    EXPECT_EQ(constants(), kAir);
    EXPECT_EQ(machine.peek8(kEquipment + 12), 0x5F);
    // Now the mirror is clear: the liquid set applies, and the beam bit sets the mirror again.
    machine.poke8(kEquipment + 10, 0x10);
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    EXPECT_EQ(constants(), kLiquid);
    EXPECT_EQ(machine.peek8(kEquipment + 12), 0xDF);
    EXPECT_EQ(machine.peek8(kEquipment + 10), 0x10);
}

TEST_F(UpdatePhysicsTest, AnimationTimerAdvancesFromSubModeTwo) {
    struct Case {
        uint16_t sub_mode;
        uint8_t before, after;
    };
    for (const Case c : {Case{0, 0x85, 0x85}, Case{1, 0x85, 0x85}, Case{2, 0x85, 0x86}, Case{5, 0xFF, 0x00},
                         Case{0x8002, 0x85, 0x85}}) {
        SCOPED_TRACE(c.sub_mode);
        machine.poke16(kSubGameMode1, c.sub_mode);
        machine.poke8(kRavikData + kRavikAnimationTimer, c.before);
        ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikAnimationTimer), c.after);
    }
}

TEST_F(UpdatePhysicsTest, PreviousValuesTakenBeforeTheModeRoutinesMove) {
    machine.poke8(kRavikData + kRavikControlMode, 1);
    behave(kUpdateTable, 1, [this] {
        machine.poke16(kRavikData + kRavikX, 0x1111);
        g_cpu.R[0] = 0xFF;
    });
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    EXPECT_EQ(machine.peek8(kPreviousRavikField0), 1);
    EXPECT_EQ(machine.peek16(kPreviousXPosition), 0x8123);
    EXPECT_EQ(machine.peek16(kPreviousYPosition), 0x9456);
    EXPECT_EQ(calls, (std::vector<std::string>{"update1", "post11", "post21"}));
}

TEST_F(UpdatePhysicsTest, PoseRequestLow8BitsDecideTheSetPoseCall) {
    struct Case {
        uint32_t result;
        bool set_pose;
        uint32_t pose;
    };
    for (const Case c : {Case{0xFF, false, 0}, Case{0x12345FF, false, 0}, Case{0, true, 0},
                         Case{0x1FE, true, 0xFE}, Case{0xABCD0011, true, 0x11}}) {
        SCOPED_TRACE(c.result);
        calls.clear();
        behave(kUpdateTable, 0, [r = c.result] { g_cpu.R[0] = r; });
        StubRecord& set_pose =
            stub(mode_routine(kSetPoseTable, 0), true, [this] { calls.push_back("setpose0"); });
        ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
        ASSERT_EQ(set_pose.calls.size(), c.set_pose ? 1u : 0u);
        if (c.set_pose) {
            EXPECT_EQ(set_pose.calls[0].r[0], c.pose);
            EXPECT_EQ(calls, (std::vector<std::string>{"update0", "setpose0", "post10", "post20"}));
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"update0", "post10", "post20"}));
        }
    }
}

TEST_F(UpdatePhysicsTest, EachTableReadsTheModeAfresh) {
    // The update routine switches the control mode: the later tables follow it.
    behave(kUpdateTable, 0, [this] {
        machine.poke8(kRavikData + kRavikControlMode, 1);
        g_cpu.R[0] = 3;
    });
    behave(kSetPoseTable, 1, [this] { machine.poke8(kRavikData + kRavikControlMode, 0); });
    ASSERT_TRUE(call_routine(kRavikUpdatePhysics).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"update0", "setpose1", "post10", "post20"}));
}

class CollisionDataTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        flag = relocate(kCollisionFlagWord, 0x03000B91, 1, "collision flag");
        machine.poke8(flag, 0xC5);
        cart.word(kCollisionRightMovingWord, 0xABCD0FFF, "right moving");
        cart.word(kCollisionRightFacingWord, 0x1234FFFE, "right facing");
        seed_pattern(kRavikCollisionData, 16);
        machine.poke16(kPreviousXPosition, 0x8100);
        machine.poke16(kPreviousYPosition, 0x8200);
    }
    uint32_t flag = 0;
};

TEST_F(CollisionDataTest, MovementAndLeadingSide) {
    struct Case {
        uint16_t x, y, direction;
        uint16_t horizontal, vertical;
        uint8_t right, left;
        uint16_t correction;
    };
    const Case cases[] = {
        {0x8101, 0x8200, 0x20, 0x10, 0, 1, 0, 0x0FFF}, // moving right while facing left: sliding back
        {0x80FF, 0x8201, 0x10, 0x20, 0x80, 0, 1, 64},  // moving left while facing right
        {0x8100, 0x81FF, 0x20, 0, 0x40, 0, 1, 64},     // still, facing left
        {0x8100, 0x8200, 0x10, 0, 0, 1, 0, 0xFFFE},    // still, facing right
        {0x8100, 0x8200, 0x30, 0, 0, 1, 0, 0xFFFE},    // both bits: right
        {0x0001, 0xFFFF, 0x10, 0x20, 0x80, 0, 1, 64},  // unsigned comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x << " " << c.y);
        seed_pattern(kRavikCollisionData, 16);
        machine.poke8(flag, 0xC5);
        machine.poke16(kRavikData + kRavikX, c.x);
        machine.poke16(kRavikData + kRavikY, c.y);
        machine.poke16(kRavikData + kRavikDirection, c.direction);
        ASSERT_TRUE(call_routine(kRavikUpdateCollisionData).returned);
        EXPECT_EQ(machine.peek16(kRavikCollisionData + 0), c.horizontal);
        EXPECT_EQ(machine.peek16(kRavikCollisionData + 2), c.vertical);
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 4), c.right);
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 5), c.left);
        EXPECT_EQ(machine.peek16(kRavikCollisionData + 6), c.correction);
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 8), 0xC5); // not written
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 9), 0xC5); // the hitbox row is the position step's
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 12), 0);
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 13), 0);
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 14), 0);
        EXPECT_EQ(machine.peek8(kRavikCollisionData + 15), 0xC5);
        EXPECT_EQ(machine.peek8(flag), 0);
    }
}

TEST_F(CollisionDataTest, BothCollisionRoutinesOfTheCurrentModeRunInOrder) {
    machine.poke8(kRavikData + kRavikControlMode, 1);
    ASSERT_TRUE(call_routine(kRavikUpdateCollisionData).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"col11", "col21"}));
}

class CopyDataTest : public PhysicsTest {};

TEST_F(CopyDataTest, SavesTheRecordThenTurnsAndClearsThePerPoseFields) {
    for (uint32_t i = 0; i < kRavikSize; ++i)
        machine.poke8(kRavikData + i, static_cast<uint8_t>(0x80 + 3 * i));
    machine.poke8(kRavikData + kRavikTurnRequest, 0x81);
    machine.poke16(kRavikData + kRavikDirection, 0x8020);
    seed_pattern(kRavikDataCopy, kRavikSize);
    seed_pattern(kRavikAnimationInfo, 12);
    std::array<uint8_t, 44> before{};
    for (uint32_t i = 0; i < kRavikSize; ++i)
        before[i] = machine.peek8(kRavikData + i);
    ASSERT_TRUE(call_routine(kRavikCopyData).returned);
    for (uint32_t i = 0; i < kRavikSize; ++i)
        EXPECT_EQ(machine.peek8(kRavikDataCopy + i), before[i]) << i;
    EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x8010);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikTurnRequest), 0);
    const std::vector<uint32_t> cleared = {3, 4, 6, 7, 14, 15, 16, 17, 26, 27, 28, 29, 33, 34};
    for (uint32_t i = 0; i < kRavikSize; ++i) {
        if (i == kRavikTurnRequest || i == kRavikDirection || i == kRavikDirection + 1) continue;
        const bool clear = std::find(cleared.begin(), cleared.end(), i) != cleared.end();
        EXPECT_EQ(machine.peek8(kRavikData + i), clear ? 0 : before[i]) << i;
    }
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(machine.peek8(kRavikAnimationInfo + i), i < 4 ? 0 : 0xC5) << i;
}

TEST_F(CopyDataTest, NoTurnWithoutARequest) {
    machine.poke8(kRavikData + kRavikTurnRequest, 0);
    machine.poke16(kRavikData + kRavikDirection, 0x0020);
    ASSERT_TRUE(call_routine(kRavikCopyData).returned);
    EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x0020);
    EXPECT_EQ(machine.peek16(kRavikDataCopy + kRavikDirection), 0x0020);
}

} // namespace
} // namespace tovaquarn::test
