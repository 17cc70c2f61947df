// The pointer-called line routines of effects 2 to 6: a background's horizontal offset bent line by
// line by a slowly scrolling wave, on the whole screen or split at the room effect's top edge.
#include "game/scanline_effects/wave_common.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

// Background offsets in the positions record: x at +4n, y at +4n + 2.
constexpr uint32_t bg_x(uint32_t n) { return 4 * n; }
constexpr uint32_t bg_y(uint32_t n) { return 4 * n + 2; }

// The first line of the lower region: the effect's top edge on screen minus 1, within 0..160.
uint32_t split_line(uint32_t effect_y_word, uint32_t camera_y_word) {
    const int32_t top = static_cast<int32_t>(load16(pool_word(effect_y_word)) >> 2) -
                        static_cast<int32_t>(load16(pool_word(camera_y_word)) >> 2);
    const int32_t y = top - 1;
    cost(6);
    return y > 160 ? 160 : y < 0 ? 0 : static_cast<uint32_t>(y);
}

// Background 3's offset on line n with the wave `table` (mask 15 or 31) at `phase`.
uint32_t bg3_waved(uint32_t positions, uint32_t n, uint32_t phase, uint32_t table, uint32_t mask) {
    const uint32_t x = load16(positions + bg_x(3));
    return waved(x, load16(positions + bg_y(3)), n, phase, table, mask);
}

} // namespace

void gf_ScanlineEffectUpdateBg3SurfaceWave() {
    if (routine_entry(kBg3SurfaceWave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806F618);
    store8(animation + timer_flag(2), 0);
    store8(animation + timer_flag(1), 0);
    store8(animation + timer_flag(0), 0);
    advance_phase(pool_word(0x0806F620), step_timer(animation, 0, 5));
    const uint32_t y = split_line(0x0806F624, 0x0806F628);
    const uint32_t table = pool_word(0x0806F614);
    const uint32_t positions = pool_word(0x0806F680);
    cost(4);
    for (uint32_t n = 0; n < y; ++n) store16(table + 2 * n, load16(positions + bg_x(3)));
    const uint32_t wave = pool_word(0x0806F61C);
    const uint32_t phase = load8(pool_word(0x0806F684));
    for (uint32_t n = y; n < kScreenLines; ++n) store16(table + 2 * n, bg3_waved(positions, n, phase, wave, 15));
    ret(lr(), true);
}

void gf_ScanlineEffectUpdateBg3SplitWave() {
    if (routine_entry(kBg3SplitWave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806F708);
    store8(animation + timer_flag(2), 0);
    store8(animation + timer_flag(0), 0);
    store8(animation + timer_flag(1), 0);
    const uint32_t step0 = step_timer(animation, 0, 5);
    const uint32_t step1 = step_timer(animation, 1, 11);
    advance_phase(pool_word(0x0806F714), step0);
    advance_phase(pool_word(0x0806F718), step1);
    const uint32_t y = split_line(0x0806F71C, 0x0806F720);
    const uint32_t table = pool_word(0x0806F704);
    const uint32_t positions = pool_word(0x0806F798);
    const uint32_t upper = pool_word(0x0806F710);
    const uint32_t upper_phase = load8(pool_word(0x0806F794));
    cost(6);
    for (uint32_t n = 0; n < y; ++n) store16(table + 2 * n, bg3_waved(positions, n, upper_phase, upper, 15));
    const uint32_t lower = pool_word(0x0806F70C);
    const uint32_t lower_phase = load8(pool_word(0x0806F79C));
    for (uint32_t n = y; n < kScreenLines; ++n) store16(table + 2 * n, bg3_waved(positions, n, lower_phase, lower, 15));
    ret(lr(), true);
}

void gf_ScanlineEffectUpdateBg3Wave() {
    if (routine_entry(kBg3Wave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806F7FC);
    store8(animation + timer_flag(2), 0);
    store8(animation + timer_flag(1), 0);
    store8(animation + timer_flag(0), 0);
    const uint32_t phase_byte = pool_word(0x0806F804);
    advance_phase(phase_byte, step_timer(animation, 0, 5));
    const uint32_t table = pool_word(0x0806F80C);
    const uint32_t positions = pool_word(0x0806F808);
    const uint32_t wave = pool_word(0x0806F800);
    const uint32_t phase = load8(phase_byte);
    cost(4);
    for (uint32_t n = 0; n < kScreenLines; ++n) store16(table + 2 * n, bg3_waved(positions, n, phase, wave, 31));
    ret(lr(), true);
}

void gf_ScanlineEffectUpdateBg23Wave() {
    if (routine_entry(kBg23Wave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806F88C);
    store8(animation + timer_flag(1), 0);
    store8(animation + timer_flag(0), 0);
    const uint32_t phase_byte = pool_word(0x0806F894);
    advance_phase(phase_byte, step_timer(animation, 0, 5));
    const uint32_t table = pool_word(0x0806F898);
    const uint32_t positions = pool_word(0x0806F89C);
    const uint32_t wave = pool_word(0x0806F890);
    const uint32_t phase = load8(phase_byte);
    cost(4);
    for (uint32_t n = 0; n < kScreenLines; ++n) {
        const uint32_t entry = table + 8 * n;
        const uint32_t bg2 = load16(positions + bg_x(2));
        const uint32_t bg2_y = load16(positions + bg_y(2));
        store16(entry + 0, waved(bg2, bg2_y, n, phase, wave, 31));
        store16(entry + 2, bg2_y);
        const uint32_t bg3 = load16(positions + bg_x(3));
        const uint32_t bg3_y = load16(positions + bg_y(3));
        store16(entry + 4, waved(bg3, bg3_y, n, phase, wave, 31));
        store16(entry + 6, bg3_y);
    }
    ret(lr(), true);
}

void gf_ScanlineEffectUpdateBg0RisingWave() {
    if (routine_entry(kBg0RisingWave, true) == kModPerformed) return;
    const uint32_t animation = pool_word(0x0806F8CC);
    store8(animation + timer_flag(1), 0);
    {
        const uint32_t trigger = load16(pool_word(0x0806F8D0));
        cost(4);
        if (trigger <= 1) {
            store16(animation + timer_counter(2), 0);
            store8(animation + 11, 0);
        } else {
            const uint32_t counter = (load16(animation + timer_counter(2)) + 1) & 0xFFFF;
            store16(animation + timer_counter(2), counter);
            cost(3);
            if (static_cast<int16_t>(counter) > 1) {
                store16(animation + timer_counter(2), 0);
                const uint32_t level = load8(animation + 11) + 1;
                cost(3);
                if (level <= 13) store8(animation + 11, level);
            }
        }
    }
    const uint32_t level = load8(animation + 11);
    const uint32_t row = pool_word(0x0806F93C) + 16 * level;
    store8(animation + timer_flag(0), 0);
    const uint32_t phase_byte = pool_word(0x0806F940);
    advance_phase(phase_byte, step_timer(animation, 0, static_cast<int32_t>(level + 6) >> 1, true));
    const uint32_t table = pool_word(0x0806F944);
    const uint32_t positions = pool_word(0x0806F948);
    const uint32_t phase = load8(phase_byte);
    cost(6);
    for (uint32_t n = 0; n < kScreenLines; ++n) {
        const uint32_t x = load16(positions + bg_x(0));
        store16(table + 2 * n, waved(x, load16(positions + bg_y(0)), n, phase, row, 15));
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
