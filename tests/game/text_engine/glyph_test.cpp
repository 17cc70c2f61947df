// The character width and the three glyph renderers against a per-pixel model of a text line.
#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

class WidthTest : public GlyphTest {
  protected:
    void SetUp() override {
        GlyphTest::SetUp();
        cart.word(0x0807912C, kLastCode, "last code");
        cart.word(0x08079130, kWidths, "width table");
    }
};

TEST_F(WidthTest, table_up_to_the_last_code_and_ten_beyond) {
    struct Case {
        uint32_t r0;
        uint32_t width;
    };
    const auto table = [](uint32_t c) { return 1 + (c * 7 + 3) % 16; };
    const Case cases[] = {
        {0, table(0)},
        {0x41, table(0x41)},
        {kLastCode, table(kLastCode)},
        {kLastCode + 1, 10},
        {0xFFFF, 10},
        {high_bits(0x41, 16), table(0x41)}, // only the low 16 bits count
        {high_bits(kLastCode + 1, 16), 10},
    };
    for (const Case& c : cases) {
        set_args({c.r0});
        EXPECT_EQ(call_routine(kTextGetCharacterWidth).r(0), c.width) << std::hex << c.r0;
    }
}

// Arguments of one glyph drawing: pen position in the line, code, width and colour.
struct DrawCase {
    uint32_t pen;
    uint32_t code;
    uint32_t width;
    uint32_t colour;
};

const DrawCase kDrawCases[] = {
    {0, 0x01, 8, 0},   {16, 0x02, 5, 1},  {29, 0x05, 8, 6},   {40, 0x0A, 9, 0},
    {52, 0x0B, 12, 3}, {61, 0x41, 12, 2}, {67, 0x42, 16, 0},  {79, 0x83, 16, 5},
    {88, 0x1F, 11, 4}, {103, 0x5E, 9, 1}, {236, 0x03, 13, 2}, {128, 0x10, 1, 0},
};

class DrawCharacterTest : public GlyphTest {
  protected:
    void SetUp() override {
        GlyphTest::SetUp();
        cart.word(0x080791D8, kFont, "font");
        cart.word(0x080791D4, kDrawBuffer, "buffer");
        cart.word(0x08079290, kDrawBuffer, "buffer top");
        cart.word(0x08079294, kDrawBuffer + 64, "buffer bottom");
        cart.word(0x08079298, kWidthMask, "width mask");
        place_masks();
    }
    // The OR renderer's outcome: every glyph pixel within the width ORed at pen + column; columns
    // 0-7 of a narrow glyph are all drawn (its one cell goes in whole).
    std::vector<uint8_t> model(std::vector<uint8_t> line, const DrawCase& c) {
        const uint32_t columns = c.width > 8 ? c.width : 8;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t col = 0; col < columns; ++col) {
                const uint32_t x = c.pen + col;
                set_line_pixel(line, x, y,
                               line_pixel(line, x, y) | ink(font_pixel(c.code, col, y), c.colour));
            }
        return line;
    }
};

TEST_F(DrawCharacterTest, glyphs_are_ored_at_any_pen_position) {
    for (const DrawCase& c : kDrawCases) {
        for (uint32_t background : {0u, 99u}) {
            const std::vector<uint8_t> expected = model(seeded_line(background), c);
            set_args({high_bits(c.code, 16), kLine + 32 * (c.pen >> 3), high_bits(c.width, 8),
                      high_bits(c.pen & 7, 8)});
            call_routine(kTextDrawCharacter, true, {high_bits(c.colour, 8)});
            EXPECT_EQ(read_line(), expected) << "pen " << c.pen << " code " << c.code << " width " << c.width
                                             << " colour " << c.colour << " background " << background;
        }
    }
}

TEST_F(DrawCharacterTest, tiles_touched_by_width_and_offset) {
    // Offset 0 never reaches the third tile; width 12 at offset 4 stops at the second, at offset 5
    // reaches the third; the bottom half lands 1,024 bytes below.
    struct Case {
        uint32_t width, offset;
        bool second, third;
    };
    const Case cases[] = {{8, 0, false, false}, {16, 0, true, false}, {5, 3, true, false},
                          {12, 4, true, false}, {12, 5, true, true},  {16, 7, true, true}};
    // A font cell pair of all-ink pixels, so every drawn pixel shows.
    for (uint32_t i = 0; i < 64; ++i) {
        cart.byte(kFont + 32 * 0x100 + i, 0x33);
        cart.byte(kFont + 32 * 0x100 + 1024 + i, 0x22);
    }
    for (const Case& c : cases) {
        seeded_line(0);
        set_args({0x100, kLine + 64, c.width, c.offset});
        call_routine(kTextDrawCharacter, true, {0});
        const std::vector<uint8_t> line = read_line();
        const auto tile_used = [&](uint32_t tile, uint32_t half) {
            for (uint32_t i = 0; i < 32; ++i)
                if (line[half * 1024 + tile * 32 + i] != 0) return true;
            return false;
        };
        for (uint32_t half = 0; half < 2; ++half) {
            EXPECT_FALSE(tile_used(1, half));
            EXPECT_TRUE(tile_used(2, half));
            EXPECT_EQ(tile_used(3, half), c.second) << c.width << "/" << c.offset;
            EXPECT_EQ(tile_used(4, half), c.third) << c.width << "/" << c.offset;
            EXPECT_FALSE(tile_used(5, half));
        }
    }
}

TEST_F(DrawCharacterTest, colours_move_only_the_ink_values) {
    // Pixel values 0-15 in one cell: with colour c, 2 and 3 become 2 + 2c and 3 + 2c.
    for (uint32_t i = 0; i < 8; ++i)
        cart.byte(kFont + 32 * 0x140 + i, static_cast<uint8_t>(2 * i | (2 * i + 1) << 4));
    for (uint32_t colour : {0u, 1u, 6u}) {
        seeded_line(0);
        set_args({0x140, kLine, 8, 0});
        call_routine(kTextDrawCharacter, true, {colour});
        for (uint32_t v = 0; v < 16; ++v) {
            const uint32_t expected = (v == 2 || v == 3) && colour ? v + 2 * colour : v;
            EXPECT_EQ(line_pixel(read_line(), v % 8, v / 8), expected)
                << "value " << v << " colour " << colour;
        }
    }
}

class DrawMaskedTest : public GlyphTest {
  protected:
    void SetUp() override {
        GlyphTest::SetUp();
        cart.word(0x080794CC, kFont, "font");
        cart.word(0x080794C8, kMaskedBuffer, "buffer");
        cart.word(0x080795C8, kMaskedBuffer, "buffer top");
        cart.word(0x080795CC, kMaskedBuffer + 64, "buffer bottom");
        cart.word(0x080795D0, kLeftFill, "left fill");
        cart.word(0x080795D4, kRightFill, "right fill");
        cart.word(0x0807960C, kLeftFill, "left fill again");
        place_masks();
    }
    // The AND renderer's outcome: empty glyph pixels are 15 and every glyph pixel is ANDed at pen +
    // column; the right cell is not masked to the width, so it goes in whole unless it would reach
    // the third tile while width + offset is 16 or less (those pixels are shifted out).
    std::vector<uint8_t> model(std::vector<uint8_t> line, const DrawCase& c) {
        const uint32_t columns = c.width > 8 ? 16 : 8;
        const uint32_t offset = c.pen & 7;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t col = 0; col < columns; ++col) {
                if (col >= 8 && offset + col >= 16 && c.width + offset <= 16) continue;
                const uint32_t x = c.pen + col;
                const uint32_t v = font_pixel(c.code, col, y);
                const uint32_t g = v == 0 ? 15 : ink(v, c.colour);
                set_line_pixel(line, x, y, line_pixel(line, x, y) & g);
            }
        return line;
    }
};

TEST_F(DrawMaskedTest, glyphs_are_anded_onto_the_background) {
    for (const DrawCase& c : kDrawCases) {
        for (uint32_t background : {15u, 0u, 99u}) {
            const std::vector<uint8_t> expected = model(seeded_line(background), c);
            set_args({high_bits(c.code, 16), kLine + 32 * (c.pen >> 3), high_bits(c.width, 8),
                      high_bits(c.pen & 7, 8)});
            call_routine(kTextDrawCharacterMasked, true, {high_bits(c.colour, 8)});
            EXPECT_EQ(read_line(), expected) << "pen " << c.pen << " code " << c.code << " width " << c.width
                                             << " colour " << c.colour << " background " << background;
        }
    }
}

TEST_F(DrawMaskedTest, empty_pixels_become_fifteen_and_ink_keeps_with_colour_zero) {
    cart.byte(kFont + 32 * 0x180, 0x00);
    cart.byte(kFont + 32 * 0x180 + 1, 0x20);
    seeded_line(15);
    set_args({0x180, kLine, 8, 0});
    call_routine(kTextDrawCharacterMasked, true, {0});
    EXPECT_EQ(machine.peek8(kMaskedBuffer), 0xFF);
    EXPECT_EQ(machine.peek8(kMaskedBuffer + 1), 0x2F);
    EXPECT_EQ(machine.peek8(kLine), 0xFF);
    EXPECT_EQ(machine.peek8(kLine + 1), 0x2F);
}

class CopyGlyphTest : public GlyphTest {
  protected:
    void SetUp() override {
        GlyphTest::SetUp();
        // Each path has its own font word, buffer, channel and control word.
        cart.word(0x08079354, kFont, "font (coloured)");
        cart.word(0x0807935C, kCopyBuffer, "buffer (coloured)");
        cart.word(0x080793AC, kCopyBuffer, "send (coloured)");
        cart.word(0x08079358, kDma3, "channel (coloured)");
        cart.word(0x080793B0, 0x84000008, "control (coloured)");
        cart.word(0x08079428, kFont, "font (plain)");
        cart.word(0x08079430, kPlainCopyBuffer, "buffer (plain)");
        cart.word(0x0807942C, kDma3, "channel (plain)");
        cart.word(0x08079434, 0x84000008, "control (plain)");
    }
};

TEST_F(CopyGlyphTest, left_cell_recoloured_over_two_tiles) {
    struct Case {
        uint32_t code, tile, colour;
    };
    const Case cases[] = {{0x01, 3, 0}, {0x47, 10, 1}, {0x9F, 30, 6}};
    for (const Case& c : cases) {
        std::vector<uint8_t> expected = seeded_line(99);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t col = 0; col < 8; ++col) {
                const uint32_t v = font_pixel(c.code, col, y);
                set_line_pixel(expected, 8 * c.tile + col, y, v == 0 ? 15 : ink(v, c.colour));
            }
        set_args({high_bits(c.code, 16), kLine + 32 * c.tile, high_bits(c.colour, 8)});
        call_routine(kTextCopyGlyphToTiles);
        EXPECT_EQ(read_line(), expected) << "code " << c.code << " colour " << c.colour;
    }
}

} // namespace
} // namespace tovaquarn::test::text_engine
