// The power-bomb window's line table: window 0's left and right edges on every line of the blast,
// and the blast's growth and shrinking, one routine per phase.
#include "game/scanline_effects/wave_common.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

// One routine's cartridge words.
struct WindowWords {
    uint32_t bomb, shapes, camera_x, camera_y, clear_table, outline_table;
};
constexpr WindowWords kGrowWords{0x0806FA98, 0x0806FA9C, 0x0806FAA0, 0x0806FAA4, 0x0806FAA8, 0x0806FB04};
constexpr WindowWords kShrinkWords{0x0806FBD0, 0x0806FBD4, 0x0806FBD8, 0x0806FBDC, 0x0806FBE0, 0x0806FC3C};

int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The 16-bit signed screen position of a quarter-pixel room coordinate.
int32_t on_screen(uint32_t position, uint32_t camera) {
    return static_cast<int16_t>(((position - camera) >> 2) & 0xFFFF);
}

// Steps 1-6, shared by both routines: false when the hold flag is set (nothing done). Fills the
// line table with the blast's outline at the size this call found.
bool draw_window(const WindowWords& w, uint32_t bomb) {
    const uint32_t hold = load8(bomb + kBombHold);
    cost(3);
    if (hold != 0) return false;
    const uint32_t size = load8(bomb + kBombSize);
    const uint32_t shape = load32(pool_word(w.shapes) + 4 * size);
    const int32_t cx = on_screen(load16(bomb + kBombX), load16(pool_word(w.camera_x)));
    const int32_t cy = on_screen(load16(bomb + kBombY), load16(pool_word(w.camera_y)));
    cost(12);
    const uint32_t clear = pool_word(w.clear_table);
    for (uint32_t n = 0; n < kScreenLines; ++n) store16(clear + 2 * n, 0);
    cost(2 * kScreenLines);
    const int32_t end = clamp(cy + static_cast<int32_t>(size) + 1, 0, 159);
    int32_t start = cy - static_cast<int32_t>(size);
    int32_t skip = 0;
    if (start < 0) {
        skip = -start;
        start = 0;
    } else if (start > 159) {
        start = 159;
    }
    const uint32_t outline = pool_word(w.outline_table);
    cost(8);
    for (int32_t line = start; line < end; ++line) {
        const uint32_t row = shape + 4 * static_cast<uint32_t>(skip + line - start);
        const int32_t right_offset = static_cast<int16_t>(load16(row + 0));
        const int32_t left_offset = static_cast<int16_t>(load16(row + 2));
        const int32_t left = clamp(static_cast<int16_t>((cx + 2 * left_offset) & 0xFFFF), 0, 240);
        const int32_t right = clamp(static_cast<int16_t>((cx + 2 * right_offset) & 0xFFFF), 0, 240);
        store16(outline + 2 * static_cast<uint32_t>(line), static_cast<uint32_t>(left * 256 + right));
        cost(12);
    }
    return true;
}

// At the end size: one more call counted; 1 once the count is above 4.
uint32_t count_stage(uint32_t bomb) {
    const uint32_t stage = (load8(bomb + kBombStage) + 1) & 0xFF;
    store8(bomb + kBombStage, stage);
    cost(3);
    return stage > 4 ? 1 : 0;
}

} // namespace

void gf_ScanlineEffectPowerBombGrow() {
    if (routine_entry(kPowerBombGrow, true) == kModPerformed) return;
    const uint32_t bomb = pool_word(kGrowWords.bomb);
    reg(0) = 0;
    if (draw_window(kGrowWords, bomb)) {
        const uint32_t size = load8(bomb + kBombSize);
        cost(2);
        if (size <= 158) {
            store8(bomb + kBombSize, size + 3 > 159 ? 159 : size + 3);
        } else {
            reg(0) = count_stage(bomb);
        }
    }
    ret(lr(), true);
}

void gf_ScanlineEffectPowerBombShrink() {
    if (routine_entry(kPowerBombShrink, true) == kModPerformed) return;
    const uint32_t bomb = pool_word(kShrinkWords.bomb);
    reg(0) = 0;
    if (draw_window(kShrinkWords, bomb)) {
        const uint32_t size = load8(bomb + kBombSize);
        cost(2);
        if (size > 4) {
            store8(bomb + kBombSize, size - 3 <= 3 ? 4 : size - 3);
        } else {
            reg(0) = count_stage(bomb);
        }
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
