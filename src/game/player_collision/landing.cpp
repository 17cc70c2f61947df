// The landing check: a falling player stops at a wall on the leading side and lands on a slope, a
// block top or a drop-through platform under the leading foot, the trailing foot or the centre,
// judged by where the feet were before this frame's movement.
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kLanded = 253, kStay = 255;
constexpr uint32_t kDropThrough = 16;

uint32_t collision() {
    return pool_word(kLcColWord);
}
uint32_t row() {
    return load8(collision() + kColHitboxRow);
}
// The offset of the side in collision field `field` (leading +4, trailing +5) of the hitbox row.
uint32_t side(size_t table_word, uint32_t field) {
    return edge(pool_word(kLcTableWords[table_word]), row(), load8(collision() + field));
}
uint32_t previous_y(size_t i) {
    return load16(pool_word(kLcPreviousYWords[i]));
}
bool probe_side(size_t ravik_word, size_t table_word, uint32_t field, uint32_t y, uint32_t return_address) {
    const uint32_t r = pool_word(kLcRavikWords[ravik_word]);
    return probe_point(load16(r + kX) + side(table_word, field), y, return_address);
}
uint32_t feet(size_t ravik_word) {
    return load16(pool_word(kLcRavikWords[ravik_word]) + kY);
}
void set_slope_y(size_t ravik_word, uint32_t kind, uint32_t y) {
    const uint32_t r = pool_word(kLcRavikWords[ravik_word]);
    store16(r + kSlope, kind);
    store16(r + kY, y & 0xFFFF);
    cost(3);
}

} // namespace

void gf_RavikCheckLandingCollision() {
    const uint32_t label = entry_label(kRavikCheckLandingCollision, kLcResumeList);
    if (label == kResumeMod) return;
    switch (label) {
    case 0:
        break;
    case kLdAfterEdge:
        goto after_edge;
    case kLdLead:
        goto after_lead;
    case kLdTrailNewY:
        goto after_trail_new_y;
    case kLdLeadPrevious:
        goto after_lead_previous;
    case kLdCentrePushed:
        goto after_centre_pushed;
    case kLdTrail:
        goto after_trail;
    case kLdTrailPrevious:
        goto after_trail_previous;
    case kLdCentre:
        goto after_centre;
    default:
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    cost(3);
    if (load16(collision() + kColHorizontal) != 0) {
        if (!probe_edge(row(), (0u - 22u) & 0xFFFF, kLcResume[0])) return;
    } else {
        goto sprite_test;
    }
after_edge:
    cost(2);
    if (reg(0) != 0) {
        const uint32_t r = pool_word(kLcRavikWords[0]);
        store16(r + kX, frame_x());
        store16(r + kVelocityX, 0);
        store8(collision() + kColWalls, reg(0));
        cost(4);
    }
sprite_test:
    cost(2);
    if (load8(pool_word(kLcRavikWords[0]) + kStanding) == 1) goto stay;
    if (!probe_side(0, 0, kColLeading, feet(0), kLcResume[1])) return;
after_lead:
    cost(3);
    if (frame_solid() == 0) goto trailing;
    if (reg(0) != 0) {
        set_slope_y(0, reg(0), frame_y());
        if (!probe_side(0, 0, kColTrailing, feet(0), kLcResume[2])) return;
        goto after_trail_new_y;
    }
    if (previous_y(0) < frame_y()) {
        if (!probe_side(0, 0, kColLeading, previous_y(0), kLcResume[3])) return;
        goto after_lead_previous;
    }
    // Met from the side: a drop-through platform is ignored, a block pushes the player back out.
    if (frame_solid() == kDropThrough) goto trailing;
    {
        const uint32_t r = pool_word(kLcRavikWords[0]);
        const uint32_t x = frame_x() - side(0, kColLeading) + load16(collision() + kColSideAdjust);
        store16(r + kX, x & 0xFFFF);
        cost(4);
        if (!probe_point(load16(r + kX), feet(0), kLcResume[4])) return;
    }
after_centre_pushed:
    cost(3);
    if (reg(0) != 0) {
        set_slope_y(0, reg(0), frame_y());
        goto landed;
    }
    store16(pool_word(kLcRavikWords[0]) + kSlope, 0);
    if (frame_solid() == 0) {
        store16(pool_word(kLcRavikWords[0]) + kVelocityX, 0);
        cost(2);
        goto stay;
    }
    store16(pool_word(kLcRavikWords[0]) + kY, (frame_y() - 1) & 0xFFFF);
    cost(2);
    goto landed;
after_trail_new_y:
    cost(3);
    if (frame_solid() != 0 && reg(0) == 0) set_slope_y(0, 0, frame_y() - 1);
    goto landed;
after_lead_previous:
    cost(3);
    set_slope_y(0, reg(0), reg(0) != 0 ? frame_y() : frame_y() + 63);
    goto landed;

trailing:
    if (!probe_side(1, 1, kColTrailing, feet(1), kLcResume[5])) return;
after_trail:
    cost(3);
    if (frame_solid() == 0) goto centre;
    if (reg(0) != 0) {
        set_slope_y(1, reg(0), frame_y());
        goto landed;
    }
    if (previous_y(1) >= frame_y()) goto stay;
    if (!probe_side(1, 1, kColTrailing, previous_y(1), kLcResume[6])) return;
after_trail_previous:
    set_slope_y(1, reg(0), reg(0) != 0 ? frame_y() : frame_y() + 63);
    goto landed;

centre:
    cost(3);
    if (sext16(load16(pool_word(kLcTableWords[2]) + 2 + 6 * row())) <= 31) goto stay;
    {
        const uint32_t r = pool_word(kLcRavikWords[1]);
        if (!probe_point(load16(r + kX), feet(1), kLcResume[7])) return;
    }
after_centre:
    cost(3);
    if (frame_solid() == 0 || previous_y(2) >= frame_y()) goto stay;
    set_slope_y(1, reg(0), frame_y() - 1);
landed:
    reg(0) = kLanded;
    goto done;
stay:
    reg(0) = kStay;
done:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
