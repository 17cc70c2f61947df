// The hits of the normal, super and ice missiles, and the deflection that the missiles and the
// diffusion missile share. A missile explodes on a sprite that it hurts (damage, debris, its hit
// particle, the shot removed) and on a solid sprite (a flash; the ice missile also freezes it without
// the freezing sound); it glances off immune sprites and the sprites it does not hurt.
#include "game/weapon_hits/shot_frame.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

enum MissileLabel : uint32_t {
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
    kAfterHitParticle,
};

struct Missile {
    uint32_t entry;
    std::span<const ResumeLabel> resume;
    uint32_t weakness_bits, damage, debris_variant, particle;
    bool ice; // damage through the ice-missile routine, and the freeze of a solid sprite
};

constexpr uint32_t kNoDamageParticle = 7, kDeflectedStage = 7;

void missile_hit(const Missile& m) {
    switch (shot_label(m.resume, m.entry)) {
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
    case kAfterHitParticle:
        goto remove;
    default:
        break;
    }
    {
        enter_frame();
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(3);
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(m.resume, kAfterSolidFlash))) return;
            goto after_solid_flash;
        }
        if (properties & kPropImmune) {
            if (!spawn_particle(kNoDamageParticle, at(m.resume, kAfterGlanceParticle))) return;
            goto after_glance_particle;
        }
        if (!call_on_sprite(kGetSpriteWeakness, at(m.resume, kAfterWeakness))) return;
        goto after_weakness;
    }
after_solid_flash:
    if (!spawn_particle(m.particle, at(m.resume, kAfterSolidParticle))) return;
after_solid_particle : {
    if (!m.ice) goto remove;
    const uint32_t freeze = load8(sprite_record(reg(4)) + kFreezeTimer);
    cost(2);
    if (freeze != 0) goto remove;
    if (!call_on_sprite(kGetSpriteWeakness, at(m.resume, kAfterSolidWeakness))) return;
}
after_solid_weakness:
    freeze_in_place(reg(4), reg(0));
    goto remove;
after_weakness:
    cost(2);
    if ((reg(0) & m.weakness_bits) == 0) {
        if (!call_on_sprite(kSetIsftForSolid, at(m.resume, kAfterWeakFlash))) return;
        goto after_weak_flash;
    }
    reg(0) = reg(4);
    if (m.ice) {
        reg(1) = reg(5);
        reg(2) = m.damage;
        cost(2);
        if (!call(kIceMissileDealDamage, at(m.resume, kAfterDamage))) return;
    } else {
        reg(1) = m.damage;
        cost(1);
        if (!call(kDealDamage, at(m.resume, kAfterDamage))) return;
    }
after_damage:
    reg(8) = reg(0) & 0xFF;
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(m.resume, kAfterDebrisCheck))) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        if (!throw_debris(kRandomSpriteDebris, m.debris_variant, reg(8), at(m.resume, kAfterDebris))) return;
    }
after_debris:
    if (!spawn_particle(m.particle, at(m.resume, kAfterHitParticle))) return;
remove:
    remove_shot();
    goto done;
after_weak_flash:
    if (!spawn_particle(kNoDamageParticle, at(m.resume, kAfterGlanceParticle))) return;
after_glance_particle:
    reg(0) = reg(4);
    reg(1) = reg(5);
    cost(2);
    if (!call(kDeflectMissile, at(m.resume, kAfterDeflect))) return;
done:
    leave_frame();
}

constexpr Missile kNormal{kNormalMissileHit, kResumeNormalMissile, 0x08, 10, 1, 8, false};
constexpr Missile kSuper{kSuperMissileHit, kResumeSuperMissile, 0x0C, 30, 1, 9, false};
constexpr Missile kIce{kIceMissileHit, kResumeIceMissile, 0x4C, 40, 2, 10, true};

} // namespace

void gf_ProjectileDeflectMissile() {
    if (routine_entry(kDeflectMissile, true) == kModPerformed) return;
    const uint32_t sprite = sprite_record(reg(0) & 0xFF);
    const uint32_t shot = shot_record(reg(1) & 0xFF);
    cost(4);
    store8(shot + kShotStage, kDeflectedStage);
    store8(shot + kShotWork, 0);
    const uint32_t status = load8(shot + kProjStatus);
    store8(shot + kProjStatus, (status & 0xEF) | 0x08);
    store8(shot + kShotFrameCounter, 0);
    store16(shot + kShotFrame, 0);
    const uint32_t animation = pool_word(kDeflectAnimationWord);
    store32(shot + kShotAnimation, animation);
    // The missile turns away from the sprite: right when it lies to the sprite's right.
    const uint32_t shot_x = load16(shot + kProjX);
    const uint32_t sprite_x = load16(sprite + kX);
    const uint32_t turned = load8(shot + kProjStatus);
    cost(6);
    store8(shot + kProjStatus, shot_x > sprite_x ? turned | 0x40 : turned & 0xBF);
    ret(lr(), true);
}

void gf_ProjectileNormalMissileHitSprite() {
    missile_hit(kNormal);
}
void gf_ProjectileSuperMissileHitSprite() {
    missile_hit(kSuper);
}
void gf_ProjectileIceMissileHitSprite() {
    missile_hit(kIce);
}

} // namespace tovaquarn::game
