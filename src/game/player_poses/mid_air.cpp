// The upright air poses: mid-air (pose 4) with its air control and jump cut, its animation, the
// landing animation (pose 6), and the turn in the air (pose 5).
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseStanding = 0, kPoseMidAirTurn = 5, kPoseSpinning = 11, kPoseBallAir = 16,
                   kPoseBlazedashDelay = 35, kPoseFacingForeground = 57;
constexpr uint32_t kAimDown = 5, kRollBallAbility = 0x40, kMorphSound = 127;
constexpr uint32_t kKeepVelocity = 2, kRisingFrame = 2, kHoldTimer = 512;

// Jump cut: while rising without A held, the upward velocity becomes 0.
void jump_cut() {
    cost(4);
    if ((held() & kKeyA) == 0 && s16(field16(kVelocityY)) > 0) set16(kVelocityY, 0);
}
// The spin started in place: pose byte 11, animation from its start.
void start_spin() {
    set8(kPose, kPoseSpinning);
    set8(kAnimFrame, 0);
    set8(kAnimCounter, 0);
    cost(3);
}
// The template animation step: true when the table ran out (counter 0, frame past the end).
bool step_to_end(uint32_t table) {
    const uint32_t frame = field8(kAnimFrame);
    cost(3);
    if (field8(kAnimCounter) < frame_duration(table, frame)) return false;
    set8(kAnimCounter, 0);
    set8(kAnimFrame, frame + 1);
    cost(3);
    return frame_duration(table, field8(kAnimFrame)) == 0;
}
} // namespace

void gf_RavikMidAir() {
    switch (resume_case(kMidAirResumeList, routine_entry(kRavikMidAir, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAirAfterSound:
        reg(0) = kPoseBallAir;
        goto done;
    case kAirAfterAccel:
        goto aim;
    case kAirAfterAim:
        goto after_aim;
    default:
        resume_unknown(kRavikMidAir);
        break;
    }
    // r4: 1 when the opposite direction was held (a turn follows the aim).
    push(kR4 | kLr);
    cost(4);
    if ((pressed() & kKeyDown) && field8(kAim) == kAimDown &&
        (load8(kEquipment + kEquipAbilities) & kRollBallAbility)) {
        reg(0) = kMorphSound;
        if (!call(kPoseSoundPlay, kMidAirResume[0])) return;
        reg(0) = kPoseBallAir;
        goto done;
    }
    cost(2);
    if (pressed() & kKeyA) {
        if (blazedash_timer(kMidAirBlazedashWord) != 0) {
            reg(0) = kPoseBlazedashDelay;
            goto done;
        }
        cost(2);
        if ((held() & kKeyVertical) == 0) {
            // The spin goes on from the current arc: no pose change, both velocities kept
            // (MainRoadTest.APressInTheAirSpinsInPlaceWithTheSpinAnimationThatFrame).
            start_spin();
            reg(0) = kNoChange;
            goto done;
        }
    }
    reg(4) = 0;
    {
        const uint32_t facing = field16(kDirection);
        const uint32_t acceleration = load16(kRavikPhysics + kPhysAirAccel);
        cost(4);
        if (held() & facing) {
            if (!call_accelerate(acceleration, load16(kRavikPhysics + kPhysAirCap), kMidAirResume[1])) return;
            goto aim;
        }
        cost(3);
        if (held() & (facing ^ kKeyHorizontal)) {
            reg(4) = 1;
            goto aim;
        }
        // Decay toward 0 by the acceleration, never past it.
        const int32_t velocity = s16(field16(kVelocityX));
        cost(4);
        if (velocity > 0) {
            const int32_t next = s16(velocity - acceleration);
            set16(kVelocityX, next < 0 ? 0 : next);
        } else if (velocity < 0) {
            const int32_t next = s16(velocity + acceleration);
            set16(kVelocityX, next > 0 ? 0 : next);
        }
    }
aim:
    if (!call(kPoseAimMidAir, kMidAirResume[2])) return;
after_aim:
    cost(1);
    if (reg(4) != 0) {
        reg(0) = kPoseMidAirTurn;
        goto done;
    }
    jump_cut();
    reg(0) = kNoChange;
done:
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RavikMidAirGfx() {
    if (routine_entry(kRavikMidAirGfx, true) == kModPerformed) return;
    const uint32_t table = pool_word(kMidAirGfxTableWord);
    const int32_t velocity = s16(field16(kVelocityY));
    const uint32_t frame = field8(kAnimFrame);
    cost(5);
    if (velocity < 0) {
        if (frame <= 1) set8(kAnimFrame, kRisingFrame);
    } else if (frame == kRisingFrame) {
        set8(kAnimCounter, 0);
    }
    // The last frame is held: past the end of the table the frame steps back by one.
    if (step_to_end(table)) set8(kAnimFrame, field8(kAnimFrame) - 1);
    reg(0) = kNoChange;
    ret(lr(), true);
}

void gf_RavikLandingGfx() {
    if (routine_entry(kRavikLandingGfx, true) == kModPerformed) return;
    reg(0) = kNoChange;
    if (step_to_end(pool_word(kLandingGfxTableWord))) {
        const uint32_t script = pool_word(kLandingScriptWord);
        const uint32_t stage = load8(script);
        cost(3);
        if (stage == 0) {
            reg(0) = kPoseStanding;
        } else {
            store8(script, (stage + 1) & 0xFF);
            store16(pool_word(kLandingHoldTimerWord), kHoldTimer);
            reg(0) = kPoseFacingForeground;
            cost(3);
        }
    }
    ret(lr(), true);
}

void gf_RavikTurningAroundMidAir() {
    if (routine_entry(kRavikTurningAroundMidAir, true) == kModPerformed) return;
    cost(2);
    if (pressed() & kKeyA) {
        if (blazedash_timer(kMidAirTurnBlazedashWord) != 0) {
            reg(0) = kPoseBlazedashDelay;
            return ret(lr(), true);
        }
        cost(2);
        if ((held() & kKeyVertical) == 0) {
            // The spin completes the turn by hand: no pose change will flip the direction.
            set8(kPose, kPoseSpinning);
            set16(kDirection, field16(kDirection) ^ kKeyHorizontal);
            set8(kAnimFrame, 0);
            set8(kAnimCounter, 0);
            set8(kTurnRequest, 0);
            reg(0) = kNoChange;
            cost(4);
            return ret(lr(), true);
        }
    }
    cost(2);
    if (field8(kShooting) != 0) {
        set8(kForcedMovement, kKeepVelocity);
        reg(0) = kRequestMidAir;
        return ret(lr(), true);
    }
    jump_cut();
    reg(0) = kNoChange;
    ret(lr(), true);
}

void gf_RavikTurningAroundMidAirGfx() {
    if (routine_entry(kRavikTurningAroundMidAirGfx, true) == kModPerformed) return;
    reg(0) = kNoChange;
    if (step_to_end(pool_word(kMidAirTurnGfxTableWord))) {
        set8(kForcedMovement, kKeepVelocity);
        reg(0) = kRequestMidAir;
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
