// The A button's start of a jump, or of a drop through a platform when DOWN is held on one.
#include "game/player_physics/physics_common.h"

namespace tovaquarn::game {

using namespace player_physics;

namespace {
constexpr uint32_t kButtonA = 0x001, kButtonDown = 0x080;
constexpr uint32_t kJump = 1, kDropThrough = 3;
constexpr uint32_t kDropThroughType = 12, kSolid = 0x01000000;
constexpr uint32_t kFootSide = 30;
} // namespace

void gf_RavikCheckStandingOnDropThroughClipdata() {
    switch (
        resume_case(kResumeDropThroughList, routine_entry(kRavikCheckStandingOnDropThroughClipdata, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_right;
    case 2:
        goto after_left;
    default:
        resume_unknown(kRavikCheckStandingOnDropThroughClipdata);
        break;
    }
    // r4 = the right foot point's result across the left query.
    push(kR4 | kLr);
    cost(3);
    if (load8(kRavikData + kRavikStanding) == 1) {
        reg(0) = 0;
        pop(kR4);
        return ret(pop(kPc), false);
    }
    reg(0) = (load16(kRavikData + kRavikY) + 1) & 0xFFFF;
    reg(1) = (load16(kRavikData + kRavikX) + kFootSide) & 0xFFFF;
    cost(4);
    if (!call(kPhyClipdataProcessForRavik, kResumeDropThrough[0])) return;
after_right:
    reg(4) = reg(0);
    reg(0) = (load16(kRavikData + kRavikY) + 1) & 0xFFFF;
    reg(1) = (load16(kRavikData + kRavikX) - kFootSide) & 0xFFFF;
    cost(5);
    if (!call(kPhyClipdataProcessForRavik, kResumeDropThrough[1])) return;
after_left : {
    const uint32_t right = reg(4), left = reg(0);
    // One foot point on a drop-through block and the other not in solid ground.
    if ((right & 0xFF) == kDropThroughType)
        reg(0) = (left & kSolid) ? 0 : 1;
    else if (right & kSolid)
        reg(0) = 0;
    else
        reg(0) = (left & 0xFF) == kDropThroughType ? 1 : 0;
    cost(6);
}
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RavikSetForcedMovementForJumpingOrDropping() {
    switch (resume_case(kResumeForcedMovementList,
                        routine_entry(kRavikSetForcedMovementForJumpingOrDropping, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_platform_check;
    default:
        resume_unknown(kRavikSetForcedMovementForJumpingOrDropping);
        break;
    }
    push(kLr);
    cost(3);
    if ((load16(kChangedInput) & kButtonA) == 0) {
        reg(0) = 0;
        return ret(pop(kPc), false);
    }
    cost(2);
    if ((load16(kButtonInput) & kButtonDown) == 0) goto jump;
    if (!call(kRavikCheckStandingOnDropThroughClipdata, kResumeForcedMovement[0])) return;
after_platform_check:
    if (reg(0) != 0) {
        store8(kRavikData + kRavikForcedMovement, kDropThrough);
        reg(0) = 1;
        cost(3);
        return ret(pop(kPc), false);
    }
jump:
    store8(kRavikData + kRavikForcedMovement, kJump);
    reg(0) = 1;
    cost(3);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
