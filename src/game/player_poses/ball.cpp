// The ball poses: morphing and unmorphing (12, 15) with their half-way reversal, the resting ball
// (13) with its re-jump countdown, rolling (14) and the ball in the air (16).
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseMidAir = 4, kPoseMorphing = 12, kPoseRollBall = 13, kPoseRolling = 14,
                   kPoseUnmorphing = 15;
constexpr uint32_t kBallJumpAbility = 0x01, kJump = 1, kDropThrough = 3;
constexpr uint32_t kCountdownFirst = 20, kCountdownLast = 21;
constexpr uint32_t kUnmorphSound = 128, kUnmorphSoundInWater = 149;
constexpr int32_t kBounceProtectionEnd = 6;

bool ball_jump_owned() {
    cost(2);
    return (load8(kEquipment + kEquipAbilities) & kBallJumpAbility) != 0;
}
} // namespace

void gf_RavikMorphing() {
    if (routine_entry(kRavikMorphing, true) == kModPerformed) return;
    cost(2);
    if (pressed() & kKeyUp) set8(kPose, kPoseUnmorphing);
    reg(0) = kNoChange;
    ret(lr(), true);
}

void gf_RavikUnmorphing() {
    if (routine_entry(kRavikUnmorphing, true) == kModPerformed) return;
    const uint32_t buttons = pressed();
    cost(2);
    if (buttons & kKeyA) {
        set8(kForcedMovement, kJump);
        reg(0) = kRequestMidAir;
        return ret(lr(), true);
    }
    cost(2);
    if (buttons & kKeyDown) set8(kPose, kPoseMorphing);
    reg(0) = kNoChange;
    ret(lr(), true);
}

void gf_RavikRollBall() {
    switch (resume_case(kRollBallResumeList, routine_entry(kRavikRollBall, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kBallAfterForced:
        goto after_forced;
    case kBallAfterRoom:
        goto after_room;
    case kBallAfterSound:
        reg(0) = kPoseUnmorphing;
        goto done;
    default:
        resume_unknown(kRavikRollBall);
        break;
    }
    push(kLr);
    {
        const uint32_t countdown = field8(kForcedMovement);
        cost(3);
        if (countdown > kCountdownLast) {
            set8(kForcedMovement, kJump);
            reg(0) = kRequestMidAir;
            goto done;
        }
        if (countdown >= kCountdownFirst) {
            set8(kForcedMovement, countdown + 1);
            reg(0) = kNoChange;
            goto done;
        }
    }
    if (!call(kPoseForcedMovement, kRollBallResume[0])) return;
after_forced:
    cost(1);
    if (reg(0) != 0) {
        const uint32_t forced = field8(kForcedMovement);
        cost(2);
        if (forced == kDropThrough) {
            reg(0) = kRequestMidAir;
            goto done;
        }
        if (forced == kJump) {
            if (ball_jump_owned()) {
                reg(0) = kRequestMidAir;
                goto done;
            }
            set8(kForcedMovement, 0);
        }
    }
    {
        const uint32_t direction = held() & kKeyHorizontal;
        cost(2);
        if (direction != 0) {
            set16(kDirection, direction);
            reg(0) = kPoseRolling;
            goto done;
        }
    }
    cost(2);
    if ((pressed() & kKeyUp) == 0) {
        reg(0) = kNoChange;
        goto done;
    }
    if (!call_collision_above(hitbox(kRollBallHitboxWord, kHitboxTop), kRollBallResume[1])) return;
after_room : {
    const uint32_t room = room_class(reg(0));
    if (room == kRoomBlocked) {
        reg(0) = kNoChange;
        goto done;
    }
    push_sideways(room, room_edge(room, kRollBallHitboxWord), kRollBallHitboxWord, kRollBallBlockMaskWord);
    if (!call_water_sound(kRollBallUnderwaterWord, kUnmorphSoundInWater, kUnmorphSound, kRollBallResume[2]))
        return;
    reg(0) = kPoseUnmorphing;
}
done:
    ret(pop(kPc), false);
}

void gf_RavikRolling() {
    switch (resume_case(kRollingResumeList, routine_entry(kRavikRolling, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kRollAfterRoom:
        goto after_room;
    case kRollAfterSound:
        reg(0) = kPoseUnmorphing;
        goto done;
    case kRollAfterAccel:
        reg(0) = kNoChange;
        goto done;
    default:
        resume_unknown(kRavikRolling);
        break;
    }
    push(kLr);
    cost(2);
    if ((pressed() & kKeyA) && ball_jump_owned()) {
        set8(kForcedMovement, kJump);
        reg(0) = kRequestMidAir;
        goto done;
    }
    if (!call_collision_above(hitbox(kRollingHitboxWord, kHitboxTop), kRollingResume[0])) return;
after_room:
    cost(3);
    if (reg(0) == 0 && (pressed() & kKeyUp)) {
        if (!call_water_sound(kRollingUnderwaterWord, kUnmorphSoundInWater, kUnmorphSound, kRollingResume[1]))
            return;
        reg(0) = kPoseUnmorphing;
        goto done;
    }
    {
        const uint32_t facing = field16(kDirection);
        cost(3);
        if (held() & facing) {
            if (!call_accelerate(load16(kRavikPhysics + kPhysGroundAccel),
                                 load16(kRavikPhysics + kPhysGroundCap), kRollingResume[2]))
                return;
            reg(0) = kNoChange;
            goto done;
        }
        cost(3);
        if (held() & (facing ^ kKeyHorizontal)) set8(kTurnRequest, 1);
        reg(0) = kPoseRollBall;
    }
done:
    ret(pop(kPc), false);
}

void gf_RavikRollBallMidAir() {
    switch (resume_case(kBallAirResumeList, routine_entry(kRavikRollBallMidAir, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kBallAirAfterRoom:
        goto after_room;
    case kBallAirAfterSound:
        reg(0) = kPoseMidAir;
        goto done;
    case kBallAirAfterAccel:
        reg(0) = kNoChange;
        goto done;
    default:
        resume_unknown(kRavikRollBallMidAir);
        break;
    }
    push(kLr);
    cost(2);
    if ((pressed() & kKeyUp) == 0) goto rise;
    if (!call_collision_above(hitbox(kBallAirHitboxWord, kHitboxHeadRoom), kBallAirResume[0])) return;
after_room:
    cost(1);
    if (reg(0) == 0) {
        if (!call_water_sound(kBallAirUnderwaterWord, kUnmorphSoundInWater, kUnmorphSound, kBallAirResume[1]))
            return;
        reg(0) = kPoseMidAir;
        goto done;
    }
rise : {
    const uint32_t forced = field8(kForcedMovement);
    const int32_t rise = s16(field16(kVelocityY));
    cost(4);
    // A bounce's rise is never cut; its protection ends near the top, and from that frame on an
    // ordinary rise is cut when A is not held.
    bool protected_rise = forced != 0;
    if (protected_rise && rise <= kBounceProtectionEnd) {
        set8(kForcedMovement, 0);
        protected_rise = false;
    }
    cost(3);
    if (!protected_rise && (held() & kKeyA) == 0 && rise > 0) set16(kVelocityY, 0);
    const int32_t vy = s16(field16(kVelocityY));
    const uint32_t facing = field16(kDirection);
    cost(5);
    // Rising with any sideways speed, the ball accelerates toward the facing side whatever is held
    // (CrouchBallTest.BallInTheAir, "rising drifts forward").
    if ((vy >= 0 && field16(kVelocityX) != 0) || (held() & facing)) {
        if (!call_accelerate(load16(kRavikPhysics + kPhysAirAccel), load16(kRavikPhysics + kPhysBallAirCap),
                             kBallAirResume[2]))
            return;
        reg(0) = kNoChange;
        goto done;
    }
    const uint32_t opposite = facing ^ kKeyHorizontal;
    cost(3);
    if (held() & opposite) set16(kDirection, opposite);
    set16(kVelocityX, 0);
    reg(0) = kNoChange;
}
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
