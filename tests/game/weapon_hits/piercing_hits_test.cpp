// The four piercing beam hits against a model: for every member, property byte, beam byte (ice beam
// or not), weakness mask, sprite id, freeze timer and debris answer, the ordered calls, whether the
// shot is removed, and the soundless freeze of a solid sprite by a wave shot with the ice beam.
#include "weapon_fixture.h"

namespace tovaquarn::test::weapons {
namespace {

struct PiercingMember {
    uint32_t entry;
    bool wave;
    uint32_t bits, damage, ice_damage;
    bool bites_192;
};
constexpr PiercingMember kMembers[] = {
    {kPlasmaBeamHit, false, 0x02, 3, 0, false},
    {kChargedPlasmaBeamHit, false, 0x03, 9, 0, false},
    {kWaveBeamHit, true, 0x02, 3, 6, false},
    {kChargedWaveBeamHit, true, 0x03, 9, 12, true},
};

struct Outcome {
    Calls calls;
    bool removed = false;
    bool frozen = false;
};

Outcome piercing_model(const PiercingMember& m, uint32_t props, uint32_t beams, uint32_t w, uint32_t id,
                       uint32_t freeze, uint32_t flash, uint32_t debris, uint32_t s, uint32_t y, uint32_t x) {
    Outcome o;
    if (props & 0x08) {
        o.calls.push_back(flash_call(s));
        if (!m.wave) {
            o.calls.push_back(particle_call(y, x, 6));
            o.removed = true;
        } else if ((beams & 0x10) && freeze == 0) {
            o.calls.push_back(weakness_call(s));
            o.frozen = (w & 0x40) != 0;
        }
        return o;
    }
    if (props & 0x40) {
        o.calls.push_back(particle_call(y, x, 7));
        o.removed = true;
        return o;
    }
    const bool ice = m.wave && (beams & 0x10);
    o.calls.push_back(weakness_call(s));
    const uint32_t bits = ice ? (m.bits | 0x40) : m.bits;
    if (w & bits) {
        o.calls.push_back(ice ? Call{kIceBeamDealDamage, {s, m.ice_damage}} : damage_call(s, m.damage));
        o.calls.push_back(debris_check_call(s));
        if (debris & 0xFFFF) o.calls.push_back(piercing_debris_call(ice ? 2 : 1, flash & 0xFF, y, x));
    } else if (!ice && m.bites_192 && id == 192) {
        o.calls.push_back(damage_call(s, 9));
        o.calls.push_back(debris_check_call(s));
        if (debris & 0xFFFF) o.calls.push_back(debris_call(1, flash & 0xFF, y, x));
    } else {
        o.calls.push_back(flash_call(s));
        o.calls.push_back(particle_call(y, x, 7));
    }
    return o;
}

using PiercingTest = WeaponTest;

TEST_F(PiercingTest, EveryMemberFollowsTheModel) {
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48, 0xB7};
    const uint32_t beam_bytes[] = {0x0F, 0xFF};
    const uint32_t weaknesses[] = {0x02, 0x01, 0x40, 0x42, 0x0C, 0xFFBC};
    const uint32_t ids[] = {192, 0xC1};
    uint32_t n = 0;
    for (const PiercingMember& m : kMembers) {
        for (uint32_t props : properties) {
            for (uint32_t beams : beam_bytes) {
                for (uint32_t w : weaknesses) {
                    for (uint32_t id : ids) {
                        const uint32_t s = 1 + n % 23, p = (n * 7) % 16;
                        const uint32_t freeze = (n % 3 == 0) ? 0x31 : 0;
                        weakness = w;
                        flash_result = (n & 1) ? 0x109 : 17;
                        debris = (n % 4 == 0) ? 0x20000 : 0x8000;
                        ++n;
                        clear_calls();
                        machine.poke8(kEquipment + kBeamBits, beams);
                        sprite(s, {.freeze = freeze, .properties = props, .id = id});
                        machine.poke8(record(s) + kGfxSlot, 0x03);
                        machine.poke8(record(s) + kPaletteOffset, 0x15);
                        shot(p, 0x93);
                        auto sprite_expected = sprite_bytes(s);
                        auto shot_expected = shot_bytes(p);
                        const Outcome o = piercing_model(m, props, beams, w, id, freeze, flash_result, debris,
                                                         s, 0x8123, 0x0456);
                        if (o.removed) shot_expected[kProjStatus] = 0;
                        if (o.frozen) {
                            sprite_expected[kStandingOn] = 0;
                            sprite_expected[kFreezeTimer] = 240;
                            sprite_expected[kPaletteRow] = (15 - (0x03 + 0x15)) & 0xFF;
                        }
                        set_args({0xA00 | s, 0x700 | p, 0xF8123, 0x70456});
                        call_routine(m.entry);
                        const std::string what = "entry " + std::to_string(m.entry) + " props " +
                                                 std::to_string(props) + " beams " + std::to_string(beams) +
                                                 " weakness " + std::to_string(w) + " id " +
                                                 std::to_string(id);
                        EXPECT_EQ(calls(), o.calls) << what;
                        EXPECT_EQ(shot_bytes(p), shot_expected) << what;
                        EXPECT_EQ(sprite_bytes(s), sprite_expected) << what;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace tovaquarn::test::weapons
