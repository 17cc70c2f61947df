// Forward movement on slopes: the block at the sprite's own position is probed; a slope rising in
// the direction of travel cuts the distance to 2/3 (steep) or 3/4 (gentle); x moves by the result.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/resume_points.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kGentleLeft = 2, kGentleRight = 3, kSteepLeft = 4, kSteepRight = 5;

// The distance is kept in r4 across the calls; `at_least_one` for the X-flip member.
void move_forward(uint32_t entry, const ResumeLabel (&resume)[2], uint32_t bit, bool at_least_one) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterProbe:
        goto after_probe;
    case kAfterDivide:
        goto after_divide;
    default:
        resume_unknown(entry);
        break;
    }
    {
        const uint32_t distance = reg(0) & 0xFFFF;
        push(kR4 | kR5 | kLr);
        reg(4) = distance;
        reg(0) = load16(kCurrentSprite + kY);
        reg(1) = load16(kCurrentSprite + kX);
        cost(4);
        if (!call(kCheckCollisionAtPosition, resume[0].address)) return;
    }
after_probe : {
    const bool right = (load16(kCurrentSprite + kStatus) & bit) != 0;
    const uint32_t kind = load8(kPreviousCollisionCheck);
    const int32_t d = static_cast<int16_t>(reg(4));
    cost(6);
    if (kind == (right ? kSteepRight : kSteepLeft)) {
        reg(0) = static_cast<uint32_t>(2 * d);
        reg(1) = 3;
        if (!call(kDivideSigned, resume[1].address)) return;
        goto after_divide;
    }
    if (kind == (right ? kGentleRight : kGentleLeft)) {
        int32_t t = 3 * d;
        if (t < 0) t += 3;
        reg(4) = static_cast<uint32_t>(t >> 2) & 0xFFFF;
        cost(4);
    }
    goto move;
}
after_divide:
    reg(4) = reg(0) & 0xFFFF;
    cost(1);
move : {
    if (at_least_one && reg(4) == 0) reg(4) = 1;
    const uint32_t x = load16(kCurrentSprite + kX);
    const bool right = (load16(kCurrentSprite + kStatus) & bit) != 0;
    cost(4);
    store16(kCurrentSprite + kX, right ? x + reg(4) : x - reg(4));
    ret(pop(kR4 | kR5 | kPc), false);
}
}

} // namespace

void gf_SpriteUtilMoveXPosForwardOnSlopeDirection() {
    move_forward(kMoveForwardOnSlopeDirection, kSlopeDirectionResume, kStatusFacingRight, false);
}
void gf_SpriteUtilMoveXPosForwardOnSlopeXFlip() {
    move_forward(kMoveForwardOnSlopeXFlip, kSlopeXFlipResume, kStatusXFlip, true);
}

} // namespace tovaquarn::game
