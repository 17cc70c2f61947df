// Rotation toward a target: the direction from the sprite to the target (thresholds of 64 units),
// then the angle turned by 2 in the sense that the direction's window word selects.
//
// Also described with a band test on the upper side that can give straight up (192); the fuller
// text has no band test above (a target directly above counts as the left side) and never gives
// 192, and that is kept here.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kStep = 2;

enum class Otherwise { kUpUnlessWithin, kDownUnlessAtMost128, kStillAt127 };

struct Direction {
    uint32_t window_word;
    uint32_t angle;
    Otherwise otherwise;
};

constexpr Direction kRight{0x08011804, 0, Otherwise::kUpUnlessWithin};
constexpr Direction kDownRight{0x0801182C, 32, Otherwise::kUpUnlessWithin};
constexpr Direction kDown{0x0801185C, 64, Otherwise::kUpUnlessWithin};
constexpr Direction kDownLeft{0x0801188C, 96, Otherwise::kUpUnlessWithin};
constexpr Direction kLeft{0x080118BC, 128, Otherwise::kDownUnlessAtMost128};
constexpr Direction kUpLeft{0x080118DC, 160, Otherwise::kStillAt127};
constexpr Direction kUpRight{0x08011914, 224, Otherwise::kStillAt127};

const Direction& choose(int32_t ty, int32_t tx, int32_t sy, int32_t sx) {
    if (ty < sy) {
        if (tx > sx) return sy - ty > 63 ? kUpRight : kRight;
        return sy - ty > 63 ? kUpLeft : kLeft;
    }
    if (sx - 64 < tx && tx < sx + 64) return kDown;
    if (tx > sx) return ty - sy > 63 ? kDownRight : kRight;
    return ty - sy > 63 ? kDownLeft : kLeft;
}

} // namespace

void gf_SpriteUtilMakeSpriteRotateTowardsTarget() {
    if (routine_entry(kRotateTowardsTarget, true) == kModPerformed) return;
    const uint32_t angle = reg(0) & 0xFFFF;
    const int32_t ty = static_cast<int16_t>(reg(1));
    const int32_t tx = static_cast<int16_t>(reg(2));
    const int32_t sy = static_cast<int16_t>(reg(3));
    const int32_t sx = static_cast<int16_t>(load32(sp()));
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8 | kR9);
    const Direction& d = choose(ty, tx, sy, sx);
    const uint32_t v = ((angle << 16) + pool_word(d.window_word)) >> 16;
    cost(16);
    uint32_t turned = angle;
    const bool forward_down = d.angle <= 96;
    if (v <= 126) {
        turned = forward_down ? angle - kStep : angle + kStep;
    } else {
        switch (d.otherwise) {
        case Otherwise::kUpUnlessWithin:
            if (d.angle == 0) {
                if (static_cast<int16_t>(angle) > 127) turned = angle + kStep;
            } else if (((angle - d.angle) & 0xFFFF) > 127) {
                turned = angle + kStep;
            }
            break;
        case Otherwise::kDownUnlessAtMost128:
            if (static_cast<int16_t>(angle) > 128) turned = angle - kStep;
            break;
        case Otherwise::kStillAt127:
            if (v != 127) turned = angle - kStep;
            break;
        }
    }
    reg(0) = turned & 0xFF;
    pop(kR8 | kR9);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
