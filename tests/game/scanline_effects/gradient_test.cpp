// The backdrop gradient's line table against a naive model of the blend (c + trunc(j d / 10) +
// trunc(j d / 100) per field), with the library's division and, once, with stubbed division whose
// every call the unwind sweep resumes.
#include <gtest/gtest.h>

#include <random>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kTopColour = 0x03000F80, kKeyColours = 0x08520000;

class GradientTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        cart.word(0x0806F278, kLineTable, "gradient.table");
        cart.word(0x0806F27C, kTopColour, "gradient.top");
        cart.word(0x0806F3FC, kKeyColours, "gradient.keys");
        seed_pattern(kLineTable, 2 * kScreenLines);
    }
    void keys(const std::array<uint16_t, 16>& k) {
        for (uint32_t i = 0; i < 16; ++i) cart.half(kKeyColours + 2 * i, k[i]);
    }
    // The model's line table.
    static std::array<uint16_t, 160> model(uint16_t top, const std::array<uint16_t, 16>& k) {
        std::array<uint16_t, 160> out{};
        for (uint32_t n = 0; n < 5; ++n) out[n] = top;
        for (uint32_t n = 155; n < 160; ++n) out[n] = k[15];
        for (uint32_t i = 0; i < 15; ++i)
            for (int j = 0; j < 10; ++j) {
                uint32_t colour = 0;
                for (uint32_t f = 0; f < 3; ++f) {
                    const int c = (k[i] >> (5 * f)) & 31, d = ((k[i + 1] >> (5 * f)) & 31) - c;
                    colour |= static_cast<uint32_t>(c + j * d / 10 + j * d / 100) << (5 * f);
                }
                out[5 + 10 * i + j] = static_cast<uint16_t>(colour);
            }
        return out;
    }
    std::array<uint16_t, 160> table() {
        std::array<uint16_t, 160> out{};
        for (uint32_t n = 0; n < 160; ++n) out[n] = machine.peek16(kLineTable + 2 * n);
        return out;
    }
};

TEST_F(GradientTest, MatchesTheModelOnRandomKeyColours) {
    std::mt19937 random(33103);
    for (int round = 0; round < 2; ++round) {
        std::array<uint16_t, 16> k{};
        for (uint16_t& c : k) c = static_cast<uint16_t>(random());
        const uint16_t top = static_cast<uint16_t>(random() | 0x8000);
        machine.poke16(kTopColour, top);
        keys(k);
        ASSERT_TRUE(call_routine(kBuildTable).returned);
        EXPECT_EQ(table(), model(top, k)) << round;
    }
}

TEST_F(GradientTest, BlackToWhiteAndBackGiveTheKnownSteps) {
    std::array<uint16_t, 16> k{};
    k.fill(0x7FFF);
    k[0] = 0x0000;
    keys(k);
    machine.poke16(kTopColour, 0x8123);
    ASSERT_TRUE(call_routine(kBuildTable).returned);
    const std::array<uint16_t, 11> up = {0x0000, 0x0C63, 0x18C6, 0x2529, 0x35AD, 0x4210,
                                         0x4E73, 0x5EF7, 0x6B5A, 0x77BD, 0x7FFF};
    for (uint32_t j = 0; j < 11; ++j) EXPECT_EQ(machine.peek16(kLineTable + 2 * (5 + j)), up[j]) << j;
    for (uint32_t n = 0; n < 5; ++n) EXPECT_EQ(machine.peek16(kLineTable + 2 * n), 0x8123u);

    k.fill(0x0000);
    k[0] = 0x7FFF;
    k[15] = 0x8000;   // bit 15 survives only in the copied bottom band
    keys(k);
    ASSERT_TRUE(call_routine(kBuildTable).returned);
    const std::array<uint16_t, 10> down = {0x7FFF, 0x739C, 0x6739, 0x5AD6, 0x4A52,
                                           0x3DEF, 0x318C, 0x2108, 0x14A5, 0x0842};
    for (uint32_t j = 0; j < 10; ++j) EXPECT_EQ(machine.peek16(kLineTable + 2 * (5 + j)), down[j]) << j;
    for (uint32_t n = 145; n < 155; ++n) EXPECT_EQ(machine.peek16(kLineTable + 2 * n), 0u) << n;
    for (uint32_t n = 155; n < 160; ++n) EXPECT_EQ(machine.peek16(kLineTable + 2 * n), 0x8000u) << n;
}

TEST_F(GradientTest, EveryLibraryCallResumes) {
    // Stubbed division and remainder (truncating, remainder with the dividend's sign): the sweep
    // unwinds each of the 1,710 calls and the build still ends in the same table.
    stub(scanline::kDivideSigned, true, [] {
        reg(0) = static_cast<uint32_t>(static_cast<int32_t>(reg(0)) / static_cast<int32_t>(reg(1)));
    });
    stub(scanline::kModuloSigned, true, [] {
        reg(0) = static_cast<uint32_t>(static_cast<int32_t>(reg(0)) % static_cast<int32_t>(reg(1)));
    });
    std::array<uint16_t, 16> k{};
    for (uint32_t i = 0; i < 16; ++i) k[i] = static_cast<uint16_t>(0x9A5B * (i + 3) ^ 0x3C71 * i);
    keys(k);
    machine.poke16(kTopColour, 0x4321);
    ASSERT_TRUE(call_routine(kBuildTable).returned);
    EXPECT_EQ(table(), model(0x4321, k));
    EXPECT_EQ(sweep_runs, 1710u);
}

} // namespace
} // namespace tovaquarn::test
