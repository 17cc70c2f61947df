// Hanging on a ledge: the handler turns presses into the climb, the drop, the jump off, the wall
// jump away from the wall or the grab of a ladder in front; the animation plays the grab once and
// loops the hang.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseWallJumpStart = 21, kPosePullUp = 25, kPoseLowering = 28, kPoseVerticalLadder = 38;
constexpr uint32_t kReleaseLimit = 29;
constexpr uint32_t kRollBall = 0x40;
constexpr uint32_t kLadderKind = 3;
constexpr uint32_t kHangLoopFrame = 3;

uint32_t front_x(uint32_t ravik) {
    const uint32_t x = load16(ravik + kX);
    cost(3);
    return ((load16(ravik + kDirection) & kKeyRight) ? x + 32 : x - 32) & 0xFFFF;
}

// The climb that the front column allows: 254 when the block above the ledge top is solid at the
// player's x or ahead, else 25 with the roll ball or room to stand, else `otherwise`.
uint32_t climb_result(uint32_t equipment_word, uint32_t otherwise) {
    cost(4);
    if (reg(5) != 0 || reg(6) != 0) return kMidAirRequest;
    if (load8(pool_word(equipment_word) + kAbilities) & kRollBall) return kPosePullUp;
    if (reg(4) == 0) return kPosePullUp;
    return otherwise;
}
} // namespace

// r4, r5, r6: the solid bits of the high front probe, the probe above the player and the probe
// above the ledge top ahead.
void gf_RavikHangingOnLedge() {
    switch (resume_case(kResumeLedgeList, routine_entry(kRavikHangingOnLedge, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_high_front;
    case 2:
        goto after_own;
    case 3:
        goto after_front;
    case 4:
        goto after_ladder;
    default:
        resume_unknown(kRavikHangingOnLedge);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    cost(3);
    if (load8(pool_word(kLedgeReleaseWord)) > kReleaseLimit) {
        reg(0) = kMidAirRequest;
        return ret(pop(kR4 | kR5 | kR6 | kPc), false);
    }
    {
        const uint32_t ravik = pool_word(kLedgeRavikWord);
        reg(1) = front_x(ravik);
        reg(0) = (load16(ravik + kY) - 208) & 0xFFFF;
        if (!call(kPsClipdataProcessForRavik, kResumeLedge[0])) return;
    }
after_high_front:
    reg(4) = reg(0) & kSolidBit;
    {
        const uint32_t ravik = pool_word(kLedgeRavikWord);
        reg(0) = (load16(ravik + kY) - 144) & 0xFFFF;
        reg(1) = load16(ravik + kX);
        cost(4);
        if (!call(kPsClipdataProcessForRavik, kResumeLedge[1])) return;
    }
after_own:
    reg(5) = reg(0) & kSolidBit;
    {
        const uint32_t ravik = pool_word(kLedgeRavikWord);
        reg(1) = front_x(ravik);
        reg(0) = (load16(ravik + kY) - 144) & 0xFFFF;
        if (!call(kPsClipdataProcessForRavik, kResumeLedge[2])) return;
    }
after_front:
    reg(6) = reg(0) & kSolidBit;
    {
        const uint32_t ravik = pool_word(kLedgeRavikWord);
        const uint32_t changed = load16(pool_word(kLedgeChangedWord));
        uint32_t result = kNoChange;
        bool jump = false;
        cost(4);
        if (changed & kKeyUp) {
            result = climb_result(kLedgeEquipmentUpWord, kPoseLowering);
        } else if (changed & kKeyA) {
            const uint32_t held = load16(pool_word(kLedgeHeldWord));
            const uint32_t direction = load16(ravik + kDirection);
            const uint32_t away = held & (direction ^ kKeySides);
            cost(6);
            if (held & kKeyDown) {
                result = kMidAirRequest;
            } else if (away) {
                store16(ravik + kDirection, away);
                result = kPoseWallJumpStart;
            } else if ((held & direction) == 0) {
                jump = true;
            } else {
                result = climb_result(kLedgeEquipmentAWord, kNoChange);
                jump = result == kNoChange;
            }
        } else if (changed & kKeyDown) {
            result = kMidAirRequest;
        } else {
            reg(1) = front_x(ravik);
            reg(0) = (load16(ravik + kY) - 124) & 0xFFFF;
            if (!call(kPsClipdataCheckCurrentAffectingAtPosition, kResumeLedge[3])) return;
            goto after_ladder;
        }
        if (jump) {
            // The jump off the ledge: the pose change copies both fields before it clears them.
            const uint32_t record = pool_word(kLedgeJumpRavikWord);
            store8(record + kForcedMovement, 2);
            store16(record + kVelocityY, 128);
            result = kMidAirRequest;
        }
        reg(0) = result;
        return ret(pop(kR4 | kR5 | kR6 | kPc), false);
    }
after_ladder:
    cost(3);
    reg(0) = (reg(0) >> 16) == kLadderKind ? kPoseVerticalLadder : kNoChange;
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

void gf_RavikHangingOnLedgeGfx() {
    if (routine_entry(kRavikHangingOnLedgeGfx, true) == kModPerformed) return;
    const uint32_t table = pool_word(kLedgeGfxTableWord);
    const uint32_t ravik = pool_word(kLedgeGfxRavikWord);
    const bool in_liquid = load8(pool_word(kLedgeGfxLiquidWord)) != 0;
    uint32_t frame = 0;
    // The grab plays once; the hang loops from frame 3.
    if (step_body(ravik, table, in_liquid, frame) == Step::kEnded) store8(ravik + kAnimFrame, kHangLoopFrame);
    leaf_return(kNoChange);
}

} // namespace tovaquarn::game
