// The shooting check with its beam charge, and the per-pose weapon actions.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kMask = 0x00FF01FE; // blocks on the request, the cooldown and +11, not on +8 bit 0x01

class ShootingTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        cart.word(kShotMaskWord, kMask, "shot mask");
        bomb_buttons = relocate(kBombButtonWord, 0x03001C00, 2, "bomb buttons");
        machine.poke16(bomb_buttons, 0);
        // Pose 0 shoots, 12 charges only, 13 lays bombs, 20 no weapon, 21 the exit; the rest shoot.
        for (uint32_t p = 0; p < kWeaponActionCount; ++p)
            cart.word(kWeaponActionTable + 4 * p, kActionShooting | 1);
        cart.word(kWeaponActionTable + 4 * 12, kActionChargeOnly | 1);
        cart.word(kWeaponActionTable + 4 * 13, kActionBombs | 1);
        cart.word(kWeaponActionTable + 4 * 20, kActionNoWeapon | 1);
        cart.word(kWeaponActionTable + 4 * 21, kActionExit | 1);
        machine.poke32(kRavikData + kRavikHighlight, 0);
        machine.poke8(kEquipment + 10, 0x01);
        machine.poke8(kEquipment + 11, 0x10);
    }
    // One frame: the buttons, then the check; returns its result.
    uint32_t frame(uint16_t held, uint16_t pressed) {
        machine.poke16(kButtonInput, held);
        machine.poke16(kChangedInput, pressed);
        const CallResult r = call_routine(kRavikCheckShooting);
        EXPECT_TRUE(r.returned);
        return r.r(0);
    }
    uint8_t charge() { return machine.peek8(kRavikData + kRavikCharge); }
    uint8_t request() { return machine.peek8(kRavikData + kRavikRequest); }
    uint32_t bomb_buttons = 0;
};

TEST_F(ShootingTest, MissilePressKeepsTheChargeThenTheNextFrameClearsIt) {
    machine.poke8(kRavikData + kRavikHighlight, 0x01);
    machine.poke8(kRavikData + kRavikCharge, 0x85 & 0x3F);
    machine.poke8(kRavikData + kRavikAim, 4);
    EXPECT_EQ(frame(0x002, 0x002), 1u);
    EXPECT_EQ(request(), 2);
    EXPECT_EQ(charge(), 0x05);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), 4); // an aim already set stays
    EXPECT_EQ(frame(0x002, 0), 0u);
    EXPECT_EQ(charge(), 0);
}

TEST_F(ShootingTest, HoldingChargesAndCyclesAtFull) {
    unwind_sweep = false; // 80 frames; the other cases sweep every path
    EXPECT_EQ(frame(0x002, 0x002), 1u);
    EXPECT_EQ(request(), 1);
    EXPECT_EQ(charge(), 1);
    for (uint32_t f = 1; f <= 79; ++f) {
        EXPECT_EQ(frame(0x002, 0), 0u);
        // 1 after the press frame, 64 (full) after frame 63, 79 after frame 78, then 64 again.
        ASSERT_EQ(charge(), f <= 78 ? f + 1 : 64) << f;
    }
    EXPECT_EQ(charge(), 64);
}

TEST_F(ShootingTest, ReleaseFiresByCharge) {
    struct Case {
        uint8_t charge;
        uint32_t result;
        uint8_t request;
    };
    for (const Case c : {Case{25, 0, 0xC5}, Case{26, 1, 1}, Case{63, 1, 1}, Case{64, 1, 5}, Case{79, 1, 5},
                         Case{0, 0, 0xC5}}) {
        SCOPED_TRACE(int(c.charge));
        machine.poke8(kRavikData + kRavikCharge, c.charge);
        machine.poke8(kRavikData + kRavikRequest, 0xC5);
        machine.poke32(kRavikData + kRavikHighlight, 0x000000C5 << 8); // +9 seeded: masked, but no press
        machine.poke8(kRavikData + kRavikAim, 0);
        machine.poke8(kRavikData + kRavikAimHold, 0x85);
        EXPECT_EQ(frame(0, 0), c.result);
        EXPECT_EQ(request(), c.request);
        EXPECT_EQ(charge(), 0);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikAim), c.result);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikAimHold), c.result ? 0 : 0x85);
    }
}

TEST_F(ShootingTest, WithoutTheChargeBeamHoldingClearsTheCounter) {
    machine.poke8(kEquipment + 10, 0xFE);
    EXPECT_EQ(frame(0x002, 0x002), 1u);
    EXPECT_EQ(frame(0x002, 0), 0u);
    EXPECT_EQ(charge(), 0);
    machine.poke8(kRavikData + kRavikRequest, 0);
    EXPECT_EQ(frame(0, 0), 0u);
    EXPECT_EQ(request(), 0);
}

TEST_F(ShootingTest, MaskedBitsBlockThePressAndTheChargeCountsOn) {
    machine.poke8(kRavikData + kRavikCooldown, 0x80); // inside the mask
    machine.poke8(kRavikData + kRavikRequest, 0);
    EXPECT_EQ(frame(0x002, 0x002), 0u);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(charge(), 1);
    // A bit outside the mask does not block.
    machine.poke8(kRavikData + kRavikCooldown, 0);
    machine.poke8(kRavikData + 11, 0x01);
    EXPECT_EQ(frame(0x002, 0x002), 1u);
    EXPECT_EQ(request(), 1);
}

class NewProjectileTest : public ShootingTest {
  protected:
    void run(uint8_t pose, uint16_t held, uint16_t pressed) {
        machine.poke8(kRavikData + kRavikPose, pose);
        machine.poke16(kButtonInput, held);
        machine.poke16(kChangedInput, pressed);
        machine.poke8(kRavikData + kRavikShotThisFrame, 0xC5);
        ASSERT_TRUE(call_routine(kRavikCheckNewProjectile).returned);
    }
};

TEST_F(NewProjectileTest, ActionsByPose) {
    struct Case {
        uint8_t pose;
        uint16_t held, pressed;
        uint8_t charge_before, cooldown, highlight;
        uint8_t shot, request, charge_after;
    };
    const Case cases[] = {
        {0, 0x002, 0x002, 0, 0, 0, 1, 1, 1},       // shooting: a tap fires
        {7, 0, 0, 40, 0, 0, 1, 1, 0},              // shooting: a partial release fires
        {12, 0, 0, 40, 0, 0, 0, 0xA5, 0},          // charge only: a partial release fires nothing
        {12, 0, 0, 70, 0, 0, 0, 5, 0},             // charge only: full charge fires the charged shot
        {12, 0x002, 0x002, 10, 0, 0, 0, 0xA5, 11}, // charge only: no shot on press
        {13, 0x002, 0x002, 10, 0, 0, 0, 4, 0},     // bomb
        {13, 0x002, 0x002, 10, 0, 0x10, 0, 6, 0},  // power bomb
        {13, 0x002, 0x002, 10, 1, 0, 0, 0xA5, 0},  // cooldown blocks the bomb
        {13, 0x002, 0, 10, 0, 0, 0, 0xA5, 0},      // the bomb button word here is the newly pressed one
        {20, 0x002, 0x002, 10, 0, 0, 0, 0xA5, 0},  // no weapon
        {61, 0x002, 0x002, 10, 0, 0, 0, 0xA5, 0},  // above the table
        {255, 0x002, 0x002, 10, 0, 0, 0, 0xA5, 0},
        {21, 0x002, 0x002, 10, 0, 0, 0, 0xA5, 10}, // the exit entry changes nothing further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.held << " " << c.pressed);
        machine.poke8(kRavikData + kRavikCharge, c.charge_before);
        machine.poke8(kRavikData + kRavikCooldown, c.cooldown);
        machine.poke8(kRavikData + kRavikHighlight, c.highlight);
        machine.poke8(kRavikData + kRavikRequest, 0xA5 & 0x0F);
        machine.poke8(kRavikData + kRavikRequest, 0xA5);
        machine.poke16(bomb_buttons, c.pressed);
        // The request byte is inside the mask: clear it where a press must fire.
        if (c.pose == 0) machine.poke8(kRavikData + kRavikRequest, 0);
        run(c.pose, c.held, c.pressed);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikShotThisFrame), c.pose == 21 ? 0 : c.shot);
        EXPECT_EQ(request(), c.request);
        EXPECT_EQ(charge(), c.charge_after);
    }
}

TEST_F(NewProjectileTest, BombsNeedTheAbility) {
    machine.poke8(kEquipment + 11, 0xEF);
    machine.poke8(kRavikData + kRavikRequest, 0);
    machine.poke16(bomb_buttons, 0x002);
    run(13, 0x002, 0x002);
    EXPECT_EQ(request(), 0);
}

} // namespace
} // namespace tovaquarn::test
