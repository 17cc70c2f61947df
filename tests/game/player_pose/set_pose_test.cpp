// The pose-change dispatcher: the snapshot first, the sounds of the pose being left, the set-up of
// a pseudo-pose (without the carry step) or the store of a real pose followed by the carry step.
#include "game/player_pose/pose_fixture.h"

namespace tovaquarn::test {
namespace {

class SetPoseTest : public PoseTest {
  protected:
    SetPoseTest() { scope = WordScope{kRavikSetPose}; }

    void SetUp() override {
        PoseTest::SetUp();
        sweep_keeps(order);
        const uint32_t setups[] = {kRavikSetGroundPoseWithTimer, kRavikSetFallingPose,
                                   kRavikSetKnockbackPose,       kRavikSetHurtPose,
                                   kRavikSetFrozenPose,          kRavikSetLandingPose,
                                   kRavikSetMidAirPose,          kRavikCheckCarryFromCopy};
        for (uint32_t e : setups)
            stub(e, true, [this, e] { order.push_back(e); });
        stub(kPoseRavikCopyData, true, [this] {
            order.push_back(kPoseRavikCopyData);
            copy_model();
        });
    }
    std::vector<uint32_t> order;
};

TEST_F(SetPoseTest, PseudoPosesRunTheirSetUpAndRealPosesTheCarry) {
    struct Case {
        uint32_t request;
        uint32_t routine; // the routine after the snapshot
        uint8_t pose;     // the pose byte afterwards
    };
    const Case cases[] = {
        {247, kRavikSetGroundPoseWithTimer, 0xA5}, {248, kRavikSetFallingPose, 0xA5},
        {249, kRavikSetKnockbackPose, 0xA5},       {250, kRavikSetHurtPose, 0xA5},
        {251, kRavikSetFrozenPose, 0xA5},          {253, kRavikSetLandingPose, 0xA5},
        {254, kRavikSetMidAirPose, 0xA5},          {0, kRavikCheckCarryFromCopy, 0},
        {4, kRavikCheckCarryFromCopy, 4},          {246, kRavikCheckCarryFromCopy, 246},
        {255, kRavikCheckCarryFromCopy, 255},      {0x1FF04, kRavikCheckCarryFromCopy, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        order.clear();
        machine.poke8(kRavik + kPose, 0xA5);
        set_args({c.request});
        ASSERT_TRUE(call_routine(kRavikSetPose).returned);
        EXPECT_EQ(order, (std::vector<uint32_t>{kPoseRavikCopyData, c.routine}));
        EXPECT_EQ(machine.peek8(kRavik + kPose), c.pose);
    }
}

TEST_F(SetPoseTest, RequestTwoFiftyTwoFollowsItsTableEntry) {
    // Entry 5 leads to the return: nothing after the snapshot, the pose untouched.
    machine.poke8(kRavik + kPose, 0xA5);
    set_args({252});
    ASSERT_TRUE(call_routine(kRavikSetPose).returned);
    EXPECT_EQ(order, std::vector<uint32_t>{kPoseRavikCopyData});
    EXPECT_EQ(machine.peek8(kRavik + kPose), 0xA5);
    // Leading to the ordinary path instead: 252 is stored and carried.
    cart.word(0x08009024 + 4 * 5, kSetPoseOrdinary | 1);
    order.clear();
    set_args({252});
    ASSERT_TRUE(call_routine(kRavikSetPose).returned);
    EXPECT_EQ(order, (std::vector<uint32_t>{kPoseRavikCopyData, kRavikCheckCarryFromCopy}));
    EXPECT_EQ(machine.peek8(kRavik + kPose), 252);
}

TEST_F(SetPoseTest, EntriesNamingNoBodyRunTheirRequestsSetUp) {
    for (uint32_t k = 0; k < 8; ++k)
        if (k != 5) cart.word(0x08009024 + 4 * k, 0x08009100 + 0x10 * k + 1);
    for (const auto& [request, routine] : std::vector<std::pair<uint32_t, uint32_t>>{
             {254, kRavikSetMidAirPose}, {253, kRavikSetLandingPose}, {247, kRavikSetGroundPoseWithTimer}}) {
        order.clear();
        set_args({request});
        ASSERT_TRUE(call_routine(kRavikSetPose).returned);
        EXPECT_EQ(order, (std::vector<uint32_t>{kPoseRavikCopyData, routine}));
    }
}

TEST_F(SetPoseTest, HurtAndKnockbackDropAPendingTurn) {
    for (uint32_t request : {0u, 4u, 248u, 249u, 250u, 251u, 254u}) {
        SCOPED_TRACE(request);
        machine.poke8(kRavik + kTurnRequest, 1);
        machine.poke16(kRavik + kDirection, 0x10);
        set_args({request});
        ASSERT_TRUE(call_routine(kRavikSetPose).returned);
        const bool dropped = request == 249 || request == 250;
        EXPECT_EQ(machine.peek16(kRavik + kDirection), dropped ? 0x10 : 0x20);
        EXPECT_EQ(machine.peek8(kRavik + kTurnRequest), 0);
    }
}

TEST_F(SetPoseTest, SoundsOfThePoseBeingLeft) {
    struct Case {
        uint8_t left, boost, counter;
        uint32_t request;
        std::vector<Sound> stopped;
    };
    const std::vector<Case> cases = {
        {35, 0x80, 0xC5, 36, {}},
        {35, 0x80, 0xC5, 4, {{kPoseSoundStop, 153}}},
        {35, 0x80, 0xC5, 254, {{kPoseSoundStop, 153}}},
        {36, 0x80, 0xC5, 36, {{kPoseSoundStop, 153}}},
        {36, 0x80, 0xC5, 253, {{kPoseSoundStop, 153}}},
        {3, 0, 80, 0, {}},
        {3, 0, 81, 0, {{kPoseSoundStop, 106}}},
        {3, 0, 0xFF, 254, {{kPoseSoundStop, 106}}},
        {3, 1, 0xFF, 0, {}},
        {4, 0, 0xFF, 0, {}},
        {28, 0, 0xFF, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.left) << " -> " << c.request << " counter " << int(c.counter));
        sounds.clear();
        machine.poke8(kRavik + kPose, c.left);
        machine.poke8(kRavik + kSpeedBoost, c.boost);
        machine.poke8(kRavik + kPoseCounter, c.counter);
        machine.poke8(kHangingFlag, 0x81);
        set_args({c.request});
        ASSERT_TRUE(call_routine(kRavikSetPose).returned);
        EXPECT_EQ(sounds, c.stopped);
        EXPECT_EQ(machine.peek8(kHangingFlag), c.left == 28 ? 0 : 0x81);
    }
}

TEST_F(SetPoseTest, LeavingTheDescentClearsItsFlagEvenIntoItself) {
    machine.poke8(kRavik + kPose, 28);
    machine.poke8(kHangingFlag, 1);
    set_args({28});
    ASSERT_TRUE(call_routine(kRavikSetPose).returned);
    EXPECT_EQ(machine.peek8(kHangingFlag), 0);
    EXPECT_EQ(machine.peek8(kRavik + kPose), 28);
}

} // namespace
} // namespace tovaquarn::test
