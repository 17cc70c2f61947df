// The main road of the weapon hits: the hit pass finds beam shots on sprites and hands them to the
// real beam and stun routines, which work through the real weakness, damage, flash, debris-test and
// debris routines of the hit layer; only the particle, debris-piece and sound routines of other
// subsystems and the box test stand in. A shot damages (with debris) or flashes its sprite by its
// properties and weakness, shows its particle and is removed; a parasite is stunned instead.
#include "weapon_fixture.h"

namespace tovaquarn::test::weapons {
namespace {

constexpr uint32_t kHitOrder = 0x03003A00;

class MainRoadTest : public hits::HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        use_routines(weapon_hits_routines());
        lookup_words();
        cart.word(0x08082974, 0x0000C001, "pass.ordinary_mask");
        cart.word(0x08082978, 0x00006001, "pass.parasite_mask");
        cart.word(0x08082AF8, 0x00008C01, "pass.contact_mask");
        cart.word(0x08082B70, 0x00002811, "pass.hittable_mask");
        cart.word(0x08082B78, kHitOrder, "pass.hit_order");
        cart.word(0x08082C6C, kHitOrder, "pass.hit_order_loop");
        cart.word(0x080831C0, 0x0000811A, "debris.sound");
        touching_model();
        stub(kScCheckRavikDamagingPose, true, [] { g_cpu.R[0] = 0; });
        stub(kScCheckRavikPseudoVortex, true, [] { g_cpu.R[0] = 0; });
        particles = &stub(kScParticleSpawn);
        pieces = &stub(kScSpriteDebrisInit);
        sound = &stub(kScSoundPlay);
        machine.poke8(kCurrentPowerBomb + kBombState, 0);
        machine.poke8(kSpriteRandomNumber, 0xFE);
        for (uint32_t slot = 0; slot < kSpriteSlots; ++slot)
            machine.poke16(record(slot) + kStatus, 0x8000);
        for (uint32_t slot = 0; slot < kProjectileSlots; ++slot)
            machine.poke8(projectile(slot), 0xEE);
    }
    void place_sprite(uint32_t slot, uint32_t id, uint32_t health, uint32_t x, uint32_t pose = 0x10) {
        sprite(slot, {.health = health, .stun = 0x80, .id = id});
        const uint32_t r = record(slot);
        machine.poke16(r + kStatus, 0x0301);
        machine.poke8(r + kDrawOrder, 1);
        machine.poke8(r + kPose, pose);
        machine.poke16(r + kY, 1000);
        machine.poke16(r + kX, x);
        machine.poke16(r + kHitboxTop, static_cast<uint16_t>(-32));
        machine.poke16(r + kHitboxBottom, 32);
        machine.poke16(r + kHitboxLeft, static_cast<uint16_t>(-32));
        machine.poke16(r + kHitboxRight, 32);
    }
    void place_shot(uint32_t slot, uint32_t type, uint32_t y, uint32_t x) {
        const uint32_t p = projectile(slot);
        for (uint32_t i = 0; i < kProjectileRecordSize; ++i)
            machine.poke8(p + i, 0x80 | ((slot * 7 + i * 13) & 0x7F));
        machine.poke8(p + kProjStatus, 0x11);
        machine.poke8(p + kProjType, type);
        machine.poke16(p + kProjY, y);
        machine.poke16(p + kProjX, x);
        machine.poke16(p + kProjHitboxTop, static_cast<uint16_t>(-4));
        machine.poke16(p + kProjHitboxBottom, 4);
        machine.poke16(p + kProjHitboxLeft, static_cast<uint16_t>(-4));
        machine.poke16(p + kProjHitboxRight, 4);
    }
    StubRecord* particles = nullptr;
    StubRecord* pieces = nullptr;
    StubRecord* sound = nullptr;
};

TEST_F(MainRoadTest, BeamShotsDamageFlashOrStunAndAreRemovedByTheirHits) {
    stats(0x31, 0x0010, 0x0002); // hurt by plain beams, throws debris
    stats(0x32, 0x0000, 0x0008); // hurt by missiles only
    place_sprite(1, 0x31, 100, 2000);
    place_sprite(2, 0x32, 100, 3000);
    place_sprite(3, 0x31, 100, 4000, 95); // a parasite
    place_sprite(5, 0x31, 2, 5000);       // dies of one normal shot
    place_shot(0, 0, 1002, 2004);         // normal beam on sprite 1
    place_shot(1, 7, 1003, 3005);         // charged wide beam on sprite 2
    place_shot(2, 0, 1001, 4001);         // normal beam on the parasite
    place_shot(3, 0, 1004, 5006);         // normal beam on sprite 5
    call_routine(kCheckHittingSprite);

    EXPECT_EQ(machine.peek16(record(1) + kHealth), 98u);
    EXPECT_EQ(machine.peek8(record(1) + kStunTimer), 0x85u) << "flash 5, the power-bomb mark kept";
    EXPECT_EQ(machine.peek16(record(2) + kHealth), 100u);
    EXPECT_EQ(machine.peek8(record(2) + kStunTimer), 0x82u) << "a flash only";
    EXPECT_EQ(machine.peek8(record(3) + kStunTimer), 120u) << "the parasite is stunned";
    EXPECT_EQ(machine.peek16(record(3) + kHealth), 100u);
    EXPECT_EQ(machine.peek16(record(5) + kHealth), 0u);
    EXPECT_EQ(machine.peek8(record(5) + kStunTimer), 0x91u) << "a kill flashes 17";
    EXPECT_EQ(machine.peek8(projectile(0)), 0u);
    EXPECT_EQ(machine.peek8(projectile(1)), 0u);
    EXPECT_EQ(machine.peek8(projectile(2)), 0x11u) << "a stun does not remove the shot";
    EXPECT_EQ(machine.peek8(projectile(3)), 0u);

    // Particles at each shot's own position: 3 for the damaging normal beam, 7 for the unhurt sprite.
    std::vector<std::array<uint32_t, 3>> spawned;
    for (const StubCall& c : particles->calls)
        spawned.push_back({c.r[0] & 0xFFFF, c.r[1] & 0xFFFF, c.r[2] & 0xFF});
    const std::vector<std::array<uint32_t, 3>> expected = {{1002, 2004, 3}, {1003, 3005, 7}, {1004, 5006, 3}};
    EXPECT_EQ(spawned, expected);
    // Debris of the two damaging hits: one piece for flash 5, three for the kill's 17, each followed
    // by the hit sound of the cartridge word.
    ASSERT_EQ(pieces->calls.size(), 4u);
    EXPECT_EQ(pieces->calls[0].r[0] & 0xFF, 1u);
    EXPECT_EQ(pieces->calls[0].r[1] & 0xFF, 1u) << "bit 0 of the random byte clear: kind 1";
    EXPECT_EQ(pieces->calls[0].r[2] & 0xFFFF, 1002u + 8);
    EXPECT_EQ(pieces->calls[0].r[3] & 0xFFFF, 2004u - 8);
    ASSERT_EQ(sound->calls.size(), 2u);
    EXPECT_EQ(sound->calls[0].r[0] & 0xFFFF, 0x811Au);
}

} // namespace
} // namespace tovaquarn::test::weapons
