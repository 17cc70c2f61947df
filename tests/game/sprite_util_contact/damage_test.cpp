// Damage and knockback dealt to the player: the common routine against a model of its steps over a
// table of stats, suits and energies, and the edge cases of each variant.
#include <gtest/gtest.h>

#include "contact_fixture.h"

namespace tovaquarn::test::contact {
namespace {

constexpr uint16_t kFactors[4][3] = {{10, 7, 4}, {12, 9, 3}, {0x1F, 0x2A, 0x3B}, {0x8001, 0x4003, 0x2005}};

class DamageTest : public ContactTest {
  protected:
    void SetUp() override {
        ContactTest::SetUp();
        cart.word(0x0800FF10, kSecondaryStats);
        cart.word(0x0800FF14, kPrimaryStats);
        cart.word(0x0800FF18, kFactorTable);
        factors(kFactorTable, kFactors);
        pose_table(0x0800FF1C, 0);
    }
};

TEST_F(DamageTest, ContactDamageFollowsTheSuitFactorAndTheForceFlag) {
    struct Case {
        uint32_t damage, flags, multiplier, suit, energy, force;
        bool secondary;
    };
    const Case cases[] = {
        {20, 0, 1, 0x00, 0x8123, 1, false},      // full damage, forced hurt
        {20, 0x8001, 2, 0x10, 0x8123, 0, false}, // class 1, Aegis column, no request
        {20, 2, 1, 0x30, 0x8123, 1, true},       // both suit bits: column 2; secondary table
        {3, 1, 1, 0x20, 0x8123, 0, false},       // 3 × 3 / 10 = 0 → 1
        {50, 0, 1, 0, 50, 0, false},             // energy equal to the damage: 0, hurt requested
        {0x9000, 0, 2, 0, 0x8123, 0, false},     // base × 2 cut to 16 bits first
        {40, 0, 1, 0, 12, 1, false},             // loss larger than the energy
    };
    for (const Case& c : cases) {
        requests.clear();
        sprite(5, 0x33, c.secondary ? 0x80 : 0x00);
        stats(0x33, c.damage, c.flags, c.secondary);
        machine.poke8(kEquipment + kSuitBits, c.suit);
        machine.poke16(kEquipment + kEnergy, c.energy);
        set_args({0xFF00 | c.force, 0xAB05, 0xFFFF0000 | c.multiplier});
        call_routine(kTakeDamageFromSprite);
        const uint32_t base = (c.damage * c.multiplier) & 0xFFFF;
        const uint32_t column = (c.suit & 0x20) ? 2 : (c.suit & 0x10) ? 1 : 0;
        const auto product = static_cast<int32_t>(kFactors[c.flags & 3][column] * base);
        uint32_t damage = static_cast<uint32_t>(product / 10) & 0xFFFF;
        if (damage == 0) damage = 1;
        const uint32_t energy = c.energy > damage ? c.energy - damage : 0;
        EXPECT_EQ(machine.peek16(kEquipment + kEnergy), energy) << c.damage << " " << c.flags;
        const bool hurt = c.force != 0 || energy == 0;
        EXPECT_EQ(requests, requested(hurt, 250, kMode));
    }
}

TEST_F(DamageTest, KnockbackRequestsTheKnockbackPoseOnly) {
    pose_table(0x080101C8, 1);
    machine.poke8(kRavikData + kRavikHurtTimer, 0x85);
    call_routine(kTakeKnockback);
    EXPECT_EQ(requests, (std::vector<PoseRequest>{{249, kMode}}));
    EXPECT_EQ(machine.peek16(kEquipment + kEnergy), 0x8123u);
    EXPECT_EQ(machine.peek8(kRavikData + kRavikHurtTimer), 0x85u);
}

TEST_F(DamageTest, IceBeamLeavesOneEnergyUnlessTheEnergyWasOne) {
    constexpr uint32_t kIceEntry = 0x08750000;
    cart.word(0x0800FFA8, kIceEntry);
    cart.word(0x0800FFAC, kFactorTable);
    pose_table(0x0800FFB0, 2);
    cart.half(kIceEntry + 2, 30);
    cart.half(kIceEntry + 4, 1);                 // class 1: factor 12 in column 0 → damage 36
    machine.poke8(kEquipment + kSuitBits, 0x30); // suit bits play no part
    struct Case {
        uint32_t energy, left, pose;
    };
    for (const Case& c :
         {Case{1, 0, 250}, Case{0, 1, 251} /* the game's quirk: 0 is not 1 */, Case{2, 1, 251},
          Case{36, 1, 251}, Case{37, 1, 251}, Case{0x8000, 0x8000 - 36, 251}}) {
        requests.clear();
        machine.poke16(kEquipment + kEnergy, c.energy);
        set_args({0x17});
        call_routine(kTakeDamageFromIceBeam);
        EXPECT_EQ(machine.peek16(kEquipment + kEnergy), c.left) << c.energy;
        EXPECT_EQ(requests, (std::vector<PoseRequest>{{c.pose, kMode}})) << c.energy;
    }
}

TEST_F(DamageTest, ZodadaDrainsOnEveryEighthFrame) {
    const uint32_t frame = relocate(0x0800FFF4, kFrameCounter8Bit, 1, "frame counter");
    const uint32_t ravik = relocate(0x0800FFFC, kRavikData, 0x30, "ravik");
    const uint32_t energy = relocate(0x08010000, kEquipment, 2, "energy");
    cart.word(0x0800FFF8, 0x0000019C, "zodada sound");
    pose_table(0x08010024, 3);
    StubRecord& sound = stub(kScSoundPlay);
    machine.poke8(ravik + kRavikMode, 1);
    struct Case {
        uint32_t frame, energy, left, sounds, timer;
        bool hurt;
    };
    for (const Case& c : {Case{0x83, 0x8005, 0x8005, 0, 0xC5, false}, Case{0x88, 0x8005, 0x8004, 0, 8, false},
                          Case{0x90, 0x8005, 0x8004, 1, 8, false}, Case{0x98, 1, 0, 0, 8, true}}) {
        requests.clear();
        sound.calls.clear();
        machine.poke8(frame, c.frame);
        machine.poke16(energy, c.energy);
        machine.poke8(ravik + kRavikHurtTimer, 0xC5);
        call_routine(kTakeConstantDamageFromZodada);
        EXPECT_EQ(machine.peek16(energy), c.left) << c.frame;
        EXPECT_EQ(machine.peek8(ravik + kRavikHurtTimer), c.timer) << c.frame;
        ASSERT_EQ(sound.calls.size(), c.sounds);
        if (c.sounds) {
            EXPECT_EQ(sound.calls[0].r[0], 0x19Cu);
        }
        EXPECT_EQ(requests, requested(c.hurt, 250, 1));
    }
}

TEST_F(DamageTest, OmegaSwipeWithoutTheIceBeamLeavesExactlyOneEnergy) {
    cart.word(0x080100B0, kSecondaryStats);
    cart.word(0x080100B4, kPrimaryStats);
    cart.word(0x080100B8, 0x000001A7, "omega sound");
    pose_table(0x080100BC, 4);
    StubRecord& shake = stub(kScScreenShakeStartVertical);
    StubRecord& sound = stub(kScSoundPlay);
    sprite(9, 0x44);
    stats(0x44, 0x30, 3);
    struct Case {
        uint32_t beams, energy, left, effects;
    };
    for (const Case& c : {Case{0x00, 0x8123, 1, 1}, Case{0x00, 0, 1, 1}, Case{0x10, 0x8123, 0x8123 - 0x60, 0},
                          Case{0x10, 0x50, 0, 0}}) {
        requests.clear();
        shake.calls.clear();
        sound.calls.clear();
        machine.poke8(kEquipment + kBeamBits, c.beams);
        machine.poke16(kEquipment + kEnergy, c.energy);
        set_args({0x0109});
        call_routine(kTakeDamageFromOmegaSwiping);
        EXPECT_EQ(machine.peek16(kEquipment + kEnergy), c.left);
        ASSERT_EQ(shake.calls.size(), c.effects);
        ASSERT_EQ(sound.calls.size(), c.effects);
        if (c.effects) {
            EXPECT_EQ(shake.calls[0].r[0], 40u);
            EXPECT_EQ(shake.calls[0].r[1], 129u);
            EXPECT_EQ(sound.calls[0].r[0], 0x1A7u);
            EXPECT_LT(shake.calls[0].order, sound.calls[0].order);
        }
        EXPECT_EQ(requests, (std::vector<PoseRequest>{{250, kMode}}));
    }
}

TEST_F(DamageTest, ZavuroSlamTakesFiveTimesItsContactDamage) {
    cart.word(0x0801010C, kPrimaryStats);
    pose_table(0x08010110, 5);
    stats(81, 0x3400, 0);
    for (uint32_t energy : {0xFFF0u, 0x1000u}) {
        requests.clear();
        machine.poke16(kEquipment + kEnergy, energy);
        call_routine(kTakeDamageFromZavuroSlamming);
        const uint32_t damage = (0x3400 * 5) & 0xFFFF;
        EXPECT_EQ(machine.peek16(kEquipment + kEnergy), energy > damage ? energy - damage : 0);
        EXPECT_EQ(requests, (std::vector<PoseRequest>{{250, kMode}}));
    }
}

TEST_F(DamageTest, ZavuroDrainTakesATenthOnEverySixteenthFrame) {
    cart.word(0x08010188, kPrimaryStats);
    pose_table(0x0801018C, 6);
    // The routine reads the energy a second time through its own word (a copy elsewhere here).
    constexpr uint32_t watched = 0x02030100;
    cart.word(0x08010194, watched, "drain energy");
    StubRecord& sound = stub(kScSoundPlayOrResume);
    struct Case {
        uint32_t frame, contact, energy, watched, left, timer;
        std::vector<uint32_t> sounds;
        bool hurt;
    };
    const Case cases[] = {
        {0x81, 95, 0x8000, 0x8000, 0x8000, 0xC5, {}, false}, // off frame: nothing
        {0x80, 95, 0x8000, 0x8010, 0x8000 - 9, 8, {136, 137}, false},
        {0x80, 95, 0x8000, 0x8014, 0x8000 - 9, 8, {137}, false},
        {0x80, 9, 0x8000, 0x8007, 0x8000, 8, {136, 137}, false}, // a tenth below 1 drains nothing
        {0x80, 95, 9, 0, 0, 0xC5, {}, true},
    };
    for (const Case& c : cases) {
        requests.clear();
        sound.calls.clear();
        stats(81, c.contact, 0);
        machine.poke8(kFrameCounter8Bit, c.frame);
        machine.poke16(kEquipment + kEnergy, c.energy);
        machine.poke16(watched, c.watched);
        machine.poke8(kRavikData + kRavikHurtTimer, 0xC5);
        call_routine(kTakeConstantDamageFromZavuro);
        EXPECT_EQ(machine.peek16(kEquipment + kEnergy), c.left);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikHurtTimer), c.timer);
        std::vector<uint32_t> played;
        for (const StubCall& call : sound.calls)
            played.push_back(call.r[0]);
        EXPECT_EQ(played, c.sounds);
        EXPECT_EQ(requests, requested(c.hurt, 250, kMode));
    }
}

} // namespace
} // namespace tovaquarn::test::contact
