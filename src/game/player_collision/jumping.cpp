// The jumping check: a rising player's hitbox top is kept out of the ceiling, slid past a ceiling
// edge that only one top corner touches, stopped at a wall on the leading side, and landed on a slope
// met by the leading foot or the centre on the way up.
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kLanded = 253, kStay = 255;

uint32_t hitbox(size_t table_word, uint32_t column) {
    const uint32_t row = load8(pool_word(kJumpColWords[0]) + kColHitboxRow);
    return edge(pool_word(kJumpTableWords[table_word]), row, column);
}

} // namespace

void gf_RavikCheckJumpingCollision() {
    const uint32_t label = entry_label(kRavikCheckJumpingCollision, kJumpResumeList);
    if (label == kResumeMod) return;
    switch (label) {
    case 0:
        break;
    case kJuAfterAbove:
        goto after_above;
    case kJuLead:
        goto after_lead;
    case kJuCentre:
        goto after_centre;
    case kJuEdge:
        goto after_edge;
    default:
        break;
    }
    // r4 = the flush x of a block at the leading foot; the probe frame at sp.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    cost(3);
    if (load8(pool_word(kJumpFlagWord)) != 0) goto leading_foot;
    reg(0) = load8(pool_word(kJumpColWords[0]) + kColCeilingRow);
    reg(1) = hitbox(0, 2);
    reg(2) = 0;
    cost(3);
    if (!call(kRavikCheckCollisionAbove, kJumpResume[0])) return;
after_above : {
    const uint32_t mask = reg(0);
    cost(4);
    if (mask == 1) {
        const uint32_t r = pool_word(kJumpRavikWords[0]);
        const uint32_t left = hitbox(0, 0);
        store16(r + kX, (((load16(r + kX) + left) & pool_word(kJumpMaskLeftWord)) - left + 64) & 0xFFFF);
        cost(5);
    } else if (mask == 8) {
        const uint32_t r = pool_word(kJumpRavikWords[1]);
        const uint32_t right = hitbox(0, 1);
        store16(r + kX, (((load16(r + kX) + right) & pool_word(kJumpMaskRightWord)) - right - 1) & 0xFFFF);
        cost(5);
    } else if ((mask & 6) != 0) {
        const uint32_t r = pool_word(kJumpRavikWords[2]);
        const uint32_t top = hitbox(1, 2);
        store16(r + kY, (((load16(r + kY) + top) & pool_word(kJumpMaskCeilingWord)) - top + 64) & 0xFFFF);
        const uint32_t collision = pool_word(kJumpColWords[1]);
        store8(collision + kColCeilings, (load8(collision + kColCeilings) + 1) & 0xFF);
        cost(8);
    }
}
leading_foot : {
    const uint32_t collision = pool_word(kJumpColWords[1]);
    cost(3);
    if (load16(collision + kColHorizontal) == 0) goto end;
    const uint32_t r = pool_word(kJumpRavikWords[2]);
    const uint32_t lead = hitbox(1, load8(collision + kColLeading));
    if (!probe_point(load16(r + kX) + lead, load16(r + kY), kJumpResume[1])) return;
}
after_lead : {
    const uint32_t solid = frame_solid();
    cost(3);
    if (solid == 0) goto wall;
    const uint32_t r = pool_word(kJumpRavikWords[3]);
    if (reg(0) != 0) {
        store16(r + kSlope, reg(0));
        store16(r + kY, frame_y());
        reg(0) = kLanded;
        cost(3);
        goto done;
    }
    const uint32_t collision = pool_word(kJumpColWords[2]);
    const uint32_t lead = hitbox(1, load8(collision + kColLeading));
    reg(4) = (frame_x() - lead + load16(collision + kColSideAdjust)) & 0xFFFF;
    cost(5);
    if (!probe_point(load16(r + kX), load16(r + kY), kJumpResume[2])) return;
}
after_centre:
    cost(2);
    if (reg(0) != 0) {
        const uint32_t r = pool_word(kJumpRavikWords[3]);
        store16(r + kSlope, reg(0));
        store16(r + kX, reg(4));
        store16(r + kY, frame_y());
        reg(0) = kLanded;
        cost(4);
        goto done;
    }
wall:
    if (!probe_edge(load8(pool_word(kJumpColWords[2]) + kColHitboxRow), 0, kJumpResume[3])) return;
after_edge:
    cost(2);
    if (reg(0) != 0) {
        const uint32_t r = pool_word(kJumpRavikWords[3]);
        store16(r + kX, frame_x());
        store16(r + kVelocityX, 0);
        const uint32_t collision = pool_word(kJumpColWords[2]);
        store8(collision + kColWalls, (load8(collision + kColWalls) + 1) & 0xFF);
        cost(6);
    }
end:
    cost(3);
    if (load8(pool_word(kJumpColWords[2]) + kColCeilings) != 0)
        store16(pool_word(kJumpRavikWords[3]) + kVelocityY, 0);
    reg(0) = kStay;
done:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
