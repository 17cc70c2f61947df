// Animation-end tests: true when the current frame is the last of its list and the counter plus
// the look-ahead (1: ended, 2: nearly ended), in 8 bits, exceeds the frame's duration.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kFrameEntrySize = 8;
constexpr uint32_t kDurationOffset = 4;

struct Layout {
    uint32_t list;
    uint32_t frame;
    uint32_t counter;
};
constexpr Layout kSpriteLayout{kAnimation, kAnimationFrame, kAnimationCounter};
constexpr Layout kSubSpriteLayout{0x00, 0x04, 0x06};

void animation_test(uint32_t entry, uint32_t record_word, bool by_slot, const Layout& layout,
                    uint32_t ahead) {
    if (routine_entry(entry, true) == kModPerformed) return;
    uint32_t record = pool_word(record_word);
    if (by_slot) record += (reg(0) & 0xFF) * kSpriteRecordSize;
    const uint32_t limit = (load8(record + layout.counter) + ahead) & 0xFF;
    const uint32_t frame = load16(record + layout.frame);
    const uint32_t list = load32(record + layout.list);
    cost(8);
    uint32_t result = 0;
    if (load8(list + kFrameEntrySize * frame + kDurationOffset) < limit) {
        const uint32_t next = (frame + 1) & 0xFFFF;
        if (load8(list + kFrameEntrySize * next + kDurationOffset) == 0) result = 1;
    }
    reg(0) = result;
    ret(lr(), true);
}

} // namespace

void gf_SpriteUtilHasCurrentAnimationEnded() {
    animation_test(kHasCurrentAnimationEnded, 0x08011960, false, kSpriteLayout, 1);
}
void gf_SpriteUtilHasCurrentAnimationNearlyEnded() {
    animation_test(kHasCurrentAnimationNearlyEnded, 0x0801199C, false, kSpriteLayout, 2);
}
void gf_SpriteUtilHasAnimationEnded() {
    animation_test(kHasAnimationEnded, 0x080119E4, true, kSpriteLayout, 1);
}
void gf_SpriteUtilHasAnimationNearlyEnded() {
    animation_test(kHasAnimationNearlyEnded, 0x08011A30, true, kSpriteLayout, 2);
}
void gf_SpriteUtilHasSubSprite1AnimationEnded() {
    animation_test(kHasSubSprite1AnimationEnded, 0x08011A68, false, kSubSpriteLayout, 1);
}
void gf_SpriteUtilHasSubSprite1AnimationNearlyEnded() {
    animation_test(kHasSubSprite1AnimationNearlyEnded, 0x08011AA4, false, kSubSpriteLayout, 2);
}
void gf_SpriteUtilHasSubSprite2AnimationEnded() {
    animation_test(kHasSubSprite2AnimationEnded, 0x08011ADC, false, kSubSpriteLayout, 1);
}
void gf_SpriteUtilHasSubSprite2AnimationNearlyEnded() {
    animation_test(kHasSubSprite2AnimationNearlyEnded, 0x08011B18, false, kSubSpriteLayout, 2);
}

} // namespace tovaquarn::game
