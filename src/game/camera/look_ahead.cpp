// The look-ahead horizontal camera of rooms without scroll boxes: a follow base like the plain
// camera's target, a look-ahead target two blocks beyond it on the side the player faces, and the
// screen moved by the base's step plus a drift of at most 4 units towards that target.
#include "game/camera/camera.h"
#include "game/common/guest_routine.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

// Base routine.
constexpr uint32_t kWordBasePadding = 0x0806A0F4, kWordBaseBackgrounds = 0x0806A110;
constexpr uint32_t kWordBaseEdge = 0x0806A114, kWordBaseView = 0x0806A134, kWordBaseCamera = 0x0806A138;
// Target routine.
constexpr uint32_t kWordTargetCamera = 0x0806A170, kWordTargetRavik = 0x0806A174;
constexpr uint32_t kWordTargetBackgroundsRight = 0x0806A1D8, kWordTargetBackgroundsLeft = 0x0806A218;
constexpr uint32_t kWordTargetPaddingRight = 0x0806A1DC, kWordTargetPaddingLeft = 0x0806A21C;
constexpr uint32_t kWordTargetLimitRight = 0x0806A1E0, kWordTargetLimitLeft = 0x0806A220;
constexpr uint32_t kWordTargetClamp = 0x0806A234, kWordTargetBg1X = 0x0806A254;
// Velocity routine.
constexpr uint32_t kWordVelocityCamera = 0x0806A2DC, kWordVelocityPadding = 0x0806A2E0;
constexpr uint32_t kWordVelocityBackgrounds = 0x0806A2E4, kWordVelocityTargetLimit = 0x0806A2E8;
constexpr uint32_t kWordVelocityBg1X = 0x0806A2EC, kWordVelocityScreenEdge = 0x0806A2F0;

constexpr uint32_t kPreviousXPosition = 2, kLookDirection = 8, kPreviousLookDirection = 9, kLookTarget = 12;
constexpr uint32_t kRavikDirection = 18;
constexpr uint32_t kFacingRight = 0x10, kFacingLeft = 0x20;
constexpr uint32_t kPoseTurning = 38;
constexpr uint32_t kLookRight = 1, kLookLeft = 2;
constexpr uint32_t kPadRight = 0, kPadLeft = 2;
constexpr uint32_t kBg1Width = 12;
constexpr int32_t kNearX = 480, kMaxStep = 48, kMaxDrift = 4, kLookDistance = 128;

int32_t word_signed(uint32_t address) { return static_cast<int32_t>(pool_word(address)); }
int32_t half(uint32_t address) { return static_cast<int32_t>(load16(address)); }
int32_t signed_byte(uint32_t address) { return static_cast<int8_t>(load8(address)); }
int32_t limit(int32_t value, int32_t bound) { return value > bound ? bound : (value < -bound ? -bound : value); }
// The room width in units less the right padding.
int32_t right_edge(uint32_t backgrounds, uint32_t padding) {
    return half(backgrounds + kBg1Width) * 64 - half(padding + kPadRight);
}

} // namespace

void gf_ScrollFrontWideComputeBase() {
    if (routine_entry(kScrollFrontWideComputeBase, true) == kModPerformed) return;
    push(kR4 | kLr);
    const int32_t x = half(reg(0));
    const uint32_t padding = pool_word(kWordBasePadding);
    const int32_t left = half(padding + kPadLeft);
    int32_t base = left;
    if (x >= left + kNearX) {
        const int32_t edge = word_signed(kWordBaseEdge);
        const int32_t lim = right_edge(pool_word(kWordBaseBackgrounds), padding) + edge;
        base = x > lim ? lim + edge : x + word_signed(kWordBaseView);
    }
    const uint32_t camera_record = pool_word(kWordBaseCamera);
    store16(camera_record + kCameraXPosition, static_cast<uint32_t>(base) & 0xFFFFu);
    const int32_t step = limit(half(camera_record + kCameraXPosition) - half(camera_record + kPreviousXPosition),
                               kMaxStep);
    store8(camera_record + kCameraXVelocity, static_cast<uint32_t>(step) & 0xFFu);
    store16(camera_record + kPreviousXPosition, load16(camera_record + kCameraXPosition));
    cost(20);
    ret(pop(kR4 | kPc), false);
}

void gf_ScrollFrontWideComputeTarget() {
    if (routine_entry(kScrollFrontWideComputeTarget, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    const int32_t x = half(reg(0));
    const uint32_t camera_record = pool_word(kWordTargetCamera);
    const uint32_t ravik = pool_word(kWordTargetRavik);
    store8(camera_record + kLookDirection, 0);
    const uint32_t direction = load16(ravik + kRavikDirection);
    if (direction & kFacingRight)
        store8(camera_record + kLookDirection, kLookRight);
    else if (direction & kFacingLeft)
        store8(camera_record + kLookDirection, kLookLeft);
    cost(8);
    if (load8(ravik + kRavikPose) == kPoseTurning) {
        const uint32_t look = load8(camera_record + kLookDirection);
        if (look != 0) store8(camera_record + kLookDirection, look ^ 3u);
        store8(camera_record + kPreviousLookDirection, load8(camera_record + kLookDirection));
        cost(4);
    }
    const int32_t base = half(camera_record + kCameraXPosition);
    const uint32_t look = load8(camera_record + kLookDirection);
    int32_t target = base;
    if (look == kLookRight || look == kLookLeft) {
        const bool right = look == kLookRight;
        const uint32_t backgrounds = pool_word(right ? kWordTargetBackgroundsRight : kWordTargetBackgroundsLeft);
        const uint32_t padding = pool_word(right ? kWordTargetPaddingRight : kWordTargetPaddingLeft);
        const int32_t lim = right_edge(backgrounds, padding) + word_signed(right ? kWordTargetLimitRight
                                                                                : kWordTargetLimitLeft);
        const int32_t left = half(padding + kPadLeft);
        if (!(x >= lim || x <= left + kNearX)) {
            target = right ? base + kLookDistance : base - kLookDistance;
            const int32_t clamp = right_edge(backgrounds, padding) + word_signed(kWordTargetClamp);
            if (target < left)
                target = left;
            else if (target > clamp)
                target = clamp;
        }
        cost(14);
    }
    store16(camera_record + kLookTarget, static_cast<uint32_t>(target) & 0xFFFFu);
    const int32_t stored = half(camera_record + kLookTarget);
    const int32_t screen = half(pool_word(kWordTargetBg1X));
    int32_t drift = 0;
    if (stored != screen) drift = limit(stored - (screen + signed_byte(camera_record + kCameraXVelocity)), kMaxDrift);
    store8(camera_record + kCameraXLookVelocity, static_cast<uint32_t>(drift) & 0xFFu);
    cost(10);
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

void gf_ScrollFrontWideApplyVelocity() {
    if (routine_entry(kScrollFrontWideApplyVelocity, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    const uint32_t camera_record = pool_word(kWordVelocityCamera);
    const uint32_t padding = pool_word(kWordVelocityPadding);
    const uint32_t backgrounds = pool_word(kWordVelocityBackgrounds);
    const int32_t left = half(padding + kPadLeft);
    const int32_t look_target = half(camera_record + kLookTarget);
    if (look_target < left) store8(camera_record + kCameraXVelocity, 0); // both unsigned 16-bit
    if (look_target > right_edge(backgrounds, padding) + word_signed(kWordVelocityTargetLimit))
        store8(camera_record + kCameraXVelocity, 0);
    const uint32_t bg1x = pool_word(kWordVelocityBg1X);
    int32_t n = half(bg1x) + signed_byte(camera_record + kCameraXVelocity) +
                signed_byte(camera_record + kCameraXLookVelocity);
    const int32_t edge = word_signed(kWordVelocityScreenEdge);
    const int32_t highest = right_edge(backgrounds, padding) + edge + edge;
    cost(16);
    if (n < left || n > highest) {
        n = n < left ? left : highest;
        store8(camera_record + kCameraXVelocity, 0);
        store8(camera_record + kCameraXLookVelocity, 0);
    }
    store16(bg1x, static_cast<uint32_t>(n) & 0xFFFFu);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
