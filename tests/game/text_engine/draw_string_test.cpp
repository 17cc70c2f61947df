// One line of a text string: the units handed to the width and glyph routines (stubbed), and the
// whole step of glyphs and strings run together against the per-pixel model.
#include <span>

#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

constexpr uint32_t kVariable = 0x03001A40;
constexpr uint32_t kString = 0x08420000;
constexpr uint32_t kSecondLine = 0x02011000;

class DrawStringTest : public GlyphTest {
  protected:
    void SetUp() override {
        GlyphTest::SetUp();
        cart.word(0x080796D4, kSecondLine, "second line buffer");
        // A width for a code: its low 4 bits plus 3 (so 3 to 18; widths above 16 are not drawn).
        width_stub = &stub(kTextGetCharacterWidth, true, [this] { reg(0) = (reg(0) & 0xF) + 3; });
        draw_stub = &stub(kTextDrawCharacterMasked);
    }
    // Places `units` as the string and points the variable at unit `start`.
    void string(std::span<const uint16_t> units, uint32_t start = 0) {
        uint32_t a = kString;
        for (uint16_t u : units) {
            cart.half(a, u);
            a += 2;
        }
        machine.poke32(kVariable, kString + 2 * start);
    }
    // The (code, destination, width, offset) of every glyph drawn.
    struct Glyph {
        uint32_t code, destination, width, offset;
        bool operator==(const Glyph&) const = default;
    };
    std::vector<Glyph> glyphs() const {
        std::vector<Glyph> out;
        for (const StubCall& c : draw_stub->calls) {
            EXPECT_EQ(c.stacked[0], 0u); // colour 0
            out.push_back({c.r[0], c.r[1], c.r[2], c.r[3]});
        }
        return out;
    }
    StubRecord* width_stub = nullptr;
    StubRecord* draw_stub = nullptr;
};

TEST_F(DrawStringTest, codes_of_one_line) {
    // Widths by the stub: 0x41 -> 4, 0x45 -> 8, 0x8101 -> 4, 0x84FF -> 18.
    struct Case {
        const char* name;
        std::vector<uint16_t> units;
        uint32_t mode, start;
        std::vector<Glyph> expected;
        uint32_t end_unit; // where the variable is left (index)
    };
    const uint32_t L1 = kFirstLineBuffer, L2 = kSecondLine;
    const Case cases[] = {
        {"end first", {0xFF00, 0x41}, 1, 0, {}, 0},
        {"separator first", {0xFE00, 0x41, 0xFF00}, 1, 0, {}, 0},
        {"two glyphs", {0x41, 0x45, 0xFE00, 0x42, 0xFF00}, 1, 0, {{0x41, L1, 4, 0}, {0x45, L1, 8, 4}}, 2},
        {"mode 2 from the start", {0x41, 0x45, 0xFE00, 0x42, 0xFF00}, 2, 0, {{0x42, L2, 5, 0}}, 4},
        {"mode 2 at the separator",
         {0x41, 0xFE00, 0x43, 0x41, 0xFF00},
         2,
         1,
         {{0x43, L2, 6, 0}, {0x41, L2, 4, 6}},
         4},
        {"mode 2 empty second part", {0x41, 0xFE00, 0xFF00}, 2, 0, {}, 2},
        {"mode 2 without separator", {0x41, 0x42, 0xFF00}, 2, 0, {}, 2},
        {"advance and pen codes",
         {0x8005, 0x41, 0x8310, 0x42, 0x8000, 0x83FF, 0x8300, 0x43, 0xFF00},
         1,
         0,
         {{0x41, L1, 4, 5}, {0x42, L1 + 64, 5, 0}, {0x43, L1, 6, 0}},
         8},
        {"advance by 247", {0x80F7, 0x41, 0xFF00}, 1, 0, {{0x41, L1 + 32 * 30, 4, 7}}, 2},
        {"advance code of 255 draws nothing", {0x80FF, 0xFF00}, 1, 0, {}, 1},
        {"other high codes are characters",
         {0x8101, 0x84FF, 0xFB00, 0xFF00},
         1,
         0,
         {{0x8101, L1, 4, 0}, {0x84FF, L1, 18, 4}, {0xFB00, L1 + 64, 3, 6}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw_stub->calls.clear();
        width_stub->calls.clear();
        for (uint32_t i = 0; i < 12; ++i)
            cart.half(kString + 2 * i, 0xEEEE);
        string(c.units, c.start);
        set_args({high_bits(c.mode, 8), kVariable});
        call_routine(kTextDrawString);
        EXPECT_EQ(glyphs(), c.expected);
        EXPECT_EQ(machine.peek32(kVariable), kString + 2 * c.end_unit);
    }
}

TEST_F(DrawStringTest, other_modes_do_nothing) {
    const uint16_t units[] = {0x41, 0xFF00};
    string(units);
    for (uint32_t mode : {0u, 3u, 0xFFu, 0x103u}) {
        set_args({mode, kVariable});
        call_routine(kTextDrawString);
        EXPECT_TRUE(width_stub->calls.empty()) << mode;
        EXPECT_EQ(machine.peek32(kVariable), kString);
    }
}

TEST_F(DrawStringTest, glyphs_past_the_line_end_are_left_out) {
    // Pen 248: width 8 ends in column 31 (drawn); width 9 would reach column 32 (left out, the pen
    // still advances); a pen of 255 plus 255 never writes outside the line.
    const uint16_t units[] = {0x83F8, 0x45, 0x83F8, 0x46, 0x8300, 0x80FF, 0x80FF, 0x41, 0xFF00};
    string(units);
    set_args({1, kVariable});
    call_routine(kTextDrawString);
    EXPECT_EQ(glyphs(), (std::vector<Glyph>{{0x45, kFirstLineBuffer + 32 * 31, 8, 0}}));
    EXPECT_EQ(width_stub->calls.size(), 3u);
}

// The step of glyphs and strings: a two-line string drawn by mode 1 and mode 2 through the real
// width and AND renderers into lines filled with 15, against the per-pixel model.
class StringStepTest : public GlyphTest {
  protected:
    void SetUp() override {
        GlyphTest::SetUp();
        cart.word(0x080796D4, kSecondLine, "second line buffer");
        cart.word(0x0807912C, kLastCode, "last code");
        cart.word(0x08079130, kWidths, "width table");
        cart.word(0x080794CC, kFont, "font");
        cart.word(0x080794C8, kMaskedBuffer, "buffer");
        cart.word(0x080795C8, kMaskedBuffer, "buffer top");
        cart.word(0x080795CC, kMaskedBuffer + 64, "buffer bottom");
        cart.word(0x080795D0, kLeftFill, "left fill");
        cart.word(0x080795D4, kRightFill, "right fill");
        cart.word(0x0807960C, kLeftFill, "left fill again");
        place_masks();
    }
    uint32_t width_of(uint32_t code) const { return code > kLastCode ? 10 : 1 + (code * 7 + 3) % 16; }
    void model_glyph(std::vector<uint8_t>& line, uint32_t code, uint32_t pen) {
        const uint32_t w = width_of(code), offset = pen & 7;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t col = 0; col < (w > 8 ? 16u : 8u); ++col) {
                if (col >= 8 && offset + col >= 16 && w + offset <= 16) continue;
                const uint32_t v = font_pixel(code, col, y);
                set_line_pixel(line, pen + col, y, line_pixel(line, pen + col, y) & (v == 0 ? 15 : v));
            }
    }
};

TEST_F(StringStepTest, two_line_string_drawn_as_two_lines) {
    const uint16_t units[] = {0x01, 0x0A, 0x8003, 0x41, 0x1C0, 0xFE00, 0x8310, 0x9F, 0x02, 0xFF00};
    for (uint32_t i = 0; i < std::size(units); ++i)
        cart.half(kString + 2 * i, units[i]);
    std::vector<uint8_t> first(kLineBytes, 0xFF), second(kLineBytes, 0xFF);
    uint32_t pen = 0;
    for (uint32_t code : {0x01u, 0x0Au})
        model_glyph(first, code, pen), pen += width_of(code);
    pen += 3;
    for (uint32_t code : {0x41u, 0x1C0u})
        model_glyph(first, code, pen), pen += width_of(code);
    pen = 16;
    for (uint32_t code : {0x9Fu, 0x02u})
        model_glyph(second, code, pen), pen += width_of(code);
    for (uint32_t i = 0; i < kLineBytes; ++i) {
        machine.poke8(kFirstLineBuffer + i, 0xFF);
        machine.poke8(kSecondLine + i, 0xFF);
    }
    machine.poke32(kVariable, kString);
    set_args({1, kVariable});
    call_routine(kTextDrawString);
    EXPECT_EQ(machine.peek32(kVariable), kString + 10);
    set_args({2, kVariable});
    call_routine(kTextDrawString);
    EXPECT_EQ(machine.peek32(kVariable), kString + 18);
    std::vector<uint8_t> got_first(kLineBytes), got_second(kLineBytes);
    for (uint32_t i = 0; i < kLineBytes; ++i) {
        got_first[i] = machine.peek8(kFirstLineBuffer + i);
        got_second[i] = machine.peek8(kSecondLine + i);
    }
    EXPECT_EQ(got_first, first);
    EXPECT_EQ(got_second, second);
}

} // namespace
} // namespace tovaquarn::test::text_engine
