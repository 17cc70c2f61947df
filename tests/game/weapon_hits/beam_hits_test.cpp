// The six non-piercing beam hits against a model of their common body: for every member, property
// byte, weakness mask, debris answer and flash time, the ordered calls, the removal of the shot and
// an untouched sprite record; the charge beams' step on the volley lead's stage.
#include "weapon_fixture.h"

namespace tovaquarn::test::weapons {
namespace {

struct BeamMember {
    uint32_t entry, bits, damage, particle;
    bool link;
};
constexpr BeamMember kBeams[] = {
    {kNormalBeamHit, 0x02, 2, 3, false}, {kChargedNormalBeamHit, 0x03, 10, 3, false},
    {kChargeBeamHit, 0x02, 2, 4, true},  {kChargedChargeBeamHit, 0x03, 10, 4, true},
    {kWideBeamHit, 0x02, 3, 5, false},   {kChargedWideBeamHit, 0x03, 15, 5, false},
};

Calls beam_model(const BeamMember& b, uint32_t props, uint32_t weakness, uint32_t flash, uint32_t debris,
                 uint32_t s, uint32_t y, uint32_t x) {
    if (props & 0x08) return {flash_call(s), particle_call(y, x, b.particle)};
    if (props & 0x40) return {particle_call(y, x, 7)};
    Calls out{weakness_call(s)};
    if (weakness & b.bits) {
        out.push_back(damage_call(s, b.damage));
        out.push_back(debris_check_call(s));
        if (debris & 0xFFFF) out.push_back(debris_call(1, flash & 0xFF, y, x));
        out.push_back(particle_call(y, x, b.particle));
    } else {
        out.push_back(flash_call(s));
        out.push_back(particle_call(y, x, 7));
    }
    return out;
}

using BeamTest = WeaponTest;

TEST_F(BeamTest, EveryMemberFollowsTheModelAndRemovesTheShot) {
    const uint32_t properties[] = {0x00, 0x08, 0x40, 0x48, 0xB7};
    const uint32_t weaknesses[] = {0x02, 0x01, 0x08, 0xFFFC, 0x8003};
    const uint32_t debris_answers[] = {0, 0x10000, 0x8001};
    uint32_t n = 0;
    for (const BeamMember& b : kBeams) {
        for (uint32_t props : properties) {
            for (uint32_t w : weaknesses) {
                const uint32_t d = debris_answers[n % 3];
                const uint32_t s = 3 + n % 20, p = n % 16;
                flash_result = (n & 1) ? 0x111 : 5;
                weakness = w;
                debris = d;
                ++n;
                clear_calls();
                sprite(s, {.properties = props});
                shot(p, 0x11 | 0x80); // no hidden bit: no link step
                const auto before = sprite_bytes(s);
                auto shot_before = shot_bytes(p);
                set_args({0x300 | s, 0xF00 | p, 0x103E8, 0xABCD07D0});
                call_routine(b.entry);
                EXPECT_EQ(calls(), beam_model(b, props, w, flash_result, d, s, 1000, 2000))
                    << std::hex << b.entry << " props " << props << " weakness " << w;
                EXPECT_EQ(sprite_bytes(s), before) << "only the called routines change the sprite";
                shot_before[kProjStatus] = 0;
                EXPECT_EQ(shot_bytes(p), shot_before) << "the shot's status alone becomes 0";
            }
        }
    }
}

TEST_F(BeamTest, HiddenChargeBeamShotsRaiseTheOwnerStageToFour) {
    struct Case {
        uint32_t status, owner_stage, expected_stage;
    };
    const Case cases[] = {{0x15, 0, 4}, {0x15, 3, 4},       {0x1D, 1, 4}, {0x15, 4, 4},
                          {0x15, 7, 7}, {0x15, 0xFF, 0xFF}, {0x11, 0, 0}, {0xFB, 2, 2}};
    for (uint32_t entry : {kChargeBeamHit, kChargedChargeBeamHit, kNormalBeamHit, kWideBeamHit}) {
        const bool link = entry == kChargeBeamHit || entry == kChargedChargeBeamHit;
        for (const Case& c : cases) {
            sprite(2, {.properties = 0x40});
            shot(6, c.status);
            shot(11, 0); // the owner slot need not hold a live shot
            machine.poke8(shot_at(6) + kShotOwner, 11);
            machine.poke8(shot_at(11) + kShotStage, c.owner_stage);
            set_args({2, 6, 0x40, 0x80});
            call_routine(entry);
            EXPECT_EQ(machine.peek8(shot_at(11) + kShotStage), link ? c.expected_stage : c.owner_stage)
                << std::hex << entry << " status " << c.status << " stage " << c.owner_stage;
            EXPECT_EQ(machine.peek8(shot_at(11) + kProjStatus), 0u);
            EXPECT_EQ(machine.peek8(shot_at(6) + kProjStatus), 0u);
        }
    }
}

TEST_F(BeamTest, ALeadShotRaisesItsOwnStageAndIsRemovedAfter) {
    sprite(0, {});
    weakness = 0x02;
    flash_result = 5;
    shot(4, 0x17);
    machine.poke8(shot_at(4) + kShotOwner, 4);
    machine.poke8(shot_at(4) + kShotStage, 2);
    set_args({0, 4, 0x1234, 0x5678});
    call_routine(kChargeBeamHit);
    EXPECT_EQ(machine.peek8(shot_at(4) + kShotStage), 4u);
    EXPECT_EQ(machine.peek8(shot_at(4) + kProjStatus), 0u);
}

} // namespace
} // namespace tovaquarn::test::weapons
