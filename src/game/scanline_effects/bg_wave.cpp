// Effect 7's line table: backgrounds 1 to 3 bent by a travelling wave whose intensity level fades in
// or out one step every sixteenth call.
#include "game/scanline_effects/wave_common.h"

namespace tovaquarn::game {

using namespace scanline;

void gf_ScanlineEffectUpdateBgWave() {
    if (routine_entry(kBgWave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806F978);
    {
        const uint32_t counter = (load16(animation + timer_counter(2)) + 1) & 0xFFFF;
        store16(animation + timer_counter(2), counter);
        const uint32_t control = load8(pool_word(0x0806F97C));
        cost(6);
        if (static_cast<int16_t>(counter) > 15) {
            store16(animation + timer_counter(2), 0);
            const uint32_t level = load8(animation + 11);
            cost(3);
            if (control == 1) {
                if (level <= 3) store8(animation + 11, level + 1);
            } else if (level != 0) {
                store8(animation + 11, level - 1);
            }
        }
    }
    // A level above 4 (left by another routine sharing the byte) is not clamped: it selects a row
    // past the five rows of the table, as the game does.
    const uint32_t row = pool_word(0x0806FA28) + 32 * load8(animation + 11);
    store8(animation + timer_flag(0), 0);
    const uint32_t step = step_timer(animation, 0, 7);
    const uint32_t phase_byte = pool_word(0x0806FA2C);
    store8(phase_byte, (load8(phase_byte) - step) & 0xFF);
    const uint32_t phase = load8(phase_byte);
    const uint32_t table = pool_word(0x0806FA30);
    const uint32_t positions = pool_word(0x0806FA34);
    cost(8);
    for (uint32_t n = 0; n < kScreenLines; ++n) {
        const uint32_t entry = table + 12 * n;
        const uint32_t bg1_y = load16(positions + 6);
        const uint32_t bent = waved(load16(positions + 4), bg1_y, n, phase, row, 31);
        store16(entry + 0, bent);
        store16(entry + 2, bg1_y);
        store16(entry + 4, bent);   // background 1's bent x again, not background 2's own x
        store16(entry + 6, load16(positions + 10));
        const uint32_t bg3_y = load16(positions + 14);
        store16(entry + 8, waved(load16(positions + 12), bg3_y, n, phase, row, 31));
        store16(entry + 10, bg3_y);
        cost(6);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
