// Tests of the native firmware arithmetic: division, square root, arctangents, key to frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "runtime/firmware_hle_services.h"
#include "support/guest_program.h"

using tovaquarn::ArmCpuState;

namespace {

struct DivideCase {
    int32_t n, d;
    uint32_t r0, r1, r3, cost;
};

TEST(FirmwareHleMath, divide_table_covers_zero_overflow_and_signs) {
    const DivideCase cases[] = {
        {7, -2, static_cast<uint32_t>(-3), 1, 3, 24},
        {INT32_MIN, -1, 0x80000000u, 0, 0x80000000u, 24},
        {-5, 0, 0xFFFFFFFFu, static_cast<uint32_t>(-5), 1, 427},
        {5, 0, 1, 5, 1, 13 * 3 + 11}, // denominator counted as 32 leading zeros, 5 has 29
        {0, 0, 1, 0, 1, 24},
        {0, 9, 0, 0, 0, 24},
        {100, 7, 14, 2, 14, 13 * 4 + 11},
        {-100, 7, static_cast<uint32_t>(-14), static_cast<uint32_t>(-2), 14,
         13 * 29 + 11}, // negative: no leading zeros
        {1, 0x40000000, 0, 1, 0, 13 * 1 + 11},
        {0x7FFFFFFF, 1, 0x7FFFFFFFu, 0, 0x7FFFFFFFu, 13 * 30 + 11},
    };
    for (const DivideCase& c : cases) {
        for (bool reversed : {false, true}) {
            ArmCpuState cpu{};
            cpu.R[reversed ? 1 : 0] = static_cast<uint32_t>(c.n);
            cpu.R[reversed ? 0 : 1] = static_cast<uint32_t>(c.d);
            cpu.R[2] = 0x1234;
            const uint32_t cost = tova::hle::divide(cpu, reversed);
            SCOPED_TRACE(testing::Message() << c.n << " / " << c.d << (reversed ? " reversed" : ""));
            EXPECT_EQ(cpu.R[0], c.r0);
            EXPECT_EQ(cpu.R[1], c.r1);
            EXPECT_EQ(cpu.R[3], c.r3);
            EXPECT_EQ(cpu.R[2], 0x1234u);
            EXPECT_EQ(cost, c.cost);
        }
    }
}

TEST(FirmwareHleMath, divide_matches_host_division_on_random_operands) {
    std::mt19937 rng(1234);
    for (int i = 0; i < 20000; ++i) {
        const int32_t n = static_cast<int32_t>(rng() >> (rng() % 32));
        int32_t d = static_cast<int32_t>(rng()) >> (rng() % 32);
        if (d == 0 || (n == INT32_MIN && d == -1)) continue;
        ArmCpuState cpu{};
        cpu.R[0] = static_cast<uint32_t>(n);
        cpu.R[1] = static_cast<uint32_t>(d);
        const uint32_t cost = tova::hle::divide(cpu, false);
        ASSERT_EQ(static_cast<int32_t>(cpu.R[0]), n / d);
        ASSERT_EQ(static_cast<int32_t>(cpu.R[1]), n % d);
        ASSERT_EQ(cpu.R[3], static_cast<uint32_t>(std::abs(static_cast<int64_t>(n / d))));
        ASSERT_TRUE(cost >= 24 && cost <= 13 * 32 + 11) << cost;
    }
}

uint32_t reference_isqrt(uint32_t v) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return static_cast<uint32_t>(r);
}

TEST(FirmwareHleMath, square_root_is_the_integer_root_with_the_firmware_loop_cost) {
    ArmCpuState cpu{};
    cpu.R[0] = 0;
    cpu.R[1] = 77;
    EXPECT_EQ(tova::hle::square_root(cpu), 53u);
    EXPECT_EQ(cpu.R[0], 0u);
    EXPECT_EQ(cpu.R[1], 77u);

    std::mt19937 rng(99);
    for (uint32_t i = 0; i < 20000; ++i) {
        uint32_t v = i < 70 ? i : (i < 80 ? 0xFFFFFFFFu - (i - 70) : rng() >> (rng() % 32));
        cpu.R[0] = v;
        const uint32_t cost = tova::hle::square_root(cpu);
        ASSERT_EQ(cpu.R[0], reference_isqrt(v)) << v;
        ASSERT_GT(cost, 15u);
    }
    cpu.R[0] = 1;
    tova::hle::square_root(cpu);
    EXPECT_EQ(cpu.R[0], 1u);
    cpu.R[0] = 0xFFFFFFFFu;
    tova::hle::square_root(cpu);
    EXPECT_EQ(cpu.R[0], 0xFFFFu);
}

TEST(FirmwareHleMath, arc_tangent_edge_values_and_accuracy) {
    ArmCpuState cpu{};
    cpu.R[0] = 0;
    EXPECT_EQ(tova::hle::arc_tangent(cpu), 45u);
    EXPECT_EQ(cpu.R[0], 0u);
    EXPECT_EQ(cpu.R[1], 0u);
    EXPECT_EQ(cpu.R[3], 0xA2F9u);

    cpu.R[0] = 0x4000;
    EXPECT_EQ(tova::hle::arc_tangent(cpu), 67u);
    EXPECT_EQ(cpu.R[0], 0x2000u);
    EXPECT_EQ(cpu.R[3], 0x8000u);

    // Over [-1, 1] the polynomial follows the true arctangent (half circle = 0x8000).
    for (int32_t x = -0x4000; x <= 0x4000; x += 37) {
        cpu.R[0] = static_cast<uint32_t>(x);
        tova::hle::arc_tangent(cpu);
        const double expected = std::atan(x / 16384.0) * 0x8000 / std::numbers::pi;
        EXPECT_NEAR(static_cast<int32_t>(cpu.R[0]), expected, 4.0) << x;
    }
}

TEST(FirmwareHleMath, arc_tangent2_axes_and_every_octant) {
    struct Axis {
        int32_t x, y;
        uint32_t angle;
    };
    for (const Axis& a :
         {Axis{1, 0, 0}, Axis{0, 1, 0x4000}, Axis{-1, 0, 0x8000}, Axis{0, -1, 0xC000}, Axis{0, 0, 0}}) {
        ArmCpuState cpu{};
        cpu.R[0] = static_cast<uint32_t>(a.x);
        cpu.R[1] = static_cast<uint32_t>(a.y);
        EXPECT_EQ(tova::hle::arc_tangent2(cpu), 11u);
        EXPECT_EQ(cpu.R[0], a.angle);
        EXPECT_EQ(cpu.R[1], static_cast<uint32_t>(a.y));
        EXPECT_EQ(cpu.R[3], 0x170u);
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-30000, 30000);
    for (int i = 0; i < 5000; ++i) {
        const int32_t x = coord(rng), y = coord(rng);
        if (x == 0 || y == 0) continue;
        ArmCpuState cpu{};
        cpu.R[0] = static_cast<uint32_t>(x);
        cpu.R[1] = static_cast<uint32_t>(y);
        tova::hle::arc_tangent2(cpu);
        ASSERT_EQ(cpu.R[3], 0x170u);
        ASSERT_LT(cpu.R[0], 0x10000u);
        double expected = std::atan2(y, x) * 0x8000 / std::numbers::pi;
        if (expected < 0) expected += 0x10000;
        double diff = std::fabs(expected - cpu.R[0]);
        diff = std::min(diff, 0x10000 - diff);
        ASSERT_LE(diff, 6.0) << x << "," << y << " -> " << cpu.R[0];
    }
}

TEST(FirmwareHleMath, key_to_frequency_halves_per_octave) {
    tovaquarn::test::RamBus bus;
    bus.add_region(0x03000000, 0x100);
    bus.write32(0x03000014, 0x01000000);
    struct Case {
        uint32_t key, fine, expected;
    };
    for (const Case& c : {Case{180, 0, 0x01000000}, Case{168, 0, 0x00800000}, Case{156, 0, 0x00400000},
                          Case{180, 0, 0x01000000}, Case{192, 0, 0x02000000}}) {
        ArmCpuState cpu{};
        cpu.R[0] = 0x03000010;
        cpu.R[1] = c.key;
        cpu.R[2] = c.fine;
        EXPECT_EQ(tova::hle::key_to_frequency(cpu, bus), 45u);
        EXPECT_EQ(cpu.R[0], c.expected) << c.key;
    }
    ArmCpuState cpu{};
    cpu.R[0] = 0x03000010;
    cpu.R[1] = 168;
    cpu.R[2] = 128; // an octave down, then half a semitone up
    tova::hle::key_to_frequency(cpu, bus);
    EXPECT_NEAR(cpu.R[0], 0x00800000 * std::exp2(0.5 / 12), 2.0);
}

} // namespace
