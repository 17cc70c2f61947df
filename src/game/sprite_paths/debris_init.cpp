// Starting a debris piece: the first free slot of the eight, else the oldest piece that has been
// updated at least once; the animation follows from the cloud type and the kind.
#include "game/common/guest_routine.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

constexpr uint32_t kAnimationWords[] = {0x080142C4, 0x080142D8, 0x0801430C};
constexpr uint32_t kNoSlot = kDebrisSlots;

uint32_t free_or_oldest_slot() {
    for (uint32_t slot = 0; slot < kDebrisSlots; ++slot) {
        cost(4);
        if (load8(kSpriteDebris + slot * kDebrisRecordSize + kDebrisExists) == 0) return slot;
    }
    // Only a strictly greater age replaces the running maximum, which starts at 0: ties go to the
    // lowest slot and a piece that has not been updated yet is never replaced.
    uint32_t oldest = kNoSlot, greatest = 0;
    for (uint32_t slot = 0; slot < kDebrisSlots; ++slot) {
        const uint32_t age = load8(kSpriteDebris + slot * kDebrisRecordSize + kDebrisAge);
        cost(4);
        if (age > greatest) {
            greatest = age;
            oldest = slot;
        }
    }
    return oldest;
}

} // namespace

void gf_SpriteDebrisInit() {
    if (routine_entry(kSpriteDebrisInit, true) == kModPerformed) return;
    const uint32_t cloud = reg(0) & 0xFF, kind = reg(1) & 0xFF;
    const uint32_t y = reg(2) & 0xFFFF, x = reg(3) & 0xFFFF;
    cost(8);
    const uint32_t slot = free_or_oldest_slot();
    if (slot != kNoSlot) {
        const uint32_t animation_word =
            kind <= 2 && cloud == 1 ? kAnimationWords[0] : kind <= 2 && cloud == 2 ? kAnimationWords[1]
                                                                                    : kAnimationWords[2];
        const uint32_t piece = kSpriteDebris + slot * kDebrisRecordSize;
        store32(piece + kDebrisAnimation, pool_word(animation_word));
        store8(piece + kDebrisExists, 1);
        store16(piece + kDebrisY, y);
        store16(piece + kDebrisX, x);
        store16(piece + kDebrisFrame, 0);
        store8(piece + kDebrisFrameTimer, 0);
        store8(piece + kDebrisKind, kind);
        store8(piece + kDebrisAge, 0);
        store8(piece + kDebrisArcTimer, 0);
        cost(10);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
