// The hits of the piercing beams (plasma and wave, plain and charged). Their shots go on through the
// sprites they hurt; a plasma shot stops at a solid sprite and every one of them at an immune
// sprite. With the ice beam the wave shots hurt through the ice-beam damage (which may freeze) and
// freeze solid sprites that can be frozen, without the freezing sound.
#include "game/weapon_hits/shot_frame.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

enum PiercingLabel : uint32_t {
    kAfterSolidFlash = 1,
    kAfterSolidWeakness,
    kAfterParticle,
    kAfterWeakness,
    kAfterWeakFlash,
    kAfterDamage,
    kAfterDebrisCheck,
    kAfterDebris,
};

// Bits of the work register r8 beside the flash time in its low byte.
constexpr uint32_t kRemoveShot = 1u << 8, kIcePath = 1u << 9, kOrdinaryDebris = 1u << 10;

struct Piercing {
    uint32_t entry;
    std::span<const ResumeLabel> resume;
    bool wave;
    uint32_t weakness_bits, damage, ice_damage;
    bool bites_192; // hurts sprite id 192 whatever its weakness (charged wave, no ice beam)
};

constexpr uint32_t kIceBeamBit = 0x10, kFreezableBit = 0x40, kSolidParticle = 6, kNoDamageParticle = 7;
constexpr uint32_t kSpecialSpriteId = 192, kSpecialDamage = 9;

void piercing_hit(const Piercing& p) {
    switch (shot_label(p.resume, p.entry)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSolidFlash:
        goto after_solid_flash;
    case kAfterSolidWeakness:
        goto after_solid_weakness;
    case kAfterParticle:
        goto after_particle;
    case kAfterWeakness:
        goto after_weakness;
    case kAfterWeakFlash:
        goto after_weak_flash;
    case kAfterDamage:
        goto after_damage;
    case kAfterDebrisCheck:
        goto after_debris_check;
    case kAfterDebris:
        goto done;
    default:
        break;
    }
    {
        enter_frame();
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(3);
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(p.resume, kAfterSolidFlash))) return;
            goto after_solid_flash;
        }
        if (properties & kPropImmune) {
            reg(8) = kRemoveShot;
            if (!spawn_particle(kNoDamageParticle, at(p.resume, kAfterParticle))) return;
            goto after_particle;
        }
        if (p.wave) {
            const uint32_t beams = load8(kEquipment + kBeamBits);
            cost(2);
            if (beams & kIceBeamBit) reg(8) = kIcePath;
        }
        if (!call_on_sprite(kGetSpriteWeakness, at(p.resume, kAfterWeakness))) return;
        goto after_weakness;
    }
after_solid_flash : {
    if (!p.wave) {
        reg(8) = kRemoveShot;
        if (!spawn_particle(kSolidParticle, at(p.resume, kAfterParticle))) return;
        goto after_particle;
    }
    const uint32_t beams = load8(kEquipment + kBeamBits);
    cost(2);
    if (!(beams & kIceBeamBit)) goto done;
    const uint32_t freeze = load8(sprite_record(reg(4)) + kFreezeTimer);
    cost(2);
    if (freeze != 0) goto done;
    if (!call_on_sprite(kGetSpriteWeakness, at(p.resume, kAfterSolidWeakness))) return;
}
after_solid_weakness:
    freeze_in_place(reg(4), reg(0));
    goto done;
after_weakness : {
    const uint32_t weakness = reg(0) & 0xFFFF;
    const bool ice = (reg(8) & kIcePath) != 0;
    const uint32_t bits = ice ? (p.weakness_bits | kFreezableBit) : p.weakness_bits;
    cost(4);
    if ((weakness & bits) == 0) {
        const uint32_t id = load8(sprite_record(reg(4)) + kSpriteId);
        cost(2);
        if (ice || !p.bites_192 || id != kSpecialSpriteId) {
            if (!call_on_sprite(kSetIsftForSolid, at(p.resume, kAfterWeakFlash))) return;
            goto after_weak_flash;
        }
        reg(8) |= kOrdinaryDebris;
        reg(0) = reg(4);
        reg(1) = kSpecialDamage;
        if (!call(kDealDamage, at(p.resume, kAfterDamage))) return;
        goto after_damage;
    }
    reg(0) = reg(4);
    if (ice) {
        // The ice-beam damage takes its damage in r2; r1 holds the shot's slot, which it does not read.
        reg(1) = reg(5);
        reg(2) = p.ice_damage;
        cost(3);
        if (!call(kIceBeamDealDamage, at(p.resume, kAfterDamage))) return;
    } else {
        reg(1) = p.damage;
        cost(2);
        if (!call(kDealDamage, at(p.resume, kAfterDamage))) return;
    }
}
after_damage:
    reg(8) = (reg(8) & ~0xFFu) | (reg(0) & 0xFF);
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(p.resume, kAfterDebrisCheck))) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        const bool ordinary = (reg(8) & kOrdinaryDebris) != 0;
        const uint32_t variant = (reg(8) & kIcePath) ? 2 : 1;
        cost(3);
        if (!throw_debris(ordinary ? kRandomSpriteDebris : kRandomSpriteDebrisPiercing, variant, reg(8),
                          at(p.resume, kAfterDebris)))
            return;
    }
    goto done;
after_weak_flash:
    reg(8) = 0;
    if (!spawn_particle(kNoDamageParticle, at(p.resume, kAfterParticle))) return;
after_particle:
    cost(2);
    if (reg(8) & kRemoveShot) remove_shot();
done:
    leave_frame();
}

constexpr Piercing kPlasma{kPlasmaBeamHit, kResumePlasmaBeam, false, 0x02, 3, 0, false};
constexpr Piercing kChargedPlasma{kChargedPlasmaBeamHit, kResumeChargedPlasmaBeam, false, 0x03, 9, 0, false};
constexpr Piercing kWave{kWaveBeamHit, kResumeWaveBeam, true, 0x02, 3, 6, false};
constexpr Piercing kChargedWave{kChargedWaveBeamHit, kResumeChargedWaveBeam, true, 0x03, 9, 12, true};

} // namespace

void gf_ProjectilePlasmaBeamHitSprite() {
    piercing_hit(kPlasma);
}
void gf_ProjectileChargedPlasmaBeamHitSprite() {
    piercing_hit(kChargedPlasma);
}
void gf_ProjectileWaveBeamHitSprite() {
    piercing_hit(kWave);
}
void gf_ProjectileChargedWaveBeamHitSprite() {
    piercing_hit(kChargedWave);
}

} // namespace tovaquarn::game
