// The once-a-frame transfer of the faded palette's requested halves into palette memory, with the
// play-time form whose object transfer leaves out the player character's rows.
#include "game/common/guest_routine.h"
#include "game/palette_effects/dma3.h"
#include "game/palette_effects/palette_effects.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

// The words of one transfer path.
struct TransferWords {
    uint32_t record, block, bg_source, bg_control, obj_source, obj_destination, obj_control;
};

constexpr TransferWords kAllWords{0x0806D144, 0x0806D148, 0x0806D14C, 0x0806D150,
                                  0x0806D154, 0x0806D158, 0x0806D150};
constexpr TransferWords kOtherModeWords{0x0806D220, 0x0806D224, 0x0806D228, 0x0806D22C,
                                        0x0806D230, 0x0806D234, 0x0806D22C};
constexpr TransferWords kPlayWords{0x0806D1B4, 0x0806D1B8, 0x0806D1BC, 0x0806D1C0,
                                   0x0806D1C4, 0x0806D1C8, 0x0806D1CC};

// Each requested half, background first; a half's bit is cleared right after its transfer, the
// other bits written back as read (the play path toggles the bit it found set, the same result).
void transfer(const TransferWords& w) {
    const uint32_t record = pool_word(w.record);
    const uint32_t request = load8(record + kFadeTransferRequest);
    cost(3);
    if (request == 0) return;
    if (request & 0x01) {
        const uint32_t block = pool_word(w.block);
        const uint32_t source = pool_word(w.bg_source);
        const uint32_t control = pool_word(w.bg_control);
        dma3_step(block, source, kPaletteMemory, control);
        store8(record + kFadeTransferRequest, request & 0xFE);
    }
    const uint32_t again = load8(record + kFadeTransferRequest);
    cost(2);
    if (again & 0x02) {
        const uint32_t block = pool_word(w.block);
        const uint32_t source = pool_word(w.obj_source);
        const uint32_t destination = pool_word(w.obj_destination);
        const uint32_t control = pool_word(w.obj_control);
        dma3_step(block, source, destination, control);
        store8(record + kFadeTransferRequest, again & 0xFD);
    }
}

} // namespace

void gf_ColorEffectCheckTransferFadedPalette_All() {
    if (routine_entry(kTransferFadedPaletteAll, true) == kModPerformed) return;
    transfer(kAllWords);
    ret(lr(), true);
}

void gf_ColorEffectCheckTransferFadedPalette_SkipRavik() {
    if (routine_entry(kTransferFadedPaletteSkipRavik, true) == kModPerformed) return;
    const uint32_t sub_mode = load16(pool_word(0x0806D1B0));
    cost(3);
    transfer(static_cast<int16_t>(sub_mode) == 2 ? kPlayWords : kOtherModeWords);
    ret(lr(), true);
}

} // namespace tovaquarn::game
