// The player's body as a weapon: the hit of a damaging pose (vortex attack, blazedash, speed boost)
// and the hit of the pseudo vortex, each on one sprite slot with the centre of its hitbox as the
// point of impact. Slot, y and x stay in r4-r6 across the calls.
#include "game/projectile_hits/hit_common.h"

namespace tovaquarn::game {

using namespace projectile_hits;

namespace {

// The sprite ids that a damaging contact reaches in spite of immunity (property 0x40); the first of
// them hurts the player back when contact attacks do not kill it at once.
constexpr uint32_t kBiteBackId = 192, kReachableImmuneId = 162;
constexpr uint32_t kPoseVortexAttack = 30, kPoseBlazedash = 36;

void enter_hit() {
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFF;
    reg(5) = reg(1) & 0xFFFF;
    reg(6) = reg(2) & 0xFFFF;
    cost(4);
}

void leave_hit() {
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

// The particle of a contact kill, by the player's pose at the moment of the hit.
uint32_t contact_kill_effect() {
    const uint32_t pose = load8(kRavikData + kRavikPose);
    cost(3);
    return pose == kPoseVortexAttack ? 61 : pose == kPoseBlazedash ? 63 : 62;
}

// Pseudo-vortex damage by the first equipped beam of ice, wave, plasma, wide and charge; 0 for none.
uint32_t vortex_damage(uint32_t beams) {
    constexpr struct {
        uint32_t bit, damage;
    } kDamage[] = {{0x10, 48}, {0x08, 48}, {0x04, 30}, {0x02, 21}, {0x01, 14}};
    for (const auto& d : kDamage) {
        cost(2);
        if (beams & d.bit) return d.damage;
    }
    return 0;
}

} // namespace

void gf_ProjectileContactDamageHitSprite() {
    switch (entry_label(kResumeContactList, kContactDamageHitSprite)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kContactAfterWeakness:
        goto after_weakness;
    case kContactAfterDebrisCheck:
        goto after_debris_check;
    case kContactAfterParticle:
        goto after_particle;
    case kContactAfterDamage:
        goto after_damage;
    case kContactAfterPlayerHurt:
        goto done;
    default:
        break;
    }
    {
        enter_hit();
        const uint32_t record = sprite_record(reg(4));
        const uint32_t properties = load8(record + kProperties);
        cost(3);
        if (properties & kPropSolid) goto done;
        if (properties & kPropImmune) {
            const uint32_t id = load8(record + kSpriteId);
            cost(3);
            if (id != kBiteBackId && id != kReachableImmuneId) goto done;
        }
        reg(0) = reg(4);
        if (!call(kGetSpriteWeakness, kResumeContactList[0].address)) return;
    }
after_weakness : {
    const uint32_t record = sprite_record(reg(4));
    cost(2);
    if (!(reg(0) & 0x20)) {
        const uint32_t id = load8(record + kSpriteId);
        cost(2);
        if (id != kBiteBackId) {
            // Only a flash, no damage.
            raise_flash(record, 2);
            goto done;
        }
        reg(0) = reg(4);
        reg(1) = 10;
        if (!call(kDealDamage, kResumeContactList[3].address)) return;
        goto after_damage;
    }
    // Contact attacks kill this sprite at once, whatever its health.
    kill_sprite(record, kRavikData);
    reg(0) = reg(4);
    if (!call(kCheckSpriteCreateDebris, kResumeContactList[1].address)) return;
}
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        const uint32_t effect = contact_kill_effect();
        reg(0) = reg(5);
        reg(1) = reg(6);
        reg(2) = effect;
        if (!call(kScParticleSpawn, kResumeContactList[2].address)) return;
    }
after_particle:
    raise_flash(sprite_record(reg(4)), 17);
    goto done;
after_damage : {
    // The player turns toward the sprite (right when both x positions are equal) and is hurt.
    const uint32_t player_x = load16(kRavikData + kRavikX);
    const uint32_t sprite_x = load16(sprite_record(reg(4)) + kX);
    store16(kRavikData + kRavikDirection, player_x <= sprite_x ? 0x10 : 0x20);
    reg(0) = 1;
    reg(1) = reg(4);
    reg(2) = 1;
    cost(6);
    if (!call(kScTakeDamageFromSprite, kResumeContactList[4].address)) return;
}
done:
    leave_hit();
}

void gf_ProjectilePseudoVortexHitSprite() {
    switch (entry_label(kResumeVortexList, kPseudoVortexHitSprite)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kVortexAfterWeakness:
        goto after_weakness;
    case kVortexAfterDamage:
        goto after_damage;
    case kVortexAfterDebrisCheck:
        goto after_debris_check;
    case kVortexAfterParticle:
        goto after_particle;
    default:
        break;
    }
    enter_hit();
    cost(3);
    if (load8(sprite_record(reg(4)) + kProperties) & (kPropImmune | kPropSolid)) goto done;
    reg(0) = reg(4);
    if (!call(kGetSpriteWeakness, kResumeVortexList[0].address)) return;
after_weakness : {
    cost(2);
    if ((reg(0) & 0x03) == 0) goto done;
    // The hit uses up the beam charge, also when no beam gives it damage.
    store8(kRavikData + kRavikCharge, 0);
    const uint32_t damage = vortex_damage(load8(kEquipment + kBeamBits));
    if (damage == 0) goto done;
    reg(0) = reg(4);
    reg(1) = damage;
    if (!call(kDealDamage, kResumeVortexList[1].address)) return;
}
after_damage:
    reg(0) = reg(4);
    if (!call(kCheckSpriteCreateDebris, kResumeVortexList[2].address)) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        reg(0) = reg(5);
        reg(1) = reg(6);
        reg(2) = 64;
        if (!call(kScParticleSpawn, kResumeVortexList[3].address)) return;
    }
after_particle : {
    const uint32_t record = sprite_record(reg(4));
    cost(3);
    // A surviving sprite is no longer skipped by the player-sprite contact pass.
    if (load16(record + kHealth) != 0) store8(record + kIgnoreContact, 0);
}
done:
    leave_hit();
}

} // namespace tovaquarn::game
