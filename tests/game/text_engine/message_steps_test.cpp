// Banners and message boxes, step by step: the fills, the string drawn for each line (stubbed), the
// four copies into the slot, the banner's entry clamp and the box's message selection.
#include "glyph_fixture.h"

namespace tovaquarn::test::text_engine {
namespace {

constexpr uint32_t kLanguageVar = 0x03000011, kKey = 0x03001700, kGameRecord = 0x03001720;
constexpr uint32_t kOuter = 0x08470000, kStrings = 0x08470100, kKeys = 0x08471000, kRecords = 0x08471100;
constexpr uint32_t kStrip2 = 0x02012000;

// The words of one routine, in the order the steps read them.
struct Layout {
    uint32_t entry, outer, language, fill1, fill2, fill2_to;
    uint32_t copies[4][3]; // steps 3, 2, 1, 0: channel, source (0: none), base
    uint32_t control;
};
constexpr Layout kBannerWords{kTextDrawMessageBanner,
                              0x0807981C,
                              0x08079820,
                              0x08079824,
                              0x08079840,
                              0x08079844,
                              {{0x08079870, 0, 0x08079874},
                               {0x08079888, 0x0807988C, 0x08079890},
                               {0x080798A4, 0x080798A8, 0x080798AC},
                               {0x080798D0, 0x080798D4, 0x080798D8}},
                              0x080798DC};
constexpr Layout kMessageWords{kTextDisplayMessage,
                               0x08079934,
                               0x08079938,
                               0x08079974,
                               0x08079990,
                               0x08079994,
                               {{0x080799C4, 0, 0x080799C8},
                                {0x080799DC, 0x080799E0, 0x080799E4},
                                {0x080799FC, 0x08079A00, 0x08079A04},
                                {0x08079A28, 0x08079A2C, 0x08079A30}},
                               0x08079A34};

class MessageStepsTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(text_engine_routines());
        relocate_variable(kLanguageVar, 1, "gLanguage");
        relocate_variable(kKey, 1, "key");
        relocate_variable(kGameRecord, 16, "game record");
        fill = &stub(kDmaFill);
        draw = &stub(kTextDrawString, true, [this] { drawn.push_back(machine.peek32(reg(1))); });
        sweep_keeps(drawn);
        cart.word(kOuter + 8, kStrings);
        for (uint32_t i = 0; i < 48; ++i)
            cart.word(kStrings + 4 * i, 0x08480000 + 0x100 * i);
        machine.poke8(kLanguageVar, 2);
    }
    void place(const Layout& l) {
        cart.word(l.outer, kOuter);
        cart.word(l.language, kLanguageVar);
        cart.word(l.fill1, 0x1111A5A5u + l.entry);
        cart.word(l.fill2, 0x2222B6B6u + l.entry);
        cart.word(l.fill2_to, kStrip2);
        for (uint32_t s = 0; s < 4; ++s) {
            cart.word(l.copies[s][0], kDma3);
            if (l.copies[s][1]) cart.word(l.copies[s][1], 0x02004000 + 0x800 * s);
            cart.word(l.copies[s][2], 0x06010000 + 0x1000 * s);
        }
        cart.word(l.control, 0x84000020); // 32 words
    }
    StubRecord *fill = nullptr, *draw = nullptr;
    std::vector<uint32_t> drawn;
};

TEST_F(MessageStepsTest, banner_steps) {
    place(kBannerWords);
    const auto banner = [&](uint32_t message, uint32_t slot, uint32_t step) {
        set_args({high_bits(message, 8), high_bits(slot, 8), high_bits(step, 8)});
        call_routine(kTextDrawMessageBanner);
    };
    banner(4, 2, 7);
    banner(4, 2, 6);
    ASSERT_EQ(fill->calls.size(), 2u);
    EXPECT_EQ(fill->calls[0].r,
              (std::array<uint32_t, 4>{3, 0x1111A5A5u + kTextDrawMessageBanner, kFirstLineBuffer, 0x800}));
    EXPECT_EQ(fill->calls[1].r,
              (std::array<uint32_t, 4>{3, 0x2222B6B6u + kTextDrawMessageBanner, kStrip2, 0x800}));
    EXPECT_EQ(fill->calls[0].stacked[0], 16u);
    // Entries 21 + min(message, 21): mode 1 for step 5, mode 2 for step 4.
    for (uint32_t message : {0u, 4u, 21u, 200u}) {
        banner(message, 2, 5);
        banner(message, 2, 4);
    }
    ASSERT_EQ(draw->calls.size(), 8u);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(draw->calls[i].r[0], i % 2 ? 2u : 1u);
    const uint32_t entries[] = {21, 21, 25, 25, 42, 42, 42, 42};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(drawn[i], 0x08480000 + 0x100 * entries[i]) << i;
    // Steps 3 to 0 copy 128 bytes each (the control word) to base + slot x 2,048.
    for (uint32_t i = 0; i < 0x800; i += 4) {
        machine.poke32(kFirstLineBuffer + i, 0xF0000000u + i);
        for (uint32_t s = 1; s < 4; ++s)
            machine.poke32(0x02004000 + 0x800 * s + i, 0x10000000u * s + i);
    }
    for (uint32_t step = 0; step < 4; ++step)
        banner(4, 2, step);
    for (uint32_t s = 0; s < 4; ++s)
        for (uint32_t i = 0; i < 0x80; i += 4)
            ASSERT_EQ(machine.peek32(0x06010000 + 0x1000 * s + 2 * 0x800 + i),
                      s == 0 ? 0xF0000000u + i : 0x10000000u * s + i)
                << s << " " << i;
    // Step 8 and above do nothing.
    const size_t fills = fill->calls.size(), draws = draw->calls.size();
    banner(4, 2, 8);
    banner(4, 2, 255);
    EXPECT_EQ(fill->calls.size(), fills);
    EXPECT_EQ(draw->calls.size(), draws);
}

TEST_F(MessageStepsTest, box_message_selection) {
    place(kMessageWords);
    cart.word(0x0807992C, kKey, "key");
    cart.word(0x08079930, kKeys, "key table");
    cart.word(0x0807993C, kRecords, "message records");
    cart.word(0x08079970, kGameRecord, "game record");
    const uint8_t keys[19] = {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
                              0x53, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62};
    cart.blob(kKeys, keys);
    for (uint32_t i = 0; i < 19; ++i)
        for (uint32_t b = 0; b < 8; ++b)
            cart.byte(kRecords + 8 * i + b, static_cast<uint8_t>(b == 4 ? 30 - i : 0xE0 + b));
    struct Case {
        uint8_t key, fallback;
        uint32_t message;
    };
    const Case cases[] = {{0x53, 9, 30 - 10}, {0x62, 9, 30 - 18}, {0x51, 9, 30 - 1}, {0x50, 3, 2},
                          {0x50, 1, 0},       {0x50, 0, 0},       {0x50, 5, 0},      {0x77, 4, 3}};
    for (const Case& c : cases) {
        drawn.clear();
        machine.poke8(kKey, c.key);
        machine.poke8(kGameRecord + 13, c.fallback);
        set_args({high_bits(1, 8), high_bits(5, 8)});
        call_routine(kTextDisplayMessage);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0], 0x08480000 + 0x100 * c.message) << int(c.key) << " " << int(c.fallback);
    }
    // The message's fills use its own words.
    set_args({1, 7});
    call_routine(kTextDisplayMessage);
    ASSERT_EQ(fill->calls.size(), 1u);
    EXPECT_EQ(fill->calls[0].r[1], 0x1111A5A5u + kTextDisplayMessage);
}

} // namespace
} // namespace tovaquarn::test::text_engine
