// The elevator ride: the handler stops the ride on the stop block at the far end, the animation
// routine steps the ride and arrival animations and the elevator's second animation.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kTopStop = 1, kBottomStop = 2;
constexpr uint32_t kRideSound = 252;
constexpr uint32_t kArrivalFrame = 4;
constexpr uint32_t kPoseFacingForeground = 57;
} // namespace

// Also described in a second text, which adds that a ride direction with both bits set and a
// downward velocity still tries the downward stop; that reading is kept here.
void gf_RavikUsingElevator() {
    switch (resume_case(kResumeElevatorList, routine_entry(kRavikUsingElevator, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_feet;
    case 2:
        goto after_above;
    case 3:
        goto after_below;
    case 4:
        goto done;
    default:
        resume_unknown(kRavikUsingElevator);
        break;
    }
    push(kR4 | kLr);
    {
        const uint32_t ride = load16(kRavikData + kVertical);
        const int32_t velocity = sext16(load16(kRavikData + kVelocityY));
        cost(6);
        if ((ride & kKeyUp) && velocity > 0) {
            reg(0) = load16(kRavikData + kY);
            reg(1) = load16(kRavikData + kX);
            if (!call(kPsClipdataCheckCurrentAffectingAtPosition, kResumeElevator[0])) return;
            goto after_feet;
        }
        if ((ride & kKeyDown) && velocity < 0) {
            reg(0) = (load16(kRavikData + kY) + 8) & 0xFFFF;
            reg(1) = load16(kRavikData + kX);
            cost(3);
            if (!call(kPsClipdataCheckCurrentAffectingAtPosition, kResumeElevator[2])) return;
            goto after_below;
        }
        goto done;
    }
after_feet:
    // r4 = the movement kind at the feet while the block above is read.
    reg(4) = reg(0) >> 16;
    reg(0) = (load16(kRavikData + kY) - 10) & 0xFFFF;
    reg(1) = load16(kRavikData + kX);
    cost(4);
    if (!call(kPsClipdataCheckCurrentAffectingAtPosition, kResumeElevator[1])) return;
after_above:
    cost(3);
    if (reg(4) != kTopStop || (reg(0) >> 16) == kTopStop) goto done;
    reg(4) = (load16(kRavikData + kY) & pool_word(kElevatorBlockMaskWord)) - 1;
    goto arrive;
after_below:
    cost(2);
    if ((reg(0) >> 16) != kBottomStop) goto done;
    reg(4) = load16(kRavikData + kY) | 63;
arrive:
    store16(kRavikData + kY, reg(4) & 0xFFFF);
    store8(kRavikData + kAnimFrame, kArrivalFrame);
    store8(kRavikData + kAnimCounter, 0);
    store16(kRavikData + kVelocityY, 0);
    reg(0) = kRideSound;
    cost(6);
    if (!call(kPsSoundStop, kResumeElevator[3])) return;
done:
    reg(0) = kNoChange;
    ret(pop(kR4 | kPc), false);
}

void gf_RavikUsingElevatorGfx() {
    if (routine_entry(kRavikUsingElevatorGfx, true) == kModPerformed) return;
    // The second animation advances on every call and loops.
    if (step_effect(kRavikAnimationInfo, pool_word(kElevatorEffectTableWord), false))
        store8(kRavikAnimationInfo + kInfoFrame, 0);
    const uint32_t table = pool_word(kElevatorTableWord);
    const uint32_t before = load8(kRavikData + kAnimFrame);
    uint32_t frame = 0;
    const Step step = step_body(kRavikData, table, false, frame);
    cost(4);
    if (step == Step::kHeld) return leaf_return(kNoChange);
    // The ride holds its last frame; only the arrival moves the frame on to 4.
    if (frame == kArrivalFrame) {
        store8(kRavikData + kAnimFrame, before);
        return leaf_return(kNoChange);
    }
    leaf_return(step == Step::kEnded ? kPoseFacingForeground : kNoChange);
}

} // namespace tovaquarn::game
