// The walking checks: a player moving sideways on the ground stops at walls, follows slopes up and
// down, steps onto blocks at a slope's ends, stays on a drop-through platform's top and falls where
// the ground ends; and the step off a ledge once the hitbox's centre crosses its fixed point.
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kFall = 254, kStay = 255;
constexpr uint32_t kDropThroughBit = 16;
constexpr uint32_t kUnder = 1, kAbove = 0xFFFF, kBlock = 64;
constexpr uint32_t kRight = 0x10, kLeft = 0x20;

uint32_t side(uint32_t table_word, uint32_t row, uint32_t column) {
    return edge(pool_word(table_word), row, column);
}

// The probe of side `column` (read from collision record field `field`) of row `row`, dy below y.
bool probe_side(size_t ravik_word, size_t table_word, uint32_t row, uint32_t field, uint32_t dy,
                uint32_t return_address) {
    const uint32_t ravik = pool_word(kWalkRavikWords[ravik_word]);
    const uint32_t column = load8(pool_word(kWalkCollisionWords[2]) + field);
    const uint32_t x = load16(ravik + kX) + side(kWalkTableWords[table_word], row, column);
    const uint32_t y = load16(ravik + kY) + dy;
    cost(6);
    return probe_point(x, y, return_address);
}

uint32_t hitbox_row() {
    return load8(pool_word(kWalkCollisionWords[0]) + kColHitboxRow);
}

// The feet on a slope or block: +30 = kind, y = y result, off any sprite.
void settle(size_t ravik_word, uint32_t kind) {
    const uint32_t ravik = pool_word(kWalkRavikWords[ravik_word]);
    store16(ravik + kSlope, kind);
    store16(ravik + kY, frame_y());
    store8(ravik + kStanding, 0);
    cost(4);
}

void off_sprite(size_t ravik_word) {
    store8(pool_word(kWalkRavikWords[ravik_word]) + kStanding, 0);
    cost(2);
}

bool on_sprite(size_t ravik_word) {
    cost(2);
    return load8(pool_word(kWalkRavikWords[ravik_word]) + kStanding) == 1;
}

// A wall met by the edge probe: flush x, no x velocity, one more wall contact.
void stop_at_wall(size_t ravik_word) {
    const uint32_t ravik = pool_word(kWalkRavikWords[ravik_word]);
    store16(ravik + kX, frame_x());
    store16(ravik + kVelocityX, 0);
    const uint32_t collision = pool_word(kWalkCollisionWords[1]);
    store8(collision + kColWalls, (load8(collision + kColWalls) + 1) & 0xFF);
    cost(6);
}

} // namespace

void gf_RavikCheckWalkingSidesCollision() {
    const uint32_t label = entry_label(kRavikCheckWalkingSidesCollision, kWalkResumeList);
    if (label == kResumeMod) return;
    switch (label) {
    case 0:
        break;
    case kWaFlatEdge:
        goto after_flat_edge;
    case kWaLeadAtFeet:
        goto after_lead_at_feet;
    case kWaLeadUnder:
        goto after_lead_under;
    case kWaTrailUnderH:
        goto after_trail_under_h;
    case kWaTrailUnderR:
        goto after_trail_under_r;
    case kWaCentreUnder:
        goto after_centre_under;
    case kWaLeadAbove:
        goto after_lead_above;
    case kWaTrailAbove:
        goto after_trail_above;
    case kWaUpEdge:
        goto after_up_edge;
    case kWaUpLead:
        goto after_up_lead;
    case kWaUpHigher:
        goto after_up_higher;
    case kWaDownTrail:
        goto after_down_trail;
    case kWaDownLower:
        goto after_down_lower;
    default:
        break;
    }
    // r4 = the ground row R of the flat-ground steps; the probe frame at sp.
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    {
        const uint32_t ravik = pool_word(kWalkRavikWords[0]);
        const uint32_t slope = load16(ravik + kSlope);
        const uint32_t moving = load16(pool_word(kWalkCollisionWords[0]) + kColHorizontal);
        cost(6);
        if (slope != 0 && (slope & moving) != 0) goto uphill;
        if (slope != 0) goto downhill;
        reg(0) = hitbox_row();
        reg(1) = sp() + kFrameX;
        reg(2) = on_sprite(0) ? 0 : (0u - 62u) & 0xFFFF;
        cost(3);
        if (!call(kRavikProbeEdgePoints, kWalkResume[0])) return;
    }
after_flat_edge : {
    const uint32_t collision = pool_word(kWalkCollisionWords[0]);
    cost(3);
    if (reg(0) != 0) {
        stop_at_wall(1);
        reg(4) = load8(collision + kColHitboxRow);
    } else {
        reg(4) = load8(collision + kColGroundRow);
    }
    if (!probe_side(1, 0, load8(collision + kColHitboxRow), kColLeading, 0, kWalkResume[1])) return;
}
after_lead_at_feet:
    cost(3);
    if (reg(0) != 0 && frame_solid() != 0) {
        settle(2, reg(0));
        goto stay;
    }
    if (!probe_side(2, 0, reg(4), kColLeading, kUnder, kWalkResume[2])) return;
after_lead_under:
    cost(2);
    if (frame_solid() != 0) goto leading_has_ground;
    if (!probe_side(3, 1, hitbox_row(), kColTrailing, kUnder, kWalkResume[3])) return;
after_trail_under_h:
    cost(2);
    if (reg(0) != 0) {
        settle(3, reg(0));
        goto stay;
    }
    if (!probe_side(3, 1, reg(4), kColTrailing, kUnder, kWalkResume[4])) return;
after_trail_under_r:
    cost(2);
    if (frame_solid() != 0) {
        off_sprite(3);
        goto stay;
    }
    if (on_sprite(4)) goto stay;
    {
        const uint32_t ravik = pool_word(kWalkRavikWords[4]);
        if (!probe_point(load16(ravik + kX), load16(ravik + kY) + kUnder, kWalkResume[5])) return;
    }
after_centre_under:
    cost(2);
    if (frame_solid() != 0) {
        off_sprite(4);
        goto stay;
    }
    reg(0) = kFall;
    goto done;
leading_has_ground:
    cost(2);
    if ((frame_solid() & kDropThroughBit) == 0) {
        off_sprite(4);
        goto stay;
    }
    if (on_sprite(4)) goto stay;
    if (!probe_side(4, 2, reg(4), kColLeading, kAbove, kWalkResume[6])) return;
after_lead_above:
    cost(2);
    if ((frame_solid() & kDropThroughBit) == 0) {
        off_sprite(4);
        goto stay;
    }
    if (!probe_side(4, 3, reg(4), kColTrailing, kAbove, kWalkResume[7])) return;
after_trail_above : {
    const uint32_t solid = frame_solid();
    cost(2);
    if (solid == 0 || (solid & kDropThroughBit) != 0) {
        reg(0) = kFall;
        goto done;
    }
    off_sprite(4);
    goto stay;
}

uphill:
    reg(0) = hitbox_row();
    reg(1) = sp() + kFrameX;
    reg(2) = (0u - 62u) & 0xFFFF;
    cost(3);
    if (!call(kRavikProbeEdgePoints, kWalkResume[8])) return;
after_up_edge:
    if (reg(0) != 0) stop_at_wall(5);
    if (!probe_side(5, 4, hitbox_row(), kColLeading, 0, kWalkResume[9])) return;
after_up_lead : {
    const uint32_t ravik = pool_word(kWalkRavikWords[5]);
    store16(ravik + kSlope, reg(0));
    cost(3);
    if (reg(0) != 0) {
        store16(ravik + kY, frame_y());
        goto stay;
    }
    if (frame_solid() == 0) goto stay;
    if (!probe_side(5, 5, hitbox_row(), kColLeading, (0u - kBlock) & 0xFFFF, kWalkResume[10])) return;
}
after_up_higher : {
    const uint32_t ravik = pool_word(kWalkRavikWords[5]);
    store16(ravik + kSlope, reg(0));
    store16(ravik + kY, reg(0) != 0 ? frame_y() : (frame_y() + 63) & 0xFFFF);
    cost(5);
    goto stay;
}

downhill:
    if (on_sprite(5)) {
        store16(pool_word(kWalkRavikWords[5]) + kSlope, 0);
        goto stay;
    }
    if (!probe_side(5, 6, hitbox_row(), kColTrailing, 0, kWalkResume[11])) return;
after_down_trail:
    cost(2);
    if (reg(0) != 0) {
        store16(pool_word(kWalkRavikWords[5]) + kY, frame_y());
        goto stay;
    }
    if (frame_solid() != 0) goto stay;
    if (!probe_side(5, 6, hitbox_row(), kColTrailing, kBlock, kWalkResume[12])) return;
after_down_lower : {
    const uint32_t ravik = pool_word(kWalkRavikWords[5]);
    store16(ravik + kSlope, reg(0));
    cost(3);
    if (reg(0) != 0) {
        store16(ravik + kY, frame_y());
        goto stay;
    }
    if (frame_solid() == 0) goto stay;
    const uint32_t row = hitbox_row();
    if (load16(ravik + kDirection) & kRight)
        store16(ravik + kX, (frame_x() - side(kWalkTableWords[6], row, 0)) & 0xFFFF);
    else
        store16(ravik + kX, (frame_x() + 63 - load16(pool_word(kWalkTableWords[7]) + 2 + 6 * row)) & 0xFFFF);
    store16(ravik + kY, (frame_y() - 1) & 0xFFFF);
    cost(8);
}
stay:
    reg(0) = kStay;
done:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_RavikCheckWalkingOffLedge() {
    const uint32_t label = entry_label(kRavikCheckWalkingOffLedge, kLedgeResumeList);
    if (label == kResumeMod) return;
    if (label == 1) goto after_probe;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kFrameSize;
    {
        const uint32_t ravik = pool_word(kLedgeRavikWord);
        const uint32_t mask = pool_word(kLedgeMaskWord);
        const uint32_t x = load16(ravik + kX);
        cost(8);
        if ((x & mask) != (load16(pool_word(kLedgePreviousXWord)) & mask) || load16(ravik + kSlope) != 0 ||
            load8(ravik + kStanding) != 0)
            goto stay;
        if (!probe_point(x, load16(ravik + kY) + 1, kLedgeResume[0])) return;
    }
after_probe : {
    cost(3);
    if (reg(0) != 0 || frame_solid() != 0) goto stay;
    const uint32_t ravik = pool_word(kLedgeRavikWord);
    const uint32_t mask = pool_word(kLedgeMaskWord);
    const uint32_t x = load16(ravik + kX);
    const uint32_t cur = x & 63;
    const uint32_t prev = load16(pool_word(kLedgePreviousXWord)) & 63;
    const uint32_t direction = load16(pool_word(kLedgeDirectionWord));
    cost(8);
    if (direction & kRight) {
        if (cur >= 30 && prev <= 30) {
            store16(ravik + kX, ((x & mask) + 30) & 0xFFFF);
            reg(0) = kFall;
            goto done;
        }
    } else if (direction & kLeft) {
        if (cur <= 33 && prev >= 33) {
            store16(ravik + kX, ((x & mask) + 33) & 0xFFFF);
            reg(0) = kFall;
            goto done;
        }
    }
}
stay:
    reg(0) = kStay;
done:
    sp() += kFrameSize;
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
