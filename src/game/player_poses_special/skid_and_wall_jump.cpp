// Skidding (the brake after a speed boost, which can store a blazedash charge) and the wall jump's
// rise away from the wall.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseStanding = 0, kPoseRunning = 3, kPoseCrouching = 7, kPoseSpinning = 11;
constexpr uint32_t kSkidBrake = 10, kSparkCharge = 180;
} // namespace

void gf_RavikSkidding() {
    if (routine_entry(kRavikSkidding, true) == kModPerformed) return;
    cost(4);
    if (load16(kChangedInput) & kKeyA) {
        store8(kRavikData + kForcedMovement, 1);
        return leaf_return(kMidAirRequest);
    }
    const uint32_t held = load16(kButtonInput);
    const uint32_t direction = load16(kRavikData + kDirection);
    cost(4);
    if (held & direction) return leaf_return(kPoseRunning);
    if ((held & 0xF0) == kKeyDown) {
        store8(pool_word(kSkidSparkRecordWord) + kSparkCountdown, kSparkCharge);
        return leaf_return(kPoseCrouching);
    }
    // The new velocity is stored before the test, so the last frame may leave it past 0.
    const uint32_t velocity = load16(kRavikData + kVelocityX);
    cost(5);
    if (direction & kKeyRight) {
        const uint32_t braked = (velocity - kSkidBrake) & 0xFFFF;
        store16(kRavikData + kVelocityX, braked);
        return leaf_return(sext16(braked) > 0 ? kNoChange : kPoseStanding);
    }
    const uint32_t braked = (velocity + kSkidBrake) & 0xFFFF;
    store16(kRavikData + kVelocityX, braked);
    leaf_return(sext16(braked) < 0 ? kNoChange : kPoseStanding);
}

void gf_RavikWallJumping() {
    switch (resume_case(kResumeWallJumpList, routine_entry(kRavikWallJumping, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_drive;
    case 2:
        goto after_aim;
    default:
        resume_unknown(kRavikWallJumping);
        break;
    }
    push(kLr);
    {
        // Forward drive whatever is held; a velocity already past the cap is left alone.
        const int32_t cap = sext16(load16(kRavikPhysics + kAirSpeedCap));
        const int32_t acceleration = sext16(load16(kRavikPhysics + kAirAcceleration));
        const int32_t velocity = sext16(load16(kRavikData + kVelocityX));
        const bool right = load16(kRavikData + kDirection) & kKeyRight;
        cost(8);
        if (right ? velocity < cap : velocity + cap > 0) {
            reg(0) = static_cast<uint32_t>(acceleration);
            reg(1) = static_cast<uint32_t>(cap);
            if (!call(kPsApplyXAcceleration, kResumeWallJump[0])) return;
        }
    }
after_drive : {
    cost(4);
    if (load8(kRavikData + kShooting) != 0) {
        store8(kRavikData + kForcedMovement, 0);
        reg(0) = kMidAirRequest;
        return ret(pop(kPc), false);
    }
    const int32_t rise = sext16(load16(kRavikData + kVelocityY));
    const uint32_t held = load16(kButtonInput);
    cost(6);
    if (rise <= 0 && (held & kKeySides) == 0 && (held & (kKeyUp | kKeyDown)) != 0) {
        store8(kRavikData + kForcedMovement, 0);
        reg(0) = kMidAirRequest;
        return ret(pop(kPc), false);
    }
}
    if (!call(kPsAimCannonMidAir, kResumeWallJump[1])) return;
after_aim : {
    cost(3);
    if (load8(kUnderwaterFlag) != 0) store8(kRavikData + kPose, kPoseSpinning);
    const uint32_t held = load16(kButtonInput);
    const int32_t rise = sext16(load16(kRavikData + kVelocityY));
    cost(5);
    if ((held & kKeyA) == 0) {
        // Releasing A ends the wall jump in a spin, cutting a rise.
        if (rise > 0) store16(kRavikData + kVelocityY, 0);
        store8(kRavikData + kPose, kPoseSpinning);
    } else if (rise <= 0) {
        const uint32_t toward_wall = load16(kRavikData + kDirection) ^ kKeySides;
        cost(3);
        if (held & toward_wall) store8(kRavikData + kPose, kPoseSpinning);
    }
    reg(0) = kNoChange;
}
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
