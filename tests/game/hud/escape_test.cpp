// The escape countdown against a model of its steps over whole runs of frames (the pace of the
// hundredths, the seconds step with its warning sound, time up and its reset), its guards, the start
// times, the timer's digit tiles, the transfers of the start and of the reload, and the choice of the
// warning sound against a model of the game's tables.
#include <array>

#include "hud_fixture.h"

namespace tovaquarn::test::hudtest {
namespace {

constexpr uint32_t kHoldVariable = 0x03004100;

struct Clock {
    uint32_t counter, status;
    std::array<uint32_t, 6> d;
};

// One frame of the countdown by the rules of the game; true when a warning sound is due.
bool model_frame(Clock& c, uint32_t kind, uint32_t mode, uint32_t hold) {
    if (kind == 0 || c.status != 1) {
        c.status = 0;
        return false;
    }
    if (mode != 2 || hold != 0) return false;
    c.counter = (c.counter + 1) & 0xFF;
    bool borrow = false;
    if (c.counter & 1) {
        if (c.d[0] >= 2)
            c.d[0] -= 2;
        else
            c.d[0] += 8, borrow = true;
    } else if (c.d[0] != 0) {
        --c.d[0];
    } else {
        c.d[0] = 9, borrow = true;
    }
    if (borrow) c.d[1] = c.d[1] != 0 ? c.d[1] - 1 : 9;
    if (c.counter & 63) return false;
    c.d[0] = c.d[1] = 9;
    const uint32_t wrap[6] = {9, 9, 9, 5, 9, 9};
    for (uint32_t i = 2; i < 6; ++i) {
        if (c.d[i] != 0) {
            --c.d[i];
            return true;
        }
        c.d[i] = wrap[i];
    }
    c.d = {0, 0, 0, 0, 0, 0};
    c.status = 2;
    return false;
}

class EscapeTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        stub(kScEventCheckOnEscape, true, [this] { g_cpu.R[0] = kind; });
        sound = &stub(kScSoundPlay);
        cart.word(0x08072CA0, kHoldVariable);
        cart.word(0x08072C08, 0x0000A2C1);
        cart.word(0x08072C2C, 0x0000A3C3);
    }
    Clock read() {
        Clock c{machine.peek8(kEscapeTimerCounter), machine.peek8(kEscapeStatus), {}};
        for (uint32_t i = 0; i < 6; ++i)
            c.d[i] = machine.peek8(kEscapeTimerDigits + i);
        return c;
    }
    void write(const Clock& c) {
        machine.poke8(kEscapeTimerCounter, c.counter);
        machine.poke8(kEscapeStatus, c.status);
        for (uint32_t i = 0; i < 6; ++i)
            machine.poke8(kEscapeTimerDigits + i, c.d[i]);
    }
    uint32_t kind = 0;
    StubRecord* sound = nullptr;
};

TEST_F(EscapeTest, CountsDownFrameByFrameAsTheModel) {
    StubRecord& warn = stub(kEscapePlaySound);
    struct Run {
        uint32_t kind;
        Clock start;
        uint32_t frames;
    };
    const Run runs[] = {
        {1, {255, 1, {0, 0, 0, 0, 6, 0}}, 70},  // a six-minute start: 05:59.99 at once
        {2, {0xBE, 1, {3, 0, 1, 0, 0, 0}}, 70}, // through 00:00 to time up and the reset
        {3, {0x3F, 1, {1, 0, 0, 0, 1, 0}}, 70}, // 01:00.01 borrows through every digit
        {2, {0x10, 2, {5, 5, 5, 5, 5, 5}}, 3},  // time up is cleared by the next frame
    };
    for (const Run& r : runs) {
        kind = r.kind;
        write(r.start);
        Clock model = r.start;
        machine.poke16(kSubGameMode1, 2);
        machine.poke16(kHoldVariable, 0);
        for (uint32_t f = 0; f < r.frames; ++f) {
            const size_t sounds = warn.calls.size();
            const bool due = model_frame(model, kind, 2, 0);
            call_routine(kEscapeUpdate);
            const Clock got = read();
            ASSERT_EQ(got.d, model.d) << "kind " << r.kind << " frame " << f;
            ASSERT_EQ(got.counter, model.counter) << f;
            ASSERT_EQ(got.status, model.status) << f;
            ASSERT_EQ(warn.calls.size(), sounds + (due ? 1 : 0)) << f;
        }
    }
}

TEST_F(EscapeTest, StandsStillOutsidePlayOrWhileHeldAndEndsWithTheEvent) {
    struct Case {
        uint32_t kind, status, mode, hold;
    };
    const Case cases[] = {{1, 1, 3, 0}, {1, 1, 0xFF02, 0}, {1, 1, 2, 0x8000}, {0, 1, 2, 0},
                          {0, 2, 2, 0}, {2, 0, 2, 0},      {3, 0x81, 2, 0}};
    for (const Case& c : cases) {
        kind = c.kind;
        const Clock start{0x3F, c.status, {1, 0, 0, 0, 1, 0}};
        write(start);
        machine.poke16(kSubGameMode1, c.mode);
        machine.poke16(kHoldVariable, c.hold);
        Clock model = start;
        model_frame(model, c.kind, c.mode & 0xFFFF, c.hold);
        call_routine(kEscapeUpdate);
        const Clock got = read();
        EXPECT_EQ(got.d, start.d) << c.kind << " " << c.status << " " << c.mode;
        EXPECT_EQ(got.counter, start.counter);
        EXPECT_EQ(got.status, model.status);
    }
}

TEST_F(EscapeTest, SetDigitsLoadsTheStartTimeOfTheKind) {
    struct Case {
        uint32_t kind;
        std::array<uint32_t, 6> d;
        int sound;
    };
    const Case cases[] = {{1, {0, 0, 0, 0, 6, 0}, -1},     {2, {0, 0, 0, 0, 1, 0}, 0xA2C1},
                          {3, {0, 0, 0, 0, 3, 0}, 0xA3C3}, {0, {9, 9, 9, 9, 9, 9}, -1},
                          {0x104, {9, 9, 9, 9, 9, 9}, -1}, {0x302, {0, 0, 0, 0, 1, 0}, 0xA2C1}};
    for (const Case& c : cases) {
        kind = c.kind;
        sound->calls.clear();
        write({0x12, 0x81, {7, 7, 7, 7, 7, 7}});
        call_routine(kEscapeSetDigits);
        const Clock got = read();
        EXPECT_EQ(got.d, c.d) << c.kind;
        EXPECT_EQ(got.counter, 255u);
        EXPECT_EQ(got.status, 0x81u) << "the status is left to the caller";
        if (c.sound < 0) {
            EXPECT_TRUE(sound->calls.empty()) << c.kind;
        } else {
            ASSERT_EQ(sound->calls.size(), 1u) << c.kind;
            EXPECT_EQ(sound->calls[0].r[0] & 0xFFFF, static_cast<uint32_t>(c.sound));
        }
    }
}

TEST_F(EscapeTest, UpdateOamWritesTheSixDigitTiles) {
    cart.word(0x08072AF8, 0x0000B3F0);
    for (uint32_t i = 0; i < 50; ++i)
        machine.poke8(kEscapeDigitsOam + i, 0xC5);
    write({0, 1, {1, 2, 3, 4, 5, 6}});
    call_routine(kEscapeUpdateOam);
    const uint32_t offsets[6] = {48, 42, 30, 24, 12, 6};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(machine.peek16(kEscapeDigitsOam + offsets[i]), 0xB3F0u + i + 1);
    for (uint32_t i = 0; i < 50; i += 2) {
        bool digit = false;
        for (uint32_t o : offsets)
            digit |= o == i;
        if (!digit) {
            EXPECT_EQ(machine.peek16(kEscapeDigitsOam + i), 0xC5C5u) << i;
        }
    }
}

TEST_F(EscapeTest, StartAndReloadMakeTheirTransfers) {
    StubRecord& spawn = stub(kParticleSpawn);
    cart.word(0x08072B88, kDma[3]);
    cart.word(0x08072B30, kDma[2]);
    std::vector<Transfer> start, reload;
    for (uint32_t i = 0; i < 3; ++i) {
        cart.word(0x08072B8C + 12 * i, 0x02001000 + 0x100 * i);
        cart.word(0x08072B90 + 12 * i, 0x06010000 + 0x100 * i);
        cart.word(0x08072B94 + 12 * i, dma_control(i + 1));
        start.push_back(
            transfer(kDma[3], 0x02001000 + 0x100 * i, 0x06010000 + 0x100 * i, dma_control(i + 1)));
    }
    for (uint32_t i = 0; i < 2; ++i) {
        cart.word(0x08072B34 + 12 * i, 0x02002000 + 0x100 * i);
        cart.word(0x08072B38 + 12 * i, 0x06011000 + 0x100 * i);
        cart.word(0x08072B3C + 12 * i, dma_control(i + 4));
        reload.push_back(
            transfer(kDma[2], 0x02002000 + 0x100 * i, 0x06011000 + 0x100 * i, dma_control(i + 4)));
    }
    call_routine(kEscapeStart);
    EXPECT_EQ(machine.dma_log, start);
    ASSERT_EQ(spawn.calls.size(), 1u);
    EXPECT_EQ(spawn.calls[0].r[0] & 0xFFFF, 2u);
    EXPECT_EQ(spawn.calls[0].r[1] & 0xFFFF, 140u);
    EXPECT_EQ(spawn.calls[0].r[2] & 0xFF, 70u);
    for (uint32_t k : {0u, 1u, 3u}) {
        kind = k;
        machine.dma_log.clear();
        machine.poke8(kEscapeStatus, 1);
        call_routine(kEscapeCheckReloadGraphics);
        EXPECT_EQ(machine.dma_log, k == 0 ? std::vector<Transfer>{} : reload) << k;
    }
}

// The warning sound as the game's tables give it: 0 for none; a cartridge word's address stands for
// the sound it holds.
uint32_t model_sound(const std::array<uint32_t, 6>& d, uint32_t kind) {
    if (d[2] > 9 || d[5] != 0) return 0;
    if (d[2] < 9) {
        if (d[4] != 0) return 0;
        static const uint32_t last[9] = {0x080727F8, 0x0807282C, 708,        0x08072870, 0x08072894,
                                         0x080728B8, 704,        0x080728FC, 0x08072920};
        if (d[2] == 0 && d[3] == 1) return 700;
        return d[3] == 0 ? last[d[2]] : 0;
    }
    if (d[3] == 5) {
        static const uint32_t marks[6][3] = {{0x080729D0, 0, 740}, {724, 0, 0x080729B8}, {0x08072994, 0, 0},
                                             {0x0807297C, 0, 0},   {0x08072964, 0, 0},   {720, 0, 0}};
        return d[4] <= 5 && kind >= 1 && kind <= 3 ? marks[d[4]][kind - 1] : 0;
    }
    if (d[4] != 0) return 0;
    static const uint32_t tens[5][3] = {{0x08072AC8, 0x08072AC8, 0x08072AC8},
                                        {0x08072A98, 0x08072AA8, 744},
                                        {728, 0x08072A74, 0x08072A84},
                                        {0x08072A30, 716, 0x08072A50},
                                        {0x080729FC, 0x08072A0C, 0x08072A1C}};
    if (d[3] == 0) return tens[0][0];
    return d[3] <= 4 && kind >= 1 && kind <= 3 ? tens[d[3]][kind - 1] : 0;
}

TEST_F(EscapeTest, WarningSoundsFollowTheTables) {
    // The case table leads to the case entries; every sound word holds its own number.
    const uint32_t entries[10] = {0x080727D8, 0x0807280C, 0x08072830, 0x08072850, 0x08072874,
                                  0x08072898, 0x080728BC, 0x080728DC, 0x08072900, 0x08072924};
    for (uint32_t s = 0; s < 10; ++s)
        cart.word(0x080727B0 + 4 * s, entries[s] | 1);
    const uint32_t words[] = {0x080727F8, 0x0807282C, 0x08072870, 0x08072894, 0x080728B8, 0x080728FC,
                              0x08072920, 0x08072964, 0x0807297C, 0x08072994, 0x080729B8, 0x080729D0,
                              0x080729FC, 0x08072A0C, 0x08072A1C, 0x08072A30, 0x08072A50, 0x08072A74,
                              0x08072A84, 0x08072A98, 0x08072AA8, 0x08072AC8};
    for (uint32_t i = 0; i < std::size(words); ++i)
        cart.word(words[i], 0xABC0000 | (0x8100 + i));
    auto number = [&](uint32_t v) {
        for (uint32_t i = 0; i < std::size(words); ++i)
            if (words[i] == v) return 0x8100 + i;
        return v;
    };
    const std::array<uint32_t, 6> times[] = {
        {0, 0, 0, 1, 0, 0}, {0, 0, 8, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 9, 0, 0, 0},
        {0, 0, 9, 5, 5, 0}, {0, 0, 9, 5, 4, 0}, {0, 0, 9, 5, 1, 0}, {0, 0, 9, 5, 0, 0}, {0, 0, 9, 4, 0, 0},
        {0, 0, 9, 3, 0, 0}, {0, 0, 9, 2, 0, 0}, {0, 0, 9, 1, 0, 0}, {0, 0, 9, 5, 6, 0}, {0, 0, 9, 5, 9, 1},
        {0, 0, 9, 0, 1, 0}, {0, 0, 9, 2, 2, 0}, {0, 0, 6, 0, 0, 0}, {0, 0, 2, 0, 0, 0}, {0, 0, 0xC, 0, 0, 0},
        {0, 0, 5, 0, 1, 0}, {0, 0, 3, 2, 0, 0}, {0, 0, 7, 0, 0, 0}, {0, 0, 4, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
        {0, 0, 3, 0, 0, 0}, {0, 0, 5, 0, 0, 0}, {0, 0, 9, 5, 3, 0}, {0, 0, 9, 5, 2, 0}};
    // Case table words that name no case entry: the routine runs the case of the digit itself.
    for (bool foreign : {false, true}) {
        if (foreign)
            for (uint32_t s = 0; s < 10; ++s)
                cart.word(0x080727B0 + 4 * s, 0x08079001 + 0x40 * s);
        for (uint32_t k : {1u, 2u, 3u, 0u}) {
            for (const auto& t : times) {
                kind = k;
                sound->calls.clear();
                write({0, 1, t});
                call_routine(kEscapePlaySound);
                const uint32_t expected = number(model_sound(t, k));
                if (expected == 0) {
                    EXPECT_TRUE(sound->calls.empty()) << k << " " << t[5] << t[4] << ":" << t[3] << t[2];
                } else {
                    ASSERT_EQ(sound->calls.size(), 1u) << k << " " << t[5] << t[4] << ":" << t[3] << t[2];
                    EXPECT_EQ(sound->calls[0].r[0] & 0xFFFF, expected)
                        << k << " " << t[5] << t[4] << ":" << t[3] << t[2];
                }
            }
        }
    }
}

} // namespace
} // namespace tovaquarn::test::hudtest
