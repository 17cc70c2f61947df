// The camera of a room without scroll boxes: on each axis the target follows the point between the
// room's hidden border and a limit near the far edge, and the screen moves towards it by at most
// 48 units a frame. The horizontal axis may instead use the look-ahead camera.
#include "game/camera/camera.h"
#include "game/camera/resume_points.h"
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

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

namespace {

// The vertical axis, from the followed point in r4.
void no_scrolls_vertical() {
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

// The look-ahead camera from call `from` (0-2) on, then the vertical axis.
void no_scrolls_front(uint32_t from) {
    if (from == 0) {
        reg(0) = reg(4);
        if (!call(kScrollFrontWideComputeBase, kNoScrollsResume[1].address)) return;
    }
    if (from <= 1) {
        reg(0) = reg(4);
        if (!call(kScrollFrontWideComputeTarget, kNoScrollsResume[2].address)) return;
    }
    if (from <= 2 && !call(kScrollFrontWideApplyVelocity, kNoScrollsResume[3].address)) return;
    no_scrolls_vertical();
}

} // namespace

void gf_ScrollWithNoScrolls() {
    // Labels: 1 after the plain horizontal axis, 2-4 after the look-ahead camera's calls.
    const uint32_t label = resume_case(kNoScrollsResume, routine_entry(kScrollWithNoScrolls, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kScrollWithNoScrolls);
    if (label == 1) return no_scrolls_vertical();
    if (label >= 2 && label <= 4) return no_scrolls_front(label - 1);
    push(kR4 | kLr);
    reg(4) = reg(0); // the followed point, kept across the calls
    cost(3);
    if (load8(pool_word(kWordNoScrollsRoomEntry) + kScrollsFlag) != 0) return no_scrolls_front(0);
    if (!call(kScrollWithNoScrollsX, kNoScrollsResume[0].address)) return;
    no_scrolls_vertical();
}

} // namespace tovaquarn::game
