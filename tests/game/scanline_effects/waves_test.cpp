// The wave line routines against a model written from their description: timers, phases, levels and
// every line of the table, with the backgrounds' offsets in the high bits.
#include <gtest/gtest.h>

#include <random>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kPositions = 0x03000FC0, kPhase = 0x03000FE0, kPhase2 = 0x03000FE1, kControl = 0x03000FE2;
constexpr uint32_t kEffectY = 0x03000FE4, kCameraY = 0x03000FE6, kTrigger = 0x03000FE8;
constexpr uint32_t kKindRecord = 0x03000FF0, kFirstPosition = 0x03001000, kSecondPosition = 0x03001020;
constexpr uint32_t kWaves = 0x08530000, kWaves2 = 0x08531000;

// The animation record as bytes.
struct Animation {
    std::array<uint8_t, 12> b{};
    uint16_t counter(uint32_t n) const { return static_cast<uint16_t>(b[4 * n] | b[4 * n + 1] << 8); }
    void set_counter(uint32_t n, uint32_t v) {
        b[4 * n] = static_cast<uint8_t>(v);
        b[4 * n + 1] = static_cast<uint8_t>(v >> 8);
    }
    // Adds 1; past the limit (or at it when `inclusive`) the flag becomes 1 and the counter 0.
    void step(uint32_t n, int limit, bool inclusive = false) {
        set_counter(n, counter(n) + 1u);
        const int v = static_cast<int16_t>(counter(n));
        if (inclusive ? v >= limit : v > limit) {
            b[4 * n + 3] = 1;
            set_counter(n, 0);
        }
    }
};

class WavesTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        std::mt19937 random(33107);
        for (uint8_t& w : waves) w = static_cast<uint8_t>(random());
        for (uint8_t& w : waves2) w = static_cast<uint8_t>(random());
        cart.blob(kWaves, waves);
        cart.blob(kWaves2, waves2);
        const uint16_t positions[8] = {0x8123, 0x8007, 100, 0x8011, 300, 0x801D, 0xFFF0, 0x8ABD};
        for (uint32_t i = 0; i < 8; ++i) machine.poke16(kPositions + 2 * i, positions[i]);
        seed_pattern(kLineTable, 12 * kScreenLines);
    }
    int wave(uint32_t index) const { return static_cast<int8_t>(waves[index]); }
    int wave2(uint32_t index) const { return static_cast<int8_t>(waves2[index]); }
    uint16_t position(uint32_t half) { return machine.peek16(kPositions + 2 * half); }
    void put(const Animation& a) {
        for (uint32_t i = 0; i < 12; ++i) machine.poke8(kAnimation + i, a.b[i]);
    }
    Animation taken() {
        Animation a;
        for (uint32_t i = 0; i < 12; ++i) a.b[i] = machine.peek8(kAnimation + i);
        return a;
    }
    void call(uint32_t entry) { ASSERT_TRUE(call_routine(entry).returned); }
    std::array<uint8_t, 512> waves{}, waves2{};
};

TEST_F(WavesTest, BackgroundWaveFadesInAndBendsBackgroundOneThroughThree) {
    cart.word(0x0806F978, kAnimation);
    cart.word(0x0806F97C, kControl);
    cart.word(0x0806FA28, kWaves);
    cart.word(0x0806FA2C, kPhase);
    cart.word(0x0806FA30, kLineTable);
    cart.word(0x0806FA34, kPositions);
    Animation model;
    model.b = {0, 0, 0xE1, 0, 0, 0, 0xE2, 0x55, 0, 0, 0xE3, 0};
    put(model);
    machine.poke8(kControl, 1);
    machine.poke8(kPhase, 3);
    uint8_t phase = 3;
    for (int call_number = 1; call_number <= 70; ++call_number) {
        model.set_counter(2, model.counter(2) + 1u);
        if (static_cast<int16_t>(model.counter(2)) > 15) {
            model.set_counter(2, 0);
            if (model.b[11] <= 3) ++model.b[11];
        }
        model.b[3] = 0;
        model.step(0, 7);
        phase = static_cast<uint8_t>(phase - model.b[3]);
        call(kBgWave);
        ASSERT_EQ(taken().b, model.b) << call_number;
        ASSERT_EQ(machine.peek8(kPhase), phase);
        if (call_number == 16) {
            EXPECT_EQ(model.b[11], 1);
        }
        if (call_number == 63) {
            EXPECT_EQ(model.b[11], 3);
        }
        if (call_number == 64) {
            EXPECT_EQ(model.b[11], 4);
        }
    }
    const uint32_t row = 32 * model.b[11];
    for (uint32_t n = 0; n < kScreenLines; ++n) {
        const uint16_t bent1 = static_cast<uint16_t>(position(2) + wave(row + ((n + position(3) + phase) & 31)));
        const uint16_t bent3 = static_cast<uint16_t>(position(6) + wave(row + ((n + position(7) + phase) & 31)));
        const uint16_t expected[6] = {bent1, position(3), bent1, position(5), bent3, position(7)};
        for (uint32_t f = 0; f < 6; ++f) ASSERT_EQ(machine.peek16(kLineTable + 12 * n + 2 * f), expected[f]) << n;
    }
    // Any control byte but 1 fades the level out, never below 0.
    machine.poke8(kControl, 2);
    for (int i = 0; i < 80; ++i) call(kBgWave);
    EXPECT_EQ(machine.peek8(kAnimation + 11), 0u);
}

TEST_F(WavesTest, BackgroundWavePhaseWrapsBelowZero) {
    cart.word(0x0806F978, kAnimation);
    cart.word(0x0806F97C, kControl);
    cart.word(0x0806FA28, kWaves);
    cart.word(0x0806FA2C, kPhase);
    cart.word(0x0806FA30, kLineTable);
    cart.word(0x0806FA34, kPositions);
    Animation a;
    a.set_counter(0, 7);
    put(a);
    machine.poke8(kPhase, 0);
    call(kBgWave);
    EXPECT_EQ(machine.peek8(kPhase), 255u);
    EXPECT_EQ(machine.peek8(kAnimation + 3), 1u);
}

TEST_F(WavesTest, BackgroundWaveTakesALevelAboveFourAsItFindsIt) {
    // The byte is shared with the rising wave (levels up to 13); the routine neither raises nor clamps
    // a larger level and reads the row it selects.
    cart.word(0x0806F978, kAnimation);
    cart.word(0x0806F97C, kControl);
    cart.word(0x0806FA28, kWaves);
    cart.word(0x0806FA2C, kPhase);
    cart.word(0x0806FA30, kLineTable);
    cart.word(0x0806FA34, kPositions);
    Animation a;
    a.b[11] = 6;
    put(a);
    machine.poke8(kControl, 1);
    machine.poke8(kPhase, 0);
    call(kBgWave);
    EXPECT_EQ(machine.peek8(kAnimation + 11), 6u);
    EXPECT_EQ(machine.peek16(kLineTable), static_cast<uint16_t>(position(2) + wave(6 * 32 + (position(3) & 31))));
}

TEST_F(WavesTest, DualWaveWritesTwoValuesAndClearsEveryStepFlag) {
    cart.word(0x0806FE58, kAnimation);
    cart.word(0x0806FE5C, kLineTable);
    cart.word(0x0806FE60, kWaves2);
    cart.word(0x0806FE64, kWaves);
    cart.word(0x0806FE68, kPhase);
    cart.word(0x0806FE6C, kKindRecord);
    cart.word(0x0806FE70, kFirstPosition);
    cart.word(0x0806FEC4, kSecondPosition);
    machine.poke16(kFirstPosition + 14, 0x8A11);
    machine.poke16(kSecondPosition + 14, 0x8B27);
    struct Case {
        uint8_t kind;
        uint16_t counter;
        bool steps;
    };
    for (const Case c : {Case{13, 5, true}, Case{15, 2, false}, Case{14, 3, true}, Case{0, 0x8000, false}}) {
        Animation a;
        a.b = {0, 0, 0xE1, 0x77, 0x99, 0x98, 0xE2, 0x55, 0x44, 0x43, 0xE3, 0x66};
        a.set_counter(0, c.counter);
        put(a);
        machine.poke8(kKindRecord + 16, c.kind);
        machine.poke8(kPhase, 0xFF);
        call(kDualWave);
        Animation model = a;
        model.b[11] = model.b[7] = model.b[3] = 0;
        model.step(0, 3);
        EXPECT_EQ(taken().b, model.b) << int(c.kind);
        const uint8_t phase = c.steps ? 0 : 0xFF;
        EXPECT_EQ(machine.peek8(kPhase), phase);
        const uint32_t y = machine.peek16((c.kind == 13 || c.kind == 15 ? kFirstPosition : kSecondPosition) + 14);
        for (uint32_t n = 0; n < kScreenLines; ++n) {
            const uint32_t k = phase + n + y;
            ASSERT_EQ(machine.peek16(kLineTable + 4 * n), static_cast<uint16_t>(wave(k & 15))) << n;
            ASSERT_EQ(machine.peek16(kLineTable + 4 * n + 2), static_cast<uint16_t>(wave2(k & 31))) << n;
        }
    }
}

// The one-value and four-value routines of effects 2 to 6.
class LineWavesTest : public WavesTest {
  protected:
    uint16_t bg3(uint32_t n, uint32_t phase, uint32_t table, uint32_t mask) {
        const int w = table == kWaves ? wave((position(7) + n + phase) & mask) : wave2((position(7) + n + phase) & mask);
        return static_cast<uint16_t>(position(6) + w);
    }
    // The split line of an effect top and camera y (quarter pixels).
    static uint32_t split(uint16_t effect_y, uint16_t camera_y) {
        const int y = (effect_y >> 2) - (camera_y >> 2) - 1;
        return y > 160 ? 160 : y < 0 ? 0 : static_cast<uint32_t>(y);
    }
};

TEST_F(LineWavesTest, SurfaceWaveWavesOnlyFromTheEffectLineDown) {
    cart.word(0x0806F614, kLineTable);
    cart.word(0x0806F618, kAnimation);
    cart.word(0x0806F61C, kWaves);
    cart.word(0x0806F620, kPhase);
    cart.word(0x0806F684, kPhase2);
    cart.word(0x0806F680, kPositions);
    cart.word(0x0806F624, kEffectY);
    cart.word(0x0806F628, kCameraY);
    struct Case {
        uint16_t effect_y, camera_y;
    };
    for (const Case c : {Case{0x8200, 0x8000}, Case{0x9000, 0x8000}, Case{0x100, 0x8000}, Case{0x8000, 0x8003},
                         Case{0x8004, 0x8000}}) {
        Animation a;
        a.b = {5, 0, 0xE1, 0, 0x99, 0x98, 0xE2, 1, 0x44, 0x43, 0xE3, 1};
        put(a);
        machine.poke16(kEffectY, c.effect_y);
        machine.poke16(kCameraY, c.camera_y);
        machine.poke8(kPhase, 0x40);
        machine.poke8(kPhase2, 0x9B);
        call(kBg3SurfaceWave);
        Animation model = a;
        model.b[11] = model.b[7] = model.b[3] = 0;
        model.step(0, 5);
        EXPECT_EQ(taken().b, model.b);
        EXPECT_EQ(machine.peek8(kPhase), 0x41u);
        const uint32_t y = split(c.effect_y, c.camera_y);
        for (uint32_t n = 0; n < kScreenLines; ++n)
            ASSERT_EQ(machine.peek16(kLineTable + 2 * n), n < y ? position(6) : bg3(n, 0x9B, kWaves, 15))
                << n << " split " << y;
    }
}

TEST_F(LineWavesTest, SplitWaveUsesOneTableAboveTheEffectLineAndAnotherBelow) {
    cart.word(0x0806F704, kLineTable);
    cart.word(0x0806F708, kAnimation);
    cart.word(0x0806F70C, kWaves);    // lower
    cart.word(0x0806F710, kWaves2);   // upper
    cart.word(0x0806F714, kPhase);
    cart.word(0x0806F718, kPhase2);
    cart.word(0x0806F794, kPhase2);   // the upper region reads P1
    cart.word(0x0806F79C, kPhase);    // the lower region reads P0
    cart.word(0x0806F798, kPositions);
    cart.word(0x0806F71C, kEffectY);
    cart.word(0x0806F720, kCameraY);
    for (uint16_t effect_y : {uint16_t{0x8190}, uint16_t{0x9000}, uint16_t{0x0100}}) {
        Animation a;
        a.b = {2, 0, 0xE1, 1, 11, 0, 0xE2, 1, 0x44, 0x43, 0xE3, 1};
        put(a);
        machine.poke16(kEffectY, effect_y);
        machine.poke16(kCameraY, 0x8000);
        machine.poke8(kPhase, 0xFF);
        machine.poke8(kPhase2, 0x20);
        call(kBg3SplitWave);
        Animation model = a;
        model.b[11] = model.b[3] = model.b[7] = 0;
        model.step(0, 5);
        model.step(1, 11);
        EXPECT_EQ(taken().b, model.b);
        EXPECT_EQ(machine.peek8(kPhase), 0xFFu);
        EXPECT_EQ(machine.peek8(kPhase2), 0x21u);
        const uint32_t y = split(effect_y, 0x8000);
        for (uint32_t n = 0; n < kScreenLines; ++n)
            ASSERT_EQ(machine.peek16(kLineTable + 2 * n), n < y ? bg3(n, 0x21, kWaves2, 15) : bg3(n, 0xFF, kWaves, 15))
                << n;
    }
}

TEST_F(LineWavesTest, WholeScreenWavesOfBackgroundThreeAndOfBackgroundsTwoAndThree) {
    cart.word(0x0806F80C, kLineTable);
    cart.word(0x0806F7FC, kAnimation);
    cart.word(0x0806F800, kWaves);
    cart.word(0x0806F804, kPhase);
    cart.word(0x0806F808, kPositions);
    Animation a;
    a.b = {4, 0, 0xE1, 1, 0x99, 0x98, 0xE2, 1, 0x44, 0x43, 0xE3, 1};
    put(a);
    machine.poke8(kPhase, 0x10);
    call(kBg3Wave);
    Animation model = a;
    model.b[11] = model.b[7] = model.b[3] = 0;
    model.step(0, 5);
    EXPECT_EQ(taken().b, model.b);
    for (uint32_t n = 0; n < kScreenLines; ++n)
        ASSERT_EQ(machine.peek16(kLineTable + 2 * n), bg3(n, 0x10, kWaves, 31)) << n;

    cart.word(0x0806F898, kLineTable);
    cart.word(0x0806F88C, kAnimation);
    cart.word(0x0806F890, kWaves2);
    cart.word(0x0806F894, kPhase2);
    cart.word(0x0806F89C, kPositions);
    a.b = {5, 0, 0xE1, 0, 0x99, 0x98, 0xE2, 1, 0x44, 0x43, 0xE3, 1};
    put(a);
    machine.poke8(kPhase2, 0xFF);
    call(kBg23Wave);
    model = a;
    model.b[7] = model.b[3] = 0;   // timer 2's flag is not touched
    model.step(0, 5);
    EXPECT_EQ(taken().b, model.b);
    EXPECT_EQ(machine.peek8(kPhase2), 0u);
    for (uint32_t n = 0; n < kScreenLines; ++n) {
        const uint16_t expected[4] = {static_cast<uint16_t>(position(4) + wave2((position(5) + n) & 31)), position(5),
                                      static_cast<uint16_t>(position(6) + wave2((position(7) + n) & 31)), position(7)};
        for (uint32_t f = 0; f < 4; ++f) ASSERT_EQ(machine.peek16(kLineTable + 8 * n + 2 * f), expected[f]) << n;
    }
}

TEST_F(LineWavesTest, RisingWaveClimbsToLevelThirteenAndDropsAtOnce) {
    cart.word(0x0806F944, kLineTable);
    cart.word(0x0806F8CC, kAnimation);
    cart.word(0x0806F93C, kWaves);
    cart.word(0x0806F940, kPhase);
    cart.word(0x0806F948, kPositions);
    cart.word(0x0806F8D0, kTrigger);
    Animation model;
    model.b = {0, 0, 0xE1, 0, 0x99, 0x98, 0xE2, 1, 0, 0, 0xE3, 0};
    put(model);
    machine.poke16(kTrigger, 0x8002);
    uint8_t phase = 0xF0;
    machine.poke8(kPhase, phase);
    for (int frame = 1; frame <= 30; ++frame) {
        if (frame == 30) machine.poke16(kTrigger, 1);
        model.b[7] = 0;
        if (machine.peek16(kTrigger) <= 1) {
            model.set_counter(2, 0);
            model.b[11] = 0;
        } else {
            model.set_counter(2, model.counter(2) + 1u);
            if (static_cast<int16_t>(model.counter(2)) > 1) {
                model.set_counter(2, 0);
                if (model.b[11] + 1 <= 13) ++model.b[11];
            }
        }
        model.b[3] = 0;
        model.step(0, (model.b[11] + 6) >> 1, true);
        phase = static_cast<uint8_t>(phase + model.b[3]);
        call(kBg0RisingWave);
        ASSERT_EQ(taken().b, model.b) << frame;
        ASSERT_EQ(machine.peek8(kPhase), phase);
        if (frame == 26) {
            EXPECT_EQ(model.b[11], 13);
        }
        const uint32_t row = 16 * model.b[11];
        for (uint32_t n = 0; n < kScreenLines; ++n)
            ASSERT_EQ(machine.peek16(kLineTable + 2 * n),
                      static_cast<uint16_t>(position(0) + wave(row + ((position(1) + n + phase) & 15))))
                << n;
    }
    EXPECT_EQ(model.b[11], 0);
}

} // namespace
} // namespace tovaquarn::test
