// The normal control mode's per-frame update: hazards, the player's timers, the weapon and spin
// updates, the current pose's handler and animation routine, the speed-boost byte and the
// horizontal movement blocks; and the routine that does nothing.
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kBlazedashBeepPhase = 4, kBlazedashSound = 152;
constexpr uint32_t kLockOmega = 0x80, kOmegaPose = 63, kPushBlockedAbility = 0x80;
constexpr uint32_t kBlazedashingPose = 36;
constexpr uint32_t kBoostSpeed = 159, kBoostRestart = 44, kBoostLast = 59, kBoostSound = 107,
                   kBoostStopSound = 106;
constexpr uint32_t kBlockLeft = 0x80;

// The routine of `pose` in the pose table that the cartridge word names, in r0 for gf_CallViaR0.
void load_pose_routine(uint32_t table_pool_word) {
    const uint32_t pose = field8(kPose);
    reg(0) = table_word(pool_word(table_pool_word), pose);
    cost(3);
}
} // namespace

void gf_RavikUpdate() {
    switch (resume_case(kUpdateResumeList, routine_entry(kRavikUpdate, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterHazard:
        goto after_hazard;
    case kAfterBlazedashSound:
        goto after_blazedash_sound;
    case kAfterWeapons:
        goto after_weapons;
    case kAfterSpin:
        goto after_spin;
    case kAfterShotCheck:
        goto after_shot_check;
    case kAfterHandler:
        goto after_handler;
    case kAfterBoostSound:
        goto movement_block;
    case kAfterBoostStop:
        goto after_boost_stop;
    case kAfterAnimation:
        goto after_animation;
    default:
        resume_unknown(kRavikUpdate);
        break;
    }
    // r4: the blazedash timer across its sound, then the frame's result.
    push(kR4 | kLr);
    cost(2);
    if (!call(kPoseHazardDamage, kUpdateResume[0])) return;
after_hazard:
    cost(2);
    if (reg(0) != 0) {
        reg(0) = kRequestHurt;
        pop(kR4);
        return ret(pop(kPc), false);
    }
    {
        const uint32_t cooldown = field8(kCooldown);
        cost(2);
        if (cooldown != 0) set8(kCooldown, cooldown - 1);
        const uint32_t second = field8(kSecondCountdown);
        cost(2);
        if (second != 0) set8(kSecondCountdown, second - 1);
    }
    reg(4) = blazedash_timer(kUpdateBlazedashRecordWord);
    cost(2);
    if (reg(4) == 0) goto nibble_timer;
    if ((reg(4) & 15) == kBlazedashBeepPhase) {
        reg(0) = kBlazedashSound;
        cost(1);
        if (!call(kPoseSoundPlay, kUpdateResume[1])) return;
    }
after_blazedash_sound:
    store8(pool_word(kUpdateBlazedashRecordWord) + kBlazedashTimerOffset, (reg(4) - 1) & 0xFF);
    cost(2);
nibble_timer : {
    const uint32_t nibble = pool_word(kUpdateNibbleTimerWord);
    const uint32_t n = load8(nibble);
    cost(2);
    if (n != 0) {
        store8(nibble, n - 1);
        cost(2);
        if (((n - 1) & 15) == 0) store8(nibble, 0);
    }
}
    cost(2);
    if (load8(kPoseLock) != 0) {
        store8(pool_word(kUpdateMissileRecordWord) + kMissileChargeOffset, 0);
        set8(kCharge, 0);
    }
    if (!call(kPoseUpdateWeapons, kUpdateResume[2])) return;
after_weapons:
    if (!call(kPoseSetSpinningPose, kUpdateResume[3])) return;
after_spin : {
    reg(4) = kNoChange;
    const uint32_t lock = load8(kPoseLock);
    cost(3);
    if (lock == 0) {
        if (!call(kPoseCheckNewProjectile, kUpdateResume[4])) return;
        goto after_shot_check;
    }
    if ((lock & kLockOmega) == 0) goto speed_boost;
    cost(2);
    if (field8(kPose) == kOmegaPose) goto call_handler;
    cost(3);
    if ((load8(kEquipment + kEquipAbilities) & kPushBlockedAbility) == 0 && field16(kVelocityX) == 0)
        set16(kVelocityX, pool_word(kUpdateLockedPushWord));
    goto speed_boost;
}
after_shot_check:
call_handler:
    load_pose_routine(kUpdateHandlerTableWord);
    if (!call(kPoseCallViaR0, kUpdateResume[5])) return;
after_handler:
    reg(4) = reg(0) & 0xFF;
    cost(1);
    // The speed-boost byte is judged on the pose byte after the handler, not on its result
    // (UpdateTest.BoostIsJudgedOnThePoseByteAfterTheHandler).
speed_boost : {
    const uint32_t boost = field8(kSpeedBoost);
    cost(3);
    if (field8(kPose) == kBlazedashingPose) {
        set8(kSpeedBoost, 1);
        goto movement_block;
    }
    cost(3);
    if (((field16(kVelocityX) + kBoostSpeed) & 0xFFFF) > 2 * kBoostSpeed) {
        if (boost > kBoostLast) {
            set8(kSpeedBoost, kBoostRestart);
            reg(0) = kBoostSound;
            cost(1);
            if (!call(kPoseSoundPlay, kUpdateResume[6])) return;
        } else {
            set8(kSpeedBoost, boost + 1);
        }
        goto movement_block;
    }
    if (boost != 0) {
        reg(0) = kBoostStopSound;
        cost(1);
        if (!call(kPoseSoundStop, kUpdateResume[7])) return;
    }
}
after_boost_stop:
    set8(kSpeedBoost, 0);
movement_block : {
    const uint32_t block = load8(pool_word(kUpdateMoveBlockWord));
    const int32_t velocity = s16(field16(kVelocityX));
    cost(4);
    if (block & kBlockLeft) {
        if (velocity < 0) set16(kVelocityX, 0);
    } else if (block != 0) {
        if (velocity > 0) set16(kVelocityX, 0);
    }
}
    cost(1);
    if (reg(4) == kNoChange) {
        load_pose_routine(kUpdateAnimationTableWord);
        if (!call(kPoseCallViaR0, kUpdateResume[8])) return;
    after_animation:
        reg(4) = reg(0) & 0xFF;
    }
    reg(0) = reg(4);
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RavikInactivity() {
    if (routine_entry(kRavikInactivity, true) == kModPerformed) return;
    reg(0) = kNoChange;
    cost(1);
    ret(lr(), true);
}

} // namespace tovaquarn::game
