// The working copy's animation step and its on-screen test, which also removes projectiles that
// strayed far from the player.
#include "game/common/guest_routine.h"
#include "game/projectiles/projectiles.h"

namespace tovaquarn::game {

using namespace projectiles;

namespace {

constexpr uint32_t kBias = 256, kViewHeight = 640, kViewWidth = 960;
constexpr uint32_t kRemovalRise = 72, kRemovalHeight = 768, kRemovalWidth = 640;
constexpr uint32_t kLastNeverRemovedType = 15; // bombs, power bombs and flakes lie above

uint32_t duration_of(uint32_t animation, uint32_t frame) {
    return load8(animation + 8 * frame + 4);
}

uint32_t distance16(uint32_t a, uint32_t b) {
    a &= 0xFFFF;
    b &= 0xFFFF;
    return a > b ? a - b : b - a;
}

} // namespace

void gf_ProjectileUpdateAnimation() {
    if (routine_entry(kProjectileUpdateAnimation, true) == kModPerformed) return;
    const uint32_t p = kCurrentProjectile;
    const uint32_t timer = (load8(p + kPrjFrameTimer) + 1) & 0xFF;
    store8(p + kPrjFrameTimer, timer);
    const uint32_t animation = load32(p + kPrjAnimation);
    const uint32_t frame = load16(p + kPrjFrame);
    cost(6);
    if (duration_of(animation, frame) < timer) {
        store8(p + kPrjFrameTimer, 1);
        const uint32_t next = (frame + 1) & 0xFFFF;
        store16(p + kPrjFrame, next);
        cost(4);
        if (duration_of(animation, next) == 0) store16(p + kPrjFrame, 0);
    }
    ret(lr(), true);
}

void gf_ProjectileCheckOnScreen() {
    if (routine_entry(kProjectileCheckOnScreen, true) == kModPerformed) return;
    const uint32_t p = kCurrentProjectile;
    const uint32_t status = load8(p + kPrjStatus);
    cost(3);
    if ((status & kStatusExists) == 0) return ret(lr(), true);
    const uint32_t camera_y = load16(pool_word(kOnScreenCameraYWord));
    const uint32_t camera_x = load16(pool_word(kOnScreenCameraXWord));
    const uint32_t y = load16(p + kPrjY), x = load16(p + kPrjX);
    const uint32_t margin_y = 4 * load8(p + kPrjDrawDistanceY);
    const uint32_t margin_x = 4 * load8(p + kPrjDrawDistanceX);
    const uint32_t py = (y + kBias) & 0xFFFF, px = (x + kBias) & 0xFFFF;
    const uint32_t top = (camera_y + kBias - margin_y) & 0xFFFF;
    const uint32_t bottom = (camera_y + kBias + kViewHeight + margin_y) & 0xFFFF;
    const uint32_t left = (camera_x + kBias - margin_x) & 0xFFFF;
    const uint32_t right = (camera_x + kBias + kViewWidth + margin_x) & 0xFFFF;
    cost(24);
    if (left < px && px < right && top < py && py < bottom) {
        store8(p + kPrjStatus, status | kStatusOnScreen);
        return ret(lr(), true);
    }
    store8(p + kPrjStatus, status & 0xFD);
    cost(3);
    if (load8(p + kPrjType) > kLastNeverRemovedType) return ret(lr(), true);
    const uint32_t player_y = load16(kRavikData + kRavikY);
    const uint32_t player_x = load16(kRavikData + kRavikX);
    cost(10);
    if (distance16(y, player_y - kRemovalRise) > kRemovalHeight || distance16(x, player_x) > kRemovalWidth)
        store8(p + kPrjStatus, 0);
    ret(lr(), true);
}

} // namespace tovaquarn::game
