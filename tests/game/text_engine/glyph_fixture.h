// Shared pieces of the glyph renderers' tests: a pseudo-random font and width table in the
// cartridge, the row-mask tables as the renderers expect them, distinct work buffers, and a
// per-pixel model of a text line (two rows of 32 tiles) that the routines' results are checked against.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/text_engine/text_engine.h"
#include "support/game_harness.h"

namespace tovaquarn::test::text_engine {

using namespace tovaquarn::game;
using namespace tovaquarn::game::text_engine;

inline constexpr uint32_t kFont = 0x08400000, kFontBytes = 0x4000;
inline constexpr uint32_t kWidths = 0x08410000, kLastCode = 0x1C3;
inline constexpr uint32_t kWidthMask = 0x08411000, kLeftFill = 0x08411100, kRightFill = 0x08411200;
inline constexpr uint32_t kLine = 0x02010000; // a text line of two rows of 32 tiles
inline constexpr uint32_t kLineBytes = 2048;
inline constexpr uint32_t kDrawBuffer = 0x02020000, kMaskedBuffer = 0x02020200;
inline constexpr uint32_t kCopyBuffer = 0x02020400, kPlainCopyBuffer = 0x02020500;
inline constexpr uint32_t kDma3 = 0x040000D4;

// A small deterministic generator for fonts and backgrounds.
inline uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Pixel `x` (0-255) of row `y` (0-15) of a line held as bytes.
inline uint32_t line_pixel(const std::vector<uint8_t>& line, uint32_t x, uint32_t y) {
    const uint32_t byte = (y >= 8 ? 1024 : 0) + (x >> 3) * 32 + (y & 7) * 4 + (x & 7) / 2;
    return (line[byte] >> (4 * (x & 1))) & 0xF;
}
inline void set_line_pixel(std::vector<uint8_t>& line, uint32_t x, uint32_t y, uint32_t v) {
    const uint32_t byte = (y >= 8 ? 1024 : 0) + (x >> 3) * 32 + (y & 7) * 4 + (x & 7) / 2;
    const uint32_t shift = 4 * (x & 1);
    line[byte] = static_cast<uint8_t>((line[byte] & ~(0xF << shift)) | (v << shift));
}

class GlyphTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(text_engine_routines());
        uint32_t state = 0x9E3779B9u;
        font.resize(kFontBytes);
        for (uint8_t& b : font) {
            // Mostly empty and ink pixels, with the pass-through values mixed in.
            const uint32_t lo = next_random(state) % 24, hi = next_random(state) % 24;
            b = static_cast<uint8_t>(font_nibble(lo) | font_nibble(hi) << 4);
        }
        cart.blob(kFont, font, "font");
        std::vector<uint8_t> widths(kLastCode + 1);
        for (uint32_t c = 0; c <= kLastCode; ++c)
            widths[c] = static_cast<uint8_t>(1 + (c * 7 + 3) % 16);
        cart.blob(kWidths, widths, "widths");
        seed_pattern(kDrawBuffer, 128);
        seed_pattern(kMaskedBuffer, 128);
    }
    // The row-mask tables, for the fixtures whose routines read them: entry n of the width mask and
    // of the left fill keeps the n leftmost pixels, entry n of the right fill the n rightmost.
    void place_masks() {
        for (uint32_t n = 0; n <= 8; ++n) {
            const uint32_t keep_left = n == 8 ? 0xFFFFFFFFu : (1u << (4 * n)) - 1;
            cart.word(kWidthMask + 4 * n, keep_left);
            cart.word(kLeftFill + 4 * n, keep_left);
            cart.word(kRightFill + 4 * n, n == 0 ? 0 : ~((1u << (4 * (8 - n))) - 1));
        }
    }
    static uint32_t font_nibble(uint32_t r) {
        if (r < 10) return 0;
        if (r < 15) return 2;
        if (r < 20) return 3;
        return 1 + (r - 20) * 4; // 1, 5, 9, 13
    }

    // Glyph pixel (col 0-15, row 0-15) of `code` as stored in the font.
    uint32_t font_pixel(uint32_t code, uint32_t col, uint32_t row) const {
        const uint32_t cell = 32 * code + (row >= 8 ? 1024 : 0) + (col >= 8 ? 32 : 0);
        const uint32_t byte = font[cell + (row & 7) * 4 + (col & 7) / 2];
        return (byte >> (4 * (col & 1))) & 0xF;
    }
    static uint32_t ink(uint32_t v, uint32_t colour) { return (v == 2 || v == 3) ? v + 2 * colour : v; }

    // A line seeded with `background` (a nibble) or with pseudo-random nibbles when it is above 15.
    std::vector<uint8_t> seeded_line(uint32_t background) {
        std::vector<uint8_t> line(kLineBytes);
        uint32_t state = 0x1234567u;
        for (uint8_t& b : line)
            b = background > 15 ? static_cast<uint8_t>(next_random(state))
                                : static_cast<uint8_t>(background * 0x11);
        for (uint32_t i = 0; i < kLineBytes; ++i)
            machine.poke8(kLine + i, line[i]);
        return line;
    }
    std::vector<uint8_t> read_line() {
        std::vector<uint8_t> line(kLineBytes);
        for (uint32_t i = 0; i < kLineBytes; ++i)
            line[i] = machine.peek8(kLine + i);
        return line;
    }

    std::vector<uint8_t> font;
};

} // namespace tovaquarn::test::text_engine
