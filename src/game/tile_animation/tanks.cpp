// The three tank animations: staggered starting timers at room load, and every fifth update per
// tank a new frame copied from the cartridge's tank graphics.
#include "game/common/guest_routine.h"
#include "game/tile_animation/dma_start.h"
#include "game/tile_animation/tile_animation.h"

namespace tovaquarn::game {

namespace {

using namespace tile_animation;

constexpr uint32_t kTimerLimit = 4, kLastFrame = 3;

} // namespace

void gf_AnimatedGraphicsResetTanks() {
    if (routine_entry(kAnimatedGraphicsResetTanks, true) == kModPerformed) return;
    const uint32_t tanks = pool_word(kWordResetTanks);
    for (uint32_t i = 0; i < kTanks; ++i) {
        store8(tanks + kTankSize * i + kTankTimer, i + 1);
        store8(tanks + kTankSize * i + kTankFrame, 0);
    }
    cost(8);
    ret(lr(), true);
}

void gf_AnimatedGraphicsUpdateTanks() {
    if (routine_entry(kAnimatedGraphicsUpdateTanks, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    const uint32_t tanks = pool_word(kWordTanks);
    for (uint32_t n = kTanks; n-- > 0;) {
        const uint32_t t = tanks + kTankSize * n;
        const uint32_t timer = (load8(t + kTankTimer) + 1) & 0xFFu;
        store8(t + kTankTimer, timer);
        cost(4);
        if (timer <= kTimerLimit) continue;
        store8(t + kTankTimer, 0);
        uint32_t frame = (load8(t + kTankFrame) + 1) & 0xFFu;
        if (frame > kLastFrame) frame = 0;
        store8(t + kTankFrame, frame);
        dma_start(pool_word(kWordTanksDma), pool_word(kWordTankGraphics) + kTankGraphicsBytes * n + kFrameBytes * frame,
                  pool_word(kWordTankDestination) + kFrameBytes * n, pool_word(kWordTanksControl));
        cost(8);
    }
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

} // namespace tovaquarn::game
