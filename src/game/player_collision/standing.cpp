// The standing check: a player who does not move is pushed clear of a block that only one corner of
// the hitbox's top touches, put on the ground or slope under the left foot, the right foot or the
// centre, and falls when nothing supports the feet.
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kFall = 254, kStay = 255;
constexpr uint32_t kDropThrough = 16;

uint32_t ravik(size_t i) {
    return pool_word(kStandRavikWords[i]);
}
uint32_t collision() {
    return pool_word(kStandCollisionWord);
}
uint32_t side(uint32_t column) {
    return edge(pool_word(kStandEdgeSidesWord), load8(collision() + kColHitboxRow), column);
}

// Probes the foot at side offset `offset` (plus `inward`) at y + dy.
bool probe_foot(uint32_t offset, uint32_t inward, uint32_t dy, uint32_t return_address) {
    const uint32_t r = ravik(1);
    return probe_point(load16(r + kX) + offset + inward, load16(r + kY) + dy, return_address);
}

} // namespace

void gf_RavikCheckStandingOnGroundCollision() {
    const uint32_t label = entry_label(kRavikCheckStandingOnGroundCollision, kStandResumeList);
    if (label == kResumeMod) return;
    // Which foot a probe served: 0 left, 1 right (r5); the first probe's block top in r4.
    switch (label) {
    case 0:
        break;
    case kStAfterAbove:
        goto after_above;
    case kStLeft:
        reg(5) = 0;
        goto after_foot;
    case kStLeftInner:
        goto after_inner;
    case kStRight:
        reg(5) = 1;
        goto after_foot;
    case kStRightInner:
        goto after_inner;
    case kStCentre:
        goto after_centre;
    default:
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    reg(0) = load8(collision() + kColCeilingRow);
    reg(1) = edge(pool_word(kStandEdgeTopWord) + 4, load8(collision() + kColHitboxRow), 0);
    reg(2) = 1;
    cost(6);
    if (!call(kRavikCheckCollisionAbove, kStandResume[0])) return;
after_above : {
    const uint32_t mask = reg(0);
    const uint32_t row = load8(collision() + kColCeilingRow);
    const uint32_t r = ravik(0);
    cost(4);
    if (mask == 1 || mask == 3) {
        const uint32_t c0 = load16(pool_word(kStandCeilLeftWord) + 8 * row);
        const uint32_t x = ((load16(r + kX) + c0) & pool_word(kStandMaskRightWord)) - c0 + 64;
        store16(r + kX, x & 0xFFFF);
        cost(6);
    } else if (mask == 8 || mask == 12) {
        const uint32_t c3 = load16(pool_word(kStandCeilRightWord) + 6 + 8 * row);
        const uint32_t x = ((load16(r + kX) + c3) & pool_word(kStandMaskLeftWord)) - c3 - 1;
        store16(ravik(1) + kX, x & 0xFFFF);
        cost(6);
    }
}
    reg(5) = 0;
    if (!probe_foot(side(0), 0, 1, kStandResume[1])) return;
after_foot:
    cost(3);
    if (frame_solid() == 0) {
        if (reg(5) == 0) {
            reg(5) = 1;
            if (!probe_foot(side(1), 0, 1, kStandResume[3])) return;
            goto after_foot;
        }
        goto centre;
    }
    if (reg(0) != 0) {
        const uint32_t r = ravik(2);
        store16(r + kSlope, reg(0));
        store16(r + kY, frame_y());
        cost(3);
        goto stay;
    }
    if (frame_solid() == kDropThrough) goto stay;
    reg(4) = frame_y();
    if (reg(5) == 0) {
        if (!probe_foot(side(0), 1, 2, kStandResume[2])) return;
    } else {
        if (!probe_foot(side(1), 0xFFFF, 2, kStandResume[4])) return;
    }
after_inner : {
    const uint32_t r = ravik(2);
    store16(r + kSlope, reg(0));
    store16(r + kY, reg(0) != 0 ? reg(4) : (reg(4) - 1) & 0xFFFF);
    cost(4);
    goto stay;
}
centre:
    cost(2);
    if (sext16(side(1)) <= 31) goto nothing;
    {
        const uint32_t r = ravik(1);
        if (!probe_point(load16(r + kX), load16(r + kY) + 1, kStandResume[5])) return;
    }
after_centre : {
    const uint32_t solid = frame_solid();
    cost(2);
    if (solid == 0) goto nothing;
    const uint32_t r = ravik(3);
    store16(r + kSlope, reg(0));
    if (solid != kDropThrough) store16(r + kY, (frame_y() - 1) & 0xFFFF);
    cost(3);
    goto stay;
}
nothing:
    cost(2);
    if (load8(ravik(3) + kStanding) == 1) goto stay;
    reg(0) = kFall;
    goto done;
stay:
    reg(0) = kStay;
done:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
