// Division, square root, checksum, absolute value and the arctangents: the documented cases
// through the software-interrupt entry and through the Thumb entries, against references written here.
#include <cmath>
#include <random>

#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

class Arithmetic : public FirmwareTest {
  protected:
    struct Regs {
        uint32_t r0, r1, r3;
    };
    Regs service(uint32_t number, uint32_t a, uint32_t b) {
        g_cpu.R[0] = a;
        g_cpu.R[1] = b;
        EXPECT_TRUE(raise(number));
        return {g_cpu.R[0], g_cpu.R[1], g_cpu.R[3]};
    }
};

TEST_F(Arithmetic, DivisionTable) {
    struct Case {
        uint32_t n, d, q, r, r3;
    };
    const Case cases[] = {
        {7, 2, 3, 1, 3},
        {static_cast<uint32_t>(-7), 2, static_cast<uint32_t>(-3), static_cast<uint32_t>(-1), 3},
        {7, static_cast<uint32_t>(-2), static_cast<uint32_t>(-3), 1, 3},
        {static_cast<uint32_t>(-7), static_cast<uint32_t>(-2), 3, static_cast<uint32_t>(-1), 3},
        {5, 7, 0, 5, 0},
        {0, 5, 0, 0, 0},
        {0x80000000, 0xFFFFFFFF, 0x80000000, 0, 0x80000000},
        {0x80000000, 1, 0x80000000, 0, 0x80000000},
        {100, 0x80000000, 0, 100, 0},
        // Zero divisors: the firmware's own answer for 0, 1 and -1, and the same rule beyond.
        {0, 0, 1, 0, 1},
        {1, 0, 1, 1, 1},
        {0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 1},
        {12345, 0, 1, 12345, 1},
        {static_cast<uint32_t>(-9), 0, 0xFFFFFFFF, static_cast<uint32_t>(-9), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.n << " / " << c.d);
        Regs r = service(0x06, c.n, c.d);
        EXPECT_EQ(r.r0, c.q);
        EXPECT_EQ(r.r1, c.r);
        EXPECT_EQ(r.r3, c.r3);
        Regs rev = service(0x07, c.d, c.n);
        EXPECT_EQ(rev.r0, c.q);
        EXPECT_EQ(rev.r1, c.r);
    }
}

TEST_F(Arithmetic, RandomDivisionsMatchTheHostAndTheThumbEntryReturnsInThumb) {
    std::mt19937 rng(0x5EED0001u);
    for (int i = 0; i < 300; ++i) {
        const int32_t n = static_cast<int32_t>(rng()) >> (rng() % 31);
        int32_t d = static_cast<int32_t>(rng()) >> (rng() % 31);
        if (d == 0) d = 3;
        const int64_t q = static_cast<int64_t>(n) / d;
        const int64_t r = static_cast<int64_t>(n) % d;
        SCOPED_TRACE(::testing::Message() << n << " / " << d);
        Regs s = service(0x06, static_cast<uint32_t>(n), static_cast<uint32_t>(d));
        EXPECT_EQ(s.r0, static_cast<uint32_t>(q));
        EXPECT_EQ(s.r1, static_cast<uint32_t>(r));
        EXPECT_EQ(s.r3, static_cast<uint32_t>(q < 0 ? -q : q));
        set_args({static_cast<uint32_t>(n), static_cast<uint32_t>(d)});
        g_cpu.R[4] = 0x44440000u + static_cast<uint32_t>(i);
        CallResult t = call_routine(0x03A4, true);
        EXPECT_EQ(t.r(0), static_cast<uint32_t>(q));
        EXPECT_EQ(t.r(1), static_cast<uint32_t>(r));
        EXPECT_TRUE(t.cpu.cpsr & kCpsrT);
    }
    // The veneer changes nothing before its target: the same registers as the reversed service.
    set_args({3, 12});
    CallResult v = call_routine(0x3720, true);
    EXPECT_EQ(v.r(0), 4u);
    EXPECT_EQ(v.r(1), 0u);
    EXPECT_EQ(v.r(3), 4u);
    EXPECT_EQ(v.r(2), 3u);
}

TEST_F(Arithmetic, SquareRoots) {
    const uint32_t cases[][2] = {
        {0, 0}, {1, 1}, {3, 1}, {4, 2}, {15, 3}, {16, 4}, {0x80000000, 46340}, {0xFFFFFFFF, 65535}, {99, 9}};
    for (auto [n, root] : cases) {
        SCOPED_TRACE(n);
        g_cpu.R[4] = 0xABCD0123;
        EXPECT_EQ(service(0x08, n, 0).r0, root);
        EXPECT_EQ(g_cpu.R[4], 0xABCD0123u);
    }
    std::mt19937 rng(0x5EED0002u);
    for (int i = 0; i < 200; ++i) {
        const uint32_t n = rng() >> (rng() % 32);
        const uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
        uint64_t exact = root;
        while (exact * exact > n)
            --exact;
        while ((exact + 1) * (exact + 1) <= n)
            ++exact;
        EXPECT_EQ(service(0x08, n, 0).r0, exact) << n;
    }
}

TEST_F(Arithmetic, ChecksumSumsTheImageWords) {
    uint32_t sum = 0;
    for (uint32_t a = 0; a < 0x4000; a += 4)
        sum += fw_word(a);
    Regs r = service(0x0D, 0, 0);
    EXPECT_EQ(r.r0, sum);
    EXPECT_EQ(r.r1, 1u);
    EXPECT_EQ(r.r3, 0x4000u);
    EXPECT_EQ(g_cpu.cpsr & kCpsrI, 0u); // the caller's status word comes back
}

TEST_F(Arithmetic, AbsoluteValue) {
    for (auto [in, out] : {std::pair<uint32_t, uint32_t>{0, 0},
                           {5, 5},
                           {static_cast<uint32_t>(-5), 5},
                           {0x80000000, 0x80000000},
                           {0x7FFFFFFF, 0x7FFFFFFF}}) {
        set_args({in});
        EXPECT_EQ(call_routine(0x039C, true).r(0), out) << in;
    }
}

TEST_F(Arithmetic, ArcTangentPolynomial) {
    const std::pair<int32_t, int32_t> cases[] = {{0x1000, 0x09FB}, {0x2000, 0x12E4},   {0x3000, 0x1A37},
                                                 {0x4000, 0x2000}, {-0x4000, -0x2000}, {1, 0},
                                                 {-1, -1},         {0x8000, 0x16A2},   {0, 0}};
    for (auto [t, angle] : cases) {
        SCOPED_TRACE(t);
        Regs r = service(0x09, static_cast<uint32_t>(t), 0);
        EXPECT_EQ(static_cast<int32_t>(r.r0), angle);
        EXPECT_EQ(static_cast<int32_t>(r.r1), -((t * t) >> 14));
    }
    // Within two units of the exact angle over the documented range.
    for (int32_t t = -0x4000; t <= 0x4000; t += 0x123) {
        const double exact = std::atan(t / 16384.0) / (2 * std::numbers::pi) * 65536.0;
        EXPECT_NEAR(static_cast<int32_t>(service(0x09, static_cast<uint32_t>(t), 0).r0), exact, 2.0) << t;
    }
}

TEST_F(Arithmetic, ArcTangent2Octants) {
    struct Case {
        int32_t x, y;
        uint32_t angle;
    };
    const Case cases[] = {{1, 0, 0},        {-1, 0, 0x8000},        {0, 1, 0x4000},     {0, -1, 0xC000},
                          {0, 0, 0},        {1, 1, 0x2000},         {-1, 1, 0x6000},    {-1, -1, 0xA000},
                          {1, -1, 0xE000},  {100, 50, 0x12E4},      {-100, 50, 0x6D1C}, {3, 4, 0x25C9},
                          {-3, -4, 0xA5C9}, {0x40000, -1, 0x10000}, {0x40000, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        for (int r = 4; r <= 7; ++r)
            g_cpu.R[r] = 0x70000000u + static_cast<uint32_t>(r);
        Regs s = service(0x0A, static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y));
        EXPECT_EQ(s.r0, c.angle);
        EXPECT_EQ(s.r3, 0x0170u); // the popped return address: the service return path
        for (int r = 4; r <= 7; ++r)
            EXPECT_EQ(g_cpu.R[r], 0x70000000u + static_cast<uint32_t>(r));
    }
}

} // namespace
} // namespace tovaquarn::test
