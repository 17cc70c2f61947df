// The hits of the non-piercing beams (normal, charge and wide, plain and charged): one body with the
// member's weakness bits, damage and hit particle. A solid sprite flashes, an immune one shows
// particle 7, a vulnerable one takes the damage (with debris when its stats ask for it), any other
// flashes; the shot is always removed, and a hidden charge-beam shot first raises its volley lead's
// stage to 4.
#include "game/weapon_hits/shot_frame.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

enum BeamLabel : uint32_t {
    kAfterSolidFlash = 1,
    kAfterParticle,
    kAfterWeakness,
    kAfterDamage,
    kAfterDebrisCheck,
    kAfterDebris,
    kAfterWeakFlash,
};

struct Beam {
    uint32_t entry;
    std::span<const ResumeLabel> resume;
    uint32_t weakness_bits, damage, particle;
    bool link; // the charge beam's step on the volley's lead shot
};

constexpr uint32_t kNoDamageParticle = 7;

void beam_hit(const Beam& b) {
    switch (shot_label(b.resume, b.entry)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSolidFlash:
        goto after_solid_flash;
    case kAfterParticle:
        goto after_particle;
    case kAfterWeakness:
        goto after_weakness;
    case kAfterDamage:
        goto after_damage;
    case kAfterDebrisCheck:
        goto after_debris_check;
    case kAfterDebris:
        goto after_debris;
    case kAfterWeakFlash:
        goto after_weak_flash;
    default:
        break;
    }
    {
        enter_frame();
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(3);
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(b.resume, kAfterSolidFlash))) return;
            goto after_solid_flash;
        }
        if (properties & kPropImmune) {
            if (!spawn_particle(kNoDamageParticle, at(b.resume, kAfterParticle))) return;
            goto after_particle;
        }
        if (!call_on_sprite(kGetSpriteWeakness, at(b.resume, kAfterWeakness))) return;
        goto after_weakness;
    }
after_solid_flash:
    if (!spawn_particle(b.particle, at(b.resume, kAfterParticle))) return;
    goto after_particle;
after_weakness:
    cost(2);
    if ((reg(0) & b.weakness_bits) == 0) {
        if (!call_on_sprite(kSetIsftForSolid, at(b.resume, kAfterWeakFlash))) return;
        goto after_weak_flash;
    }
    reg(0) = reg(4);
    reg(1) = b.damage;
    cost(2);
    if (!call(kDealDamage, at(b.resume, kAfterDamage))) return;
after_damage:
    reg(8) = reg(0) & 0xFF;
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(b.resume, kAfterDebrisCheck))) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        if (!throw_debris(kRandomSpriteDebris, 1, reg(8), at(b.resume, kAfterDebris))) return;
    }
after_debris:
    if (!spawn_particle(b.particle, at(b.resume, kAfterParticle))) return;
    goto after_particle;
after_weak_flash:
    if (!spawn_particle(kNoDamageParticle, at(b.resume, kAfterParticle))) return;
after_particle : {
    const uint32_t shot = shot_record(reg(5));
    if (b.link) {
        const uint32_t status = load8(shot + kProjStatus);
        cost(2);
        if (status & 0x04) {
            // The owner slot is taken as it stands, whatever the slot holds now.
            const uint32_t owner = load8(shot + kShotOwner);
            const uint32_t lead = shot_record(owner);
            const uint32_t stage = load8(lead + kShotStage);
            cost(3);
            if (stage <= 3) store8(lead + kShotStage, 4);
        }
    }
    store8(shot + kProjStatus, 0);
    cost(1);
    leave_frame();
}
}

constexpr Beam kNormal{kNormalBeamHit, kResumeNormalBeam, 0x02, 2, 3, false};
constexpr Beam kChargedNormal{kChargedNormalBeamHit, kResumeChargedNormalBeam, 0x03, 10, 3, false};
constexpr Beam kCharge{kChargeBeamHit, kResumeChargeBeam, 0x02, 2, 4, true};
constexpr Beam kChargedCharge{kChargedChargeBeamHit, kResumeChargedChargeBeam, 0x03, 10, 4, true};
constexpr Beam kWide{kWideBeamHit, kResumeWideBeam, 0x02, 3, 5, false};
constexpr Beam kChargedWide{kChargedWideBeamHit, kResumeChargedWideBeam, 0x03, 15, 5, false};

} // namespace

void gf_ProjectileNormalBeamHitSprite() {
    beam_hit(kNormal);
}
void gf_ProjectileChargedNormalBeamHitSprite() {
    beam_hit(kChargedNormal);
}
void gf_ProjectileChargeBeamHitSprite() {
    beam_hit(kCharge);
}
void gf_ProjectileChargedChargeBeamHitSprite() {
    beam_hit(kChargedCharge);
}
void gf_ProjectileWideBeamHitSprite() {
    beam_hit(kWide);
}
void gf_ProjectileChargedWideBeamHitSprite() {
    beam_hit(kChargedWide);
}

} // namespace tovaquarn::game
