// Debug free movement: the body of in-game sub-mode 6, which moves the player by the d-pad with no
// physics or collision, clamped to the size of background 1.
#include "game/common/guest_routine.h"
#include "game/in_game/in_game.h"

namespace tovaquarn::game {

namespace {

using namespace in_game;

constexpr uint32_t kWordPreviousX = 0x0800E740;
constexpr uint32_t kWordRavikData = 0x0800E744;
constexpr uint32_t kWordPreviousY = 0x0800E748;
constexpr uint32_t kWordChangedInput = 0x0800E74C;
constexpr uint32_t kWordSubMode = 0x0800E750;
constexpr uint32_t kWordToggleByte = 0x0800E754;
constexpr uint32_t kWordButtonInput = 0x0800E758;
constexpr uint32_t kWordLeftUpStep = 0x0800E75C; // the value itself; low 16 bits, signed
constexpr uint32_t kWordBackgroundsData = 0x0800E760;

constexpr uint32_t kXOffset = 22, kYOffset = 24;                // u16 in gRavikData, quarter pixels
constexpr uint32_t kBg1WidthOffset = 12, kBg1HeightOffset = 14; // u16 in gBackgroundsData, blocks
constexpr int32_t kRightDownStep = 12;
constexpr int32_t kBlockUnits = 64;

// Moves the u16 position at `address` by the signed `step`: a negative step stops at 0, a zero or
// positive step at `bound`; the comparisons are signed 32-bit, the stored value its low 16 bits.
void move_clamped(uint32_t address, int32_t step, int32_t bound) {
    const int32_t position = static_cast<int32_t>(load16(address));
    int32_t moved = position + step;
    if (step < 0) {
        if (moved < 0) moved = 0;
    } else if (position > bound - step) {
        moved = bound;
    }
    store16(address, static_cast<uint32_t>(moved) & 0xFFFFu);
    cost(5);
}

// Stores 0 when bit 15 of the u16 position at `address` is set.
void clear_if_negative(uint32_t address) {
    if (load16(address) & 0x8000u) store16(address, 0);
    cost(2);
}

} // namespace

void gf_UpdateFreeMovement_Debug() {
    if (routine_entry(kUpdateFreeMovementDebug, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kLr);
    const uint32_t ravik = pool_word(kWordRavikData);
    store16(pool_word(kWordPreviousX), load16(ravik + kXOffset));
    store16(pool_word(kWordPreviousY), load16(ravik + kYOffset));
    cost(4);

    const uint32_t changed_address = pool_word(kWordChangedInput);
    if (load16(changed_address) & kButtonSelect) {
        store16(pool_word(kWordSubMode), kSubModePlay);
        store8(pool_word(kWordToggleByte), 0);
        cost(2);
    }
    if (load16(changed_address) & kButtonStart) {
        const uint32_t toggle = pool_word(kWordToggleByte);
        store8(toggle, load8(toggle) ^ 1u);
        cost(2);
    }

    const uint32_t held = load16(pool_word(kWordButtonInput));
    const int32_t left_up_step = static_cast<int16_t>(pool_word(kWordLeftUpStep) & 0xFFFFu);
    int32_t dx = 0, dy = 0;
    if (held & kButtonRight) dx = kRightDownStep;
    if (held & kButtonLeft) dx = left_up_step;
    if (held & kButtonUp) dy = left_up_step;
    if (held & kButtonDown) dy = kRightDownStep;
    if (held & kButtonR) {
        // Doubled as 16-bit values.
        dx = static_cast<int16_t>(static_cast<uint32_t>(dx * 2) & 0xFFFFu);
        dy = static_cast<int16_t>(static_cast<uint32_t>(dy * 2) & 0xFFFFu);
    }
    cost(10);

    clear_if_negative(ravik + kXOffset);
    clear_if_negative(ravik + kYOffset);
    const uint32_t backgrounds = pool_word(kWordBackgroundsData);
    move_clamped(ravik + kXOffset, dx,
                 static_cast<int32_t>(load16(backgrounds + kBg1WidthOffset)) * kBlockUnits);
    move_clamped(ravik + kYOffset, dy,
                 static_cast<int32_t>(load16(backgrounds + kBg1HeightOffset)) * kBlockUnits);
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

} // namespace tovaquarn::game
