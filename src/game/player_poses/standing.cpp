// The standing handler (poses 0 and 2) and the standing turn's handler (pose 1).
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseTurning = 1, kPoseShooting = 2, kPoseRunning = 3, kPoseCrouching = 7,
                   kPoseCrouchTurn = 8, kPoseCrouchShooting = 9, kPoseElevator = 23, kPoseBlazedashDelay = 35;
constexpr uint32_t kAimDiagonalDown = 3, kAimUp = 4;
constexpr uint32_t kElevatorTopStop = 1, kElevatorBottomStop = 2;
constexpr uint32_t kCrouchSound = 129, kCrouchSoundInWater = 149;
constexpr uint32_t kBlazedashRise = 32, kFeetProbe = 4, kBlockCentre = 32;

// The ride from an elevator stop: x to the centre of its block, the ride direction, pose 23.
void start_ride(uint32_t direction) {
    const uint32_t mask = pool_word(kStandingBlockMaskWord);
    set16(kX, (field16(kX) & mask) + kBlockCentre);
    set16(kVertical, direction);
    reg(0) = kPoseElevator;
    cost(4);
}
// The block environment under the feet, for the elevator stops.
[[nodiscard]] bool call_feet_environment(uint32_t return_address) {
    reg(0) = (field16(kY) + kFeetProbe) & 0xFFFF;
    reg(1) = field16(kX);
    cost(3);
    return call(kPoseClipdataAffecting, return_address);
}
} // namespace

void gf_RavikStanding() {
    switch (resume_case(kStandingResumeList, routine_entry(kRavikStanding, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kStandAfterHeadRoom:
        goto after_head_room;
    case kStandAfterForced:
        goto after_forced;
    case kStandAfterDownBlock:
        goto after_down_block;
    case kStandAfterSound:
        goto after_sound;
    case kStandAfterUpBlock:
        goto after_up_block;
    case kStandAfterAim:
        goto after_aim;
    default:
        resume_unknown(kRavikStanding);
        break;
    }
    // r4, r5: the arm-cannon direction and diagonal-aim state before the aim.
    push(kR4 | kR5 | kLr);
    // A blazedash blocked by the ceiling falls through to the jump test with the same A press
    // (StandingTest.DecisionOrder, "blazedash blocked jumps").
    cost(3);
    if ((pressed() & kKeyA) == 0 || blazedash_timer(kStandingBlazedashWord) == 0) goto jump;
    if (!call_collision_above(hitbox(kStandingHitboxWord, kHitboxHeadRoom) - kBlazedashRise,
                              kStandingResume[0]))
        return;
after_head_room:
    cost(1);
    if (reg(0) == 0) {
        set16(kY, field16(kY) - kBlazedashRise);
        reg(0) = kPoseBlazedashDelay;
        goto done;
    }
jump:
    if (!call(kPoseForcedMovement, kStandingResume[1])) return;
after_forced:
    cost(1);
    if (reg(0) != 0) {
        reg(0) = kRequestMidAir;
        goto done;
    }
    {
        const uint32_t facing = field16(kDirection);
        cost(3);
        if (held() & facing) {
            reg(0) = kPoseRunning;
            goto done;
        }
        cost(3);
        if (held() & (facing ^ kKeyHorizontal)) {
            reg(0) = field8(kShooting) != 0 ? kPoseShooting : kPoseTurning;
            goto done;
        }
    }
    cost(2);
    if (pressed() & kKeyDown) {
        if (!call_feet_environment(kStandingResume[2])) return;
        goto after_down_block;
    }
    cost(2);
    if (pressed() & kKeyUp) {
        if (!call_feet_environment(kStandingResume[4])) return;
        goto after_up_block;
    }
    goto aim;
after_down_block:
    cost(2);
    if ((reg(0) >> 16) == kElevatorTopStop) {
        start_ride(kKeyDown);
        goto done;
    }
    cost(3);
    if (field8(kDiagonal) != 0 && field8(kAim) != kAimDiagonalDown) goto aim;
    if (!call_water_sound(kStandingUnderwaterWord, kCrouchSoundInWater, kCrouchSound, kStandingResume[3]))
        return;
after_sound:
    reg(0) = field8(kShooting) != 0 ? kPoseCrouchShooting : kPoseCrouching;
    cost(2);
    goto done;
after_up_block:
    cost(2);
    if ((reg(0) >> 16) == kElevatorBottomStop) {
        start_ride(kKeyUp);
        goto done;
    }
aim:
    reg(4) = field8(kAim);
    reg(5) = field8(kDiagonal);
    cost(2);
    if (!call(kPoseAimStanding, kStandingResume[5])) return;
after_aim : {
    const uint32_t delay = field8(kWork8);
    cost(2);
    if (delay != 0) {
        set8(kWork8, delay - 1);
        cost(2);
        if (field8(kAim) == kAimUp) {
            set8(kAim, reg(4));
            set8(kDiagonal, reg(5));
        }
    }
}
    cost(3);
    reg(0) = (field8(kShooting) != 0 && field8(kPose) != kPoseShooting) ? kPoseShooting : kNoChange;
done:
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

void gf_RavikTurningAround() {
    switch (resume_case(kTurningResumeList, routine_entry(kRavikTurningAround, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kTurnAfterHeadRoom:
        goto after_head_room;
    case kTurnAfterSound:
        goto jump;
    case kTurnAfterForced:
        goto after_forced;
    default:
        resume_unknown(kRavikTurningAround);
        break;
    }
    push(kLr);
    cost(3);
    if ((pressed() & kKeyA) == 0 || blazedash_timer(kTurningBlazedashWord) == 0) goto crouch;
    if (!call_collision_above(hitbox(kTurningHitboxWord, kHitboxHeadRoom) - kBlazedashRise,
                              kTurningResume[0]))
        return;
after_head_room:
    cost(1);
    if (reg(0) == 0) {
        set16(kY, field16(kY) - kBlazedashRise);
        reg(0) = kPoseBlazedashDelay;
        return ret(pop(kPc), false);
    }
crouch:
    cost(3);
    if ((pressed() & kKeyDown) && (field8(kDiagonal) == 0 || field8(kAim) == kAimDiagonalDown)) {
        // A crouch in mid-turn: the pose byte changes in place, the turn goes on crouched.
        set8(kPose, kPoseCrouchTurn);
        if (!call_water_sound(kTurningUnderwaterWord, kCrouchSoundInWater, kCrouchSound, kTurningResume[1]))
            return;
    }
jump:
    if (!call(kPoseForcedMovement, kTurningResume[2])) return;
after_forced:
    cost(1);
    if (reg(0) != 0) {
        reg(0) = kRequestMidAir;
        return ret(pop(kPc), false);
    }
    cost(3);
    if (field8(kShooting) != 0)
        reg(0) = field8(kPose) == kPoseCrouchTurn ? kPoseCrouchShooting : kPoseShooting;
    else
        reg(0) = kNoChange;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
