// The common damage routine and the three freezing routines against reference models of their
// steps, over tables of health, damage, weakness, freeze timer, flash byte, room-entry byte and the
// player's standing-on state; the ice missile's split literal pool with relocated copies.
#include "hits_fixture.h"

namespace tovaquarn::test::hits {
namespace {

class DamageTest : public HitsTest {
  protected:
    void SetUp() override {
        HitsTest::SetUp();
        cart.word(0x080837E0, kSpriteData, "ice.sprites");
        cart.word(0x080838EC, kSpriteData, "ice.freeze_sprites");
        cart.word(0x0808386C, kRavikData, "ice.ravik");
        stub(kGetSpriteWeakness, true, [this] { g_cpu.R[0] = weakness; });
        sound = &stub(kScSoundPlayNotAlreadyPlaying);
    }
    uint32_t weakness = 0;
    StubRecord* sound = nullptr;
};

struct Kill {
    uint32_t room_entry, standing_on, state;
};
constexpr Kill kKills[] = {{31, 0, 1}, {80, 0x90, 1}, {32, 0x90, 0}, {79, 0x90, 2}, {0xFF, 1, 1}, {0, 0, 1}};

TEST_F(DamageTest, DealDamageFollowsTheModel) {
    struct Case {
        uint32_t health, damage, stun;
    };
    const Case cases[] = {
        {10, 10, 0x00},      {10, 9, 0x00},        {10, 3, 0x00},     {10, 2, 0x00},   {10, 0, 0x03},
        {0, 0, 0x00},        {0x8040, 0x10005, 0x85}, {0x8040, 0x8040, 120}, {0x8040, 4, 0x80},
        {0xFFFF, 0x1FFFE, 0x84}, {5, 0x8000, 0x10}, {0x8000, 1, 0x04},
    };
    uint32_t index = 0;
    for (const Case& c : cases) {
        const Kill& k = kKills[index++ % std::size(kKills)];
        sprite(1, {.health = c.health, .stun = c.stun, .room_entry = k.room_entry, .standing_on = k.standing_on});
        machine.poke8(kRavikData + kRavikStandingState, k.state);
        SpriteModel m = model_of(1);
        uint32_t state = k.state;
        const uint32_t damage = c.damage & 0xFFFF;
        uint32_t time = 17;
        if (m.health > damage) {
            m.health -= damage;
            time = damage <= 2 ? 5 : damage == 3 ? 9 : 17;
        } else {
            model_kill(m, k.room_entry, state);
        }
        model_flash(m, time);
        set_args({0x101, c.damage});
        EXPECT_EQ(call_routine(kDealDamage).r(0), time) << c.health << " " << c.damage;
        expect_sprite(1, m, "deal damage");
        EXPECT_EQ(machine.peek8(kRavikData + kRavikStandingState), state) << c.health << " " << c.damage;
    }
}

struct Kind {
    uint32_t entry, bits, live_flash;
    bool one_health, damage_from_r2;
};
constexpr Kind kKinds[] = {{kIceMissileDealDamage, 0x0C, 17, true, true},
                           {kDiffusionFlakeDealDamage, 0x0C, 5, true, false},
                           {kIceBeamDealDamage, 0x03, 17, false, true}};

TEST_F(DamageTest, FreezingRoutinesFollowTheModel) {
    const uint32_t weaknesses[] = {0x40, 0xFFB3, 0x08, 0x04, 0x01, 0x02, 0x4C, 0x43, 0xFF00};
    const uint32_t healths[] = {0x8040, 46, 45, 44, 2, 1, 0};
    const uint32_t freezes[] = {0, 0x31};
    uint32_t index = 0;
    for (const Kind& kind : kKinds) {
        for (uint32_t w : weaknesses) {
            for (uint32_t health : healths) {
                for (uint32_t freeze_timer : freezes) {
                    const Kill& k = kKills[index % std::size(kKills)];
                    const uint32_t stun = (index * 0x25) & 0x9F;
                    ++index;
                    weakness = w;
                    sprite(9, {.health = health, .stun = stun, .room_entry = k.room_entry,
                               .standing_on = k.standing_on, .freeze = freeze_timer});
                    machine.poke8(record(9) + kGfxSlot, static_cast<uint8_t>(index & 7));
                    machine.poke8(record(9) + kPaletteOffset, static_cast<uint8_t>((index >> 2) & 0xF));
                    machine.poke8(kRavikData + kRavikStandingState, k.state);
                    sound->calls.clear();
                    // Model.
                    SpriteModel m = model_of(9);
                    uint32_t state = k.state;
                    const uint32_t damage = kind.damage_from_r2 ? 45 : 1;
                    uint32_t result = 0;
                    bool freeze = false;
                    if ((w & kind.bits) == 0) {
                        freeze = true;
                    } else {
                        if (m.health > damage) {
                            m.health -= damage;
                            result = kind.live_flash;
                            freeze = (w & 0x40) != 0;
                        } else {
                            result = 17;
                            if (kind.one_health && (w & 0x40) && m.freeze == 0) {
                                m.health = 1;
                                freeze = true;
                            } else {
                                model_kill(m, k.room_entry, state);
                            }
                        }
                        model_flash(m, result);
                    }
                    if (freeze) {
                        m.standing_on = 0;
                        m.freeze = 240;
                        m.palette = (15 - ((index & 7) + ((index >> 2) & 0xF))) & 0xFF;
                    }
                    set_args({0x309, 0xABCD1234, 0xFFFF0000 | damage, 0x55});
                    const CallResult r = call_routine(kind.entry);
                    const std::string what = "kind " + std::to_string(kind.entry) + " weakness " +
                                             std::to_string(w) + " health " + std::to_string(health) +
                                             " freeze " + std::to_string(freeze_timer);
                    EXPECT_EQ(r.r(0), result) << what;
                    expect_sprite(9, m, what.c_str());
                    EXPECT_EQ(machine.peek8(kRavikData + kRavikStandingState), state) << what;
                    ASSERT_EQ(sound->calls.size(), freeze ? 1u : 0u) << what;
                    if (freeze) {
                        EXPECT_EQ(sound->calls[0].r[0], 0x146u);
                    }
                }
            }
        }
    }
}

TEST_F(DamageTest, FrozenPaletteRowWrapsWithinEightBits) {
    weakness = 0x40;
    for (const auto& [gfx, offset, row] : {std::tuple{2u, 3u, 10u}, std::tuple{10u, 8u, 0xFDu},
                                           std::tuple{0u, 0u, 15u}, std::tuple{0xF0u, 0x20u, 0xFFu}}) {
        sprite(4, {.health = 0x8040, .stun = 0x83});
        machine.poke8(record(4) + kGfxSlot, static_cast<uint8_t>(gfx));
        machine.poke8(record(4) + kPaletteOffset, static_cast<uint8_t>(offset));
        set_args({4, 0, 12});
        EXPECT_EQ(call_routine(kIceBeamDealDamage).r(0), 0u);
        EXPECT_EQ(machine.peek8(record(4) + kPaletteRow), row) << gfx << " " << offset;
        EXPECT_EQ(machine.peek16(record(4) + kHealth), 0x8040u);
        EXPECT_EQ(machine.peek8(record(4) + kStunTimer), 0x83u);
    }
}

TEST_F(DamageTest, IceMissileReachesEachVariableThroughItsOwnWord) {
    // Three copies: the damage steps' sprite array, the freeze steps' and the player's record.
    const uint32_t sprites = relocate(0x080837E0, kSpriteData, 24 * 56, "damage sprites");
    const uint32_t freeze_sprites = relocate(0x080838EC, kSpriteData, 24 * 56, "freeze sprites");
    const uint32_t ravik = relocate(0x0808386C, kRavikData, 44, "ravik");
    seed_pattern(sprites, 24 * 56);
    seed_pattern(freeze_sprites, 24 * 56);
    const uint32_t slot = 6, r = sprites + slot * 56, f = freeze_sprites + slot * 56;
    // A non-lethal, freezable hit: damage on the first copy, the freeze on the second.
    weakness = 0x4C;
    machine.poke16(r + kHealth, 0x8040);
    machine.poke8(r + kStunTimer, 0x82);
    machine.poke8(f + kGfxSlot, 3);
    machine.poke8(f + kPaletteOffset, 4);
    set_args({slot, 0, 40});
    EXPECT_EQ(call_routine(kIceMissileDealDamage).r(0), 17u);
    EXPECT_EQ(machine.peek16(r + kHealth), 0x8040u - 40);
    EXPECT_EQ(machine.peek8(r + kStunTimer), 0x91u);
    EXPECT_EQ(machine.peek8(r + kFreezeTimer), kSeedPattern);
    EXPECT_EQ(machine.peek8(f + kFreezeTimer), 240u);
    EXPECT_EQ(machine.peek8(f + kStandingOn), 0u);
    EXPECT_EQ(machine.peek8(f + kPaletteRow), 8u);
    // A lethal blow on an unfreezable sprite: the kill steps read the player through its word.
    weakness = 0x08;
    machine.poke16(r + kHealth, 40);
    machine.poke8(r + kStandingOn, 1);
    machine.poke8(r + kRoomEntryByte, 50);
    machine.poke8(ravik + kRavikStandingState, 1);
    set_args({slot, 0, 40});
    EXPECT_EQ(call_routine(kIceMissileDealDamage).r(0), 17u);
    EXPECT_EQ(machine.peek16(r + kHealth), 0u);
    EXPECT_EQ(machine.peek8(r + kPose), 0x57u);
    EXPECT_EQ(machine.peek8(ravik + kRavikStandingState), 2u);
}

} // namespace
} // namespace tovaquarn::test::hits
