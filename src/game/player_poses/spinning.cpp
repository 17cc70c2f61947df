// The spin jump (poses 11, 29 and 30): the handler with the space jump, the wall-jump window and
// trigger, the turn inside the spin, forward acceleration and the jump cut; and the plain spin's
// looping animation with its sound.
#include "game/player_poses/pose_common.h"

namespace tovaquarn::game {

using namespace player_poses;

namespace {
constexpr uint32_t kPoseStartingWallJump = 21;
constexpr uint32_t kHiJumpAbility = 0x01, kSpaceJumpAbility = 0x04;
constexpr int32_t kSpaceJumpFallSpeed = -78;
constexpr uint32_t kHiJumpSpeed = 220, kJumpSpeed = 170;
constexpr uint32_t kWallProbeRight = 40, kTurnProbeRight = 32, kTurnProbeHigh = 64, kTurnWindow = 10;
constexpr uint32_t kSolid = 0x01000000, kSpinSound = 110, kSpinSoundInWater = 148, kCycleStart = 0x100;

// The probe distance behind the player: the right-side value when the wall-jump direction is left,
// else the cartridge's left-side value.
uint32_t probe_distance(uint32_t right_side, uint32_t left_word) {
    cost(3);
    return (field16(kWork16) & kKeyLeft) ? right_side : pool_word(left_word);
}
[[nodiscard]] bool call_block(uint32_t y, uint32_t x, uint32_t return_address) {
    reg(0) = y & 0xFFFF;
    reg(1) = x & 0xFFFF;
    cost(2);
    return call(kPoseClipdataProcess, return_address);
}
} // namespace

void gf_RavikSpinning() {
    switch (resume_case(kSpinningResumeList, routine_entry(kRavikSpinning, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kSpinAfterAim:
        goto after_aim;
    case kSpinAfterWallProbe:
        goto after_wall_probe;
    case kSpinAfterTurnProbe:
        goto after_turn_probe;
    case kSpinAfterTurnProbeHigh:
        goto after_turn_probe_high;
    case kSpinAfterAccel:
        goto jump_cut;
    default:
        resume_unknown(kRavikSpinning);
        break;
    }
    // r4: the forward acceleration of the frame.
    push(kR4 | kLr);
    cost(2);
    if (field8(kShooting) != 0) goto leave_spin;
    {
        const uint32_t buttons = held();
        cost(3);
        if ((buttons & kKeyHorizontal) == 0 && (buttons & kKeyVertical) != 0) goto leave_spin;
    }
    if (!call(kPoseAimMidAir, kSpinningResume[0])) return;
after_aim:
    reg(4) = load16(kRavikPhysics + kPhysAirAccel);
    cost(4);
    // The game's quirk: while the space jump is usable the wall-jump branch never runs, so no wall
    // jump is possible (SpinTest.WallJumpWindow, "space jump shuts the wall jump").
    if ((load8(kEquipment + kEquipAbilities) & kSpaceJumpAbility) &&
        load8(kRavikPhysics + kPhysLiquid) == 0) {
        cost(3);
        if ((pressed() & kKeyA) && s16(field16(kVelocityY)) <= kSpaceJumpFallSpeed) {
            set16(kVelocityY,
                  (load8(kEquipment + kEquipAbilities) & kHiJumpAbility) ? kHiJumpSpeed : kJumpSpeed);
            reg(0) = kNoChange;
            goto done;
        }
        goto turning;
    }
    {
        const uint32_t window = field8(kWallJumpWindow);
        cost(2);
        if (window == 0) goto turning;
        set8(kWallJumpWindow, window - 1);
        cost(3);
        if ((field16(kDirection) & field16(kWork16)) == 0) goto turning;
        cost(2);
        if ((pressed() & kKeyA) == 0) {
            reg(4) = 1;
            goto turning;
        }
        const uint32_t distance = probe_distance(kWallProbeRight, kSpinningLeftWallProbeWord);
        if (!call_block(field16(kY), field16(kX) + distance, kSpinningResume[1])) return;
    }
after_wall_probe:
    cost(2);
    if (reg(0) & kSolid) {
        set16(kDirection, field16(kWork16));
        reg(0) = kPoseStartingWallJump;
        goto done;
    }
    reg(4) = 1;
turning : {
    const uint32_t opposite = field16(kDirection) ^ kKeyHorizontal;
    cost(3);
    if ((held() & opposite) == 0) {
        if (!call_accelerate(reg(4), load16(kRavikPhysics + kPhysAirCap), kSpinningResume[4])) return;
        goto jump_cut;
    }
    // The turn comes after the wall-jump test, so an A press in the frame of the turn does not jump
    // (SpinTest.SameFrameTurnAndAPressDoesNotWallJump); it sets no turn request.
    set16(kDirection, opposite);
    set16(kVelocityX, 0);
    cost(2);
    if ((opposite & field16(kWork16)) == 0) goto jump_cut;
    const uint32_t distance = probe_distance(kTurnProbeRight, kSpinningLeftTurnProbeWord);
    if (!call_block(field16(kY), field16(kX) + distance, kSpinningResume[2])) return;
}
after_turn_probe:
    cost(2);
    if (reg(0) & kSolid) goto open_window;
    {
        const uint32_t distance = probe_distance(kTurnProbeRight, kSpinningLeftTurnProbeWord);
        if (!call_block(field16(kY) - kTurnProbeHigh, field16(kX) + distance, kSpinningResume[3])) return;
    }
after_turn_probe_high:
    cost(2);
    if ((reg(0) & kSolid) == 0) goto jump_cut;
open_window:
    set8(kWallJumpWindow, kTurnWindow);
jump_cut:
    cost(4);
    if ((held() & kKeyA) == 0 && s16(field16(kVelocityY)) > 0) set16(kVelocityY, 0);
    reg(0) = kNoChange;
    goto done;
leave_spin:
    set8(kForcedMovement, 0);
    reg(0) = kRequestMidAir;
done:
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RavikSpinningGfx() {
    switch (resume_case(kSpinningGfxResumeList, routine_entry(kRavikSpinningGfx, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRavikSpinningGfx);
        break;
    }
    push(kLr);
    {
        const uint32_t table = pool_word(kSpinningGfxTableWord);
        uint32_t duration = frame_duration(table, field8(kAnimFrame));
        const uint32_t underwater = byte_at_word(kSpinningGfxUnderwaterWord);
        cost(3);
        if (underwater != 0) duration = (duration * 2) & 0xFF;
        cost(2);
        if (field8(kAnimCounter) >= duration) {
            set8(kAnimCounter, 0);
            set8(kAnimFrame, field8(kAnimFrame) + 1);
            cost(3);
            if (frame_duration(table, field8(kAnimFrame)) == 0) set8(kAnimFrame, 0);
        }
        // The first tick of a cycle: counter 1 on frame 0, tested on the record's word at +32.
        const uint32_t mask = pool_word(kSpinningGfxSoundMaskWord);
        cost(3);
        if ((load32(kRavikData + 32) & mask) == kCycleStart) {
            reg(0) = underwater == 1 ? kSpinSoundInWater : kSpinSound;
            if (!call(kPoseSoundPlay, kSpinningGfxResume[0])) return;
        }
    }
done:
    reg(0) = kNoChange;
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
