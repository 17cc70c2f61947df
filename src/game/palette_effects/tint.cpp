// The power-bomb yellow tint: a fresh copy of palette memory with red and green raised by 5 in the
// background colours from a given row on (colour 0 of each row left alone), then the background
// half's transfer request.
#include "game/common/guest_routine.h"
#include "game/palette_effects/dma3.h"
#include "game/palette_effects/palette_effects.h"

namespace tovaquarn::game {

using namespace palette_effects;

void gf_ColorEffectPowerBombYellowTint() {
    if (routine_entry(kPowerBombYellowTint, true) == kModPerformed) return;
    const uint32_t row = reg(0) & 0xFF;
    const int32_t end = load8(pool_word(0x0806D948)) != 0 ? 240 : 256;
    const uint32_t block = pool_word(0x0806D94C);
    const uint32_t buffer = pool_word(0x0806D950);
    const uint32_t control = pool_word(0x0806D954);
    cost(8);
    dma3_step(block, kPaletteMemory, buffer, control);
    for (int32_t i = static_cast<int32_t>(row * 16); i < end; ++i) {
        cost(4);
        if ((i & 15) == 0) continue;
        const uint32_t address = buffer + 2 * static_cast<uint32_t>(i);
        const uint32_t colour = load16(address);
        uint32_t red = (colour & 0x1F) + 5;
        if (red > 31) red = 31;
        uint32_t green = ((colour & 0x3E0) >> 5) + 5;
        if (green > 31) green = 31;
        const uint32_t blue = (colour & 0x7C00) >> 10;
        store16(address, blue << 10 | green << 5 | red);
        cost(16);
    }
    const uint32_t record = pool_word(0x0806D958);
    store8(record + kFadeTransferRequest, load8(record + kFadeTransferRequest) | 1);
    cost(4);
    ret(lr(), true);
}

} // namespace tovaquarn::game
