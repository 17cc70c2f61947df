// Freeze timers: the countdown of the working copy with its blink and the held animation on the
// thaw, and the spread of a freeze between a primary sprite and its secondary sprites.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kBlinkFrom = 45;

// 15 - (graphics slot + palette offset) of the sprite at `sprite`, as a byte.
uint32_t frozen_row(uint32_t sprite) {
    const uint32_t gfx = load8(sprite + kGfxSlot);
    const uint32_t offset = load8(sprite + kPaletteOffset);
    cost(2);
    return (15 - (gfx + offset)) & 0xFF;
}

} // namespace

void gf_SpriteUtilUpdateFreezeTimer() {
    if (routine_entry(kUpdateFreezeTimer, true) == kModPerformed) return;
    const uint32_t frame_counter = pool_word(0x08011E90);
    const uint32_t sprite = pool_word(0x08011E94);
    cost(3);
    if (load8(frame_counter) & 1) store8(sprite + kFreezeTimer, load8(sprite + kFreezeTimer) - 1);
    const uint32_t timer = load8(sprite + kFreezeTimer);
    cost(2);
    if (timer == 0) store8(sprite + kAnimationCounter, load8(sprite + kAnimationCounter) - 1);
    if (timer <= kBlinkFrom) store8(sprite + kPaletteRow, (timer & 1) ? frozen_row(sprite) : 0);
    ret(lr(), true);
}

void gf_SpriteUtilUpdateSecondarySpriteFreezeTimerOfCurrent() {
    if (routine_entry(kUpdateSecondaryFreezeTimer, true) == kModPerformed) return;
    const uint32_t id = reg(0) & 0xFF, ram_slot = reg(1) & 0xFF;
    const uint32_t current = pool_word(0x08011F38);
    const uint32_t data = pool_word(0x08011F3C);
    const uint32_t timer = load8(current + kFreezeTimer);
    cost(4);
    if (timer != 0) {
        for (uint32_t i = 0; i < kSpriteSlots; ++i) {
            const uint32_t s = data + i * kSpriteRecordSize;
            cost(4);
            if (!(load16(s + kStatus) & kStatusExists)) continue;
            if (!(load8(s + kProperties) & kPropertySecondary)) continue;
            if (load8(s + kSpriteId) != id) continue;
            if (load8(s + kPrimarySlot) != ram_slot) continue;
            if (load8(s + kFreezeTimer) >= timer) continue;
            if (load8(s + kProperties) & kPropertyKilled) continue;
            store8(s + kFreezeTimer, timer);
            store8(s + kPaletteRow, frozen_row(s));
        }
    }
    ret(lr(), true);
}

void gf_SpriteUtilUpdatePrimarySpriteFreezeTimerOfCurrent() {
    if (routine_entry(kUpdatePrimaryFreezeTimer, true) == kModPerformed) return;
    const uint32_t current = pool_word(0x08011F98);
    const uint32_t data = pool_word(0x08011F9C);
    const uint32_t timer = load8(current + kFreezeTimer);
    cost(4);
    if (timer != 0) {
        const uint32_t p = data + load8(current + kPrimarySlot) * kSpriteRecordSize;
        cost(4);
        if (load8(p + kFreezeTimer) < timer && !(load8(p + kProperties) & kPropertyKilled)) {
            store8(p + kFreezeTimer, timer);
            store8(p + kPaletteRow, frozen_row(p));
        }
    }
    ret(lr(), true);
}

void gf_SpriteUtilUnfreezeSecondarySprites() {
    if (routine_entry(kUnfreezeSecondarySprites, true) == kModPerformed) return;
    const uint32_t id = reg(0) & 0xFF, ram_slot = reg(1) & 0xFF;
    const uint32_t data = pool_word(0x08012004);
    cost(3);
    for (uint32_t i = 0; i < kSpriteSlots; ++i) {
        const uint32_t s = data + i * kSpriteRecordSize;
        cost(4);
        if (!(load16(s + kStatus) & kStatusExists)) continue;
        if (!(load8(s + kProperties) & kPropertySecondary)) continue;
        if (load8(s + kSpriteId) != id) continue;
        if (load8(s + kPrimarySlot) != ram_slot) continue;
        if (load8(s + kFreezeTimer) == 0) continue;
        store8(s + kFreezeTimer, 0);
        store8(s + kPaletteRow, 0);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
