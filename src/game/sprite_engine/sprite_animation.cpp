// Animation stepping of the working copy: the duration counter against the current frame entry's
// duration, the advance to the next entry and the wrap to entry 0 at the end entry.
#include "game/common/guest_routine.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kCurrentSpriteWord = 0x0800EB00;
constexpr uint32_t kFrameEntrySize = 8;
constexpr uint32_t kDurationOffset = 4;

} // namespace

void gf_SpriteUpdateAnimation() {
    if (routine_entry(kSpriteUpdateAnimation, true) == kModPerformed) return;
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    cost(3);
    if (load8(sprite + kFreezeTimer) == 0) {
        const uint32_t counter = (load8(sprite + kAnimationCounter) + 1) & 0xFF;
        store8(sprite + kAnimationCounter, counter);
        const uint32_t frame = load16(sprite + kAnimationFrame);
        const uint32_t animation = load32(sprite + kAnimation);
        cost(6);
        if (load8(animation + kFrameEntrySize * frame + kDurationOffset) < counter) {
            store8(sprite + kAnimationCounter, 1);
            const uint32_t next = (load16(sprite + kAnimationFrame) + 1) & 0xFFFF;
            store16(sprite + kAnimationFrame, next);
            const uint32_t next_animation = load32(sprite + kAnimation);
            cost(6);
            if (load8(next_animation + kFrameEntrySize * next + kDurationOffset) == 0)
                store16(sprite + kAnimationFrame, 0);
        }
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
