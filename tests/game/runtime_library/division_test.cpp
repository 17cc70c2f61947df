// 32-bit division and remainder: the documented cases, the remainder quirk table, random inputs
// against the host's arithmetic, the zero-divisor hook and the registers the routines leave.
#include <cstdint>
#include <random>

#include "library_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;

class DivisionTest : public LibraryTest {};

TEST_F(DivisionTest, DocumentedCases) {
    struct Case {
        uint32_t entry, dividend, divisor, result;
    };
    const Case cases[] = {
        {kDivideSigned, static_cast<uint32_t>(-7), 2, static_cast<uint32_t>(-3)},
        {kDivideSigned, 7, static_cast<uint32_t>(-2), static_cast<uint32_t>(-3)},
        {kDivideSigned, static_cast<uint32_t>(-7), static_cast<uint32_t>(-2), 3},
        {kModuloSigned, static_cast<uint32_t>(-7), 2, static_cast<uint32_t>(-1)},
        {kModuloSigned, 7, static_cast<uint32_t>(-2), 1},
        {kModuloSigned, static_cast<uint32_t>(-7), static_cast<uint32_t>(-2), static_cast<uint32_t>(-1)},
        {kDivideSigned, 0x80000000, 0xFFFFFFFF, 0x80000000},
        {kModuloSigned, 0x80000000, 0xFFFFFFFF, 0},
        {kDivideSigned, 0x80000000, 1, 0x80000000},
        {kDivideSigned, 5, 0x80000000, 0},
        {kModuloSigned, 5, 0x80000000, 5},
        {kDivideSigned, 0x80000000, 0x80000000, 1},
        {kModuloSigned, 0x80000000, 0x80000000, 0},
        {kDivideUnsigned, 0xFFFFFFFF, 0x80000000, 1},
        {kModuloUnsigned, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF},
        {kDivideUnsigned, 7, 0xFFFFFFFE, 0},
        {kModuloUnsigned, 7, 0xFFFFFFFE, 7},
        {kDivideUnsigned, 0xFFFFFFFF, 1, 0xFFFFFFFF},
        {kDivideSigned, 0xFFFFFFFF, 1, 0xFFFFFFFF},
        {kModuloSigned, static_cast<uint32_t>(-3), 5, static_cast<uint32_t>(-3)},
        {kDivideUnsigned, 0xFFFFFFF9, 2, 0x7FFFFFFC},
        {kModuloUnsigned, 0xFFFFFFF9, 2, 1},
        {kDivideUnsigned, 1000, 10, 100},
        {kModuloUnsigned, 1000, 10, 0},
        {kDivideUnsigned, 0xC0000000, 1, 0xC0000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.entry << " " << c.dividend << " " << c.divisor);
        EXPECT_EQ(word_call(c.entry, {c.dividend, c.divisor}), c.result);
    }
}

TEST_F(DivisionTest, RemainderQuirkTable) {
    struct Row {
        uint32_t entry;
        uint32_t divisor;
        std::vector<uint32_t> dividends;
        uint32_t result;
    };
    const Row rows[] = {
        {kModuloUnsigned, 1, {0x28000000, 0x30000000, 0x38000000, 0xA0000000, 0xB0000000}, 0x20000000},
        {kModuloUnsigned, 1, {0x50000000, 0xC0000000, 0xD0000000}, 0x40000000},
        {kModuloUnsigned, 1, {0x60000000, 0x70000000, 0xE0000000, 0xF0000000}, 0x60000000},
        {kModuloUnsigned, 2, {0x50000000, 0x60000000, 0x70000000, 0xC0000000, 0xD0000000, 0xE0000000, 0xF0000000},
         0x40000000},
        {kModuloUnsigned, 3, {0x78000000, 0x90000000, 0xA8000000}, 0x60000000},
        {kModuloSigned, 1, {0x28000000, 0x30000000, 0x38000000}, 0x20000000},
        {kModuloSigned, 1, {0x50000000}, 0x40000000},
        {kModuloSigned, 1, {0x60000000, 0x70000000}, 0x60000000},
        {kModuloSigned, 2, {0x50000000, 0x60000000, 0x70000000}, 0x40000000},
        {kModuloSigned, 3, {0x78000000}, 0x60000000},
    };
    for (const Row& row : rows) {
        for (uint32_t dividend : row.dividends) {
            SCOPED_TRACE(::testing::Message() << std::hex << row.entry << " " << dividend << " " << row.divisor);
            EXPECT_EQ(word_call(row.entry, {dividend, row.divisor}), row.result);
            if (row.entry == kModuloSigned) {
                // Both signs of divisor and dividend; the result takes the dividend's sign.
                EXPECT_EQ(word_call(row.entry, {dividend, 0u - row.divisor}), row.result);
                EXPECT_EQ(word_call(row.entry, {0u - dividend, row.divisor}), 0u - row.result);
                EXPECT_EQ(word_call(row.entry, {0u - dividend, 0u - row.divisor}), 0u - row.result);
            }
        }
    }
    EXPECT_EQ(word_call(kModuloSigned, {static_cast<uint32_t>(-0x60000000), 2}), 0xC0000000u);
}

// Inputs whose remainder the correction gets wrong (divisor magnitude 1-3, large dividend).
bool quirk_possible(uint32_t dividend_magnitude, uint32_t divisor_magnitude) {
    return divisor_magnitude <= 3 && dividend_magnitude >= 0x28000000;
}

TEST_F(DivisionTest, RandomInputsMatchHostArithmetic) {
    std::mt19937 rng(613);
    for (int i = 0; i < 1500; ++i) {
        uint32_t a = rng();
        uint32_t b = rng() >> (rng() % 32);
        if (i % 5 == 0) a >>= rng() % 32;
        if (b == 0) continue;
        SCOPED_TRACE(::testing::Message() << std::hex << a << " / " << b);
        EXPECT_EQ(word_call(kDivideUnsigned, {a, b}), a / b);
        if (!quirk_possible(a, b)) {
            EXPECT_EQ(word_call(kModuloUnsigned, {a, b}), a % b);
        }
        int32_t sa = static_cast<int32_t>(a), sb = static_cast<int32_t>(b);
        if (sa == INT32_MIN && sb == -1) continue;
        EXPECT_EQ(static_cast<int32_t>(word_call(kDivideSigned, {a, b})), sa / sb);
        uint32_t ma = sa < 0 ? 0u - a : a, mb = sb < 0 ? 0u - b : b;
        if (!quirk_possible(ma, mb)) {
            EXPECT_EQ(static_cast<int32_t>(word_call(kModuloSigned, {a, b})), sa % sb);
        }
    }
}

TEST_F(DivisionTest, ZeroDivisorCallsTheHookOnceAndReturnsZero) {
    StubRecord& hook = stub(kDivideByZeroHook);
    for (uint32_t entry : {kDivideSigned, kModuloSigned, kDivideUnsigned, kModuloUnsigned}) {
        SCOPED_TRACE(::testing::Message() << std::hex << entry);
        hook.calls.clear();
        set_args({1234, 0, 0x2222, 0x3333});
        g_cpu.R[12] = 0xCCCC;
        CallResult r = call_routine(entry);
        ASSERT_EQ(hook.calls.size(), 1u);
        EXPECT_EQ(hook.calls[0].r[0], 1234u);
        EXPECT_EQ(hook.calls[0].r[1], 0u);
        EXPECT_EQ(r.r(0), 0u);
        EXPECT_EQ(r.r(1), 0u);
        EXPECT_EQ(r.r(2), 0x2222u);
        EXPECT_EQ(r.r(3), entry == kModuloSigned ? 1u : 0x3333u);
        EXPECT_EQ(r.r(12), 0xCCCCu);
    }
}

TEST_F(DivisionTest, ExitRegistersOfSignedDivision) {
    set_args({static_cast<uint32_t>(-100), 7});
    CallResult r = call_routine(kDivideSigned);
    EXPECT_EQ(static_cast<int32_t>(r.r(0)), -14);
    EXPECT_EQ(r.r(2), 14u);
    EXPECT_EQ(r.r(12), static_cast<uint32_t>(-100) ^ 7u);
    set_args({100, 7});
    r = call_routine(kDivideUnsigned);
    EXPECT_EQ(r.r(2), 14u);
}

TEST_F(DivisionTest, StackUseIsBalancedAndOnlyBelowSp) {
    set_args({1000, 10});
    CallResult r = call_routine(kModuloSigned);
    for (size_t i = r.log_begin; i < machine.log.size(); ++i) {
        const BusAccess& a = machine.log[i];
        if (a.write) {
            EXPECT_LT(a.address, kHarnessStackTop) << describe(a);
        }
    }
    // r4, then the dividend as passed.
    EXPECT_EQ(machine.peek32(kHarnessStackTop - 8), 1000u);
}

}  // namespace
}  // namespace tovaquarn::test
