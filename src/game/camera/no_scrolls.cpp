// The camera of a room without scroll boxes: on each axis the target follows the point between the
// room's hidden border and a limit near the far edge, and the screen moves towards it by at most
// 48 units a frame. The horizontal axis may instead use the look-ahead camera.
#include "game/camera/camera.h"
#include "game/common/guest_routine.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

constexpr uint32_t kReturnPlainX = 0x08069FDE;
constexpr uint32_t kReturnFrontBase = 0x08069FE6, kReturnFrontTarget = 0x08069FEE, kReturnFrontVelocity = 0x08069FF2;
constexpr int32_t kNearX = 480, kNearY = 384, kMaxStep = 48;
constexpr uint32_t kPadRight = 0, kPadLeft = 2, kPadTop = 4, kPadBottom = 6;
constexpr uint32_t kBg1Width = 12, kBg1Height = 14; // u16 blocks in gBackgroundsData

int32_t word_signed(uint32_t address) { return static_cast<int32_t>(pool_word(address)); }

// The target on one axis: `low` while the point is within `near` of it; past `limit`, `far`;
// otherwise the point plus `view`.
int32_t axis_target(int32_t point, int32_t low, int32_t near, int32_t limit, int32_t far, int32_t view) {
    if (point < low + near) return low;
    return point > limit ? far : point + view;
}

// Moves the u16 screen position at `screen_address` towards `target` by at most 48 and stores
// the step at `velocity_address`.
void step_towards(uint32_t screen_address, int32_t target, uint32_t velocity_address) {
    const uint32_t screen = load16(screen_address);
    int32_t step = target - static_cast<int32_t>(screen);
    if (step > kMaxStep) step = kMaxStep;
    if (step < -kMaxStep) step = -kMaxStep;
    store8(velocity_address, static_cast<uint32_t>(step) & 0xFFu);
    store16(screen_address, (screen + static_cast<uint32_t>(step)) & 0xFFFFu);
    cost(8);
}

} // namespace

void gf_ScrollWithNoScrollsX() {
    if (routine_entry(kScrollWithNoScrollsX, true) == kModPerformed) return;
    push(kR4 | kLr);
    const int32_t x = static_cast<int32_t>(load16(reg(0)));
    const uint32_t padding = pool_word(kWordNoScrollsXPadding);
    const int32_t left = static_cast<int32_t>(load16(padding + kPadLeft));
    int32_t target = left;
    if (x >= left + kNearX) {
        const int32_t edge = word_signed(kWordNoScrollsXEdge);
        const int32_t width = static_cast<int32_t>(load16(pool_word(kWordNoScrollsXBackgrounds) + kBg1Width));
        const int32_t limit = width * 64 + edge - static_cast<int32_t>(load16(padding + kPadRight));
        target = axis_target(x, left, kNearX, limit, limit + edge, word_signed(kWordNoScrollsXView));
    }
    const uint32_t camera_record = pool_word(kWordNoScrollsXCamera);
    store16(camera_record + kCameraXPosition, static_cast<uint32_t>(target) & 0xFFFFu);
    cost(12);
    step_towards(pool_word(kWordNoScrollsBg1X), target, camera_record + kCameraXVelocity);
    store8(camera_record + kCameraXLookVelocity, 0);
    ret(pop(kR4 | kPc), false);
}

void gf_ScrollWithNoScrolls() {
    if (routine_entry(kScrollWithNoScrolls, true) == kModPerformed) return;
    push(kR4 | kLr);
    reg(4) = reg(0); // the followed point, kept across the calls
    cost(3);
    if (load8(pool_word(kWordNoScrollsRoomEntry) + kScrollsFlag) == 0) {
        if (!call(kScrollWithNoScrollsX, kReturnPlainX)) return;
    } else {
        reg(0) = reg(4);
        if (!call(kScrollFrontWideComputeBase, kReturnFrontBase)) return;
        reg(0) = reg(4);
        if (!call(kScrollFrontWideComputeTarget, kReturnFrontTarget)) return;
        if (!call(kScrollFrontWideApplyVelocity, kReturnFrontVelocity)) return;
    }
    const int32_t y = static_cast<int32_t>(load16(reg(4) + 2));
    const uint32_t padding = pool_word(kWordNoScrollsPadding);
    const int32_t top = static_cast<int32_t>(load16(padding + kPadTop));
    int32_t target = top;
    if (y >= top + kNearY) {
        const int32_t height = static_cast<int32_t>(load16(pool_word(kWordNoScrollsBackgrounds) + kBg1Height));
        const int32_t limit =
            height * 64 + word_signed(kWordNoScrollsYLimit) - static_cast<int32_t>(load16(padding + kPadBottom));
        const int32_t view = word_signed(kWordNoScrollsYView);
        target = axis_target(y, top, kNearY, limit, limit + view, view);
    }
    const uint32_t camera_record = pool_word(kWordNoScrollsCamera);
    store16(camera_record + kCameraYPosition, static_cast<uint32_t>(target) & 0xFFFFu);
    cost(12);
    step_towards(pool_word(kWordNoScrollsBg1Y), target, camera_record + kCameraYVelocity);
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
