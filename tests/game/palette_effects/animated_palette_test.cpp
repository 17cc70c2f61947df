// The animated room palette: row cycles of the three kinds, the delay, the stop request, the two
// destinations by sub-mode, and the set-up that follows the story state.
#include "palette_fixture.h"

namespace tovaquarn::test::palette_effects {
namespace {

constexpr uint32_t kPaletteAndTileset = 0x03004FC8, kTiming = 0x03004FC0, kStopRequest = 0x03000D20;
constexpr uint32_t kEventCounter = 0x03000B87, kStoryRecord = 0x03000D30;
constexpr uint32_t kSetUpSource = 0x03000D40, kSetUpFirst = 0x03000D44, kSetUpSecond = 0x03000D48;
constexpr uint32_t kSetUpByte = 0x03000D4C;
constexpr uint32_t kTable = 0x08320000, kRows = 0x08321000;
constexpr uint32_t kPlayDestination = 0x02039000, kOtherDestination = 0x02039100,
                   kSetUpDestination = 0x02039200;
constexpr uint32_t kRowControl = 0x80000010, kSetUpControl = 0x84000008;
constexpr uint32_t kPalette = 3;

class AnimatedPaletteTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        relocate_variable(kPaletteAndTileset, 4, "palette and tileset");
        relocate_variable(kTiming, 4, "timing");
        relocate_variable(kStopRequest, 1, "stop request");
        relocate_variable(kEventCounter, 1, "event counter");
        relocate_variable(kStoryRecord, 2, "story record");
        relocate_variable(kSetUpSource, 4, "set-up word");
        relocate_variable(kSetUpFirst, 4, "set-up first");
        relocate_variable(kSetUpSecond, 4, "set-up second");
        relocate_variable(kSetUpByte, 1, "set-up byte");
        cart.word(0x0806FF00, kPaletteAndTileset);
        cart.word(0x0806FF04, kTiming);
        cart.word(0x0806FF08, kTable);
        cart.word(0x0807006C, kTable + 0x800); // the set-up's own word: a second copy of the table
        cart.word(0x0806FF3C, kStopRequest);
        cart.word(0x0806FF74, kStopRequest);
        cart.word(0x0806FFC8, kSubGameMode1);
        for (uint32_t w : {0x0806FFCCu, 0x08070000u, 0x08070068u})
            cart.word(w, kDma3);
        cart.word(0x0806FFD0, kPlayDestination);
        cart.word(0x08070004, kOtherDestination);
        cart.word(0x08070008, kRowControl);
        cart.word(0x08070070, kSetUpDestination);
        cart.word(0x08070074, kSetUpControl);
        cart.word(0x08070064, kPaletteAndTileset);
        cart.word(0x08070058, kSetUpSource);
        cart.word(0x08070054, kSetUpFirst);
        cart.word(0x0807005C, kSetUpSecond);
        cart.word(0x08070060, kSetUpByte);
        cart.word(0x08070094, kStoryRecord);
        cart.word(0x08070098, kEventCounter);
        cart.word(0x080700B8, kEventCounter);
        machine.poke16(kSubGameMode1, 2);
    }
    void entry(uint8_t kind, uint8_t delay, uint8_t count, uint32_t base = kTable) {
        const uint8_t bytes[8] = {kind,
                                  delay,
                                  count,
                                  0xEE,
                                  static_cast<uint8_t>(kRows),
                                  static_cast<uint8_t>(kRows >> 8),
                                  static_cast<uint8_t>(kRows >> 16),
                                  static_cast<uint8_t>(kRows >> 24)};
        cart.blob(base + 8 * kPalette, bytes);
    }
    // Row r's data: its first colour names it.
    void rows(uint32_t count) {
        for (uint32_t r = 0; r < count; ++r)
            for (uint32_t i = 0; i < 16; ++i)
                cart.half(kRows + 32 * r + 2 * i, static_cast<uint16_t>(0x8000 | r << 8 | i));
    }
};

TEST_F(AnimatedPaletteTest, rows_cycle_by_kind_with_the_delay_and_the_stop_request) {
    struct Case {
        uint8_t kind, delay, count;
        uint8_t stop;
        std::vector<int> copied; // rows copied on each of the calls (-1: none), palette 0 after the last
        bool stopped;
    } cases[] = {
        {1, 1, 4, 0, {1, 2, 3, 0, 1, 2, 3, 0}, false},
        {2, 0, 4, 0, {1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 3}, false},
        {3, 1, 4, 1, {3, 2, 1, 0, 3, 2, 1, 0}, false},
        {1, 3, 2, 0, {-1, -1, 1, -1, -1, 0}, false},
        {1, 1, 1, 0, {0, 0, 0}, false},
        {2, 1, 1, 0, {0, 0, 0}, false},
        {3, 1, 1, 0, {0, 0, 0}, false},
        {1, 1, 3, 1, {1, 2, 0}, true},
        {2, 1, 3, 1, {1, 2, 2}, true},
        {0, 0, 3, 0, {-1, -1, -1}, false},
        {4, 0, 3, 0, {-1, -1}, false},
    };
    for (const Case& c : cases) {
        entry(c.kind, c.delay, c.count);
        rows(c.count);
        machine.poke8(kPaletteAndTileset, kPalette);
        machine.poke8(kTiming, 0);
        machine.poke8(kTiming + 1, 0);
        machine.poke8(kStopRequest, c.stop);
        for (size_t n = 0; n < c.copied.size(); ++n) {
            ASSERT_EQ(machine.peek8(kPaletteAndTileset), kPalette);
            machine.dma_log.clear();
            machine.poke16(kSubGameMode1, n % 3 == 1 ? 3 : 2);
            call_routine(kAnimatedPaletteUpdate);
            const int want = c.copied[n];
            if (want < 0) {
                EXPECT_TRUE(machine.dma_log.empty()) << int(c.kind) << " call " << n;
                continue;
            }
            const uint32_t destination = n % 3 == 1 ? kOtherDestination : kPlayDestination;
            ASSERT_EQ(machine.dma_log.size(), 1u) << int(c.kind) << " call " << n;
            EXPECT_EQ(machine.dma_log[0],
                      (GameMachine::DmaTransfer{3, kRows + 32 * static_cast<uint32_t>(want), destination,
                                                kRowControl}))
                << int(c.kind) << " call " << n;
            EXPECT_EQ(machine.peek16(destination), 0x8000 | want << 8);
        }
        EXPECT_EQ(machine.peek8(kPaletteAndTileset), c.stopped ? 0u : kPalette) << int(c.kind);
    }
}

TEST_F(AnimatedPaletteTest, an_unmoving_kind_counts_the_timer_and_wraps_it_and_palette_0_counts_nothing) {
    entry(0, 0, 3);
    machine.poke8(kPaletteAndTileset, kPalette);
    machine.poke8(kTiming, 255);
    machine.poke8(kTiming + 1, 0x81);
    call_routine(kAnimatedPaletteUpdate);
    EXPECT_EQ(machine.peek8(kTiming), 0);
    EXPECT_EQ(machine.peek8(kTiming + 1), 0x81);
    machine.poke8(kPaletteAndTileset, 0);
    machine.poke8(kTiming, 0x93);
    call_routine(kAnimatedPaletteUpdate);
    EXPECT_EQ(machine.peek8(kTiming), 0x93);
    EXPECT_TRUE(machine.dma_log.empty());
}

TEST_F(AnimatedPaletteTest, story_state_test) {
    struct Case {
        uint8_t b0, b1, counter;
        uint32_t result;
    } cases[] = {
        {42, 18, 57, 1}, {42, 18, 58, 0},   {42, 18, 60, 0}, {42, 0, 61, 1},  {41, 18, 69, 0},
        {41, 18, 70, 1}, {0xAA, 18, 73, 1}, {41, 18, 74, 0}, {41, 17, 71, 0}, {41, 0x92, 71, 0},
    };
    for (const Case& c : cases) {
        machine.poke8(kStoryRecord, c.b0);
        machine.poke8(kStoryRecord + 1, c.b1);
        machine.poke8(kEventCounter, c.counter);
        EXPECT_EQ(call_routine(kAnimatedPaletteCheckDisabledFromEvent).r(0), c.result)
            << int(c.b0) << " " << int(c.b1) << " " << int(c.counter);
    }
}

TEST_F(AnimatedPaletteTest, set_up_copies_the_word_and_shows_row_0_unless_the_story_turns_it_off) {
    entry(1, 1, 2, kTable + 0x800);
    rows(2);
    for (uint32_t off : {0u, 1u}) {
        for (uint8_t number : {static_cast<uint8_t>(kPalette), uint8_t{0}}) {
            StubRecord& test = stub(kAnimatedPaletteCheckDisabledFromEvent, true, [off] { reg(0) = off; });
            test.calls.clear();
            machine.poke32(kSetUpSource, 0x8A5C3E71);
            seed_pattern(kSetUpFirst, 4);
            seed_pattern(kSetUpSecond, 4);
            machine.poke8(kSetUpByte, 0xC7);
            machine.poke8(kPaletteAndTileset, number);
            machine.dma_log.clear();
            call_routine(kAnimatedPaletteCheckDisableOnTransition);
            EXPECT_EQ(machine.peek32(kSetUpFirst), 0x8A5C3E71u);
            EXPECT_EQ(machine.peek32(kSetUpSecond), 0x8A5C3E71u);
            EXPECT_EQ(machine.peek8(kSetUpByte), 0);
            EXPECT_EQ(test.calls.size(), 1u);
            const bool shows = off == 0 && number != 0;
            EXPECT_EQ(machine.peek8(kPaletteAndTileset), off ? 0 : number);
            if (shows) {
                ASSERT_EQ(machine.dma_log.size(), 1u);
                EXPECT_EQ(machine.dma_log[0],
                          (GameMachine::DmaTransfer{3, kRows, kSetUpDestination, kSetUpControl}));
            } else {
                EXPECT_TRUE(machine.dma_log.empty());
            }
        }
    }
}

} // namespace
} // namespace tovaquarn::test::palette_effects
