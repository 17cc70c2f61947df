// The two hits of the player's body: the damaging-pose hit (immunities, the contact kill with its
// particle, the bite-back sprite, the flash) and the pseudo-vortex hit (beam weakness, the spent
// charge, the damage by the equipped beams, the particle, the contact-ignore reset).
#include "hits_fixture.h"

namespace tovaquarn::test::hits {
namespace {

class ContactHitsTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        weakness_stub = &stub(kGetSpriteWeakness, true, [this] { g_cpu.R[0] = weakness; });
        debris_stub = &stub(kCheckSpriteCreateDebris, true, [this] { g_cpu.R[0] = debris; });
        particle = &stub(kScParticleSpawn);
        // The damage routine as a stub that takes the health (no flash), so each call is swept.
        damage = &stub(kDealDamage, true, [this] {
            const uint32_t r = record(g_cpu.R[0] & 0xFF);
            const uint32_t health = machine.peek16(r + kHealth), amount = g_cpu.R[1] & 0xFFFF;
            machine.poke16(r + kHealth, static_cast<uint16_t>(health > amount ? health - amount : 0));
            if (health <= amount) machine.poke8(r + kIgnoreContact, 40);
            g_cpu.R[0] = 17;
        });
        hurt = &stub(kScTakeDamageFromSprite);
        machine.poke8(kRavikData + kRavikPose, 30);
        machine.poke8(kRavikData + kRavikCharge, 0xC5);
        machine.poke16(kRavikData + kRavikDirection, 0x8421);
        machine.poke16(kRavikData + kRavikX, 0x8000);
    }
    size_t calls() const {
        return weakness_stub->calls.size() + debris_stub->calls.size() + particle->calls.size() +
               damage->calls.size() + hurt->calls.size();
    }
    void clear() {
        for (StubRecord* s : {weakness_stub, debris_stub, particle, damage, hurt}) s->calls.clear();
    }
    uint32_t weakness = 0, debris = 0;
    StubRecord *weakness_stub = nullptr, *debris_stub = nullptr, *particle = nullptr, *damage = nullptr,
               *hurt = nullptr;
};

TEST_F(ContactHitsTest, ImmuneAndSolidSpritesIgnoreTheDamagingContact) {
    struct Case {
        uint32_t properties, id;
        bool reached;
    };
    const Case cases[] = {{0x08, 0x21, false}, {0x08, 192, false}, {0x48, 162, false}, {0x40, 0x21, false},
                          {0x40, 192, true},   {0xC0, 162, true},  {0xF7, 192, true}};
    weakness = 0x0000;
    for (const Case& c : cases) {
        clear();
        sprite(2, {.stun = 0x80, .properties = c.properties, .id = c.id});
        SpriteModel m = model_of(2);
        set_args({0x302, 0x1234, 0x5678});
        call_routine(kContactDamageHitSprite);
        EXPECT_EQ(weakness_stub->calls.size(), c.reached ? 1u : 0u) << c.properties << " " << c.id;
        if (!c.reached) {
            expect_sprite(2, m, "ignored");
            EXPECT_EQ(calls(), 0u);
        }
    }
}

TEST_F(ContactHitsTest, WeaknessToContactKillsWithTheParticleOfThePose) {
    struct Case {
        uint32_t pose, debris, health, stun, room_entry, id, effect;
    };
    const Case cases[] = {
        {30, 0x10, 0x8040, 0x85, 31, 0x21, 61},   {36, 0x10, 1, 0x00, 32, 0x21, 63},
        {30, 0x10000, 5, 0x14, 79, 192, 0}, // debris with zero low bits: no particle
        {12, 0x01, 0, 0x92, 80, 192, 62},                 // id 192 is killed too, player not hurt
    };
    for (const Case& c : cases) {
        clear();
        weakness = 0xFF20;
        debris = c.debris;
        machine.poke8(kRavikData + kRavikPose, c.pose);
        machine.poke8(kRavikData + kRavikStandingState, 1);
        sprite(17, {.health = c.health, .stun = c.stun, .room_entry = c.room_entry, .standing_on = 3,
                    .properties = c.id == 192 ? 0x40u : 0x80u, .id = c.id});
        SpriteModel m = model_of(17);
        uint32_t state = 1;
        model_kill(m, c.room_entry, state);
        model_flash(m, 17);
        set_args({0x511, 0xFFFF8765, 0x10004321});
        call_routine(kContactDamageHitSprite);
        expect_sprite(17, m, "contact kill");
        EXPECT_EQ(machine.peek8(kRavikData + kRavikStandingState), state);
        ASSERT_EQ(debris_stub->calls.size(), 1u);
        EXPECT_EQ(debris_stub->calls[0].r[0] & 0xFF, 17u);
        ASSERT_EQ(particle->calls.size(), c.effect ? 1u : 0u) << c.pose;
        if (c.effect) {
            EXPECT_EQ(particle->calls[0].r[0] & 0xFFFF, 0x8765u);
            EXPECT_EQ(particle->calls[0].r[1] & 0xFFFF, 0x4321u);
            EXPECT_EQ(particle->calls[0].r[2] & 0xFF, c.effect);
        }
        EXPECT_TRUE(damage->calls.empty());
        EXPECT_TRUE(hurt->calls.empty());
    }
}

TEST_F(ContactHitsTest, BiteBackSpriteTakesTenAndHurtsThePlayerFacingIt) {
    for (const auto& [player_x, sprite_x, facing] :
         {std::tuple{0x8000u, 0x8000u, 0x10u}, std::tuple{0x7FFFu, 0x8000u, 0x10u}, std::tuple{0x8001u, 0x8000u, 0x20u}}) {
        clear();
        weakness = 0xFFDF;
        sprite(6, {.health = 0x8040, .stun = 0x81, .properties = 0x40, .id = 192});
        machine.poke16(record(6) + kX, sprite_x);
        machine.poke16(kRavikData + kRavikX, player_x);
        set_args({6, 0x20, 0x30});
        call_routine(kContactDamageHitSprite);
        ASSERT_EQ(damage->calls.size(), 1u);
        EXPECT_EQ(damage->calls[0].r[0] & 0xFF, 6u);
        EXPECT_EQ(damage->calls[0].r[1] & 0xFFFF, 10u);
        EXPECT_EQ(machine.peek16(record(6) + kHealth), 0x8040u - 10);
        EXPECT_EQ(machine.peek16(kRavikData + kRavikDirection), facing) << player_x;
        ASSERT_EQ(hurt->calls.size(), 1u);
        EXPECT_EQ(hurt->calls[0].r[0] & 0xFF, 1u);
        EXPECT_EQ(hurt->calls[0].r[1] & 0xFF, 6u);
        EXPECT_EQ(hurt->calls[0].r[2] & 0xFFFF, 1u);
        EXPECT_LT(damage->calls[0].order, hurt->calls[0].order);
        EXPECT_EQ(machine.peek8(record(6) + kStunTimer), 0x81u) << "no flash of its own";
        EXPECT_TRUE(particle->calls.empty());
    }
}

TEST_F(ContactHitsTest, OtherSpritesOnlyFlash) {
    weakness = 0xFFDF;
    for (const auto& [before, after] : {std::pair{0x80u, 0x82u}, std::pair{0x01u, 0x02u}, std::pair{0x05u, 0x05u}}) {
        clear();
        sprite(0, {.stun = before, .id = 162 + 1});
        SpriteModel m = model_of(0);
        m.stun = after;
        set_args({0, 1, 2});
        call_routine(kContactDamageHitSprite);
        expect_sprite(0, m, "flash");
        EXPECT_EQ(calls(), 1u);
    }
}

TEST_F(ContactHitsTest, PseudoVortexDamagesByTheEquippedBeams) {
    struct Case {
        uint32_t properties, weakness, beams, health, debris;
        int damage; // -1: no damage
        bool spends_charge;
    };
    const Case cases[] = {
        {0x08, 0x03, 0x1F, 0x8040, 0x10, -1, false}, {0x40, 0x03, 0x1F, 0x8040, 0x10, -1, false},
        {0x80, 0xFFFC, 0x1F, 0x8040, 0x10, -1, false}, {0x00, 0x01, 0x14, 0x8040, 0x10, 48, true},
        {0x00, 0x02, 0x08, 0x8040, 0x00, 48, true},  {0x00, 0x02, 0x04, 0x8040, 0x10, 30, true},
        {0x00, 0x03, 0x03, 0x8040, 0x10, 21, true},  {0x00, 0x01, 0x01, 0x8040, 0x10, 14, true},
        {0x00, 0x01, 0xE0, 0x8040, 0x10, -1, true},  {0x00, 0x02, 0x01, 14, 0x10, 14, true},
        {0x00, 0x02, 0x01, 13, 0x10000, 14, true},
    };
    for (const Case& c : cases) {
        clear();
        weakness = c.weakness;
        debris = c.debris;
        machine.poke8(kEquipment + kBeamBits, c.beams);
        machine.poke8(kRavikData + kRavikCharge, 0xC5);
        sprite(21, {.health = c.health, .properties = c.properties});
        machine.poke8(record(21) + kIgnoreContact, 0x33);
        set_args({0x215, 0xFFFF1357, 0x2468});
        call_routine(kPseudoVortexHitSprite);
        const std::string what = std::to_string(c.beams) + " " + std::to_string(c.weakness);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikCharge), c.spends_charge ? 0u : 0xC5u) << what;
        ASSERT_EQ(damage->calls.size(), c.damage >= 0 ? 1u : 0u) << what;
        if (c.damage < 0) {
            EXPECT_EQ(machine.peek8(record(21) + kIgnoreContact), 0x33u);
            EXPECT_TRUE(particle->calls.empty());
            continue;
        }
        EXPECT_EQ(damage->calls[0].r[1] & 0xFFFF, static_cast<uint32_t>(c.damage)) << what;
        const bool dies = c.health <= static_cast<uint32_t>(c.damage);
        EXPECT_EQ(machine.peek8(record(21) + kIgnoreContact), dies ? 40u : 0u) << what;
        ASSERT_EQ(particle->calls.size(), (c.debris & 0xFFFF) ? 1u : 0u) << what;
        if (!particle->calls.empty()) {
            EXPECT_EQ(particle->calls[0].r[0] & 0xFFFF, 0x1357u);
            EXPECT_EQ(particle->calls[0].r[1] & 0xFFFF, 0x2468u);
            EXPECT_EQ(particle->calls[0].r[2] & 0xFF, 64u);
        }
    }
}

} // namespace
} // namespace tovaquarn::test::hits
