// The probes of the player's terrain checks: one point (slope kind, solidity, surface), the leading
// side of the hitbox (walls), the points across its top (ceilings) and a line across its width.
#include "game/player_collision/terrain_common.h"

namespace tovaquarn::game {

using namespace player_collision;

namespace {

constexpr uint32_t kSolid = 0x01000000;
constexpr uint32_t kDropThroughType = 12, kDropThroughKind = 16;

struct PointBody {
    uint32_t label, mask_word;
};

// The body that serves collision type `type`: the slopes and the platform their own, the rest the
// default.
uint32_t body_of_type(uint32_t type) {
    switch (type) {
    case 2:
        return kPtBody2;
    case 3:
        return kPtBody3;
    case 4:
        return kPtBody4;
    case 5:
        return kPtBody5;
    case 6:
        return kPtBody6;
    case 7:
        return kPtBody7;
    case 12:
        return kPtBody12;
    default:
        return kPtDefault;
    }
}

bool is_wall(uint32_t answer) {
    const uint32_t type = answer & 0xFF;
    return (answer & kSolid) != 0 && (type < 2 || type > 7);
}

} // namespace

void gf_RavikCheckCollisionAtPosition() {
    uint32_t label = entry_label(kRavikCheckCollisionAtPosition, kPointResumeList);
    if (label == kResumeMod) return;
    // r4 = x, r5 = y, r6 = x-result address, r7 = y-result address; the solidity address is the
    // caller's stack word, 20 bytes above sp after the push.
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        reg(4) = reg(0) & 0xFFFF;
        reg(5) = reg(1) & 0xFFFF;
        reg(6) = reg(2);
        reg(7) = reg(3);
        reg(0) = reg(5);
        reg(1) = reg(4);
        cost(6);
        if (!call(kTerClipdataProcessForRavik, kPointResume[0])) return;
        label = kPtAfterQuery;
    }
    if (label == kPtAfterQuery) {
        const uint32_t solid_address = load32(sp() + 20);
        store16(solid_address, (reg(0) & kSolid) ? 1 : 0);
        const uint32_t index = (reg(0) & 0xFF) - 2;
        cost(5);
        uint32_t target = kPointDefault;
        if (index <= 10) target = table_word(pool_word(kPointTableWord), index) & ~1u;
        label = resume_case(kPointResumeList, target);
        // A word that names none of this routine's bodies: the body of the type, as the table's
        // entries of every type select (a branch into code whose register use is unknown would not
        // find x, y and the result addresses where it expects them).
        if (label == kResumeUnknown || label == kPtAfterQuery) label = body_of_type(reg(0) & 0xFF);
    }
    const uint32_t x = reg(4), y = reg(5);
    const uint32_t xs = x & 63, ys = y & 63;
    uint32_t xr = 0, yr = 0, kind = 0;
    cost(8);
    switch (label) {
    case kPtBody2: {
        const uint32_t m = pool_word(kPointMask2);
        xr = (x & m) | ys;
        yr = (y & m) | xs;
        kind = 0x21;
        break;
    }
    case kPtBody3: {
        const uint32_t m = pool_word(kPointMask3);
        xr = (x & m) + 63 - ys;
        yr = (y & m) + 63 - xs;
        kind = 0x11;
        break;
    }
    case kPtBody4: {
        const uint32_t m = pool_word(kPointMask4);
        xr = (x & m) + 2 * ys;
        yr = (y & m) | (xs >> 1);
        kind = 0x22;
        break;
    }
    case kPtBody5: {
        const uint32_t m = pool_word(kPointMask5);
        const uint32_t k = pool_word(kPointOffset5);
        xr = (x & m) + 2 * ys + k;
        yr = (y & m) | ((xs >> 1) + 31);
        kind = 0x22;
        break;
    }
    case kPtBody6: {
        const uint32_t m = pool_word(kPointMask6);
        xr = (x & m) + 126 - 2 * ys;
        yr = (y & m) + 63 - (xs >> 1);
        kind = 0x12;
        break;
    }
    case kPtBody7: {
        const uint32_t m = pool_word(kPointMask7);
        xr = (x & m) + 62 - 2 * ys;
        yr = (y & m) + 31 - (xs >> 1);
        kind = 0x12;
        break;
    }
    case kPtBody12:
        store16(load32(sp() + 20), kDropThroughKind);
        cost(3);
        [[fallthrough]];
    default: {
        const uint32_t m = pool_word(kPointMaskDefault);
        xr = x & m;
        yr = y & m;
        break;
    }
    }
    store16(reg(7), yr & 0xFFFF);
    store16(reg(6), xr & 0xFFFF);
    reg(0) = kind;
    cost(3);
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

void gf_RavikProbeEdgePoints() {
    const uint32_t label = entry_label(kRavikProbeEdgePoints, kEdgeResumeList);
    if (label == kResumeMod) return;
    switch (label) {
    case 1:
        goto after_top;
    case 2:
        goto after_middle;
    case 3:
        goto after_bottom;
    default:
        break;
    }
    // r4 = x', r5 = row, r6 = x-result address, r7 = bottom offset, r8 = mask.
    push(kR4 | kR5 | kR6 | kR7 | kR8 | kLr);
    reg(5) = reg(0) & 0xFF;
    reg(6) = reg(1);
    reg(7) = reg(2) & 0xFFFF;
    reg(8) = 0;
    {
        const uint32_t table = pool_word(kEdgeTableWord);
        const uint32_t column = load8(pool_word(kEdgeCollisionWord) + kColLeading);
        const uint32_t ravik = pool_word(kEdgeRavikWord);
        reg(4) = (load16(ravik + kX) + edge(table, reg(5), column)) & 0xFFFF;
        reg(0) = (load16(ravik + kY) + edge(table, reg(5), 2)) & 0xFFFF;
        reg(1) = reg(4);
        cost(12);
    }
    if (!call(kTerClipdataProcessForRavik, kEdgeResume[0])) return;
after_top:
    if (is_wall(reg(0))) reg(8) |= 1;
    cost(4);
    {
        const int32_t top = sext16(edge(pool_word(kEdgeTableWord), reg(5), 2));
        cost(3);
        if (sext16(reg(7)) > top + 64) {
            reg(0) = (load16(pool_word(kEdgeRavikWord) + kY) + static_cast<uint32_t>(top) + 64) & 0xFFFF;
            reg(1) = reg(4);
            cost(3);
            if (!call(kTerClipdataProcessForRavik, kEdgeResume[1])) return;
        } else {
            goto bottom;
        }
    }
after_middle:
    if (is_wall(reg(0))) reg(8) |= 2;
    cost(4);
bottom:
    if (sext16(reg(7)) > sext16(edge(pool_word(kEdgeTableWord), reg(5), 2))) {
        reg(0) = (load16(pool_word(kEdgeRavikWord) + kY) + reg(7)) & 0xFFFF;
        reg(1) = reg(4);
        cost(4);
        if (!call(kTerClipdataProcessForRavik, kEdgeResume[2])) return;
    } else {
        goto result;
    }
after_bottom:
    if (is_wall(reg(0))) reg(8) |= 4;
    cost(4);
result:
    if (reg(8) != 0) {
        const uint32_t table = pool_word(kEdgeTableWord);
        const uint32_t collision = pool_word(kEdgeCollisionWord);
        const uint32_t column = load8(collision + kColLeading);
        const uint32_t block = reg(4) & pool_word(kEdgeMaskWord);
        store16(reg(6), (block - edge(table, reg(5), column) + load16(collision + kColSideAdjust)) & 0xFFFF);
        cost(8);
    }
    reg(0) = reg(8);
    pop(kR4 | kR5 | kR6 | kR7 | kR8);
    ret(pop(kPc), false);
}

void gf_RavikCheckCollisionAbove() {
    const uint32_t label = entry_label(kRavikCheckCollisionAbove, kAboveResumeList);
    if (label == kResumeMod) return;
    // Query k of the six: 0, 1 the previous-frame corners, 2 to 5 the row's points left to right.
    // r4 = row, r5 = offset, r6 = switch, r7 = mask, r8 = marked corners (1 left, 8 right).
    uint32_t step = 0;
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kR8 | kLr);
        reg(4) = reg(0) & 0xFF;
        reg(5) = reg(1) & 0xFFFF;
        reg(6) = reg(2) & 0xFF;
        reg(7) = 0;
        reg(8) = 0;
        cost(6);
        step = reg(6) == 0 ? 0 : 2;
    } else {
        // Resumed after query label - 1: take its answer.
        step = label - 1;
        const uint32_t solid = (reg(0) & kSolid) != 0;
        static constexpr uint32_t kBits[] = {1, 8, 1, 2, 4, 8};
        cost(3);
        if (solid) {
            if (step < 2)
                reg(8) |= kBits[step];
            else
                reg(7) |= kBits[step];
        }
        ++step;
    }
    for (; step < 6; ++step) {
        static constexpr uint32_t kColumn[] = {0, 3, 0, 1, 2, 3};
        static constexpr uint32_t kCorner[] = {1, 8, 1, 0, 0, 8};
        if (step >= 2 && (reg(8) & kCorner[step]) != 0) continue;
        const uint32_t ravik = pool_word(kAboveRavikWord);
        const uint32_t base = step < 2 ? load16(pool_word(kAbovePreviousYWord)) : load16(ravik + kY);
        const uint32_t offset = load16(pool_word(kAboveTableWord) + 8 * reg(4) + 2 * kColumn[step]);
        reg(0) = (base + reg(5)) & 0xFFFF;
        reg(1) = (load16(ravik + kX) + offset) & 0xFFFF;
        cost(8);
        if (!call(kTerClipdataProcessForRavik, kAboveResume[step])) return;
        static constexpr uint32_t kBits[] = {1, 8, 1, 2, 4, 8};
        cost(3);
        if (reg(0) & kSolid) {
            if (step < 2)
                reg(8) |= kBits[step];
            else
                reg(7) |= kBits[step];
        }
    }
    reg(0) = reg(7);
    pop(kR4 | kR5 | kR6 | kR7 | kR8);
    ret(pop(kPc), false);
}

void gf_RavikCheckCollisionAcrossWidth() {
    const uint32_t label = entry_label(kRavikCheckCollisionAcrossWidth, kLineResumeList);
    if (label == kResumeMod) return;
    // r4 = row, r5 = y, r6 = drop-mask address, r7 = hit mask, r8 = drop mask.
    uint32_t point = 0;
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kR8 | kLr);
        reg(4) = reg(0) & 0xFF;
        reg(5) = reg(1) & 0xFFFF;
        reg(6) = reg(2);
        reg(7) = 0;
        reg(8) = 0;
        cost(5);
    } else {
        point = label - 1;
        goto judge;
    }
    for (; point < 3; ++point) {
        {
            const uint32_t table = pool_word(kLineTableWords[point]);
            const uint32_t ravik = pool_word(kLineRavikWords[point]);
            cost(3);
            uint32_t offset = 0;
            if (point == 2) {
                if (sext16(edge(table, reg(4), 1)) <= 31) break;
            } else {
                offset = edge(table, reg(4), point);
            }
            reg(0) = reg(5);
            reg(1) = (load16(ravik + kX) + offset) & 0xFFFF;
            cost(3);
            if (!call(kTerClipdataProcessForRavik, kLineResume[point])) return;
        }
    judge:
        cost(4);
        if (reg(0) & kSolid) {
            reg(7) |= 1u << point;
        } else if ((reg(0) & 0xFF) == kDropThroughType) {
            reg(7) |= 1u << point;
            reg(8) |= 1u << point;
        }
    }
    store16(reg(6), reg(8));
    reg(0) = reg(7);
    cost(2);
    pop(kR4 | kR5 | kR6 | kR7 | kR8);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
