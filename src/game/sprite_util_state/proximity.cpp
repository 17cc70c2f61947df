// Player proximity tests: a strict box test on the cross axis, then the side on the other axis
// (ties count as right or below) and that side's range, giving 0, 1/2, 4/8 or 3/12.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

enum class Kind { kLeftRight, kAboveBelow, kFrontBehind, kFrontBehindY, kAboveBelowSeparate };

uint32_t distance(uint32_t s, uint32_t p) {
    return s > p ? s - p : p - s;
}

uint32_t proximity(uint32_t ravik_word, uint32_t sprite_word, Kind kind) {
    const uint32_t a0 = reg(0) & 0xFFFF, a1 = reg(1) & 0xFFFF, a2 = reg(2) & 0xFFFF;
    const uint32_t ravik = pool_word(ravik_word);
    const uint32_t sprite = pool_word(sprite_word);
    const uint32_t px = load16(ravik + kRavikX);
    const uint32_t player_y = load16(ravik + kRavikY);
    const int32_t top = static_cast<int16_t>(load16(ravik + kRavikHitboxTop));
    const uint32_t py = (player_y + static_cast<uint32_t>(top / 2)) & 0xFFFF; // halving toward zero
    const uint32_t sy = load16(sprite + kY);
    const uint32_t sx = load16(sprite + kX);
    cost(12);
    const uint32_t dx = distance(sx, px), dy = distance(sy, py);
    const bool left = sx > px, above = sy > py;
    switch (kind) {
    case Kind::kLeftRight:
        if (dy >= a0) return 0;
        return dx < a1 ? (left ? 4 : 8) : 0;
    case Kind::kAboveBelow:
        if (dx >= a1) return 0;
        return dy < a0 ? (above ? 1 : 2) : 0;
    case Kind::kAboveBelowSeparate:
        if (dx >= a0) return 0;
        return above ? (dy < a2 ? 1 : 0) : (dy < a1 ? 2 : 0);
    case Kind::kFrontBehind: {
        if (dy >= a0) return 0;
        const bool faces_right = (load16(sprite + kStatus) & kStatusXFlip) != 0;
        const bool front = faces_right != left;
        return front ? (dx < a1 ? 3 : 0) : (dx < a2 ? 12 : 0);
    }
    case Kind::kFrontBehindY: {
        if (dx >= a0) return 0;
        const bool faces_down = (load16(sprite + kStatus) & kStatusYFlip) != 0;
        const bool front = faces_down != above;
        return front ? (dy < a1 ? 3 : 0) : (dy < a2 ? 12 : 0);
    }
    }
    return 0;
}

void proximity_routine(uint32_t entry, uint32_t ravik_word, uint32_t sprite_word, Kind kind) {
    if (routine_entry(entry, true) == kModPerformed) return;
    reg(0) = proximity(ravik_word, sprite_word, kind);
    ret(lr(), true);
}

} // namespace

void gf_SpriteUtilCheckRavikNearSpriteLeftRight() {
    proximity_routine(kNearLeftRight, 0x08011B54, 0x08011B58, Kind::kLeftRight);
}
void gf_SpriteUtilCheckRavikNearSpriteAboveBelow() {
    proximity_routine(kNearAboveBelow, 0x08011BB4, 0x08011BB8, Kind::kAboveBelow);
}
void gf_SpriteUtilCheckRavikNearSpriteFrontBehind() {
    proximity_routine(kNearFrontBehind, 0x08011C28, 0x08011C2C, Kind::kFrontBehind);
}
void gf_SpriteUtilCheckRavikNearSpriteFrontBehindY() {
    proximity_routine(kNearFrontBehindY, 0x08011CD0, 0x08011CD4, Kind::kFrontBehindY);
}
void gf_SpriteUtilCheckRavikNearSpriteAboveBelowSeparateRanges() {
    proximity_routine(kNearAboveBelowSeparateRanges, 0x08011D6C, 0x08011D70, Kind::kAboveBelowSeparate);
}

} // namespace tovaquarn::game
