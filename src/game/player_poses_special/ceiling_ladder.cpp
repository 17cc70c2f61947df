// The ceiling ladder: hanging (43), moving hand over hand (44), turning around (45), the arm held
// out after a shot or while aiming down (46) and the shooting animation (47).
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseHanging = 43, kPoseMoving = 44, kPoseTurning = 45, kPoseArmOut = 46,
                   kPoseShooting = 47;
constexpr uint32_t kCeilingKind = 5;
constexpr uint32_t kRightSpeed = 32;
constexpr uint32_t kGrabSound = 135, kGrabSoundInWater = 149;

bool a_pressed() {
    cost(2);
    return load16(kChangedInput) & kKeyA;
}
uint32_t opposite_direction() {
    cost(1);
    return load16(kRavikData + kDirection) ^ kKeySides;
}
bool diagonal_held(uint32_t held) {
    cost(2);
    return held & load16(kButtonAssignments + 2);
}
// The ladder animations' frame step, durations doubled in liquid.
Step ladder_step(uint32_t table_word, uint32_t liquid_word, bool& in_liquid, uint32_t& frame) {
    in_liquid = load8(pool_word(liquid_word)) != 0;
    return step_body(kRavikData, pool_word(table_word), in_liquid, frame);
}
} // namespace

void gf_RavikHangingOnHorizontalLadder() {
    switch (resume_case(kResumeCeilingHangList, routine_entry(kRavikHangingOnHorizontalLadder, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_aim;
    case 2:
        goto after_probe;
    default:
        resume_unknown(kRavikHangingOnHorizontalLadder);
        break;
    }
    push(kLr);
    if (a_pressed()) {
        reg(0) = kMidAirRequest;
        return ret(pop(kPc), false);
    }
    if (!call(kPsAimCannonHorizontalLadder, kResumeCeilingHang[0])) return;
after_aim : {
    uint32_t result = kNoChange;
    cost(4);
    if (load8(kRavikData + kShooting) != 0) {
        result = kPoseShooting;
    } else if (load8(kRavikData + kDiagonal) != 0 || load8(kRavikData + kAim) == 5) {
        result = kPoseArmOut;
    } else {
        const uint32_t held = load16(kButtonInput);
        const uint32_t direction = load16(kRavikData + kDirection);
        cost(3);
        if (held & direction) {
            // The hands' point one unit ahead must lie in a ladder block for a step to start.
            store8(kRavikData + kAim, 1);
            const uint32_t x = load16(kRavikData + kX);
            reg(1) = ((direction & kKeyRight) ? x + 1 : x - 1) & 0xFFFF;
            reg(0) = (load16(kRavikData + kY) - 144) & 0xFFFF;
            cost(5);
            if (!call(kPsClipdataCheckCurrentAffectingAtPosition, kResumeCeilingHang[1])) return;
            goto after_probe;
        }
        if (held & (direction ^ kKeySides)) result = kPoseTurning;
    }
    reg(0) = result;
    return ret(pop(kPc), false);
}
after_probe:
    cost(2);
    reg(0) = (reg(0) >> 16) == kCeilingKind ? kPoseMoving : kNoChange;
    ret(pop(kPc), false);
}

void gf_RavikMovingOnHorizontalLadder() {
    switch (resume_case(kResumeCeilingMoveList, routine_entry(kRavikMovingOnHorizontalLadder, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_aim;
    default:
        resume_unknown(kRavikMovingOnHorizontalLadder);
        break;
    }
    push(kLr);
    {
        if (a_pressed()) {
            reg(0) = kMidAirRequest;
            return ret(pop(kPc), false);
        }
        const uint32_t held = load16(kButtonInput);
        cost(2);
        if (held & opposite_direction()) {
            reg(0) = kPoseTurning;
            return ret(pop(kPc), false);
        }
        if (load8(kRavikData + kShooting) != 0) {
            if (!call(kPsAimCannonHorizontalLadder, kResumeCeilingMove[0])) return;
            goto after_aim;
        }
        const uint32_t direction = load16(kRavikData + kDirection);
        uint32_t speed = 0;
        cost(4);
        if (held & direction) {
            if (direction & kKeyRight)
                speed = kRightSpeed;
            else if (direction & kKeyLeft)
                speed = pool_word(kCeilingLeftSpeedWord) & 0xFFFF;
        } else {
            // Released mid-step: the step's animation runs out within a few frames.
            store8(kRavikData + kAnimCounter, (load8(kRavikData + kAnimCounter) << 1) & 0xFF);
        }
        if (load8(pool_word(kCeilingMoveLiquidWord)) != 0)
            speed = static_cast<uint32_t>(sext16(speed) >> 1) & 0xFFFF;
        store16(kRavikData + kVelocityX, speed);
        reg(0) = kNoChange;
        return ret(pop(kPc), false);
    }
after_aim:
    reg(0) = kPoseShooting;
    ret(pop(kPc), false);
}

void gf_RavikMovingOnHorizontalLadderGfx() {
    switch (resume_case(kResumeCeilingMoveGfxList, routine_entry(kRavikMovingOnHorizontalLadderGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_sound;
    default:
        resume_unknown(kRavikMovingOnHorizontalLadderGfx);
        break;
    }
    push(kLr);
    {
        // The liquid byte is read once and serves every test.
        const uint32_t liquid = load8(pool_word(kCeilingMoveGfxLiquidWord));
        uint32_t frame = 0;
        const Step step = step_body(kRavikData, pool_word(kCeilingMoveTableWord), liquid != 0, frame);
        uint32_t sound = kNoChange;
        cost(4);
        if (step == Step::kEnded) {
            reg(0) = kPoseHanging;
            return ret(pop(kPc), false);
        }
        if (step == Step::kAdvanced && frame == 1) sound = liquid != 0 ? kGrabSoundInWater : kGrabSound;
        if (step == Step::kAdvanced && frame == 6) sound = liquid == 1 ? kGrabSoundInWater : kGrabSound;
        if (sound != kNoChange) {
            reg(0) = sound;
            if (!call(kPsSoundPlay, kResumeCeilingMoveGfx[0])) return;
        }
    }
after_sound:
    reg(0) = kNoChange;
    ret(pop(kPc), false);
}

void gf_RavikTurningAroundOnHorizontalLadder() {
    switch (resume_case(kResumeCeilingTurnList, routine_entry(kRavikTurningAroundOnHorizontalLadder, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_aim;
    default:
        resume_unknown(kRavikTurningAroundOnHorizontalLadder);
        break;
    }
    push(kLr);
    cost(2);
    if (load8(kRavikData + kShooting) != 0) {
        if (!call(kPsAimCannonHorizontalLadder, kResumeCeilingTurn[0])) return;
        goto after_aim;
    }
    reg(0) = a_pressed() ? kMidAirRequest : kNoChange;
    return ret(pop(kPc), false);
after_aim:
    reg(0) = kPoseShooting;
    ret(pop(kPc), false);
}

void gf_RavikTurningAroundOnHorizontalLadderGfx() {
    if (routine_entry(kRavikTurningAroundOnHorizontalLadderGfx, true) == kModPerformed) return;
    bool in_liquid = false;
    uint32_t frame = 0;
    if (ladder_step(kCeilingTurnTableWord, kCeilingTurnLiquidWord, in_liquid, frame) != Step::kEnded)
        return leaf_return(kNoChange);
    leaf_return(diagonal_held(load16(kButtonInput)) ? kPoseArmOut : kPoseHanging);
}

void gf_RavikDelayAfterShootingOnHorizontalLadder() {
    switch (resume_case(kResumeCeilingDelayList,
                        routine_entry(kRavikDelayAfterShootingOnHorizontalLadder, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_aim;
    default:
        resume_unknown(kRavikDelayAfterShootingOnHorizontalLadder);
        break;
    }
    push(kLr);
    if (!call(kPsAimCannonHorizontalLadder, kResumeCeilingDelay[0])) return;
after_aim : {
    uint32_t result = kNoChange;
    cost(2);
    if (load8(kRavikData + kShooting) != 0) {
        result = kPoseShooting;
    } else if (a_pressed()) {
        result = kMidAirRequest;
    } else {
        const uint32_t held = load16(kButtonInput);
        cost(2);
        if (held & opposite_direction()) {
            result = kPoseTurning;
        } else if (!diagonal_held(held) && (held & kKeySides) != 0) {
            // The eleventh counted frame with a side held returns to the plain hang.
            const uint32_t count = load8(kRavikData + kWork8);
            store8(kRavikData + kWork8, (count + 1) & 0xFF);
            if (count > 9) result = kPoseHanging;
        }
    }
    reg(0) = result;
}
    ret(pop(kPc), false);
}

void gf_RavikShootingOnHorizontalLadderGfx() {
    if (routine_entry(kRavikShootingOnHorizontalLadderGfx, true) == kModPerformed) return;
    bool in_liquid = false;
    uint32_t frame = 0;
    const Step step = ladder_step(kCeilingShootTableWord, kCeilingShootLiquidWord, in_liquid, frame);
    leaf_return(step == Step::kEnded ? kPoseArmOut : kNoChange);
}

} // namespace tovaquarn::game
