// The software double: unpack and pack, addition, multiplication, comparison and conversions,
// against the host's IEEE arithmetic where the guest agrees with it and against the documented
// tables where it does not (denormal truncation, NaN payloads, the NaN record).
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "library_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;

constexpr uint32_t kDoubleSlot = 0x03001000;  // where tests put a double in memory
constexpr uint32_t kRecord = 0x03001100;      // and a DoubleParts record

struct Record {
    uint32_t number_class, sign;
    int32_t exponent;
    uint64_t fraction;
};

class DoubleTest : public LibraryTest {
protected:
    Record unpack(uint64_t d) {
        machine.poke32(kDoubleSlot, static_cast<uint32_t>(d >> 32));
        machine.poke32(kDoubleSlot + 4, static_cast<uint32_t>(d));
        for (uint32_t i = 0; i < 20; i += 4) machine.poke32(kRecord + i, 0xDDDDDDDD);
        set_args({kDoubleSlot, kRecord});
        call_routine(kDoubleUnpack);
        return read_record();
    }
    Record read_record() {
        return Record{machine.peek32(kRecord), machine.peek32(kRecord + 4),
                      static_cast<int32_t>(machine.peek32(kRecord + 8)),
                      machine.peek32(kRecord + 12) | static_cast<uint64_t>(machine.peek32(kRecord + 16)) << 32};
    }
    uint64_t pack(Record r) {
        machine.poke32(kRecord, r.number_class);
        machine.poke32(kRecord + 4, r.sign);
        machine.poke32(kRecord + 8, static_cast<uint32_t>(r.exponent));
        machine.poke32(kRecord + 12, static_cast<uint32_t>(r.fraction));
        machine.poke32(kRecord + 16, static_cast<uint32_t>(r.fraction >> 32));
        set_args({kRecord});
        CallResult c = call_routine(kDoublePack);
        return static_cast<uint64_t>(c.r(0)) << 32 | c.r(1);
    }
    uint64_t add(double a, double b) { return double_call(kDoubleAdd, bits(a), bits(b)); }
    uint64_t mul(double a, double b) { return double_call(kDoubleMultiply, bits(a), bits(b)); }
    int32_t ge(uint64_t a, uint64_t b) { return static_cast<int32_t>(double_call(kDoubleGreaterEqual, a, b) >> 32); }
};

constexpr uint64_t kOne = 0x3FF0000000000000;
constexpr uint64_t kInf = 0x7FF0000000000000;
constexpr uint64_t kNanParts = 0x7FF8000000000000;  // what the synthetic DoubleNanParts packs to
constexpr uint64_t kTwo60 = uint64_t{1} << 60;

// A random finite double: sign, 52 random fraction bits and an exponent in [lo, hi].
double random_double(std::mt19937_64& rng, int lo, int hi) {
    std::uniform_int_distribution<int> e(lo, hi);
    double m = 1.0 + static_cast<double>(rng() >> 12) / 4503599627370496.0;
    double v = std::ldexp(m, e(rng));
    return (rng() & 1) ? -v : v;
}

TEST_F(DoubleTest, UnpackRecords) {
    Record r = unpack(0);
    EXPECT_EQ(r.number_class, kDoubleZero);
    EXPECT_EQ(r.sign, 0u);
    EXPECT_EQ(r.exponent, static_cast<int32_t>(0xDDDDDDDD)) << "zero leaves the exponent unwritten";
    r = unpack(0x8000000000000000);
    EXPECT_EQ(r.number_class, kDoubleZero);
    EXPECT_EQ(r.sign, 1u);
    r = unpack(kOne);
    EXPECT_EQ(r.number_class, kDoubleNumber);
    EXPECT_EQ(r.exponent, 0);
    EXPECT_EQ(r.fraction, kTwo60);
    r = unpack(1);
    EXPECT_EQ(r.exponent, -1074);
    EXPECT_EQ(r.fraction, kTwo60);
    r = unpack(0x000FFFFFFFFFFFFF);
    EXPECT_EQ(r.exponent, -1023);
    EXPECT_EQ(r.fraction, 0x1FFFFFFFFFFFFE00u);
    EXPECT_EQ(unpack(kInf).number_class, kDoubleInfinity);
    r = unpack(0x7FF8000000000000);
    EXPECT_EQ(r.number_class, kDoubleQuietNan);
    EXPECT_EQ(r.fraction, uint64_t{1} << 51);
    r = unpack(0x7FF0000000000001);
    EXPECT_EQ(r.number_class, kDoubleSignallingNan);
    EXPECT_EQ(r.fraction, 1u);
}

TEST_F(DoubleTest, PackRounding) {
    struct Case {
        Record record;
        uint64_t packed;
    };
    const Case cases[] = {
        {{3, 0, 0, kTwo60 + 0x80}, kOne},             // tie, even last bit stays
        {{3, 0, 0, kTwo60 + 0x180}, kOne + 2},        // tie, odd last bit rounds up
        {{3, 0, 0, kTwo60 + 0x81}, kOne + 1},
        {{3, 0, 1023, (uint64_t{1} << 61) - 0x80}, kInf},
        {{3, 0, 1023, (uint64_t{1} << 61) - 0x81}, 0x7FEFFFFFFFFFFFFF},
        {{3, 0, 1024, kTwo60}, kInf},
        {{3, 0, -1023, (uint64_t{1} << 61) - 1}, 0x000FFFFFFFFFFFFF},  // truncated, not rounded
        {{3, 0, -1074, kTwo60}, 1},
        {{3, 1, -1075, (uint64_t{1} << 61) - 1}, 0x8000000000000000},
        {{3, 0, -5000, kTwo60}, 0},
        {{3, 1, 7, 0}, 0x8000000000000000},
        {{1, 1, 0, 0}, 0xFFF8000000000000},
        {{0, 0, 0, 1}, 0x7FF8000000000001},  // a signalling NaN comes out quiet
        {{2, 1, 0, 0}, 0x8000000000000000},
        {{4, 1, 0, 0}, 0xFFF0000000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.record.number_class << " " << c.record.exponent << " " << std::hex
                                          << c.record.fraction);
        EXPECT_EQ(pack(c.record), c.packed);
    }
}

TEST_F(DoubleTest, UnpackThenPackRoundTrips) {
    std::mt19937_64 rng(6104);
    for (int i = 0; i < 300; ++i) {
        uint64_t d = rng();
        if (i % 3 == 0) d &= 0x800FFFFFFFFFFFFF;  // denormals and zeros
        Record r = unpack(d);
        uint64_t expected = d;
        if (r.number_class == kDoubleSignallingNan) expected |= uint64_t{1} << 51;
        EXPECT_EQ(pack(r), expected) << std::hex << d;
    }
}

TEST_F(DoubleTest, AdditionMatchesHostOnRandomValues) {
    std::mt19937_64 rng(6105);
    for (int i = 0; i < 400; ++i) {
        double a = random_double(rng, -60, 60);
        int spread = i % 4 == 0 ? 70 : 3;  // mostly close exponents (cancellation), some far apart
        double b = random_double(rng, std::ilogb(a) - spread, std::ilogb(a) + spread);
        if (i % 7 == 0) b = -a * (1 + std::ldexp(1.0, -50));
        EXPECT_EQ(add(a, b), bits(a + b)) << a << " + " << b;
    }
    for (int i = 0; i < 100; ++i) {  // denormal sums are exact, so they agree too
        double a = from_bits(rng() & 0x801FFFFFFFFFFFFF), b = from_bits(rng() & 0x801FFFFFFFFFFFFF);
        EXPECT_EQ(add(a, b), bits(a + b)) << a << " + " << b;
    }
}

TEST_F(DoubleTest, AdditionTable) {
    const double two53 = std::ldexp(1.0, -53);
    EXPECT_EQ(add(1.0, 1.0), 0x4000000000000000u);
    EXPECT_EQ(add(1.0, -1.0), 0u);
    EXPECT_EQ(add(-1.0, 1.0), 0u);
    EXPECT_EQ(add(1.0, two53), kOne);
    EXPECT_EQ(add(1.0, two53 + std::ldexp(1.0, -105)), kOne + 1);
    EXPECT_EQ(add(1.0, -(1.0 - two53)), 0x3CA0000000000000u);
    EXPECT_EQ(add(1.0, std::ldexp(1.0, -64)), kOne);
    EXPECT_EQ(add(1.0, -std::ldexp(1.0, -64)), kOne);
    EXPECT_EQ(add(1.0, -std::ldexp(1.0, -63)), kOne);
    EXPECT_EQ(add(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()), kInf);
    EXPECT_EQ(double_call(kDoubleAdd, 1, 1), 2u);
    EXPECT_EQ(double_call(kDoubleAdd, 0x0010000000000000, 0x800FFFFFFFFFFFFF), 1u);
    EXPECT_EQ(double_call(kDoubleAdd, kInf, kInf | 0x8000000000000000), kNanParts);
    EXPECT_EQ(double_call(kDoubleAdd, kInf, kInf), kInf);
    EXPECT_EQ(double_call(kDoubleAdd, 0xFFF0000000000000, bits(5.0)), 0xFFF0000000000000u);
    EXPECT_EQ(double_call(kDoubleAdd, 0x7FF0000000000001, 0x7FF8000000000123), 0x7FF8000000000001u);
    EXPECT_EQ(double_call(kDoubleAdd, bits(5.0), 0xFFF0000000000007), 0xFFF8000000000007u);
    EXPECT_EQ(double_call(kDoubleAdd, 0x7FF8000000000002, kInf), 0x7FF8000000000002u);
    EXPECT_EQ(double_call(kDoubleAdd, 0, 0x8000000000000000), 0u);
    EXPECT_EQ(double_call(kDoubleAdd, 0x8000000000000000, 0x8000000000000000), 0x8000000000000000u);
    EXPECT_EQ(add(-0.0, 0.5), bits(0.5));
    EXPECT_EQ(add(1.0, 2.0), 0x4008000000000000u);
}

TEST_F(DoubleTest, MultiplicationMatchesHostOnRandomValues) {
    std::mt19937_64 rng(6106);
    for (int i = 0; i < 400; ++i) {
        double a = random_double(rng, -500, 500), b = random_double(rng, -500, 500);
        if (i % 10 == 0) a = from_bits(rng() & 0x800FFFFFFFFFFFFF);  // denormal operands are exact inputs
        if (i % 10 == 0) b = random_double(rng, 900, 1000);
        double p = a * b;
        if (p != 0 && std::fabs(p) < std::numeric_limits<double>::min()) continue;  // truncated below
        EXPECT_EQ(mul(a, b), bits(p)) << a << " * " << b;
    }
}

TEST_F(DoubleTest, MultiplicationTable) {
    EXPECT_EQ(mul(1.0, 1.0), kOne);
    EXPECT_EQ(mul(1.5, 1.5), 0x4002000000000000u);
    EXPECT_EQ(mul(-2.0, 0.0), 0x8000000000000000u);
    EXPECT_EQ(mul(0.0, -0.0), 0x8000000000000000u);
    EXPECT_EQ(double_call(kDoubleMultiply, 0xFFF0000000000000, bits(-3.0)), kInf);
    EXPECT_EQ(double_call(kDoubleMultiply, kInf, 0), kNanParts);
    EXPECT_EQ(double_call(kDoubleMultiply, 0, 0xFFF0000000000000), kNanParts);
    EXPECT_EQ(double_call(kDoubleMultiply, 0x7FF0000000000001, kOne), 0x7FF8000000000001u);
    EXPECT_EQ(double_call(kDoubleMultiply, 0xFFF0000000000001, bits(-1.0)), 0x7FF8000000000001u);
    EXPECT_EQ(double_call(kDoubleMultiply, 0, 0x7FF0000000000005), 0x7FF8000000000005u);
    EXPECT_EQ(double_call(kDoubleMultiply, 0x7FF0000000000003, 0x7FF0000000000005), 0x7FF8000000000003u);
    EXPECT_EQ(double_call(kDoubleMultiply, 0x7FEFFFFFFFFFFFFF, bits(2.0)), kInf);
    EXPECT_EQ(double_call(kDoubleMultiply, 0x0010000000000000, bits(0.5)), 0x0008000000000000u);
    EXPECT_EQ(double_call(kDoubleMultiply, 1, bits(std::ldexp(1.0, 60))), 0x0090000000000000u);
    // Below the normal range the guest truncates where the standard rounds up.
    double tiny = from_bits(1);
    EXPECT_EQ(bits(tiny * 0.75), 1u);
    EXPECT_EQ(mul(tiny, 0.75), 0u);
    double d = from_bits(0x0000000000000003);
    EXPECT_EQ(bits(d * 0.5), 2u);  // 1.5 units: the standard rounds to even (2)
    EXPECT_EQ(mul(d, 0.5), 1u);
}

TEST_F(DoubleTest, ComparisonMatchesHost) {
    std::mt19937_64 rng(6107);
    for (int i = 0; i < 300; ++i) {
        double a = random_double(rng, -5, 5);
        double b = i % 5 == 0 ? a : random_double(rng, -5, 5);
        int32_t expected = a > b ? 1 : a == b ? 0 : -1;
        EXPECT_EQ(ge(bits(a), bits(b)), expected) << a << " >= " << b;
    }
    const uint64_t nan = 0x7FF8000000000000, snan = 0x7FF0000000000001;
    EXPECT_EQ(ge(0, 0x8000000000000000), 0);
    EXPECT_EQ(ge(0x8000000000000000, 0), 0);
    EXPECT_EQ(ge(kInf, kInf), 0);
    EXPECT_EQ(ge(kInf | 0x8000000000000000, kInf), -1);
    EXPECT_EQ(ge(kInf, kInf | 0x8000000000000000), 1);
    EXPECT_EQ(ge(kInf, 0x7FEFFFFFFFFFFFFF), 1);
    for (uint64_t n : {nan, snan}) {
        EXPECT_EQ(ge(n, n), -1);
        EXPECT_EQ(ge(n, kInf), -1);
        EXPECT_EQ(ge(kOne, n), -1);
    }
    EXPECT_EQ(ge(0, bits(-1.0)), 1);
    EXPECT_EQ(ge(0, bits(1.0)), -1);
    EXPECT_EQ(ge(bits(-2.0), bits(-1.0)), -1);
    EXPECT_EQ(ge(bits(-1.0), bits(-2.0)), 1);
    EXPECT_EQ(ge(kOne, kOne + 1), -1);
    EXPECT_EQ(ge(0x000FFFFFFFFFFFFF, 0x0010000000000000), -1);
}

TEST_F(DoubleTest, CompareRecordsAnswersOneForNans) {
    // DoubleCompareParts itself says "above" for a NaN; only gf_DoubleGreaterEqual turns it into false.
    machine.poke32(kRecord, kDoubleQuietNan);
    machine.poke32(kRecord + 20, kDoubleNumber);
    set_args({kRecord, kRecord + 20});
    EXPECT_EQ(call_routine(kDoubleCompareParts).r(0), 1u);
}

TEST_F(DoubleTest, IntToDouble) {
    std::mt19937 rng(6108);
    for (int i = 0; i < 200; ++i) {
        uint32_t n = rng() >> (rng() % 32);
        if (i & 1) n = 0u - n;
        set_args({n});
        CallResult r = call_routine(kIntToDouble);
        uint64_t expected = n == 0x80000000u ? bits(-2147483648.0) : bits(static_cast<double>(static_cast<int32_t>(n)));
        EXPECT_EQ(static_cast<uint64_t>(r.r(0)) << 32 | r.r(1), expected) << static_cast<int32_t>(n);
    }
    for (uint32_t n : {0u, 1u, 0xFFFFFFFFu, 3u, 0x7FFFFFFFu, 0x80000001u, 16777217u, 0x80000000u}) {
        set_args({n});
        CallResult r = call_routine(kIntToDouble);
        EXPECT_EQ(static_cast<uint64_t>(r.r(0)) << 32 | r.r(1), bits(static_cast<double>(static_cast<int32_t>(n))));
    }
}

TEST_F(DoubleTest, DoubleToIntAndUnsigned) {
    struct Case {
        double x;
        uint32_t to_int, to_unsigned;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.0, 0, 0},          {-0.0, 0, 0},
        {0.999, 0, 0},        {-0.5, 0, 0},
        {0.7, 0, 0},          {-0.7, 0, 0},
        {1.0, 1, 1},          {-1.5, 0xFFFFFFFF, 0xFFFFFFFF},
        {2.7, 2, 2},          {-2.7, static_cast<uint32_t>(-2), static_cast<uint32_t>(-2)},
        {1073741824.0, 0x40000000, 0x40000000},
        {2147483647.9, 0x7FFFFFFF, 0x7FFFFFFF},
        {-2147483647.5, 0x80000001, 0x80000001},
        {2147483648.0, 0x7FFFFFFF, 0x80000000},
        {3000000000.0, 0x7FFFFFFF, 0xB2D05E00},
        {4294967295.9, 0x7FFFFFFF, 0xFFFFFFFF},
        {4294967296.0, 0x7FFFFFFF, 0xFFFFFFFF},
        {1e300, 0x7FFFFFFF, 0xFFFFFFFF},
        {inf, 0x7FFFFFFF, 0xFFFFFFFF},
        {-2147483648.0, 0x80000000, 0x80000000},
        {-1e300, 0x80000000, 0x80000000},
        {-inf, 0x80000000, 0x80000000},
        {from_bits(1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x);
        EXPECT_EQ(static_cast<uint32_t>(double_call(kDoubleToInt, bits(c.x)) >> 32), c.to_int);
        EXPECT_EQ(static_cast<uint32_t>(double_call(kDoubleToUnsigned, bits(c.x)) >> 32), c.to_unsigned);
    }
    for (uint64_t nan : {0x7FF8000000000000ull, 0xFFF0000000000001ull}) {
        EXPECT_EQ(static_cast<uint32_t>(double_call(kDoubleToInt, nan) >> 32), 0u);
        EXPECT_EQ(static_cast<uint32_t>(double_call(kDoubleToUnsigned, nan) >> 32), 0u);
    }
}

TEST_F(DoubleTest, ScalingAnIntegerByADoubleConstant) {
    // The game's one use: integer to double, times a constant, back to an integer.
    std::mt19937_64 rng(6109);
    for (int i = 0; i < 60; ++i) {
        int32_t n = static_cast<int32_t>(rng() % 200000) - 100000;
        double k = random_double(rng, -4, 4);
        set_args({static_cast<uint32_t>(n)});
        CallResult d = call_routine(kIntToDouble);
        uint64_t product = double_call(kDoubleMultiply, static_cast<uint64_t>(d.r(0)) << 32 | d.r(1), bits(k));
        EXPECT_EQ(static_cast<int32_t>(double_call(kDoubleToInt, product) >> 32),
                  static_cast<int32_t>(std::trunc(static_cast<double>(n) * k)));
    }
}

}  // namespace
}  // namespace tovaquarn::test
