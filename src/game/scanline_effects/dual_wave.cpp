// Effect value 13's line table: two signed values per line from a 16-entry and a 32-entry wave,
// moving up one line every fourth call.
#include "game/scanline_effects/wave_common.h"

namespace tovaquarn::game {

using namespace scanline;

void gf_ScanlineEffectUpdateDualWave() {
    if (routine_entry(kDualWave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806FE58);
    store8(animation + timer_flag(2), 0);
    store8(animation + timer_flag(1), 0);
    store8(animation + timer_flag(0), 0);
    const uint32_t phase_byte = pool_word(0x0806FE68);
    advance_phase(phase_byte, step_timer(animation, 0, 3));
    const uint32_t kind = load8(pool_word(0x0806FE6C) + 16);
    const uint32_t position = kind == 13 || kind == 15 ? pool_word(0x0806FE70) : pool_word(0x0806FEC4);
    const uint32_t table = pool_word(0x0806FE5C);
    const uint32_t wave32 = pool_word(0x0806FE60);
    const uint32_t wave16 = pool_word(0x0806FE64);
    cost(10);
    for (uint32_t n = 0; n < kScreenLines; ++n) {
        const uint32_t phase = load8(phase_byte);
        const uint32_t y = load16(position + 14);
        store16(table + 4 * n, waved(0, y, n, phase, wave16, 15));
        store16(table + 4 * n + 2, waved(0, y, n, phase, wave32, 31));
        cost(3);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
