// The stun timer of the working copy: counts the low seven bits down by one a call and, every
// fourth count, switches the palette row between the hurt-flash row and the normal or frozen row.
#include "game/common/guest_routine.h"
#include "game/sprite_paths/sprite_paths.h"

namespace tovaquarn::game {

using namespace sprite_paths;

namespace {

constexpr uint32_t kCurrentSpriteWord = 0x08013B6C;
constexpr uint32_t kHighestBlinkingPose = 90;
constexpr uint32_t kFlashRow = 13, kFrozenRow = 15;

} // namespace

void gf_SpriteUtilUpdateStunTimer() {
    if (routine_entry(kSpriteUtilUpdateStunTimer, true) == kModPerformed) return;
    push(kLr);
    const uint32_t sprite = pool_word(kCurrentSpriteWord);
    uint32_t timer = load8(sprite + kStunTimer);
    cost(3);
    if ((timer & 0x7F) != 0) {
        // The low seven bits are non-zero, so the marker bit 7 survives the decrement.
        timer = (timer - 1) & 0xFF;
        store8(sprite + kStunTimer, timer);
        cost(3);
        if ((timer & 3) == 0 && load8(sprite + kPose) <= kHighestBlinkingPose && load16(sprite + kHealth) != 0) {
            const uint32_t offsets = load8(sprite + kPaletteOffset) + load8(sprite + kGfxSlot);
            uint32_t row = 0;
            if (timer & 4)
                row = (kFlashRow - offsets) & 0xFF;
            else if (load8(sprite + kFreezeTimer) != 0)
                row = (kFrozenRow - offsets) & 0xFF;
            store8(sprite + kPaletteRow, row);
            cost(8);
        }
    }
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
