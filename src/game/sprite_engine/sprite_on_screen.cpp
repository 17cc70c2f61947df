// The on-screen test of the working copy against the 240x160 view widened by the sprite's draw
// distances, and the removal of sprites that ask for it once they leave the wider zone.
#include "game/common/guest_routine.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kCurrentSpriteWord = 0x0800F618;
constexpr uint32_t kCameraYWord = 0x0800F61C;
constexpr uint32_t kCameraXWord = 0x0800F620;
constexpr uint32_t kOffScreenMaskWord = 0x0800F6AC;
constexpr uint32_t kZoneReachWord = 0x0800F6B0;

constexpr uint32_t kViewWidth = 960, kViewHeight = 640; // quarter pixels
constexpr uint32_t kZoneRight = 1536, kZoneBottom = 1216;

uint32_t h16(uint32_t v) {
    return v & 0xFFFF;
}

} // namespace

void gf_SpriteCheckOnScreen() {
    if (routine_entry(kSpriteCheckOnScreen, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    cost(3);
    if (!(load8(sprite + kProperties) & kPropertyScreenFixed)) {
        const uint32_t camera_y = load16(pool_word(kCameraYWord));
        const uint32_t camera_x = load16(pool_word(kCameraXWord));
        const uint32_t y = load16(sprite + kY);
        const uint32_t x = load16(sprite + kX);
        const uint32_t up = load8(sprite + kDrawUp) * 4;
        const uint32_t down = load8(sprite + kDrawDown) * 4;
        const uint32_t side = load8(sprite + kDrawSideways) * 4;
        const uint32_t ys = h16(y + 512), xs = h16(x + 512);
        cost(24);
        const bool on_screen = xs > h16(camera_x + 512 - side) &&
                               xs < h16(camera_x + 512 + kViewWidth + side) &&
                               ys > h16(camera_y + 512 - down) && ys < h16(camera_y + 512 + kViewHeight + up);
        if (on_screen) {
            store16(sprite + kStatus, load16(sprite + kStatus) | kStatusOnScreen);
        } else {
            store16(sprite + kStatus, load16(sprite + kStatus) & pool_word(kOffScreenMaskWord));
            if (load8(sprite + kProperties) & kPropertyRemovable) {
                const uint32_t reach = pool_word(kZoneReachWord);
                const uint32_t yz = h16(y + 640), xz = h16(x + 640);
                cost(16);
                const bool in_zone =
                    xz > h16(camera_x + 640 + reach) && xz < h16(camera_x + 640 + kZoneRight) &&
                    yz > h16(camera_y + 640 + reach) && yz < h16(camera_y + 640 + kZoneBottom);
                if (!in_zone) store16(sprite + kStatus, 0);
            }
        }
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
