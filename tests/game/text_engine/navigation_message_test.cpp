// The navigation-message printer: pace of the first line, the speed-up and its latch, the whole
// second line in one call, the wrap, the pen codes and the space, with the width, sound and glyph
// routines stubbed.
#include <span>

#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

constexpr uint32_t kRecord = 0x03001500, kButtons = 0x030011E8;
constexpr uint32_t kTable = 0x08440000, kList1 = 0x08440200, kText = 0x08441000;
constexpr uint32_t kArea = 0x06014000;
constexpr uint32_t kSpecialPen = 0x8310;

class NavigationMessageTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(text_engine_routines());
        relocate_variable(kRecord, 0x40, "conversation record");
        relocate_variable(kButtons, 2, "gButtonInput");
        cart.word(0x0807A120, kRecord, "record");
        cart.word(0x0807A2D8, kRecord, "record (delay)");
        cart.word(0x0807A2D4, kButtons, "buttons");
        cart.word(0x0807A174, kTable, "message table");
        cart.word(0x0807A17C, kArea, "text area");
        cart.word(0x0807A1DC, kSpecialPen, "pen code moved back");
        cart.word(kTable + 4, kList1); // language 1; messages 0 and 1 are entries 43 and 44
        cart.word(kList1 + 4 * 43, kText);
        cart.word(kList1 + 4 * 44, kText + 0x100);
        machine.poke8(kLanguage, 1);
        width = &stub(kTextGetCharacterWidth, true, [] { reg(0) = (reg(0) & 7) + 4; });
        sound = &stub(kPlayCharacterAppearingSound);
        draw = &stub(kTextDrawCharacter);
        start(kConvBox0Open | 0x0100, 0);
    }
    void message(std::span<const uint16_t> units, uint32_t m = 0) {
        for (uint32_t i = 0; i < units.size(); ++i)
            cart.half(kText + 0x100 * m + 2 * i, units[i]);
    }
    void start(uint32_t flags, uint8_t latch) {
        machine.poke16(kRecord + kConvFlags, static_cast<uint16_t>(flags));
        machine.poke8(kRecord + kConvLatch, latch);
        machine.poke8(kRecord + kNavDelay, 0);
        machine.poke8(kRecord + kNavIndex, 0);
        machine.poke16(kRecord + kNavPen, 0);
    }
    uint32_t call(uint32_t m = 0) {
        set_args({high_bits(m, 8)});
        return call_routine(kTextProcessNavigationMessage).r(0);
    }
    struct Glyph {
        uint32_t code, destination, width, offset;
        bool operator==(const Glyph&) const = default;
    };
    std::vector<Glyph> glyphs() const {
        std::vector<Glyph> out;
        for (const StubCall& c : draw->calls) {
            EXPECT_EQ(c.stacked[0], 0u);
            out.push_back({c.r[0] & 0xFFFF, c.r[1], c.r[2] & 0xFF, c.r[3] & 0xFF});
        }
        return out;
    }
    StubRecord *width = nullptr, *sound = nullptr, *draw = nullptr;
};

TEST_F(NavigationMessageTest, closed_box_does_nothing) {
    const uint16_t units[] = {0x41, 0xFF00};
    message(units);
    start(0x0007, 0);
    machine.poke16(kButtons, 0x0001);
    EXPECT_EQ(call(), 0u);
    EXPECT_TRUE(width->calls.empty());
    EXPECT_EQ(machine.peek8(kRecord + kNavDelay), 0);
}

TEST_F(NavigationMessageTest, first_line_every_eighth_call) {
    const uint16_t units[] = {0x41, 0x42, 0xFF00};
    message(units);
    std::vector<uint32_t> results;
    for (int i = 0; i < 16; ++i)
        results.push_back(call());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(results[i], i == 15 ? 1u : 0u) << i;
    EXPECT_EQ(glyphs(), (std::vector<Glyph>{{0x41, kArea, 5, 0}, {0x42, kArea, 6, 5}}));
    ASSERT_EQ(sound->calls.size(), 2u);
    EXPECT_EQ(sound->calls[0].r[0] & 0xFFFF, 0x41u);
    EXPECT_EQ(sound->calls[0].r[1] & 0xFF, 1u);
    EXPECT_EQ(machine.peek8(kRecord + kConvWidth), 6);
    EXPECT_EQ(machine.peek16(kRecord + kNavPen), 11);
}

TEST_F(NavigationMessageTest, held_button_speeds_up_unless_latched) {
    const uint16_t units[] = {0x41, 0x42, 0xFF00};
    message(units);
    machine.poke16(kButtons, 0x0080); // DOWN
    EXPECT_EQ(call(), 0u);
    EXPECT_EQ(call(), 1u);
    EXPECT_EQ(draw->calls.size(), 2u);

    draw->calls.clear();
    start(kConvBox0Open, 1);
    machine.poke16(kButtons, 0x0001); // A, latched: the normal pace
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(call(), 0u);
    EXPECT_TRUE(draw->calls.empty());
    EXPECT_EQ(machine.peek8(kRecord + kConvLatch), 1);
    machine.poke16(kButtons, 0x0100); // no speed button: the latch clears, the 8th call draws
    EXPECT_EQ(call(), 0u);
    EXPECT_EQ(machine.peek8(kRecord + kConvLatch), 0);
    EXPECT_EQ(draw->calls.size(), 1u);
    machine.poke16(kButtons, 0x0002); // B now speeds up
    EXPECT_EQ(call(), 1u);
}

TEST_F(NavigationMessageTest, second_line_drawn_whole_in_one_call) {
    // 0x41 (w 5) on line one, the separator, then 0x43 (w 7), 0x8305 on the second line (229 + ...),
    // the space and 0x44 (w 8), all in the call that reaches the separator.
    const uint16_t units[] = {0x41, 0xFE00, 0x43, 0x8305, 0x0040, 0x44, 0xFE00, 0x45, 0xFF00};
    message(units);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(call(), 0u);
    EXPECT_EQ(call(), 1u);
    const uint32_t l2 = kArea + 0x800;
    EXPECT_EQ(glyphs(), (std::vector<Glyph>{
                            {0x41, kArea, 5, 0}, {0x43, l2, 7, 0}, {0x44, l2 + 32, 8, 1}, {0x45, l2, 9, 0}}));
    EXPECT_EQ(sound->calls.size(), 4u); // the space is silent
    EXPECT_EQ(machine.peek16(kRecord + kNavPen), 224 + 9);
}

TEST_F(NavigationMessageTest, wrap_and_pen_codes_on_the_first_line) {
    // 0x83DC: pen 220; 0x41 (w 5) would end at 225, so it starts the second line and the rest
    // follows in the same call. The moved-back code puts the pen 16 left of its operand.
    const uint16_t units[] = {0x83DC, 0x41, 0x8310, 0x42, 0xFF00};
    message(units);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(call(), 0u);
    EXPECT_EQ(call(), 1u);
    EXPECT_EQ(glyphs(), (std::vector<Glyph>{{0x41, kArea + 0x800, 5, 0}, {0x42, kArea + 0x800, 6, 0}}));
}

TEST_F(NavigationMessageTest, space_on_the_first_line_needs_no_wait) {
    const uint16_t units[] = {0x0040, 0x8002, 0x41, 0xFF00};
    message(units, 1);
    EXPECT_EQ(call(1), 0u); // the space: width taken, no sound, no glyph, no wait
    EXPECT_EQ(width->calls.size(), 1u);
    EXPECT_TRUE(sound->calls.empty());
    EXPECT_EQ(machine.peek16(kRecord + kNavPen), 4);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(call(1), 0u);
    EXPECT_EQ(call(1), 1u);
    EXPECT_EQ(glyphs(), (std::vector<Glyph>{{0x41, kArea, 5, 6}}));
}

} // namespace
} // namespace tovaquarn::test::text_engine
