// The responses of the hurting contact kinds: the ordinary hurt and knockback kinds with their
// exemptions and pushes, the one-hit shots and blasts, the constant drain, the touch mark, the
// grab, and the fixed-push and omega boss kinds that throw the player with their own velocities.
#include "game/sprite_util_contact/contact_responses.h"

namespace tovaquarn::game::sprite_contact {

namespace {

constexpr uint32_t kReactionPose = 55;
constexpr uint32_t kConstantEnergyWord = 0x08010ADC;
constexpr uint32_t kGrabPoseTableWord = 0x08010E40, kGrabRavikWord = 0x08010E44;
constexpr uint32_t kCameraWord = 0x0801096C, kSwipeByteWord = 0x08010968;
constexpr uint32_t kBodyGuardWord = 0x080109F0, kJumpGuardWord = 0x08010A68;
constexpr uint32_t kFixedPushVelocityWord = 0x08010894;
constexpr uint32_t kSwipeEventNearWord = 0x08010978, kSwipeEventFarWord = 0x08010970;
constexpr uint32_t kSwipeFarWord = 0x08010984, kSwipeMiddleWord = 0x080109AC, kSwipeNearWord = 0x08010990;
constexpr uint32_t kBodyEventWord = 0x080109FC, kBodyWord = 0x08010A18, kJumpVelocityWord = 0x08010A74;
constexpr uint32_t kGuardedPose = 63;

Outcome countdown_and_stop(const Contact& c, uint32_t countdown) {
    store8(c.record + kIgnoreContact, countdown);
    return Outcome::Stop;
}

void set_x_velocity_from(uint32_t word) {
    store16(kRavikData + kRavikXVelocity, pool_word(word) & 0xFFFF);
}

// The hurt and knockback kinds: pose 55 first for kinds 4 and 6; the three exemptions; the turn
// toward the sprite; damage or knockback; the push of kinds 24 and 25.
Outcome hurt_or_knockback(const Contact& c, uint32_t step, uint32_t group, bool knockback) {
    switch (step) {
    case 1:
        goto after_damaging_pose;
    case 2:
        goto after_pseudo_vortex;
    case 3:
        goto after_effect;
    default:
        break;
    }
    if (c.kind == 4 || c.kind == 6) store8(c.record + kPose, kReactionPose);
    cost(4);
    if (load8(kRavikData + kRavikHurtTimer) != 0) goto countdown;
    if (!contact_call(kScCheckRavikDamagingPose, group, 1)) return Outcome::Unwound;
after_damaging_pose:
    if (reg(0) != 0) goto countdown;
    reg(0) = c.slot;
    if (!contact_call(kScCheckRavikPseudoVortex, group, 2)) return Outcome::Unwound;
after_pseudo_vortex:
    if (reg(0) != 0) goto countdown;
    turn_toward(c);
    if (knockback) {
        if (!contact_call(kTakeKnockback, group, 3)) return Outcome::Unwound;
    } else {
        const uint32_t multiplier = (c.kind == 3 || c.kind == 25) ? 2 : 1;
        if (!contact_damage(c, 1, multiplier, group, 3)) return Outcome::Unwound;
    }
after_effect:
    if ((c.kind == 24 || c.kind == 25) && energy() != 0) {
        const uint32_t velocity = load16(kRavikData + kRavikXVelocity);
        store16(kRavikData + kRavikXVelocity, (c.side & kSideLeft) ? velocity - 32 : velocity + 32);
    }
countdown:
    return countdown_and_stop(c, knockback ? 31 : 15);
}

} // namespace

Outcome respond_hurt(const Contact& c, uint32_t step) {
    return hurt_or_knockback(c, step, kGroupHurt, false);
}

Outcome respond_knockback(const Contact& c, uint32_t step) {
    return hurt_or_knockback(c, step, kGroupKnockback, true);
}

Outcome respond_shot(const Contact& c, uint32_t step) {
    switch (step) {
    case 1:
        goto after_damaging_pose;
    case 2:
        goto after_damage;
    case 3:
        goto after_first_debris;
    case 4:
        goto spend;
    default:
        break;
    }
    cost(3);
    if (load8(kRavikData + kRavikHurtTimer) != 0) goto spend;
    if (!contact_call(kScCheckRavikDamagingPose, kGroupShot, 1)) return Outcome::Unwound;
after_damaging_pose:
    if (reg(0) != 0) goto spend;
    if (c.kind == 7) {
        if (load8(kEquipment + kSuitBits) & 0x10) {
            if (!contact_damage(c, 1, 1, kGroupShot, 2)) return Outcome::Unwound;
        } else {
            reg(0) = c.slot;
            if (!contact_call(kTakeDamageFromIceBeam, kGroupShot, 2)) return Outcome::Unwound;
        }
    } else {
        turn_toward(c);
        if (!contact_damage(c, 1, 1, kGroupShot, 2)) return Outcome::Unwound;
    }
after_damage:
    if (c.kind != 7) goto spend;
    reg(0) = 2;
    reg(1) = 3;
    reg(2) = (load16(c.record + kY) - 8) & 0xFFFF;
    reg(3) = (load16(c.record + kX) - 8) & 0xFFFF;
    if (!contact_call(kScSpriteDebrisInit, kGroupShot, 3)) return Outcome::Unwound;
after_first_debris:
    reg(0) = 2;
    reg(1) = 4;
    reg(2) = (load16(c.record + kY) + 8) & 0xFFFF;
    reg(3) = (load16(c.record + kX) + 8) & 0xFFFF;
    if (!contact_call(kScSpriteDebrisInit, kGroupShot, 4)) return Outcome::Unwound;
spend:
    if (c.kind == 9) {
        store8(c.record + kContactKind, 0);
        store8(c.record + kIgnoreContact, 15);
    } else {
        store8(c.record + kPose, kReactionPose);
        store8(c.record + kContactKind, 0);
    }
    return Outcome::Stop;
}

Outcome respond_platform(const Contact& c) {
    cost(2);
    if (!(c.side & kSideAbove)) return Outcome::GoOn;
    store16(kRavikData + kRavikY, (c.top + 1) & 0xFFFF);
    store16(c.record + kStatus, load16(c.record + kStatus) | 0x1000);
    store8(c.record + kStandingOn, 2); // ContactStepStoreAndContinue
    return Outcome::GoOn;
}

Outcome respond_constant_damage(const Contact& c, uint32_t step) {
    switch (step) {
    case 1:
        goto after_damaging_pose;
    case 2:
        goto after_pseudo_vortex;
    case 3:
        goto after_damage;
    case 4:
        goto after_first_sound;
    case 5:
        goto countdown;
    default:
        break;
    }
    store16(c.record + kStatus, load16(c.record + kStatus) | 0x0800);
    cost(3);
    if (load8(kRavikData + kRavikHurtTimer) > 7) goto countdown;
    if (!contact_call(kScCheckRavikDamagingPose, kGroupConstantDamage, 1)) return Outcome::Unwound;
after_damaging_pose:
    if (reg(0) != 0) goto countdown;
    reg(0) = c.slot;
    if (!contact_call(kScCheckRavikPseudoVortex, kGroupConstantDamage, 2)) return Outcome::Unwound;
after_pseudo_vortex:
    if (reg(0) != 0) goto countdown;
    if (!contact_damage(c, 0, 1, kGroupConstantDamage, 3)) return Outcome::Unwound;
after_damage : {
    const uint32_t left = load16(pool_word(kConstantEnergyWord));
    cost(3);
    if (left == 0) goto countdown;
    store8(kRavikData + kRavikHurtTimer, 8);
    if ((left & 15) == 0 || (left & 15) == 7) {
        reg(0) = 136;
        if (!contact_call(kScSoundPlayOrResume, kGroupConstantDamage, 4)) return Outcome::Unwound;
    }
}
after_first_sound : {
    const uint32_t id = load8(c.record + kSpriteId);
    reg(0) = (id == 35 || id == 197) ? 138 : 137;
    if (!contact_call(kScSoundPlayOrResume, kGroupConstantDamage, 5)) return Outcome::Unwound;
}
countdown:
    return countdown_and_stop(c, 15);
}

Outcome respond_touch(const Contact& c) {
    store16(c.record + kStatus, load16(c.record + kStatus) | 0x0800);
    cost(2);
    return Outcome::Stop;
}

Outcome respond_grab(const Contact& c, uint32_t step) {
    if (step == 0 &&
        !request_pose(kGrabPoseTableWord, pool_word(kGrabRavikWord), 60, contact_resume(kGroupGrab, 1)))
        return Outcome::Unwound;
    store8(c.record + kIgnoreContact, 15);
    store8(c.record + kContactKind, 2);
    return Outcome::Stop;
}

Outcome respond_fixed_push(const Contact& c, uint32_t step) {
    if (step == 0) {
        cost(2);
        if (energy() == 0) return countdown_and_stop(c, 15);
        if (!contact_damage(c, 1, 1, kGroupFixedPush, 1)) return Outcome::Unwound;
    }
    store16(kRavikData + kRavikDirection, 0x10);
    if (energy() != 0) set_x_velocity_from(kFixedPushVelocityWord);
    return countdown_and_stop(c, 15);
}

Outcome respond_swipe(const Contact& c, uint32_t step) {
    switch (step) {
    case 1:
        goto after_damage;
    case 2:
        goto after_event;
    default:
        break;
    }
    cost(2);
    if (energy() == 0) goto countdown;
    reg(0) = c.slot;
    if (!contact_call(kTakeDamageFromOmegaSwiping, kGroupSwipe, 1)) return Outcome::Unwound;
after_damage:
    store16(kRavikData + kRavikDirection, 0x10);
    if (energy() == 0) goto countdown;
    store8(pool_word(kSwipeByteWord), 128);
    if (!contact_call(kScEventCheckAfterIceBeamRecovered, kGroupSwipe, 2)) return Outcome::Unwound;
after_event : {
    const bool after_event = reg(0) != 0;
    const uint32_t camera = load16(pool_word(kCameraWord));
    const uint32_t screen_x = ((c.player_x >> 2) - (camera >> 2)) & 0xFFFF;
    uint32_t word;
    if (after_event)
        word = screen_x <= 80 ? kSwipeEventNearWord : kSwipeEventFarWord;
    else
        word = screen_x > 100 ? kSwipeFarWord : screen_x > 39 ? kSwipeMiddleWord : kSwipeNearWord;
    set_x_velocity_from(word);
    cost(10);
}
countdown:
    return countdown_and_stop(c, 15);
}

namespace {

// The guard of the omega boss's body and jump: the guard byte, pose 63, no energy.
bool omega_guarded(uint32_t guard_word) {
    cost(6);
    if (load8(pool_word(guard_word)) != 0) return true;
    if (load8(kRavikData + kRavikPose) == kGuardedPose) return true;
    return energy() == 0;
}

} // namespace

Outcome respond_body(const Contact& c, uint32_t step) {
    switch (step) {
    case 1:
        goto after_damage;
    case 2:
        goto after_event;
    default:
        break;
    }
    if (omega_guarded(kBodyGuardWord)) goto countdown;
    if (!contact_damage(c, 1, 1, kGroupBody, 1)) return Outcome::Unwound;
after_damage:
    store16(kRavikData + kRavikDirection, 0x10);
    if (energy() == 0) goto countdown;
    if (!contact_call(kScEventCheckAfterIceBeamRecovered, kGroupBody, 2)) return Outcome::Unwound;
after_event:
    set_x_velocity_from(reg(0) != 0 ? kBodyEventWord : kBodyWord);
countdown:
    return countdown_and_stop(c, 15);
}

Outcome respond_jump(const Contact& c, uint32_t step) {
    if (step == 0) {
        if (omega_guarded(kJumpGuardWord)) return countdown_and_stop(c, 15);
        store16(kRavikData + kRavikDirection, 0x10);
        if (!contact_damage(c, 1, 1, kGroupJump, 1)) return Outcome::Unwound;
    }
    if (energy() != 0) set_x_velocity_from(kJumpVelocityWord);
    return countdown_and_stop(c, 15);
}

} // namespace tovaquarn::game::sprite_contact
