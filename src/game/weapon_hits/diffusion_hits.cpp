// The hits of the diffusion missile (plain and charged) and of its flakes. The missile freezes a
// solid sprite in place, hurts a sprite that missiles hurt or that can be frozen through the
// ice-missile damage, and glances off the others; where a plain one is spent, a charged one bursts
// into four flakes. A flake freezes what it touches and keeps flying.
#include "game/weapon_hits/shot_frame.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

enum DiffusionLabel : uint32_t {
    kAfterSolidFlash = 1,
    kAfterSolidParticle,
    kAfterSolidWeakness,
    kAfterGlanceParticle,
    kAfterDeflect,
    kAfterWeakness,
    kAfterWeakFlash,
    kAfterDamage,
    kAfterDebrisCheck,
    kAfterDebris,
    kAfterSpentParticle,
    kAfterBurstParticle,
    kAfterFlake0,
    kAfterFlake1,
    kAfterFlake2,
    kAfterFlake3,
};

enum FlakeLabel : uint32_t {
    kFlakeAfterSolidFlash = 1,
    kFlakeAfterSolidWeakness,
    kFlakeAfterWeakness,
    kFlakeAfterDamage,
    kFlakeAfterDebrisCheck,
    kFlakeAfterDebris,
};

constexpr uint32_t kChargedType = 14, kFlakeType = 18, kDamage = 45, kDamageBits = 0x4C;
constexpr uint32_t kSpentParticle = 11, kBurstParticle = 12, kNoDamageParticle = 7, kDebrisVariant = 2;
constexpr uint32_t kBurstStage = 3, kFlakeParts = 4, kPartStep = 64;
// Work register r8: the burst flag beside the flash time in its low byte.
constexpr uint32_t kBurst = 1u << 8;

bool charged(uint32_t shot_slot) {
    const uint32_t type = load8(shot_record(shot_slot) + kProjType);
    cost(2);
    return type == kChargedType;
}

// Flake `part` (0-3) of a burst at the frame's y and x, owned as the bursting missile is; three
// stacked words: status bits 0, byte +16 = 0, the owner slot.
bool start_flake(uint32_t part, uint32_t return_address) {
    const uint32_t owner = load8(shot_record(reg(5)) + kShotOwner);
    sp() -= 12;
    store32(sp(), 0);
    store32(sp() + 4, 0);
    store32(sp() + 8, owner);
    reg(0) = kFlakeType;
    reg(1) = reg(6);
    reg(2) = reg(7);
    reg(3) = part * kPartStep;
    cost(8);
    const bool back = call(kScProjectileInitSecondary, return_address);
    return back;
}

} // namespace

void gf_ProjectileDiffusionMissileHitSprite() {
    const std::span<const ResumeLabel> list = kResumeDiffusionMissile;
    uint32_t part = 0;
    const uint32_t label = shot_label(list, kDiffusionMissileHit);
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSolidFlash:
        goto after_solid_flash;
    case kAfterSolidParticle:
        goto after_solid_particle;
    case kAfterSolidWeakness:
        goto after_solid_weakness;
    case kAfterGlanceParticle:
        goto after_glance_particle;
    case kAfterDeflect:
        goto done;
    case kAfterWeakness:
        goto after_weakness;
    case kAfterWeakFlash:
        goto after_weak_flash;
    case kAfterDamage:
        goto after_damage;
    case kAfterDebrisCheck:
        goto after_debris_check;
    case kAfterDebris:
        goto after_debris;
    case kAfterSpentParticle:
        goto end_of_hit;
    case kAfterBurstParticle:
        goto after_burst_particle;
    case kAfterFlake0:
    case kAfterFlake1:
    case kAfterFlake2:
    case kAfterFlake3:
        part = label - kAfterFlake0 + 1;
        sp() += 12;
        goto next_flake;
    default:
        break;
    }
    {
        enter_frame();
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(3);
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(list, kAfterSolidFlash))) return;
            goto after_solid_flash;
        }
        if (properties & kPropImmune) {
            if (!spawn_particle(kNoDamageParticle, at(list, kAfterGlanceParticle))) return;
            goto after_glance_particle;
        }
        if (!call_on_sprite(kGetSpriteWeakness, at(list, kAfterWeakness))) return;
        goto after_weakness;
    }
after_solid_flash:
    if (charged(reg(5))) {
        reg(8) = kBurst;
    } else if (!spawn_particle(kSpentParticle, at(list, kAfterSolidParticle))) {
        return;
    }
after_solid_particle : {
    const uint32_t freeze = load8(sprite_record(reg(4)) + kFreezeTimer);
    cost(2);
    if (freeze != 0) goto end_of_hit;
    if (!call_on_sprite(kGetSpriteWeakness, at(list, kAfterSolidWeakness))) return;
}
after_solid_weakness:
    freeze_in_place(reg(4), reg(0));
    goto end_of_hit;
after_weakness:
    cost(2);
    if ((reg(0) & kDamageBits) == 0) {
        if (!call_on_sprite(kSetIsftForSolid, at(list, kAfterWeakFlash))) return;
        goto after_weak_flash;
    }
    reg(0) = reg(4);
    reg(1) = reg(5);
    reg(2) = kDamage;
    cost(3);
    if (!call(kIceMissileDealDamage, at(list, kAfterDamage))) return;
after_damage:
    reg(8) = reg(0) & 0xFF;
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(list, kAfterDebrisCheck))) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        if (!throw_debris(kRandomSpriteDebris, kDebrisVariant, reg(8), at(list, kAfterDebris))) return;
    }
after_debris:
    if (charged(reg(5))) {
        reg(8) = kBurst;
        goto end_of_hit;
    }
    if (!spawn_particle(kSpentParticle, at(list, kAfterSpentParticle))) return;
end_of_hit:
    cost(2);
    if (!(reg(8) & kBurst)) {
        remove_shot();
        goto done;
    }
    if (!spawn_particle(kBurstParticle, at(list, kAfterBurstParticle))) return;
after_burst_particle : {
    // The missile stays in use, hidden and out of the sprite hits, for its own stage 3.
    const uint32_t shot = shot_record(reg(5));
    store8(shot + kShotStage, kBurstStage);
    store8(shot + kShotWork, 0);
    const uint32_t status = load8(shot + kProjStatus);
    store8(shot + kProjStatus, (status & 0xEF) | 0x04);
    cost(4);
}
next_flake:
    while (part < kFlakeParts) {
        if (!start_flake(part, at(list, kAfterFlake0 + part))) return;
        sp() += 12;
        ++part;
    }
    goto done;
after_weak_flash:
    if (!spawn_particle(kNoDamageParticle, at(list, kAfterGlanceParticle))) return;
after_glance_particle:
    reg(0) = reg(4);
    reg(1) = reg(5);
    cost(2);
    if (!call(kDeflectMissile, at(list, kAfterDeflect))) return;
done:
    leave_frame();
}

void gf_ProjectileDiffusionFlakeHitSprite() {
    const std::span<const ResumeLabel> list = kResumeDiffusionFlake;
    switch (shot_label(list, kDiffusionFlakeHit)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kFlakeAfterSolidFlash:
        goto after_solid_flash;
    case kFlakeAfterSolidWeakness:
        goto after_solid_weakness;
    case kFlakeAfterWeakness:
        goto after_weakness;
    case kFlakeAfterDamage:
        goto after_damage;
    case kFlakeAfterDebrisCheck:
        goto after_debris_check;
    case kFlakeAfterDebris:
        goto done;
    default:
        break;
    }
    {
        enter_frame();
        const uint32_t record = sprite_record(reg(4));
        const uint32_t properties = load8(record + kProperties);
        cost(3);
        if (properties & kPropImmune) goto done;
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(list, kFlakeAfterSolidFlash))) return;
            goto after_solid_flash;
        }
        const uint32_t freeze = load8(record + kFreezeTimer);
        cost(2);
        if (freeze != 0) goto done;
        if (!call_on_sprite(kGetSpriteWeakness, at(list, kFlakeAfterWeakness))) return;
        goto after_weakness;
    }
after_solid_flash : {
    const uint32_t freeze = load8(sprite_record(reg(4)) + kFreezeTimer);
    cost(2);
    if (freeze != 0) goto done;
    if (!call_on_sprite(kGetSpriteWeakness, at(list, kFlakeAfterSolidWeakness))) return;
}
after_solid_weakness:
    freeze_in_place(reg(4), reg(0));
    goto done;
after_weakness:
    cost(2);
    if (!(reg(0) & 0x40)) goto done;
    reg(0) = reg(4);
    reg(1) = reg(5);
    cost(2);
    if (!call(kDiffusionFlakeDealDamage, at(list, kFlakeAfterDamage))) return;
after_damage:
    reg(8) = reg(0) & 0xFF;
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(list, kFlakeAfterDebrisCheck))) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        if (!throw_debris(kRandomSpriteDebris, kDebrisVariant, reg(8), at(list, kFlakeAfterDebris))) return;
    }
done:
    leave_frame();
}

} // namespace tovaquarn::game
