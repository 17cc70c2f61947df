// The blazedash: the wind-up animation that holds the stored charge and may turn the player, the
// flight that ends with a screen shake when its stopping velocity is 0, the flight's held last
// frame and the pause before the fall.
#include "game/player_poses_special/poses_common.h"

namespace tovaquarn::game {

using namespace player_poses_special;

namespace {
constexpr uint32_t kPoseBlazedashing = 36, kPoseAfterBlazedash = 37;
constexpr uint32_t kShakeFrames = 30, kShakeIntensity = 1;
constexpr uint32_t kUpward = 0, kSideways = 1;
} // namespace

void gf_RavikDelayBeforeBlazedashingGfx() {
    if (routine_entry(kRavikDelayBeforeBlazedashingGfx, true) == kModPerformed) return;
    // The charge cannot run out during the wind-up.
    store8(pool_word(kBlazeBeforeSparkRecordWord) + kSparkCountdown, 2);
    uint32_t frame = 0;
    if (step_body(kRavikData, pool_word(kBlazeBeforeTableWord), false, frame) != Step::kEnded)
        return leaf_return(kNoChange);
    const uint32_t held = load16(kButtonInput);
    cost(4);
    if (held & (load16(kRavikData + kDirection) ^ kKeySides)) store8(kRavikData + kTurnRequest, 1);
    leaf_return(kPoseBlazedashing);
}

void gf_RavikBlazedashing() {
    switch (resume_case(kResumeBlazeList, routine_entry(kRavikBlazedashing, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 2:
        goto stopped;
    default:
        resume_unknown(kRavikBlazedashing);
        break;
    }
    push(kLr);
    {
        const uint32_t direction = load8(kRavikData + kForcedMovement);
        const bool moving_x = load16(kRavikData + kVelocityX) != 0;
        const bool moving_y = load16(kRavikData + kVelocityY) != 0;
        cost(6);
        // A diagonal flight stops at a wall or at a ceiling, with the horizontal shake either way.
        const bool ended = direction == kUpward     ? !moving_y
                           : direction == kSideways ? !moving_x
                                                    : !moving_x || !moving_y;
        if (!ended) {
            reg(0) = kNoChange;
            return ret(pop(kPc), false);
        }
        reg(0) = kShakeFrames;
        reg(1) = kShakeIntensity;
        if (direction == kUpward) {
            if (!call(kPsScreenShakeStartVertical, kResumeBlaze[0])) return;
        } else {
            if (!call(kPsScreenShakeStartHorizontal, kResumeBlaze[1])) return;
        }
    }
stopped:
    reg(0) = kPoseAfterBlazedash;
    ret(pop(kPc), false);
}

void gf_RavikBlazedashingGfx() {
    if (routine_entry(kRavikBlazedashingGfx, true) == kModPerformed) return;
    uint32_t frame = 0;
    // The last real frame is held for the rest of the flight.
    if (step_body(kRavikData, pool_word(kBlazeTableWord), false, frame) == Step::kEnded)
        store8(kRavikData + kAnimFrame, (frame - 1) & 0xFF);
    leaf_return(kNoChange);
}

void gf_RavikDelayAfterBlazedashingGfx() {
    if (routine_entry(kRavikDelayAfterBlazedashingGfx, true) == kModPerformed) return;
    uint32_t frame = 0;
    const Step step = step_body(kRavikData, pool_word(kBlazeAfterTableWord), false, frame);
    leaf_return(step == Step::kEnded ? kMidAirRequest : kNoChange);
}

} // namespace tovaquarn::game
