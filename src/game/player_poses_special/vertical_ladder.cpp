// The vertical ladder: hanging and climbing steps (38), holding the arm out away from the ladder
// (39, 40), shooting (41) and putting the arm away (42).
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseWallJumpStart = 21, kPosePullUp = 25, kPoseLowering = 28, kPoseLadder = 38,
                   kPoseArmOutStart = 39, kPoseArmOut = 40, kPoseShooting = 41, kPoseArmAway = 42;
constexpr uint32_t kLadderKind = 3, kLadderStopKind = 4;
constexpr uint32_t kStepSound = 134, kStepSoundInWater = 149;
constexpr uint32_t kRollBall = 0x40;
constexpr uint32_t kFirstDownFrame = 6;
constexpr uint32_t kWaitFrames = 19;

// The ahead column: x + 32 facing right, x plus the cartridge's leftward offset facing left.
uint32_t ahead_x(uint32_t ravik) {
    const uint32_t x = load16(ravik + kX);
    cost(3);
    const uint32_t offset = (load16(ravik + kDirection) & kKeyRight) ? 32 : pool_word(kLadderLeftOffsetWord);
    return (x + offset) & 0xFFFF;
}

// Starts a climbing step at `first_frame` when none is under way; r0 = the step sound, or
// kNoChange when no sound is due.
uint32_t start_step(uint32_t ravik, uint32_t first_frame, uint32_t liquid_word) {
    cost(3);
    if (load8(ravik + kAnimFrame) != 0) return kNoChange;
    store8(ravik + kAnimFrame, first_frame);
    store8(ravik + kAnimCounter, 0);
    return load8(pool_word(liquid_word)) == 1 ? kStepSoundInWater : kStepSound;
}

// The jump rule of poses 39, 40 and 42: A gives 21 with the facing (away) direction held, else 254.
uint32_t jump_rule(uint32_t changed_word, uint32_t held_word, uint32_t ravik) {
    cost(4);
    if ((load16(pool_word(changed_word)) & kKeyA) == 0) return kNoChange;
    const uint32_t held = load16(pool_word(held_word));
    return (held & load16(ravik + kDirection)) ? kPoseWallJumpStart : kMidAirRequest;
}

// The arm animations: the frame step with durations doubled in liquid.
Step arm_step(uint32_t table_word, uint32_t ravik_word, uint32_t liquid_word) {
    const uint32_t table = pool_word(table_word);
    const uint32_t ravik = pool_word(ravik_word);
    const bool in_liquid = load8(pool_word(liquid_word)) != 0;
    uint32_t frame = 0;
    return step_body(ravik, table, in_liquid, frame);
}
} // namespace

void gf_RavikHangingOnVerticalLadder() {
    switch (resume_case(kResumeLadderList, routine_entry(kRavikHangingOnVerticalLadder, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_probe;
    case 2:
        goto after_up_sound;
    case 3:
        goto after_head_room;
    case 4:
        goto after_down_sound;
    default:
        resume_unknown(kRavikHangingOnVerticalLadder);
        break;
    }
    push(kLr);
    {
        const uint32_t ravik = pool_word(kLadderRavikWord);
        uint32_t count = load8(ravik + kWork8);
        cost(3);
        if (count <= kWaitFrames) {
            count += 1;
            store8(ravik + kWork8, count);
        }
        const uint32_t changed = load16(pool_word(kLadderChangedWord));
        const uint32_t direction = load16(ravik + kDirection);
        const uint32_t away = direction ^ kKeySides;
        cost(5);
        if ((changed & kKeyA) && count > kWaitFrames) {
            // A with the direction toward the ladder held is ignored; the frame goes on.
            const uint32_t held = load16(pool_word(kLadderHeldWord));
            cost(3);
            if (held & away) {
                store16(ravik + kDirection, away);
                reg(0) = kPoseWallJumpStart;
                return ret(pop(kPc), false);
            }
            if ((held & direction) == 0) {
                reg(0) = kMidAirRequest;
                return ret(pop(kPc), false);
            }
        }
        const uint32_t held = load16(pool_word(kLadderHeld2Word));
        const uint32_t diagonal = load16(pool_word(kLadderAssignmentsWord) + 2);
        cost(4);
        if ((changed & away) || (held & diagonal)) {
            store16(ravik + kDirection, away);
            reg(0) = kPoseArmOutStart;
            return ret(pop(kPc), false);
        }
        if (load8(ravik + kShooting) != 0) {
            store16(ravik + kDirection, away);
            store8(ravik + kAim, (held & kKeyDown) ? 5 : 4);
            reg(0) = kPoseShooting;
            return ret(pop(kPc), false);
        }
        const uint32_t climb = pool_word(kLadderClimbRavikWord);
        store16(climb + kVelocityY, 0);
        reg(1) = ahead_x(climb);
        reg(0) = (load16(climb + kY) - 125) & 0xFFFF;
        if (!call(kPsClipdataCheckCurrentAffectingAtPosition, kResumeLadder[0])) return;
    }
after_probe : {
    const uint32_t kind = reg(0) >> 16;
    const uint32_t held = load16(pool_word(kLadderHeld2Word));
    const uint32_t climb = pool_word(kLadderClimbRavikWord);
    cost(4);
    if (held & kKeyUp) {
        if (kind == kLadderKind) {
            const uint32_t sound = start_step(climb, 1, kLadderUpLiquidWord);
            if (sound != kNoChange) {
                reg(0) = sound;
                if (!call(kPsSoundPlay, kResumeLadder[1])) return;
            }
            goto after_up_sound;
        }
        if (kind == kLadderStopKind) goto halve;
        // The ladder ends above: climb over the top.
        if (load8(pool_word(kLadderEquipmentWord) + kAbilities) & kRollBall) {
            reg(0) = kPosePullUp;
            return ret(pop(kPc), false);
        }
        reg(1) = ahead_x(climb);
        reg(0) = (load16(climb + kY) - 208) & 0xFFFF;
        if (!call(kPsClipdataProcessForRavik, kResumeLadder[2])) return;
        goto after_head_room;
    }
    if (held & kKeyDown) {
        const uint32_t sound = start_step(climb, kFirstDownFrame, kLadderDownLiquidWord);
        if (sound != kNoChange) {
            reg(0) = sound;
            if (!call(kPsSoundPlay, kResumeLadder[3])) return;
        }
        goto after_down_sound;
    }
    goto halve;
}
after_up_sound : {
    const uint32_t climb = pool_word(kLadderClimbRavikWord);
    store16(climb + kVertical, kKeyUp);
    store16(climb + kVelocityY, 4);
    cost(2);
    goto halve;
}
after_head_room:
    cost(2);
    reg(0) = (reg(0) & kSolidBit) ? kPoseLowering : kPosePullUp;
    return ret(pop(kPc), false);
after_down_sound : {
    const uint32_t ravik = pool_word(kLadderEndRavikWord);
    store16(ravik + kVertical, kKeyDown);
    store16(ravik + kVelocityY, pool_word(kLadderDownSpeedWord) & 0xFFFF);
    cost(2);
}
halve : {
    const uint32_t ravik = pool_word(kLadderEndRavikWord);
    cost(3);
    if (load8(pool_word(kLadderVelocityLiquidWord)) != 0)
        store16(ravik + kVelocityY, static_cast<uint32_t>(sext16(load16(ravik + kVelocityY)) >> 1) & 0xFFFF);
}
    reg(0) = kNoChange;
    ret(pop(kPc), false);
}

void gf_RavikHangingOnVerticalLadderGfx() {
    if (routine_entry(kRavikHangingOnVerticalLadderGfx, true) == kModPerformed) return;
    const uint32_t ravik = pool_word(kLadderGfxRavikWord);
    const uint32_t table = pool_word(kLadderGfxTableWord);
    uint32_t frame = load8(ravik + kAnimFrame);
    cost(3);
    if (frame != 0) {
        const bool in_liquid = load8(pool_word(kLadderGfxLiquidWord)) != 0;
        const uint32_t duration = slowed(body_duration(table, frame), in_liquid);
        cost(3);
        if (load8(ravik + kAnimCounter) >= duration) {
            store8(ravik + kAnimCounter, 0);
            if (load16(ravik + kVertical) & kKeyUp) {
                frame = (frame + 1) & 0xFF;
                store8(ravik + kAnimFrame, frame);
                if (body_duration(table, frame) == 0) {
                    frame = 0;
                    store8(ravik + kAnimFrame, 0);
                }
            } else {
                frame = (frame - 1) & 0xFF;
                store8(ravik + kAnimFrame, frame);
            }
            cost(4);
        }
    }
    // At rest, or on the frame that ends a step, the player does not move.
    if (frame == 0) store16(ravik + kVelocityY, 0);
    leaf_return(kNoChange);
}

void gf_RavikStartingToHoldArmOutOnVerticalLadder() {
    if (routine_entry(kRavikStartingToHoldArmOutOnVerticalLadder, true) == kModPerformed) return;
    leaf_return(jump_rule(kArmOutChangedWord, kArmOutHeldWord, pool_word(kArmOutRavikWord)));
}

void gf_RavikStartingToPutArmAwayOnVerticalLadder() {
    if (routine_entry(kRavikStartingToPutArmAwayOnVerticalLadder, true) == kModPerformed) return;
    leaf_return(jump_rule(kArmAwayChangedWord, kArmAwayHeldWord, pool_word(kArmAwayRavikWord)));
}

void gf_RavikHoldingArmOutOnVerticalLadder() {
    switch (resume_case(kResumeHoldArmList, routine_entry(kRavikHoldingArmOutOnVerticalLadder, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_aim;
    default:
        resume_unknown(kRavikHoldingArmOutOnVerticalLadder);
        break;
    }
    push(kLr);
    if (!call(kPsAimCannonMidAir, kResumeHoldArm[0])) return;
after_aim : {
    const uint32_t ravik = pool_word(kHoldRavikWord);
    uint32_t result = kNoChange;
    cost(3);
    if (load8(ravik + kShooting) != 0) {
        result = kPoseShooting;
    } else if ((result = jump_rule(kHoldChangedWord, kHoldHeldWord, ravik)) == kNoChange) {
        const uint32_t held = load16(pool_word(kHoldHeld2Word));
        const uint32_t diagonal = load16(pool_word(kHoldAssignmentsWord) + 2);
        cost(5);
        if (held & diagonal) {
            result = kNoChange;
        } else if (held & (load16(ravik + kDirection) ^ kKeySides)) {
            result = kPoseArmAway;
        } else if (held & (kKeyUp | kKeyDown)) {
            // The count of frames with UP or DOWN survives frames without them.
            const uint32_t count = load8(ravik + kWork8);
            store8(ravik + kWork8, (count + 1) & 0xFF);
            result = count > 9 ? kPoseArmAway : kNoChange;
        }
    }
    reg(0) = result;
}
    ret(pop(kPc), false);
}

void gf_RavikStartingToHoldArmOutOnVerticalLadderGfx() {
    if (routine_entry(kRavikStartingToHoldArmOutOnVerticalLadderGfx, true) == kModPerformed) return;
    const Step step = arm_step(kArmOutGfxTableWord, kArmOutGfxRavikWord, kArmOutGfxLiquidWord);
    leaf_return(step == Step::kEnded ? kPoseArmOut : kNoChange);
}

void gf_RavikShootingOnVerticalLadderGfx() {
    if (routine_entry(kRavikShootingOnVerticalLadderGfx, true) == kModPerformed) return;
    const Step step = arm_step(kShootGfxTableWord, kShootGfxRavikWord, kShootGfxLiquidWord);
    leaf_return(step == Step::kEnded ? kPoseArmOut : kNoChange);
}

void gf_RavikStartingToPutArmAwayOnVerticalLadderGfx() {
    if (routine_entry(kRavikStartingToPutArmAwayOnVerticalLadderGfx, true) == kModPerformed) return;
    if (arm_step(kArmAwayGfxTableWord, kArmAwayGfxRavikWord, kArmAwayGfxLiquidWord) != Step::kEnded)
        return leaf_return(kNoChange);
    // Back toward the ladder.
    const uint32_t ravik = pool_word(kArmAwayGfxRavikWord);
    store16(ravik + kDirection, load16(ravik + kDirection) ^ kKeySides);
    cost(3);
    leaf_return(kPoseLadder);
}

} // namespace tovaquarn::game
