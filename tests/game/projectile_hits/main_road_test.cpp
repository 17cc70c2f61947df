// The main-road steps run together: the hit pass over two frames handing overlaps to the hit
// routines by type with the parasite hold; the pass's player contact dealing damage through the
// real hit, lookup and damage routines (flash by damage, kills into the death or parasite
// sequence); and the damage conventions of a freezing hit followed by the debris test and the
// debris it throws.
#include "pass_fixture.h"

namespace tovaquarn::test::hits {
namespace {

constexpr Box kSpriteBox{-16, 16, -24, 24};

using MainRoadTest = HitPassTest;

TEST_F(MainRoadTest, HitPassHandsEveryOverlapToItsHitRoutineAndHoldsParasites) {
    place_sprite(4, 2, 0x2000, 0x3000, kSpriteBox);     // an ordinary sprite
    place_sprite(9, 1, 0x2000, 0x3000, kSpriteBox, 95); // a parasite, served first
    place_projectile(0, 0x11, 15, 0x2004, 0x3004, {-2, 2, -2, 2}); // the flare
    place_projectile(1, 0x11, 11, 0x2008, 0x3008, {-2, 2, -2, 2}); // a super missile
    place_projectile(2, 0x01, 0, 0x2000, 0x3000, {-2, 2, -2, 2});  // a beam not yet colliding
    removes(kScSuperMissileHit);
    for (int frame = 0; frame < 2; ++frame) {
        clear_calls();
        machine.poke8(record(9) + kStunTimer, 0x85);
        call_routine(kCheckHittingSprite);
        // The missile is removed by its hit in the first frame; the flare goes on every frame.
        std::vector<HitCall> expected = {{kScFlareHit, {4, 0x2004, 0x3004, 0x2000, 0x3000}}};
        if (frame == 0)
            expected = {{kScMissileStun, {9, 1, 0x2008, 0x3008}},
                        {kScFlareHit, {4, 0x2004, 0x3004, 0x2000, 0x3000}},
                        {kScSuperMissileHit, {4, 1, 0x2008, 0x3008}}};
        EXPECT_EQ(hits(), expected) << frame;
        EXPECT_EQ(machine.peek8(record(9) + kStunTimer), 120u) << "the flare holds the parasite itself";
        EXPECT_EQ(machine.peek16(record(9) + kHealth), 0x8040u);
    }
}

// The pass with the real hit, lookup and damage routines of this subsystem.
class MainRoadDamageTest : public HitPassTest {
  protected:
    MainRoadDamageTest() { real_hits = true; }
    void SetUp() override {
        HitPassTest::SetUp();
        lookup_words();
        particle = &stub(kScParticleSpawn);
        hurt = &stub(kScTakeDamageFromSprite);
    }
    StubRecord* particle = nullptr;
    StubRecord* hurt = nullptr;
};

TEST_F(MainRoadDamageTest, PseudoVortexTakesHealthWithAFlashAndKillsIntoTheParasiteSequence) {
    pseudo_vortex = 1;
    machine.poke8(kEquipment + kBeamBits, 0x06); // plasma and wide: 30 damage
    machine.poke8(kRavikData + kRavikCharge, 0xC5);
    machine.poke16(kRavikData + kRavikY, 0x5000);
    machine.poke16(kRavikData + kRavikX, 0x6000);
    machine.poke16(kRavikData + kRavikHitboxTop, static_cast<uint16_t>(-0x40));
    machine.poke16(kRavikData + kRavikHitboxBottom, 0);
    machine.poke16(kRavikData + kRavikHitboxLeft, static_cast<uint16_t>(-0x20));
    machine.poke16(kRavikData + kRavikHitboxRight, 0x20);
    stats(0x31, 0x0010, 0x0002);        // beam-weak, throws debris
    stats(0x32, 0x0000, 0x0001, true);  // a secondary sprite, charged-beam weak, no debris
    stats(0x33, 0x0010, 0x0008);        // missile-weak only: untouched
    place_sprite(1, 1, 0x4FE0, 0x6000, kSpriteBox);
    machine.poke8(record(1) + kSpriteId, 0x31);
    machine.poke16(record(1) + kHealth, 100);
    machine.poke8(record(1) + kStunTimer, 0x83);
    machine.poke8(record(1) + kIgnoreContact, 9);
    place_sprite(2, 1, 0x4FE0, 0x6000, kSpriteBox);
    machine.poke8(record(2) + kSpriteId, 0x32);
    machine.poke8(record(2) + kProperties, 0x80);
    machine.poke16(record(2) + kHealth, 30);
    machine.poke8(record(2) + kRoomEntryByte, 40);
    machine.poke8(record(2) + kStunTimer, 0x00);
    place_sprite(3, 1, 0x4FE0, 0x6000, kSpriteBox);
    machine.poke8(record(3) + kSpriteId, 0x33);
    machine.poke16(record(3) + kHealth, 100);
    call_routine(kCheckHittingSprite);
    // 30 damage: 70 left with a 17-frame flash (bit 7 kept) and the contact countdown cleared.
    EXPECT_EQ(machine.peek16(record(1) + kHealth), 70u);
    EXPECT_EQ(machine.peek8(record(1) + kStunTimer), 0x91u);
    EXPECT_EQ(machine.peek8(record(1) + kIgnoreContact), 0u);
    // 30 on 30 health kills a parasite host: pose 0x57, countdown 1, killed bit.
    EXPECT_EQ(machine.peek16(record(2) + kHealth), 0u);
    EXPECT_EQ(machine.peek8(record(2) + kPose), 0x57u);
    EXPECT_EQ(machine.peek8(record(2) + kIgnoreContact), 1u);
    EXPECT_EQ(machine.peek8(record(2) + kProperties), 0x90u);
    EXPECT_EQ(machine.peek8(record(2) + kStunTimer), 17u);
    EXPECT_EQ(machine.peek16(record(3) + kHealth), 100u);
    EXPECT_GE(sweep_runs, 5u) << "every stubbed call of the pass was unwound once";
    // The charge is spent; only the debris-throwing sprite shows the particle, at its centre.
    EXPECT_EQ(machine.peek8(kRavikData + kRavikCharge), 0u);
    ASSERT_EQ(particle->calls.size(), 1u);
    EXPECT_EQ(particle->calls[0].r[0] & 0xFFFF, 0x4FE0u);
    EXPECT_EQ(particle->calls[0].r[2] & 0xFF, 64u);
}

TEST_F(MainRoadDamageTest, DamagingContactKillsWeakSpritesAndBitesBack) {
    damaging_pose = 1;
    machine.poke8(kRavikData + kRavikPose, 36);
    machine.poke16(kRavikData + kRavikY, 0x5000);
    machine.poke16(kRavikData + kRavikX, 0x6000);
    machine.poke16(kRavikData + kRavikHitboxTop, static_cast<uint16_t>(-0x40));
    machine.poke16(kRavikData + kRavikHitboxBottom, 0);
    machine.poke16(kRavikData + kRavikHitboxLeft, static_cast<uint16_t>(-0x20));
    machine.poke16(kRavikData + kRavikHitboxRight, 0x20);
    stats(0x41, 0x0010, 0x0020); // killed at once by contact
    stats(192, 0x0000, 0x0002);  // bites back
    place_sprite(5, 1, 0x4FE0, 0x6010, kSpriteBox);
    machine.poke8(record(5) + kSpriteId, 0x41);
    machine.poke16(record(5) + kHealth, 0x8040);
    machine.poke8(record(5) + kRoomEntryByte, 0x90);
    machine.poke8(record(5) + kStunTimer, 0x80);
    place_sprite(6, 1, 0x4FE0, 0x6010, kSpriteBox);
    machine.poke8(record(6) + kSpriteId, 192);
    machine.poke8(record(6) + kProperties, 0x40);
    machine.poke16(record(6) + kHealth, 25);
    machine.poke8(record(6) + kStunTimer, 0x00);
    call_routine(kCheckHittingSprite);
    EXPECT_EQ(machine.peek16(record(5) + kHealth), 0u);
    EXPECT_EQ(machine.peek8(record(5) + kIgnoreContact), 40u);
    EXPECT_EQ(machine.peek8(record(5) + kStunTimer), 0x91u);
    ASSERT_EQ(particle->calls.size(), 1u);
    EXPECT_EQ(particle->calls[0].r[2] & 0xFF, 63u);
    // 10 damage with a 17-frame flash; the player turns right toward it and is hurt.
    EXPECT_EQ(machine.peek16(record(6) + kHealth), 15u);
    EXPECT_EQ(machine.peek8(record(6) + kStunTimer), 17u);
    EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), 0x10u);
    ASSERT_EQ(hurt->calls.size(), 1u);
    EXPECT_EQ(hurt->calls[0].r[1] & 0xFF, 6u);
}

// The damage conventions as a freezing hit routine uses them: the damage-or-freeze routine, the
// debris test on its result and the debris thrown with the flash time it returned.
class ConventionsTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        lookup_words();
        cart.word(0x080837E0, kSpriteData, "ice.sprites");
        cart.word(0x080838EC, kSpriteData, "ice.freeze_sprites");
        cart.word(0x0808386C, kRavikData, "ice.ravik");
        cart.word(0x080831C0, 0x0000011A, "debris.sound");
        sound = &stub(kScSoundPlayNotAlreadyPlaying);
        pieces = &stub(kScSpriteDebrisInit);
        hit_sound = &stub(kScSoundPlay);
    }
    StubRecord *sound = nullptr, *pieces = nullptr, *hit_sound = nullptr;
};

TEST_F(ConventionsTest, IceMissileHitFreezesAtOneHealthAndThrowsThreePieces) {
    stats(0x51, 0x0013, 0x004C);
    sprite(8, {.health = 40, .stun = 0x82, .room_entry = 50, .id = 0x51});
    machine.poke8(record(8) + kGfxSlot, 2);
    machine.poke8(record(8) + kPaletteOffset, 3);
    machine.poke8(kSpriteRandomNumber, 0x01);
    set_args({8, 3, 40});
    const uint32_t time = call_routine(kIceMissileDealDamage).r(0) & 0xFF;
    EXPECT_EQ(time, 17u);
    EXPECT_EQ(machine.peek16(record(8) + kHealth), 1u);
    EXPECT_EQ(machine.peek8(record(8) + kFreezeTimer), 240u);
    EXPECT_EQ(machine.peek8(record(8) + kPaletteRow), 10u);
    EXPECT_EQ(machine.peek8(record(8) + kStunTimer), 0x91u);
    ASSERT_EQ(sound->calls.size(), 1u);
    set_args({8});
    ASSERT_NE(call_routine(kCheckSpriteCreateDebris).r(0) & 0xFFFF, 0u);
    set_args({2, time, 0x2000, 0x3000});
    call_routine(kRandomSpriteDebris);
    ASSERT_EQ(pieces->calls.size(), 3u);
    EXPECT_EQ(pieces->calls[1].r[1], 3u);
    EXPECT_EQ(pieces->calls[1].r[2] & 0xFFFF, 0x2000u - 16);
    ASSERT_EQ(hit_sound->calls.size(), 1u);
    EXPECT_EQ(hit_sound->calls[0].r[0], 0x11Au);
}

} // namespace
} // namespace tovaquarn::test::hits
