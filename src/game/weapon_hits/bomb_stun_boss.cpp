// The bomb's hit, the stun of sprites in the parasite poses and the damage routine of the swallowing
// boss, which works on the sprite whose AI is running.
#include "game/weapon_hits/shot_frame.h"

namespace tovaquarn::game {

using namespace weapon_hits;

namespace {

enum BombLabel : uint32_t {
    kAfterSolidFlash = 1,
    kAfterWeakness,
    kAfterWeakFlash,
    kAfterDamage,
    kAfterDebrisCheck,
    kAfterDebris,
};

constexpr uint32_t kBombDamage = 8;

// The three stun entries share one body: the whole stun byte becomes 120.
void parasite_stun(uint32_t entry) {
    if (routine_entry(entry, true) == kModPerformed) return;
    store8(sprite_record(reg(0) & 0xFF) + kStunTimer, kParasiteStun);
    cost(4);
    ret(lr(), true);
}

} // namespace

// Frame: r4 slot, r6 bomb y, r7 bomb x, r8 the flash time.
void gf_ProjectileBombHitSprite() {
    const std::span<const ResumeLabel> list = kResumeBomb;
    switch (shot_label(list, kBombHit)) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSolidFlash:
    case kAfterWeakFlash:
    case kAfterDebris:
        goto done;
    case kAfterWeakness:
        goto after_weakness;
    case kAfterDamage:
        goto after_damage;
    case kAfterDebrisCheck:
        goto after_debris_check;
    default:
        break;
    }
    {
        reg(3) = reg(2);
        reg(2) = reg(1);
        enter_frame();
        const uint32_t properties = load8(sprite_record(reg(4)) + kProperties);
        cost(3);
        if (properties & kPropImmune) goto done;
        if (properties & kPropSolid) {
            if (!call_on_sprite(kSetIsftForSolid, at(list, kAfterSolidFlash))) return;
            goto done;
        }
        if (!call_on_sprite(kGetSpriteWeakness, at(list, kAfterWeakness))) return;
    }
after_weakness:
    cost(2);
    if (!(reg(0) & 0x02)) {
        if (!call_on_sprite(kSetIsftForSolid, at(list, kAfterWeakFlash))) return;
        goto done;
    }
    reg(0) = reg(4);
    reg(1) = kBombDamage;
    cost(2);
    if (!call(kDealDamage, at(list, kAfterDamage))) return;
after_damage:
    reg(8) = reg(0) & 0xFF;
    if (!call_on_sprite(kCheckSpriteCreateDebris, at(list, kAfterDebrisCheck))) return;
after_debris_check:
    cost(2);
    if ((reg(0) & 0xFFFF) != 0) {
        if (!throw_debris(kRandomSpriteDebris, 1, reg(8), at(list, kAfterDebris))) return;
    }
done:
    leave_frame();
}

void gf_ProjectileBeamOrBombHitQParasite() {
    parasite_stun(kBeamOrBombStun);
}
void gf_ProjectileChargeBeamHitQParasite() {
    parasite_stun(kChargeBeamStun);
}
void gf_ProjectileMissileHitQParasite() {
    parasite_stun(kMissileStun);
}

// Unlike the common damage routine: the working copy of the running sprite, the damage in r0, a
// flash of 17 whatever the damage, and a kill that sets no pose and leaves the contact countdown.
void gf_ProjectileDealDamageToZodada() {
    if (routine_entry(kDealDamageToZodada, true) == kModPerformed) return;
    const uint32_t damage = reg(0) & 0xFFFF;
    const uint32_t health = load16(kCurrentSprite + kHealth);
    cost(4);
    if (health > damage) {
        store16(kCurrentSprite + kHealth, health - damage);
    } else {
        store16(kCurrentSprite + kHealth, 0);
        store8(kCurrentSprite + kProperties, load8(kCurrentSprite + kProperties) | kPropKilled);
        store8(kCurrentSprite + kFreezeTimer, 0);
        store8(kCurrentSprite + kPaletteRow, 0);
        cost(6);
        if (load8(kCurrentSprite + kStandingOn) != 0 && load8(kRavikData + kRavikStandingState) == 1)
            store8(kRavikData + kRavikStandingState, 2);
    }
    raise_flash(kCurrentSprite, 17);
    ret(lr(), true);
}

} // namespace tovaquarn::game
