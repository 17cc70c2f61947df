// The missile hits, the deflection, the diffusion missile with its burst into flakes, the flake hit
// and the swallowing boss's damage routine, each against a model of its steps.
#include "weapon_fixture.h"

namespace tovaquarn::test::weapons {
namespace {

constexpr uint32_t kGfx = 0x02, kPalOffset = 0x1B, kFrozenRow = (15 - (kGfx + kPalOffset)) & 0xFF;

struct MissileMember {
    uint32_t entry, bits, damage, variant, particle;
    bool ice;
};
constexpr MissileMember kMissiles[] = {{kNormalMissileHit, 0x08, 10, 1, 8, false},
                                       {kSuperMissileHit, 0x0C, 30, 1, 9, false},
                                       {kIceMissileHit, 0x4C, 40, 2, 10, true}};

struct Outcome {
    Calls calls;
    bool removed = false, frozen = false;
};

Outcome missile_model(const MissileMember& m, uint32_t props, uint32_t w, uint32_t freeze, uint32_t flash,
                      uint32_t debris, uint32_t s, uint32_t p, uint32_t y, uint32_t x) {
    Outcome o;
    if (props & 0x08) {
        o.calls = {flash_call(s), particle_call(y, x, m.particle)};
        if (m.ice && freeze == 0) {
            o.calls.push_back(weakness_call(s));
            o.frozen = (w & 0x40) != 0;
        }
        o.removed = true;
        return o;
    }
    if (props & 0x40) {
        o.calls = {particle_call(y, x, 7), {kDeflectMissile, {s, p}}};
        return o;
    }
    o.calls = {weakness_call(s)};
    if ((w & m.bits) == 0) {
        o.calls.insert(o.calls.end(), {flash_call(s), particle_call(y, x, 7), {kDeflectMissile, {s, p}}});
        return o;
    }
    o.calls.push_back(m.ice ? Call{kIceMissileDealDamage, {s, p, m.damage}} : damage_call(s, m.damage));
    o.calls.push_back(debris_check_call(s));
    if (debris & 0xFFFF) o.calls.push_back(debris_call(m.variant, flash & 0xFF, y, x));
    o.calls.push_back(particle_call(y, x, m.particle));
    o.removed = true;
    return o;
}

class MissileTest : public WeaponTest {
  protected:
    void expect_outcome(const Outcome& o, uint32_t s, uint32_t p, std::vector<uint8_t> sprite_expected,
                        std::vector<uint8_t> shot_expected, const std::string& what) {
        if (o.removed) shot_expected[kProjStatus] = 0;
        if (o.frozen) {
            sprite_expected[kStandingOn] = 0;
            sprite_expected[kFreezeTimer] = 240;
            sprite_expected[kPaletteRow] = kFrozenRow;
        }
        EXPECT_EQ(calls(), o.calls) << what;
        EXPECT_EQ(sprite_bytes(s), sprite_expected) << what;
        EXPECT_EQ(shot_bytes(p), shot_expected) << what;
    }
    void place(uint32_t s, uint32_t p, uint32_t props, uint32_t freeze, uint32_t type = 0x8A) {
        sprite(s, {.freeze = freeze, .properties = props});
        machine.poke8(record(s) + kGfxSlot, kGfx);
        machine.poke8(record(s) + kPaletteOffset, kPalOffset);
        shot(p, 0x9B, type);
    }
};

TEST_F(MissileTest, EveryMemberFollowsTheModel) {
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48, 0xB7};
    const uint32_t weaknesses[] = {0x04, 0x08, 0x40, 0xFFB3, 0x804C};
    uint32_t n = 0;
    for (const MissileMember& m : kMissiles) {
        for (uint32_t props : properties) {
            for (uint32_t w : weaknesses) {
                for (uint32_t freeze : {0u, 0x77u}) {
                    const uint32_t s = (n * 3) % 24, p = (n * 5) % 16;
                    weakness = w;
                    flash_result = (n & 1) ? 0x100 : 17;
                    debris = (n % 3 == 0) ? 0x40000 : 0x4;
                    ++n;
                    clear_calls();
                    place(s, p, props, freeze);
                    const auto sprite_before = sprite_bytes(s);
                    const auto shot_before = shot_bytes(p);
                    set_args({0x100 | s, 0x200 | p, 0x10777, 0x20888});
                    call_routine(m.entry);
                    expect_outcome(
                        missile_model(m, props, w, freeze, flash_result, debris, s, p, 0x777, 0x888), s, p,
                        sprite_before, shot_before,
                        "entry " + std::to_string(m.entry) + " props " + std::to_string(props) + " w " +
                            std::to_string(w) + " freeze " + std::to_string(freeze));
                }
            }
        }
    }
}

class DeflectTest : public WeaponTest {
  protected:
    DeflectTest() { real_deflect = true; }
};

TEST_F(DeflectTest, TurnsAwayLeavesTheHitsAndRestartsTheAnimation) {
    cart.word(kDeflectAnimationWord, 0x08ABCDE4, "deflect.animation");
    struct Case {
        uint32_t status, shot_x, sprite_x, expected_status;
    };
    const Case cases[] = {{0x13, 0x8001, 0x8000, 0x4B},
                          {0x53, 0x8000, 0x8000, 0x0B},
                          {0xDB, 0x0100, 0x8000, 0x8B},
                          {0x11, 0xFFFF, 0x0000, 0x49},
                          {0xFF, 0x0000, 0xFFFF, 0xAF}};
    uint32_t n = 0;
    for (const Case& c : cases) {
        const uint32_t s = 7 + n, p = 15 - n;
        ++n;
        sprite(s, {});
        machine.poke16(record(s) + kX, c.sprite_x);
        shot(p, c.status);
        machine.poke16(shot_at(p) + kProjX, c.shot_x);
        auto expected = shot_bytes(p);
        const auto sprite_before = sprite_bytes(s);
        expected[kProjStatus] = c.expected_status;
        expected[kShotStage] = 7;
        expected[kShotWork] = 0;
        expected[kShotFrameCounter] = 0;
        expected[kShotFrame] = expected[kShotFrame + 1] = 0;
        expected[kShotAnimation] = 0xE4;
        expected[kShotAnimation + 1] = 0xCD;
        expected[kShotAnimation + 2] = 0xAB;
        expected[kShotAnimation + 3] = 0x08;
        set_args({0x300 | s, 0x400 | p, 0, 0});
        call_routine(kDeflectMissile);
        EXPECT_EQ(shot_bytes(p), expected) << c.status << " " << c.shot_x << " " << c.sprite_x;
        EXPECT_EQ(sprite_bytes(s), sprite_before);
    }
}

Outcome diffusion_model(uint32_t type, uint32_t props, uint32_t w, uint32_t freeze, uint32_t flash,
                        uint32_t debris, uint32_t s, uint32_t p, uint32_t y, uint32_t x, uint32_t owner,
                        bool& burst) {
    Outcome o;
    burst = false;
    if (props & 0x08) {
        o.calls.push_back(flash_call(s));
        if (type == 14)
            burst = true;
        else
            o.calls.push_back(particle_call(y, x, 11));
        if (freeze == 0) {
            o.calls.push_back(weakness_call(s));
            o.frozen = (w & 0x40) != 0;
        }
    } else if (props & 0x40) {
        o.calls = {particle_call(y, x, 7), {kDeflectMissile, {s, p}}};
        return o;
    } else {
        o.calls.push_back(weakness_call(s));
        if ((w & 0x4C) == 0) {
            o.calls.insert(o.calls.end(), {flash_call(s), particle_call(y, x, 7), {kDeflectMissile, {s, p}}});
            return o;
        }
        o.calls.push_back({kIceMissileDealDamage, {s, p, 45}});
        o.calls.push_back(debris_check_call(s));
        if (debris & 0xFFFF) o.calls.push_back(debris_call(2, flash & 0xFF, y, x));
        if (type == 14)
            burst = true;
        else
            o.calls.push_back(particle_call(y, x, 11));
    }
    if (!burst) {
        o.removed = true;
        return o;
    }
    o.calls.push_back(particle_call(y, x, 12));
    for (uint32_t part : {0u, 64u, 128u, 192u})
        o.calls.push_back({kScProjectileInitSecondary, {18, y, x, part, 0, 0, owner}});
    return o;
}

TEST_F(MissileTest, DiffusionMissileFollowsTheModelAndBurstsTheChargedOne) {
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48};
    const uint32_t weaknesses[] = {0x04, 0x40, 0x03, 0xFFB3};
    uint32_t n = 0;
    for (uint32_t type : {13u, 14u}) {
        for (uint32_t props : properties) {
            for (uint32_t w : weaknesses) {
                for (uint32_t freeze : {0u, 0x91u}) {
                    const uint32_t s = (n * 7) % 24, p = (n * 3) % 16;
                    weakness = w;
                    flash_result = (n & 1) ? 0x200 : 5;
                    debris = (n % 3 == 0) ? 0x40000 : 0x4;
                    ++n;
                    clear_calls();
                    place(s, p, props, freeze, type);
                    machine.poke8(shot_at(p) + kShotOwner, 0x8D);
                    const auto sprite_before = sprite_bytes(s);
                    auto shot_before = shot_bytes(p);
                    bool burst = false;
                    const Outcome o = diffusion_model(type, props, w, freeze, flash_result, debris, s, p,
                                                      0x1234, 0xFEDC, 0x8D, burst);
                    if (burst) {
                        shot_before[kShotStage] = 3;
                        shot_before[kShotWork] = 0;
                        shot_before[kProjStatus] = (0x9B & 0xEF) | 0x04;
                    }
                    set_args({0x100 | s, 0x200 | p, 0x71234, 0x7FEDC});
                    call_routine(kDiffusionMissileHit);
                    expect_outcome(o, s, p, sprite_before, shot_before,
                                   "type " + std::to_string(type) + " props " + std::to_string(props) +
                                       " w " + std::to_string(w) + " freeze " + std::to_string(freeze));
                }
            }
        }
    }
}

Outcome flake_model(uint32_t props, uint32_t w, uint32_t freeze, uint32_t flash, uint32_t debris, uint32_t s,
                    uint32_t p, uint32_t y, uint32_t x) {
    Outcome o;
    if (props & 0x40) return o;
    if (props & 0x08) {
        o.calls.push_back(flash_call(s));
        if (freeze == 0) {
            o.calls.push_back(weakness_call(s));
            o.frozen = (w & 0x40) != 0;
        }
        return o;
    }
    if (freeze != 0) return o;
    o.calls.push_back(weakness_call(s));
    if (!(w & 0x40)) return o;
    o.calls.push_back({kDiffusionFlakeDealDamage, {s, p}});
    o.calls.push_back(debris_check_call(s));
    if (debris & 0xFFFF) o.calls.push_back(debris_call(2, flash & 0xFF, y, x));
    return o;
}

TEST_F(MissileTest, FlakeFollowsTheModelAndKeepsFlying) {
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48, 0xB7};
    const uint32_t weaknesses[] = {0x0C, 0x40, 0xFFBF, 0x804C};
    uint32_t n = 0;
    for (uint32_t props : properties) {
        for (uint32_t w : weaknesses) {
            for (uint32_t freeze : {0u, 0xF0u}) {
                const uint32_t s = (n * 5) % 24, p = (n * 11) % 16;
                weakness = w;
                flash_result = (n & 1) ? 0x100 : 5;
                debris = (n % 3 == 0) ? 0x40000 : 0x4;
                ++n;
                clear_calls();
                place(s, p, props, freeze, 18);
                const auto sprite_before = sprite_bytes(s);
                const auto shot_before = shot_bytes(p);
                set_args({0x100 | s, 0x200 | p, 0x10321, 0x20654});
                call_routine(kDiffusionFlakeHit);
                expect_outcome(flake_model(props, w, freeze, flash_result, debris, s, p, 0x321, 0x654), s, p,
                               sprite_before, shot_before,
                               "props " + std::to_string(props) + " w " + std::to_string(w) + " freeze " +
                                   std::to_string(freeze));
            }
        }
    }
}

TEST_F(MissileTest, BurstAlwaysTriesFourFlakesAndHidesTheMissile) {
    // The flake starts here through the stub; the routine makes all four calls whatever they find.
    sprite(3, {.freeze = 1, .properties = 0x08});
    shot(9, 0x11, 14);
    machine.poke8(shot_at(9) + kShotOwner, 9);
    set_args({3, 9, 0x40, 0x80});
    call_routine(kDiffusionMissileHit);
    EXPECT_EQ(stub_calls(kScProjectileInitSecondary).size(), 4u);
    EXPECT_EQ(machine.peek8(shot_at(9) + kProjStatus), 0x05u);
    EXPECT_EQ(machine.peek8(shot_at(9) + kShotStage), 3u);
}

using BossDamageTest = WeaponTest;

TEST_F(BossDamageTest, DamagesTheRunningSpriteWithAFlashOf17) {
    struct Case {
        uint32_t health, damage, stun, standing_on, state;
    };
    const Case cases[] = {{10, 10, 0x00, 0, 1},    {11, 10, 0x00, 0, 1}, {0x8040, 10, 0x85, 0, 1},
                          {0x8040, 0, 0x14, 0, 1}, {0, 0, 0x90, 1, 1},   {5, 0x10005, 0x10, 1, 1},
                          {5, 9, 0x11, 1, 2},      {5, 9, 0x91, 1, 0},   {0xFFFF, 0x1FFFE, 0xFF, 0x80, 1}};
    for (const Case& c : cases) {
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            machine.poke8(kCurrentSprite + i, 0x80 | ((i * 23) & 0x7F));
        machine.poke16(kCurrentSprite + kHealth, c.health);
        machine.poke8(kCurrentSprite + kStunTimer, c.stun);
        machine.poke8(kCurrentSprite + kStandingOn, c.standing_on);
        machine.poke8(kRavikData + kRavikStandingState, c.state);
        std::vector<uint8_t> expected;
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            expected.push_back(machine.peek8(kCurrentSprite + i));
        uint32_t state = c.state;
        const uint32_t damage = c.damage & 0xFFFF;
        if (c.health > damage) {
            expected[kHealth] = (c.health - damage) & 0xFF;
            expected[kHealth + 1] = (c.health - damage) >> 8;
        } else {
            expected[kHealth] = expected[kHealth + 1] = 0;
            expected[kProperties] |= 0x10;
            expected[kFreezeTimer] = 0;
            expected[kPaletteRow] = 0;
            if (c.standing_on != 0 && state == 1) state = 2;
        }
        if ((c.stun & 0x7F) <= 16) expected[kStunTimer] = (c.stun & 0x80) | 17;
        set_args({c.damage});
        call_routine(kDealDamageToZodada);
        std::vector<uint8_t> got;
        for (uint32_t i = 0; i < kSpriteRecordSize; ++i)
            got.push_back(machine.peek8(kCurrentSprite + i));
        EXPECT_EQ(got, expected) << c.health << " " << c.damage;
        EXPECT_EQ(machine.peek8(kRavikData + kRavikStandingState), state) << c.health << " " << c.damage;
    }
}

} // namespace
} // namespace tovaquarn::test::weapons
