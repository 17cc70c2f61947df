// Blanking and scrolling of the two text boxes: the DMA calls each area makes, and a scroll carried
// out by stand-ins that do the fill and the copy.
#include <algorithm>

#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

constexpr uint32_t kRecord = 0x03001400;
constexpr uint32_t kBoth = 0x06010000, kBox0 = 0x06011000, kBox0Second = 0x06011800, kBox0First = 0x06011004;
constexpr uint32_t kBox1 = 0x06012000, kBox1Second = 0x06012800, kBox1First = 0x06012008;

class ClearGraphicsTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(text_engine_routines());
        relocate_variable(kRecord, 32, "conversation record");
        cart.word(0x08079A54, kRecord, "record (area 1)");
        cart.word(0x08079A70, kRecord, "record (area 2)");
        // Distinct addresses per word, so a swapped word shows (the first-line words are not the
        // box starts in this image).
        cart.word(0x08079A74, kBox0, "box 0");
        cart.word(0x08079A84, kBox0Second, "box 0 second line");
        cart.word(0x08079A88, kBox0First, "box 0 first line");
        cart.word(0x08079AA4, kBox1, "box 1");
        cart.word(0x08079AD4, kBox1Second, "box 1 second line");
        cart.word(0x08079AD8, kBox1First, "box 1 first line");
        cart.word(0x08079AF8, kBoth, "both boxes");
    }
};

struct Dma {
    bool copy;
    uint32_t from; // source (copy) or value (fill)
    uint32_t to, size;
    bool operator==(const Dma&) const = default;
};

TEST_F(ClearGraphicsTest, areas_and_their_transfers) {
    StubRecord& fill = stub(kDmaFill);
    StubRecord& copy = stub(kDmaTransfer);
    struct Case {
        uint32_t area, box;
        std::vector<Dma> expected;
    };
    const Dma clear0{false, 0, kBox0, 0x1000}, clear1{false, 0, kBox1, 0x1000}, both{false, 0, kBoth, 0x2000};
    const std::vector<Dma> scroll0 = {{true, kBox0Second, kBox0First, 0x800}, {false, 0, kBox0Second, 0x800}};
    const std::vector<Dma> scroll1 = {{true, kBox1Second, kBox1First, 0x800}, {false, 0, kBox1Second, 0x800}};
    const Case cases[] = {
        {1, 0, {clear0}}, {1, 1, {clear1}},
        {1, 2, {clear1}}, {2, 0, scroll0},
        {2, 1, scroll1},  {2, 0x80, scroll1},
        {3, 1, {clear0}}, {4, 1, scroll0},
        {5, 0, {clear1}}, {6, 0, scroll1},
        {0, 0, {both}},   {7, 1, {both}},
        {255, 0, {both}}, {high_bits(1, 8), 1, {clear1}},
    };
    for (const Case& c : cases) {
        fill.calls.clear();
        copy.calls.clear();
        machine.poke8(kRecord + kConvCurrentBox, static_cast<uint8_t>(c.box));
        set_args({c.area});
        call_routine(kTextClearGraphics);
        std::vector<std::pair<uint64_t, Dma>> got;
        for (const StubCall& s : fill.calls) {
            EXPECT_EQ(s.r[0], 3u);
            EXPECT_EQ(s.stacked[0], 32u);
            got.push_back({s.order, {false, s.r[1], s.r[2], s.r[3]}});
        }
        for (const StubCall& s : copy.calls) {
            EXPECT_EQ(s.r[0], 3u);
            EXPECT_EQ(s.stacked[0], 32u);
            got.push_back({s.order, {true, s.r[1], s.r[2], s.r[3]}});
        }
        std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Dma> in_order;
        for (const auto& g : got)
            in_order.push_back(g.second);
        EXPECT_EQ(in_order, c.expected) << "area " << c.area << " box " << c.box;
    }
}

TEST_F(ClearGraphicsTest, scroll_moves_the_second_line_up_and_blanks_it) {
    // Stand-ins that do the transfers with 32-bit accesses.
    stub(kDmaFill, true, [this] {
        for (uint32_t i = 0; i < reg(3); i += 4)
            machine.poke32(reg(2) + i, reg(1));
    });
    stub(kDmaTransfer, true, [this] {
        for (uint32_t i = 0; i < reg(3); i += 4)
            machine.poke32(reg(2) + i, machine.peek32(reg(1) + i));
    });
    cart.word(0x08079A84, kBox0 + 0x800, "box 0 second line");
    cart.word(0x08079A88, kBox0, "box 0 first line");
    for (uint32_t i = 0; i < 0x1000; i += 4)
        machine.poke32(kBox0 + i, 0x10000000u + i);
    for (uint32_t i = 0; i < 0x1000; i += 4)
        machine.poke32(kBox1 + i, 0x20000000u + i);
    machine.poke8(kRecord + kConvCurrentBox, 0);
    set_args({2});
    call_routine(kTextClearGraphics);
    for (uint32_t i = 0; i < 0x800; i += 4) {
        ASSERT_EQ(machine.peek32(kBox0 + i), 0x10000800u + i) << i;
        ASSERT_EQ(machine.peek32(kBox0 + 0x800 + i), 0u) << i;
    }
    for (uint32_t i = 0; i < 0x1000; i += 4)
        ASSERT_EQ(machine.peek32(kBox1 + i), 0x20000000u + i) << i;
}

} // namespace
} // namespace tovaquarn::test::text_engine
