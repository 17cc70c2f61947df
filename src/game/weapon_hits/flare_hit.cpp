// The hit of the charge flare: it damages beam-weak sprites by the best equipped beam and marks the
// hit with debris, particle 2 and sound 247 at a point moved one block from the flare toward the
// sprite on each axis where the two are far apart. Immune sprites are left alone, solid ones flash.
#include "game/weapon_hits/shot_frame.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

enum FlareLabel : uint32_t {
    kAfterSolidFlash = 1,
    kAfterWeakness,
    kAfterWeakFlash,
    kAfterWeakParticle,
    kAfterDamage,
    kAfterDebrisCheck,
    kAfterDebris,
    kAfterParticle,
    kAfterSound,
};

constexpr uint32_t kHitParticle = 2, kNoDamageParticle = 7, kHitSound = 247, kBlock = 64;
constexpr uint32_t kFarY = 96, kFarX = 48;

// Damage by the beam byte: wave 15, else plasma 12, else wide 9, else 6.
uint32_t flare_damage(uint32_t beams) {
    cost(4);
    if (beams & 0x08) return 15;
    if (beams & 0x04) return 12;
    if (beams & 0x02) return 9;
    return 6;
}

// One block from `from` toward `to` when they lie more than `far` apart, else `from`.
uint32_t toward(uint32_t from, uint32_t to, uint32_t far) {
    cost(4);
    if (to > from) return to - from > far ? (from + kBlock) & 0xFFFF : from;
    return from - to > far ? (from - kBlock) & 0xFFFF : from;
}

} // namespace

// Frame: r4 slot, r5 flare y (the effect point's y after the damage), r6 flare x (its x), r7 sprite
// y, r8 sprite x (the flash time after the damage).
void gf_ProjectileFlareHitSprite() {
    const std::span<const ResumeLabel> list = kResumeFlare;
    switch (shot_label(list, kFlareHit)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSolidFlash:
    case kAfterWeakParticle:
    case kAfterSound:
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
    case kAfterParticle:
        goto after_particle;
    default:
        break;
    }
    {
        const uint32_t sprite_x = load32(sp()) & 0xFFFF;
        push(kFrameRegisters | kLr);
        reg(4) = reg(0) & 0xFF;
        reg(5) = reg(1) & 0xFFFF;
        reg(6) = reg(2) & 0xFFFF;
        reg(7) = reg(3) & 0xFFFF;
        reg(8) = sprite_x;
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(8);
        if (properties & kPropImmune) goto done;
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(list, kAfterSolidFlash))) return;
            goto done;
        }
        if (!call_on_sprite(kGetSpriteWeakness, at(list, kAfterWeakness))) return;
    }
after_weakness:
    cost(2);
    if ((reg(0) & 0x03) == 0) {
        if (!call_on_sprite(kSetIsftForSolid, at(list, kAfterWeakFlash))) return;
        goto after_weak_flash;
    }
    reg(1) = flare_damage(load8(kEquipment + kBeamBits));
    reg(0) = reg(4);
    if (!call(kDealDamage, at(list, kAfterDamage))) return;
after_damage : {
    const uint32_t flash = reg(0) & 0xFF;
    const uint32_t y = toward(reg(5), reg(7), kFarY);
    const uint32_t x = toward(reg(6), reg(8), kFarX);
    reg(5) = y;
    reg(6) = x;
    reg(8) = flash;
    reg(7) = 0;
    cost(4);
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(list, kAfterDebrisCheck))) return;
}
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        reg(0) = 0;
        reg(1) = reg(8);
        reg(2) = reg(5);
        reg(3) = reg(6);
        cost(4);
        if (!call(kRandomSpriteDebris, at(list, kAfterDebris))) return;
    }
after_debris:
    reg(0) = reg(5);
    reg(1) = reg(6);
    reg(2) = kHitParticle;
    cost(3);
    if (!call(kScParticleSpawn, at(list, kAfterParticle))) return;
after_particle:
    reg(0) = kHitSound;
    cost(1);
    if (!call(kScSoundPlay, at(list, kAfterSound))) return;
    goto done;
after_weak_flash:
    reg(0) = reg(5);
    reg(1) = reg(6);
    reg(2) = kNoDamageParticle;
    cost(3);
    if (!call(kScParticleSpawn, at(list, kAfterWeakParticle))) return;
done:
    leave_frame();
}

} // namespace tovaquarn::game
