// The responses that move the player out of a sprite where the block map leaves room: solid sprites
// (and every frozen sprite) and the hurting barriers; and the side-dependent catch, drain and
// trigger kinds. Also the rebuild of a contact's values from the pass's frame.
#include "game/sprite_util_contact/contact_responses.h"

namespace tovaquarn::game::sprite_contact {

namespace {

// Probes the block at (y, x) from group `group`'s step `step`.
bool probe(uint32_t y, uint32_t x, uint32_t group, uint32_t step) {
    reg(0) = y & 0xFFFF;
    reg(1) = x & 0xFFFF;
    cost(2);
    return contact_call(kCheckCollisionAtPosition, group, step);
}
bool block_free() {
    cost(2);
    return load8(kPreviousCollisionCheck) == 0;
}

} // namespace

Contact load_contact() {
    const uint32_t frame = sp();
    Contact c{};
    c.slot = reg(4);
    c.record = sprite_record(c.slot);
    c.top = load32(frame + kFrameBoxTop);
    c.bottom = load32(frame + kFrameBoxBottom);
    c.left = load32(frame + kFrameBoxLeft);
    c.right = load32(frame + kFrameBoxRight);
    c.player_y = load16(frame + kFramePlayerY);
    c.player_x = load16(frame + kFramePlayerX);
    c.player_top = load16(frame + kFramePlayerTop);
    c.side = load16(frame + kFrameSide);
    c.sprite_y = load16(frame + kFrameSpriteY);
    c.sprite_x = load16(frame + kFrameSpriteX);
    c.kind = load16(frame + kFrameKind);
    cost(12);
    return c;
}

Outcome respond_solid(const Contact& c, uint32_t step) {
    const HitboxOffsets hb = hitbox_offsets(step);
    const int32_t hb_top = hb.top, hb_left = hb.left, hb_right = hb.right;
    const bool on_left = (c.side & kSideLeft) != 0;
    // The sideways push: the new x puts the box's near edge on the sprite's edge; the probe looks
    // at the far edge of the moved box.
    const uint32_t new_x = on_left ? c.left - hb_right : c.right - hb_left;
    const uint32_t probe_x = on_left ? new_x + hb_left : new_x + hb_right;
    cost(8);
    switch (step) {
    case 1:
        goto after_pass_through;
    case 2:
        goto after_landing_probe;
    case 3:
        goto after_bump_probe;
    case 4:
        goto after_feet_probe;
    case 5:
        goto after_head_probe;
    case 6:
        goto after_morphed;
    default:
        break;
    }
    reg(0) = c.slot;
    if (!contact_call(kScCheckRavikPassThroughSprite, kGroupSolid, 1)) return Outcome::Unwound;
after_pass_through:
    if (reg(0) != 0) return Outcome::GoOn;
    if (static_cast<int32_t>(c.player_y) - 24 < static_cast<int32_t>(c.top)) {
        if (!probe(c.top + 1 + hb_top, c.player_x, kGroupSolid, 2)) return Outcome::Unwound;
        goto after_landing_probe;
    }
    if (static_cast<int32_t>(c.player_top) + 16 > static_cast<int32_t>(c.bottom)) {
        if (!probe(c.bottom - hb_top, c.player_x, kGroupSolid, 3)) return Outcome::Unwound;
        goto after_bump_probe;
    }
    if (c.left <= c.player_x && c.player_x <= c.right) return Outcome::GoOn;
    if (!probe(c.player_y, probe_x, kGroupSolid, 4)) return Outcome::Unwound;
after_feet_probe:
    if (!block_free()) return Outcome::GoOn;
    if (!probe(c.player_y - 64, probe_x, kGroupSolid, 5)) return Outcome::Unwound;
after_head_probe:
    if (block_free()) goto push;
    if (!contact_call(kScCheckRavikMorphed, kGroupSolid, 6)) return Outcome::Unwound;
after_morphed:
    if (reg(0) == 0) return Outcome::GoOn;
push : {
    store16(kRavikData + kRavikX, new_x & 0xFFFF);
    const uint32_t facing = on_left ? 0x10 : 0x20;
    if ((load16(kRavikData + kRavikDirection) & facing) && energy() != 0)
        store16(kRavikData + kRavikXVelocity, 0);
    cost(4);
    return Outcome::GoOn;
}
after_landing_probe:
    if (!block_free()) return Outcome::GoOn;
    store16(kRavikData + kRavikY, (c.top + 1) & 0xFFFF);
    store16(c.record + kStatus, load16(c.record + kStatus) | 0x1000);
    store8(c.record + kStandingOn, 2); // ContactStepStoreAndContinue
    return Outcome::GoOn;
after_bump_probe:
    if (!block_free()) return Outcome::GoOn;
    store16(kRavikData + kRavikY, (c.bottom - hb_top) & 0xFFFF);
    if (static_cast<int16_t>(load16(kRavikData + kRavikYVelocity)) > 0 && energy() != 0)
        store16(kRavikData + kRavikYVelocity, 0);
    return Outcome::GoOn;
}

Outcome respond_barrier(const Contact& c, uint32_t step) {
    const HitboxOffsets hb = hitbox_offsets(step);
    const int32_t hb_top = hb.top, hb_left = hb.left, hb_right = hb.right;
    const bool on_left = (c.side & kSideLeft) != 0;
    cost(6);
    switch (step) {
    case 1:
        goto after_damaging_pose;
    case 2:
        goto after_pseudo_vortex;
    case 3:
        goto after_push_probe;
    case 4:
    case 6:
        return Outcome::Stop;
    case 5:
        goto after_head_probe;
    default:
        break;
    }
    if (!contact_call(kScCheckRavikDamagingPose, kGroupBarrier, 1)) return Outcome::Unwound;
after_damaging_pose:
    if (reg(0) != 0) return Outcome::Stop;
    reg(0) = c.slot;
    if (!contact_call(kScCheckRavikPseudoVortex, kGroupBarrier, 2)) return Outcome::Unwound;
after_pseudo_vortex:
    if (reg(0) != 0) return Outcome::Stop;
    if (!probe(c.player_y, on_left ? c.left - hb_right + hb_left : c.right - hb_left + hb_right,
               kGroupBarrier, 3))
        return Outcome::Unwound;
after_push_probe:
    if (block_free())
        store16(kRavikData + kRavikX, (on_left ? c.left - hb_right : c.right - hb_left) & 0xFFFF);
    if (load8(kRavikData + kRavikHurtTimer) == 0) {
        if (!contact_damage(c, 1, 1, kGroupBarrier, 4)) return Outcome::Unwound;
        return Outcome::Stop;
    }
    if (c.kind == 14) return Outcome::Stop;
    if (!probe(c.player_y + hb_top + 1, c.player_x, kGroupBarrier, 5)) return Outcome::Unwound;
after_head_probe:
    if (!block_free()) return Outcome::Stop;
    turn_toward(c);
    if (!contact_call(kTakeKnockback, kGroupBarrier, 6)) return Outcome::Unwound;
    return Outcome::Stop;
}

Outcome respond_catch(const Contact& c, uint32_t step) {
    switch (step) {
    case 1:
        goto after_room_probe;
    case 2:
        goto after_damaging_pose;
    case 3:
        goto after_pseudo_vortex;
    case 4:
        goto countdown;
    default:
        break;
    }
    {
        const uint32_t status = load16(c.record + kStatus);
        cost(6);
        uint32_t target = 0;
        if ((status & 0x0040) && (c.side & (kSideBelow | kSideRight)) == (kSideBelow | kSideRight))
            target = kScCollisionProbePairIsFreeB;
        else if (!(status & 0x0040) && (c.side & (kSideBelow | kSideLeft)) == (kSideBelow | kSideLeft))
            target = kScCollisionProbePairIsFreeA;
        if (target == 0) goto hurt;
        reg(0) = c.sprite_y;
        reg(1) = c.sprite_x;
        if (!contact_call(target, kGroupCatch, 1)) return Outcome::Unwound;
    }
after_room_probe:
    if (reg(0) != 0) {
        store16(c.record + kStatus, load16(c.record + kStatus) | 0x0800);
        store8(c.record + kContactKind, 27); // ContactStepStoreAndStop
        return Outcome::Stop;
    }
hurt:
    if (load8(kRavikData + kRavikHurtTimer) != 0) goto countdown;
    if (!contact_call(kScCheckRavikDamagingPose, kGroupCatch, 2)) return Outcome::Unwound;
after_damaging_pose:
    if (reg(0) != 0) goto countdown;
    reg(0) = c.slot;
    if (!contact_call(kScCheckRavikPseudoVortex, kGroupCatch, 3)) return Outcome::Unwound;
after_pseudo_vortex:
    if (reg(0) != 0) goto countdown;
    turn_toward(c);
    if (!contact_damage(c, 1, 1, kGroupCatch, 4)) return Outcome::Unwound;
countdown:
    store8(c.record + kIgnoreContact, 15);
    return Outcome::Stop;
}

Outcome respond_drain(const Contact& c, uint32_t step) {
    switch (step) {
    case 1:
        goto after_damage;
    case 2:
        goto after_first_sound;
    case 3:
        goto pose_test;
    case 4:
        goto after_morphed;
    case 5:
        return Outcome::Stop;
    default:
        break;
    }
    store16(c.record + kStatus, load16(c.record + kStatus) | 0x0800);
    cost(3);
    if (load8(kRavikData + kRavikHurtTimer) != 0) goto pose_test;
    if (!contact_damage(c, 0, 1, kGroupDrain, 1)) return Outcome::Unwound;
after_damage : {
    const uint32_t left = energy();
    cost(3);
    if (left == 0) goto pose_test;
    store8(kRavikData + kRavikHurtTimer, 30);
    if ((left & 15) == 0 || (left & 15) == 7) {
        reg(0) = 136;
        if (!contact_call(kScSoundPlayOrResume, kGroupDrain, 2)) return Outcome::Unwound;
    }
}
after_first_sound:
    reg(0) = 137;
    if (!contact_call(kScSoundPlayOrResume, kGroupDrain, 3)) return Outcome::Unwound;
pose_test:
    if (!contact_call(kScCheckRavikMorphed, kGroupDrain, 4)) return Outcome::Unwound;
after_morphed:
    cost(3);
    if (reg(0) == 0 && load8(kRavikData + kRavikPose) != 29) return Outcome::Stop;
    if (!request_pose(kContactDrainPoseTableWord, kRavikData, 4, contact_resume(kGroupDrain, 5)))
        return Outcome::Unwound;
    return Outcome::Stop;
}

Outcome respond_trigger(const Contact& c, uint32_t step) {
    if (step == 0) {
        cost(2);
        if (!(c.side & kSideBelow)) return Outcome::Stop;
        if (!request_pose(kContactTriggerPoseTableWord, kRavikData, 64, contact_resume(kGroupTrigger, 1)))
            return Outcome::Unwound;
    }
    store8(c.record + kPose, 39);
    store8(c.record + kIgnoreContact, 15);
    return Outcome::Stop;
}

} // namespace tovaquarn::game::sprite_contact
