// The hurting and knockback kinds (2 to 6, 24, 25) with their exemptions, reaction pose, pushes and
// countdowns, and the fixed-push and omega boss kinds (21 to 23, 29) with their velocity words.
#include <gtest/gtest.h>

#include "pass_fixture.h"

namespace tovaquarn::test::contact {
namespace {

class HurtKindsTest : public PassTest {
  protected:
    void SetUp() override {
        PassTest::SetUp();
        damage = &stub(kTakeDamageFromSprite, true, [this] {
            machine.poke16(kEquipment + kEnergy, energy_after_damage);
            // The hurt set-up reads the direction written before the call.
            direction_at_damage = machine.peek16(kRavikData + kRavikDirection);
            machine.poke16(kRavikData + kRavikXVelocity, 0x0100);
        });
        knockback = &stub(kTakeKnockback, true,
                          [this] { direction_at_damage = machine.peek16(kRavikData + kRavikDirection); });
        sweep_keeps(energy_after_damage);
        sweep_keeps(direction_at_damage);
    }
    StubRecord* damage = nullptr;
    StubRecord* knockback = nullptr;
    uint32_t energy_after_damage = 0x8100, direction_at_damage = 0;
};

TEST_F(HurtKindsTest, EachKindHurtsOrKnocksBack) {
    struct Case {
        uint32_t kind, multiplier;
        bool knocks, reacts, pushes;
        uint32_t countdown;
    };
    const Case cases[] = {{2, 1, false, false, false, 14}, {3, 2, false, false, false, 14},
                          {4, 1, false, true, false, 14},  {5, 0, true, false, false, 30},
                          {6, 0, true, true, false, 30},   {24, 1, false, false, true, 14},
                          {25, 2, false, false, true, 14}};
    for (const Case& c : cases) {
        for (bool player_left : {true, false}) {
            damage->calls.clear();
            knockback->calls.clear();
            place(6, kOverlap, c.kind);
            machine.poke16(reference_x, player_left ? 0x0700 : 0x0900);
            machine.poke16(kRavikData + kRavikXVelocity, 0x0100);
            run_pass();
            const uint32_t direction = player_left ? 0x10 : 0x20;
            EXPECT_EQ(direction_at_damage, direction) << c.kind;
            EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), direction);
            EXPECT_EQ(knockback->calls.size(), c.knocks ? 1u : 0u) << c.kind;
            ASSERT_EQ(damage->calls.size(), c.knocks ? 0u : 1u) << c.kind;
            if (!c.knocks) {
                EXPECT_EQ(damage->calls[0].r[0], 1u);
                EXPECT_EQ(damage->calls[0].r[1], 6u);
                EXPECT_EQ(damage->calls[0].r[2], c.multiplier);
            }
            EXPECT_EQ(machine.peek8(slot_record(6) + kPose),
                      c.reacts ? 55u : (0x80 | ((6 * 29 + kPose * 11) & 0x7F)));
            const uint32_t velocity = c.pushes ? (player_left ? 0x0100 - 32 : 0x0100 + 32) : 0x0100;
            EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), velocity) << c.kind;
            EXPECT_EQ(countdown(6), c.countdown);
        }
    }
}

TEST_F(HurtKindsTest, ExemptionsLeaveThePlayerButEndTheScan) {
    for (uint32_t exemption = 0; exemption < 3; ++exemption) {
        for (uint32_t kind : {4u, 6u, 25u}) {
            place(6, kOverlap, kind);
            place(9, kOverlap, 12);
            machine.poke8(kRavikData + kRavikHurtTimer, exemption == 0 ? 0x81 : 0);
            damaging_result = exemption == 1;
            vortex_result = exemption == 2;
            vortex->calls.clear();
            run_pass();
            EXPECT_TRUE(damage->calls.empty());
            EXPECT_TRUE(knockback->calls.empty());
            EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x8020u);
            EXPECT_EQ(machine.peek8(slot_record(6) + kPose),
                      kind == 25 ? 0x80 | ((6 * 29 + kPose * 11) & 0x7F) : 55u);
            EXPECT_EQ(countdown(6), kind == 6 ? 30u : 14u);
            EXPECT_EQ(status(9) & 0x0800, 0u);
            if (exemption == 2) {
                ASSERT_EQ(vortex->calls.size(), 1u);
                EXPECT_EQ(vortex->calls[0].r[0], 6u);
            }
        }
    }
}

TEST_F(HurtKindsTest, PushKindsGetNoPushWhenTheEnergyRunsOut) {
    energy_after_damage = 0;
    place(6, kOverlap, 24);
    run_pass();
    EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), 0x0100u);
}

// The fixed-push and omega boss kinds.
class OmegaKindsTest : public HurtKindsTest {
  protected:
    void SetUp() override {
        HurtKindsTest::SetUp();
        const uint32_t words[] = {0x08010894, 0x08010978, 0x08010970, 0x08010984, 0x080109AC,
                                  0x08010990, 0x080109FC, 0x08010A18, 0x08010A74};
        for (uint32_t i = 0; i < 9; ++i)
            cart.word(words[i], 0xABC00000 | (0x8101 + 0x11 * i));
        swipe_byte = relocate(0x08010968, 0x03000F80, 1, "swipe byte");
        body_guard = relocate(0x080109F0, 0x03000F81, 1, "body guard");
        jump_guard = relocate(0x08010A68, 0x03000F82, 1, "jump guard");
        camera = relocate(0x0801096C, 0x03000F84, 2, "camera x");
        machine.poke8(swipe_byte, 0x45);
        machine.poke8(body_guard, 0);
        machine.poke8(jump_guard, 0);
        swipe = &stub(kTakeDamageFromOmegaSwiping, true,
                      [this] { machine.poke16(kEquipment + kEnergy, energy_after_damage); });
        event = &stub(kScEventCheckAfterIceBeamRecovered, true, [this] { g_cpu.R[0] = event_result; });
        sweep_keeps(event_result);
        machine.poke8(kRavikData + kRavikHurtTimer, 0x90); // these kinds hurt anyway
        damaging_result = 1;
    }
    uint32_t velocity(uint32_t i) const { return 0x8101 + 0x11 * i; }
    StubRecord* swipe = nullptr;
    StubRecord* event = nullptr;
    uint32_t swipe_byte = 0, body_guard = 0, jump_guard = 0, camera = 0, event_result = 0;
};

TEST_F(OmegaKindsTest, SwipeVelocityByEventAndScreenX) {
    struct Case {
        uint32_t event, camera, velocity_index;
    };
    // Player x 0x0800: 0x200 pixels; screen x = 0x200 - camera / 4.
    const Case cases[] = {{1, (0x200 - 80) * 4, 1},
                          {1, (0x200 - 81) * 4, 2},
                          {0, (0x200 - 101) * 4, 3},
                          {0, (0x200 - 100) * 4, 4},
                          {0, (0x200 - 40) * 4, 4},
                          {0, (0x200 - 39) * 4, 5},
                          {0, 0x0900, 3},
                          {1, 0x0900, 2}};
    for (const Case& c : cases) {
        place(11, kOverlap, 21);
        event_result = c.event;
        machine.poke16(camera, c.camera);
        run_pass();
        EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), velocity(c.velocity_index)) << c.camera;
        EXPECT_EQ(machine.peek8(swipe_byte), 128u);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x10u);
        EXPECT_EQ(countdown(11), 14u);
        EXPECT_EQ(swipe->calls.back().r[0], 11u);
    }
}

TEST_F(OmegaKindsTest, EnergyAndGuards) {
    // Energy 0 at the contact: nothing but the countdown.
    for (uint32_t kind : {21u, 22u, 23u, 29u}) {
        machine.poke16(kEquipment + kEnergy, 0);
        place(11, kOverlap, kind);
        run_pass();
        EXPECT_TRUE(damage->calls.empty());
        EXPECT_TRUE(swipe->calls.empty());
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x8020u);
        EXPECT_EQ(countdown(11), 14u);
    }
    // Damage that empties the energy: direction written, no velocity, no swipe byte.
    machine.poke16(kEquipment + kEnergy, 0x40);
    energy_after_damage = 0;
    for (uint32_t kind : {21u, 22u, 23u, 29u}) {
        machine.poke16(kRavikData + kRavikDirection, 0x8020);
        machine.poke16(kRavikData + kRavikXVelocity, 0x0100);
        machine.poke16(kEquipment + kEnergy, 0x40);
        place(11, kOverlap, kind);
        run_pass();
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x10u) << kind;
        EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), 0x0100u) << kind;
        EXPECT_EQ(machine.peek8(swipe_byte), 0x45u);
    }
    // Guards of the body and the jump.
    energy_after_damage = 0x8000;
    damage->calls.clear();
    for (uint32_t kind : {22u, 23u}) {
        machine.poke16(kEquipment + kEnergy, 0x40);
        machine.poke8(kind == 22 ? body_guard : jump_guard, 1);
        place(11, kOverlap, kind);
        run_pass();
        machine.poke8(kind == 22 ? body_guard : jump_guard, 0);
        machine.poke8(kRavikData + kRavikPose, 63);
        place(11, kOverlap, kind);
        run_pass();
        machine.poke8(kRavikData + kRavikPose, 1);
    }
    EXPECT_TRUE(damage->calls.empty());
}

TEST_F(OmegaKindsTest, JumpTurnsBeforeTheDamageAndBodyAfter) {
    for (uint32_t kind : {22u, 23u, 29u}) {
        machine.poke16(kRavikData + kRavikDirection, 0x20);
        machine.poke16(kEquipment + kEnergy, 0x40);
        event_result = 1;
        place(11, kOverlap, kind);
        run_pass();
        EXPECT_EQ(direction_at_damage, kind == 23 ? 0x10u : 0x20u) << kind;
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x10u);
        const uint32_t index = kind == 22 ? 6 : kind == 23 ? 8 : 0;
        EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), velocity(index)) << kind;
    }
    event_result = 0; // before the story event the body takes its other velocity
    machine.poke16(kEquipment + kEnergy, 0x40);
    place(11, kOverlap, 22);
    run_pass();
    EXPECT_EQ(machine.peek16(kRavikData + kRavikXVelocity), velocity(7));
}

} // namespace
} // namespace tovaquarn::test::contact
