// The highlighted weapon with the diffusion charge, and the spinning pose.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kEffects = 0x030012F0;
constexpr uint16_t kArmButton = 0x0100;

class HighlightTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Every pose of the table takes the missile body but 13 (power bombs) and 23 (reset).
        cart.word(kHighlightTableWord, kTable, "highlight table");
        for (uint32_t i = 0; i < kHighlightTableCount; ++i)
            cart.word(kTable + 4 * i, kHighlightMissileBody | 1);
        cart.word(kTable + 4 * 0, kHighlightPowerBombBody | 1);
        cart.word(kTable + 4 * 10, kHighlightResetBody | 1);
        counters = relocate(kMissileCounterWord, kEffects, 32, "effects");
        cart.word(kPowerBombCounterWord, counters);
        cart.word(kResetCounterWord, counters);
        held = relocate(kMissileHeldWord, kButtonInput, 2, "held (missile)");
        cart.word(kPowerBombHeldWord, held);
        button = relocate(kMissileButtonWord, kButtonAssignments + 4, 2, "arm button (missile)");
        cart.word(kPowerBombButtonWord, button);
        machine.poke16(button, kArmButton);
        machine.poke8(counters + 19, 0);
        machine.poke16(kEquipment + 4, 0x8005);
        machine.poke8(kEquipment + 8, 3);
        machine.poke8(kEquipment + 11, 0x29);
        machine.poke32(kRavikData + kRavikHighlight, 0);
        sounds = &stub(kPhySoundPlay);
    }
    void frame(uint8_t pose, uint16_t buttons) {
        machine.poke8(kRavikData + kRavikPose, pose);
        machine.poke16(held, buttons);
        ASSERT_TRUE(call_routine(kRavikUpdateHighlightedWeaponsAndCharge).returned);
    }
    static constexpr uint32_t kTable = 0x08421000;
    uint32_t counters = 0, held = 0, button = 0;
    StubRecord* sounds = nullptr;
};

TEST_F(HighlightTest, ArmingMissilesWithAFullChargeRequestsTheChargedShot) {
    struct Case {
        uint8_t charge;
        uint8_t request;
    };
    for (const Case c : {Case{64, 5}, Case{63, 0}}) {
        machine.poke8(kRavikData + kRavikHighlight, 0);
        machine.poke8(kRavikData + kRavikRequest, 0);
        machine.poke8(kRavikData + kRavikCharge, c.charge);
        machine.poke8(kRavikData + kRavikAimHold, 0x85);
        sounds->calls.clear();
        frame(0, kArmButton | 0x0001);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikHighlight), 1);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikRequest), c.request);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikCharge), 0);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikAimHold), 0);
        ASSERT_EQ(sounds->calls.size(), 1u);
        EXPECT_EQ(sounds->calls[0].r[0], 145u);
    }
}

TEST_F(HighlightTest, DiffusionChargeClimbsTo128AndResets) {
    unwind_sweep = false;
    for (uint32_t f = 1; f <= 140; ++f) {
        frame(5, kArmButton);
        ASSERT_EQ(machine.peek8(counters + 19), f < 128 ? f : 128) << f;
    }
    EXPECT_EQ(sounds->calls.size(), 1u);
    frame(5, 0);
    EXPECT_EQ(machine.peek8(counters + 19), 0);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikHighlight), 0);
}

TEST_F(HighlightTest, BodiesByPoseAndAmmunition) {
    struct Case {
        uint8_t pose;
        uint8_t abilities;
        uint16_t missiles;
        uint8_t power_bombs;
        uint8_t highlight;
    };
    const Case cases[] = {
        {0, 0x29, 0, 3, 0},   {23, 0x29, 5, 3, 0}, {13, 0x29, 0, 3, 16}, {13, 0x29, 5, 0, 0},
        {13, 0x01, 5, 3, 0},  {12, 0x29, 5, 3, 1}, {64, 0x29, 5, 3, 1},  {65, 0x29, 5, 3, 1},
        {255, 0x21, 5, 3, 1}, {0, 0x28, 5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pose));
        machine.poke8(kEquipment + 11, c.abilities);
        machine.poke16(kEquipment + 4, c.missiles);
        machine.poke8(kEquipment + 8, c.power_bombs);
        machine.poke8(counters + 19, 0x85 & 0x7F);
        machine.poke8(kRavikData + kRavikHighlight, 0);
        frame(c.pose, kArmButton);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikHighlight), c.highlight);
        const bool counts = c.highlight == 1 && (c.abilities & 0x08);
        EXPECT_EQ(machine.peek8(counters + 19), counts ? 6 : 0);
    }
}

TEST_F(HighlightTest, SoundOnlyWhenTheHighlightRises) {
    machine.poke8(kRavikData + kRavikHighlight, 1);
    frame(13, kArmButton);
    EXPECT_EQ(sounds->calls.size(), 1u); // missiles -> power bombs
    frame(0, kArmButton);
    EXPECT_EQ(sounds->calls.size(), 1u); // power bombs -> missiles: silent
    // A pending request clears the beam charge with nothing highlighted.
    machine.poke8(kRavikData + kRavikRequest, 4);
    machine.poke8(kRavikData + kRavikCharge, 30);
    frame(0, 0);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikCharge), 0);
}

class SpinningTest : public PhysicsTest {};

TEST_F(SpinningTest, PoseTable) {
    unwind_sweep = false; // a leaf routine
    struct Case {
        uint8_t pose;
        bool liquid;
        uint8_t bits;
        uint8_t after;
        bool frame_cleared;
    };
    const Case cases[] = {
        {11, true, 0x0C, 11, false},  {22, true, 0x0C, 22, false},  {11, false, 0x0C, 30, false},
        {22, false, 0x04, 29, false}, {22, false, 0x00, 22, false}, {29, true, 0x08, 30, false},
        {29, false, 0x00, 11, true},  {29, true, 0x04, 11, true},   {29, false, 0x04, 29, false},
        {30, true, 0x0C, 11, true},   {30, false, 0x08, 30, false}, {30, false, 0x04, 29, true},
        {30, false, 0x00, 11, true},  {12, false, 0x0C, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.liquid << " " << int(c.bits));
        machine.poke8(kRavikData + kRavikPose, c.pose);
        machine.poke8(kRavikUnderwaterFlag, c.liquid ? 0x81 : 0);
        machine.poke8(kEquipment + 12, static_cast<uint8_t>(c.bits | 0xF3));
        machine.poke8(kRavikData + 34, 0x87);
        ASSERT_TRUE(call_routine(kRavikSetSpinningPose).returned);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikPose), c.after);
        EXPECT_EQ(machine.peek8(kRavikData + 34), c.frame_cleared ? 0 : 0x87);
    }
}

} // namespace
} // namespace tovaquarn::test
