// The flare's and the bomb's hits against models of their steps (property bits, weakness, damage by
// the beam byte, the moved effect point of the flare), and the parasite-pose stun entries.
#include "weapon_fixture.h"

namespace tovaquarn::test::weapons {
namespace {

uint32_t model_toward(uint32_t from, uint32_t to, uint32_t far) {
    if (to > from && to - from > far) return (from + 64) & 0xFFFF;
    if (to <= from && from - to > far) return (from - 64) & 0xFFFF;
    return from;
}

Calls flare_model(uint32_t props, uint32_t beams, uint32_t w, uint32_t flash, uint32_t debris, uint32_t s,
                  uint32_t fy, uint32_t fx, uint32_t sy, uint32_t sx) {
    if (props & 0x40) return {};
    if (props & 0x08) return {flash_call(s)};
    Calls out{weakness_call(s)};
    if ((w & 0x03) == 0) {
        out.push_back(flash_call(s));
        out.push_back(particle_call(fy, fx, 7));
        return out;
    }
    const uint32_t damage = (beams & 0x08) ? 15 : (beams & 0x04) ? 12 : (beams & 0x02) ? 9 : 6;
    out.push_back(damage_call(s, damage));
    const uint32_t y = model_toward(fy, sy, 96), x = model_toward(fx, sx, 48);
    out.push_back(debris_check_call(s));
    if (debris & 0xFFFF) out.push_back(debris_call(0, flash & 0xFF, y, x));
    out.push_back(particle_call(y, x, 2));
    out.push_back({kScSoundPlay, {247}});
    return out;
}

using FlareTest = WeaponTest;

TEST_F(FlareTest, FollowsTheModelAndNeverTouchesAShot) {
    struct Place {
        uint32_t fy, fx, sy, sx;
    };
    const Place places[] = {{1000, 2000, 1100, 2000},     {1000, 2000, 1096, 2000},
                            {1000, 2000, 1000, 1950},     {1000, 2000, 1000, 1952},
                            {1000, 2000, 900, 2049},      {1000, 2000, 903, 2048},
                            {0x20, 0x10, 0xFFF0, 0xFFF0}, {0xFFF0, 0xFFE0, 0x0010, 0x0010}};
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48, 0xB7};
    const uint32_t weaknesses[] = {0x01, 0x02, 0xFFFC};
    const uint32_t beam_bytes[] = {0x0C, 0x04, 0x02, 0x01, 0x00, 0xF6};
    uint32_t n = 0;
    for (uint32_t props : properties) {
        for (uint32_t w : weaknesses) {
            for (uint32_t beams : beam_bytes) {
                const Place& pl = places[n % std::size(places)];
                const uint32_t s = n % 24;
                weakness = w;
                flash_result = (n & 1) ? 17 : 0x311;
                debris = (n % 3 == 0) ? 0x10000 : 0x8000;
                ++n;
                clear_calls();
                machine.poke8(kEquipment + kBeamBits, beams);
                sprite(s, {.properties = props});
                const auto before = sprite_bytes(s);
                std::vector<std::vector<uint8_t>> shots;
                for (uint32_t p = 0; p < kProjectileSlots; ++p)
                    shots.push_back(shot_bytes(p));
                set_args({0x500 | s, 0x30000 | pl.fy, 0x40000 | pl.fx, 0x50000 | pl.sy});
                call_routine(kFlareHit, true, {0xFF0000 | pl.sx});
                EXPECT_EQ(calls(),
                          flare_model(props, beams, w, flash_result, debris, s, pl.fy, pl.fx, pl.sy, pl.sx))
                    << props << " " << w << " " << beams << " place " << (n - 1) % std::size(places);
                EXPECT_EQ(sprite_bytes(s), before);
                for (uint32_t p = 0; p < kProjectileSlots; ++p)
                    EXPECT_EQ(shot_bytes(p), shots[p]);
            }
        }
    }
}

Calls bomb_model(uint32_t props, uint32_t w, uint32_t flash, uint32_t debris, uint32_t s, uint32_t y,
                 uint32_t x) {
    if (props & 0x40) return {};
    if (props & 0x08) return {flash_call(s)};
    Calls out{weakness_call(s)};
    if (!(w & 0x02)) {
        out.push_back(flash_call(s));
        return out;
    }
    out.push_back(damage_call(s, 8));
    out.push_back(debris_check_call(s));
    if (debris & 0xFFFF) out.push_back(debris_call(1, flash & 0xFF, y, x));
    return out;
}

using BombTest = WeaponTest;

TEST_F(BombTest, FollowsTheModelAndNeverTouchesTheBomb) {
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48, 0xB7};
    const uint32_t weaknesses[] = {0x01, 0x02, 0xFFFD, 0x8002};
    uint32_t n = 0;
    for (uint32_t props : properties) {
        for (uint32_t w : weaknesses) {
            const uint32_t s = 23 - n % 24;
            weakness = w;
            flash_result = (n & 1) ? 17 : 0x205;
            debris = (n % 3 == 0) ? 0x10000 : 0x10001;
            ++n;
            clear_calls();
            sprite(s, {.properties = props});
            const auto before = sprite_bytes(s);
            std::vector<std::vector<uint8_t>> shots;
            for (uint32_t p = 0; p < kProjectileSlots; ++p)
                shots.push_back(shot_bytes(p));
            set_args({0x100 | s, 0x1C0DE, 0x2BEEF, 0x3});
            call_routine(kBombHit);
            EXPECT_EQ(calls(), bomb_model(props, w, flash_result, debris, s, 0xC0DE, 0xBEEF))
                << props << " " << w;
            EXPECT_EQ(sprite_bytes(s), before);
            for (uint32_t p = 0; p < kProjectileSlots; ++p)
                EXPECT_EQ(shot_bytes(p), shots[p]);
        }
    }
}

using StunTest = WeaponTest;

TEST_F(StunTest, EveryEntryWritesTheWholeByte120AndNothingElse) {
    const uint32_t timers[] = {0x85, 127, 0, 0xFF, 120};
    uint32_t n = 0;
    for (uint32_t entry : {kBeamOrBombStun, kChargeBeamStun, kMissileStun}) {
        for (uint32_t timer : timers) {
            const uint32_t s = (n * 5) % 24;
            ++n;
            sprite(s, {.stun = timer});
            auto expected = sprite_bytes(s);
            expected[kStunTimer] = 120;
            std::vector<std::vector<uint8_t>> shots;
            for (uint32_t p = 0; p < kProjectileSlots; ++p)
                shots.push_back(shot_bytes(p));
            set_args({0x100 | s, 0x3, 0x4, 0x5});
            call_routine(entry);
            EXPECT_EQ(sprite_bytes(s), expected) << entry << " " << timer;
            for (uint32_t p = 0; p < kProjectileSlots; ++p)
                EXPECT_EQ(shot_bytes(p), shots[p]);
            EXPECT_TRUE(calls().empty());
        }
    }
}

} // namespace
} // namespace tovaquarn::test::weapons
