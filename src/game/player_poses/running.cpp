// Running (pose 3): the handler with its speed cap and speed-booster build-up, and the running
// animation with its step sounds and ground effects.
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseStanding = 0, kPoseTurning = 1, kPoseShooting = 2, kPoseSkidding = 31;
constexpr uint32_t kSpeedBoosterAbility = 0x02;
constexpr uint32_t kBuildUpSpeed = 63, kCounterCeiling = 159, kSecondStep = 139, kFirstStep = 119;
constexpr uint32_t kSecondCap = 160, kFirstCap = 140, kBoostSoundCount = 145, kBoostSound = 106;
constexpr uint32_t kJumpNudge = 2, kJump = 1;
constexpr uint32_t kStepSoundInWater = 149, kStepSound1 = 100, kStepSound6 = 101;
constexpr uint32_t kEffectSlotSize = 16;
} // namespace

void gf_RavikRunning() {
    switch (resume_case(kRunningResumeList, routine_entry(kRavikRunning, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kRunAfterSound:
        goto held_test;
    case kRunAfterAccel:
        goto after_accel;
    case kRunAfterAim:
        goto after_aim;
    default:
        resume_unknown(kRavikRunning);
        break;
    }
    // r4: the frame's speed cap.
    push(kR4 | kLr);
    cost(2);
    if (pressed() & kKeyA) {
        cost(4);
        if (byte_at_word(kRunningJumpNudgeWord) != 0 && (field16(kSlope) & field16(kDirection)) != 0)
            set16(kY, field16(kY) - kJumpNudge);
        set8(kForcedMovement, kJump);
        reg(0) = kRequestMidAir;
        pop(kR4);
        return ret(pop(kPc), false);
    }
    reg(4) = load16(kRavikPhysics + kPhysGroundCap);
    cost(4);
    if ((load8(kEquipment + kEquipAbilities) & kSpeedBoosterAbility) != 0 &&
        load8(kRavikPhysics + kPhysLiquid) == 0) {
        const uint32_t counter = field8(kWork8);
        cost(4);
        if (counter > kSecondStep)
            reg(4) = kSecondCap;
        else if (counter > kFirstStep)
            reg(4) = kFirstCap;
        cost(3);
        if (((field16(kVelocityX) + kBuildUpSpeed) & 0xFFFF) <= 2 * kBuildUpSpeed) {
            set8(kWork8, 0);
        } else if (counter <= kCounterCeiling) {
            set8(kWork8, counter + 1);
            cost(2);
            if (counter + 1 == kBoostSoundCount) {
                reg(0) = kBoostSound;
                if (!call(kPoseSoundPlay, kRunningResume[0])) return;
            }
        }
    } else {
        set8(kWork8, 0);
    }
held_test : {
    const uint32_t facing = field16(kDirection);
    cost(3);
    if (held() & facing) {
        if (!call_accelerate(load16(kRavikPhysics + kPhysGroundAccel), reg(4), kRunningResume[1])) return;
        goto after_accel;
    }
    cost(3);
    if (field8(kSpeedBoost) != 0)
        reg(0) = kPoseSkidding;
    else if (field8(kShooting) != 0)
        reg(0) = kPoseShooting;
    else if (held() & (facing ^ kKeyHorizontal))
        reg(0) = kPoseTurning;
    else
        reg(0) = kPoseStanding;
    pop(kR4);
    return ret(pop(kPc), false);
}
after_accel:
    if (!call(kPoseAimRunning, kRunningResume[2])) return;
after_aim:
    reg(0) = kNoChange;
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RavikRunningGfx() {
    switch (resume_case(kRunningGfxResumeList, routine_entry(kRavikRunningGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kRunGfxAfterSound:
    case kRunGfxAfterEffect0:
    case kRunGfxAfterEffect1:
        goto done;
    default:
        resume_unknown(kRavikRunningGfx);
        break;
    }
    push(kLr);
    {
        const uint32_t table = pool_word(kRunningGfxTableWord);
        uint32_t duration = frame_duration(table, field8(kAnimFrame));
        cost(4);
        if (field8(kSpeedBoost) != 0) duration = (duration - 1) & 0xFF;
        const uint32_t underwater = byte_at_word(kRunningGfxUnderwaterWord);
        cost(2);
        if (underwater != 0) duration = (duration * 2) & 0xFF;
        cost(2);
        if (field8(kAnimCounter) < duration) goto done;
        set8(kAnimCounter, 0);
        set8(kAnimFrame, field8(kAnimFrame) + 1);
        const uint32_t frame = field8(kAnimFrame);
        cost(4);
        if (frame_duration(table, frame) == 0) {
            set8(kAnimFrame, 0);
            goto done;
        }
        cost(3);
        if (frame == 1 || frame == 6) {
            reg(0) = underwater == 1 ? kStepSoundInWater : frame == 1 ? kStepSound1 : kStepSound6;
            if (!call(kPoseSoundPlay, kRunningGfxResume[0])) return;
        } else if (frame == 4 || frame == 9) {
            cost(3);
            if (load8(kRavikEnvironmentalEffects) == 0) {
                reg(0) = 0;
                reg(1) = 0;
                if (!call(kPoseNewEnvironmentEffect, kRunningGfxResume[1])) return;
            } else if (load8(kRavikEnvironmentalEffects + kEffectSlotSize) == 0) {
                reg(0) = 1;
                reg(1) = 0;
                if (!call(kPoseNewEnvironmentEffect, kRunningGfxResume[2])) return;
            }
        }
    }
done:
    reg(0) = kNoChange;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
