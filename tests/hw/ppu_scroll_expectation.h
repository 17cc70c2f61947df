// The picture the "hblank_scroll" guest program must produce, computed from the program's own formulas.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ppu_scroll {

// Checks the 240 x 160 RGB888 `frame` against the hand-computed rows: line y shows map column
// (scroll[y] + x) mod 256 with scroll[y] = (7 y + 3 (y / 4)) mod 512; the column has palette bank
// (column / 8) mod 16 and colour (column mod 8) + 1; palette entry i holds i x 0x421 XOR i << 7.
inline void expect_scrolled_rows(const uint8_t* frame) {
    int distinct_rows = 0;
    for (uint32_t y = 0; y < 160; ++y) {
        const uint32_t scroll = (y * 7 + (y >> 2) * 3) & 0x1FF;
        const uint8_t* row = frame + y * 720;
        for (uint32_t x = 0; x < 240; ++x) {
            const uint32_t column = (scroll + x) & 0xFF;
            const uint32_t index = ((column / 8) % 16) * 16 + column % 8 + 1;
            const uint32_t colour = (index * 0x0421u ^ (index << 7)) & 0xFFFF;
            const uint32_t r = colour & 31, g = (colour >> 5) & 31, b = (colour >> 10) & 31;
            ASSERT_EQ(row[3 * x], r << 3 | r >> 2) << "line " << y << " column " << x;
            ASSERT_EQ(row[3 * x + 1], g << 3 | g >> 2) << "line " << y << " column " << x;
            ASSERT_EQ(row[3 * x + 2], b << 3 | b >> 2) << "line " << y << " column " << x;
        }
        if (y > 0 && std::memcmp(row, row - 720, 720) != 0) ++distinct_rows;
    }
    EXPECT_GT(distinct_rows, 150) << "the scroll changed from line to line";
}

} // namespace ppu_scroll
