// Memory copy and fill (their exact access patterns), the 64-bit helpers and calls through a register.
#include <cstdint>
#include <random>

#include "game/common/guest_routine.h"
#include "library_fixture.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;

class MemoryTest : public LibraryTest {
protected:
    // The accesses of the last call outside the stack, as (write, width) pairs in order.
    std::vector<std::pair<bool, uint8_t>> pattern(const CallResult& r) {
        std::vector<std::pair<bool, uint8_t>> out;
        for (size_t i = r.log_begin; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            bool stack = a.address >= kHarnessStackTop - 0x100 && a.address < kHarnessStackTop;
            bool pool = (a.address >> 24) == 0x08;
            if (!stack && !pool) out.emplace_back(a.write, a.width);
        }
        return out;
    }
    static std::vector<std::pair<bool, uint8_t>> repeat(std::vector<std::pair<bool, uint8_t>> unit, int times) {
        std::vector<std::pair<bool, uint8_t>> out;
        for (int i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
        return out;
    }
};

constexpr uint32_t kSrc = 0x02000100, kDst = 0x02000800;

TEST_F(MemoryTest, CopyAccessPatterns) {
    const std::pair<bool, uint8_t> lw{false, 4}, sw{true, 4}, lb{false, 1}, sb{true, 1};
    struct Case {
        uint32_t dst, src, length;
        std::vector<std::pair<bool, uint8_t>> expected;
    };
    std::vector<std::pair<bool, uint8_t>> p23 = repeat({lw, sw}, 5);
    auto tail = repeat({lb, sb}, 3);
    p23.insert(p23.end(), tail.begin(), tail.end());
    const Case cases[] = {
        {kDst, kSrc, 15, repeat({lb, sb}, 15)},
        {kDst, kSrc, 16, repeat({lw, sw}, 4)},
        {kDst, kSrc, 23, p23},
        {kDst + 2, kSrc, 100, repeat({lb, sb}, 100)},
        {kDst, kSrc, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.dst << " " << c.src << " " << std::dec << c.length);
        for (uint32_t i = 0; i < 128; ++i) machine.poke8(kSrc + i, static_cast<uint8_t>(i * 7 + 1));
        for (uint32_t i = 0; i < 128; ++i) machine.poke8(kDst + i, 0);
        set_args({c.dst, c.src, c.length});
        CallResult r = call_routine(kMemoryCopy);
        EXPECT_EQ(r.r(0), c.dst);
        EXPECT_EQ(pattern(r), c.expected);
        for (uint32_t i = 0; i < c.length; ++i) ASSERT_EQ(machine.peek8(c.dst + i), static_cast<uint8_t>(i * 7 + 1));
        EXPECT_EQ(machine.peek8(c.dst + c.length), 0);
    }
}

TEST_F(MemoryTest, OverlappingCopyRepeatsData) {
    for (uint32_t i = 0; i < 8; ++i) machine.poke8(kSrc + i, static_cast<uint8_t>(i + 1));
    set_args({kSrc + 1, kSrc, 4});
    call_routine(kMemoryCopy);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(machine.peek8(kSrc + i), 1);
}

TEST_F(MemoryTest, FillAccessPatterns) {
    const std::pair<bool, uint8_t> sw{true, 4}, sb{true, 1};
    set_args({kDst, 0x1AB, 4});
    CallResult r = call_routine(kMemoryFill);
    EXPECT_EQ(pattern(r), repeat({sw}, 1));
    EXPECT_EQ(machine.peek32(kDst), 0xABABABABu);
    EXPECT_EQ(r.r(0), kDst);
    set_args({kDst, 0x5C, 5});
    EXPECT_EQ(pattern(call_routine(kMemoryFill)), (std::vector<std::pair<bool, uint8_t>>{sw, sb}));
    EXPECT_EQ(machine.peek8(kDst + 4), 0x5C);
    set_args({kDst, 1, 3});
    EXPECT_EQ(pattern(call_routine(kMemoryFill)), repeat({sb}, 3));
    set_args({kDst + 1, 1, 40});
    EXPECT_EQ(pattern(call_routine(kMemoryFill)), repeat({sb}, 40));
    set_args({kDst, 9, 36});
    EXPECT_EQ(pattern(call_routine(kMemoryFill)), repeat({sw}, 9));
    set_args({kDst, 9, 0});
    CallResult none = call_routine(kMemoryFill);
    EXPECT_TRUE(pattern(none).empty());
    EXPECT_EQ(none.r(0), kDst);
}

TEST_F(MemoryTest, ShiftRight64) {
    struct Case {
        uint64_t value;
        uint32_t count;
        uint64_t result;
    };
    const Case cases[] = {{0x100000000, 1, 0x80000000}, {0x100000000, 32, 1}, {0x8000000000000000, 63, 1},
                          {0x123456789ABCDEF0, 0, 0x123456789ABCDEF0}};
    for (const Case& c : cases) {
        set_args({static_cast<uint32_t>(c.value), static_cast<uint32_t>(c.value >> 32), c.count});
        CallResult r = call_routine(kLogicalShiftRight64);
        EXPECT_EQ(r.r(0) | static_cast<uint64_t>(r.r(1)) << 32, c.result);
    }
    std::mt19937_64 rng(6110);
    for (int i = 0; i < 200; ++i) {
        uint64_t v = rng();
        uint32_t n = static_cast<uint32_t>(rng() % 64);
        set_args({static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), n});
        CallResult r = call_routine(kLogicalShiftRight64);
        EXPECT_EQ(r.r(0) | static_cast<uint64_t>(r.r(1)) << 32, v >> n) << std::hex << v << " >> " << std::dec << n;
    }
}

TEST_F(MemoryTest, Multiply64AndNegate64) {
    auto mul = [&](uint64_t a, uint64_t b) {
        set_args({static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
                  static_cast<uint32_t>(b >> 32)});
        CallResult r = call_routine(kMultiply64);
        return r.r(0) | static_cast<uint64_t>(r.r(1)) << 32;
    };
    auto neg = [&](uint64_t a) {
        set_args({static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32)});
        CallResult r = call_routine(kNegate64);
        return r.r(0) | static_cast<uint64_t>(r.r(1)) << 32;
    };
    EXPECT_EQ(mul(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFE00000001u);
    EXPECT_EQ(mul(~uint64_t{0}, 5), static_cast<uint64_t>(-5));
    EXPECT_EQ(neg(1), ~uint64_t{0});
    EXPECT_EQ(neg(0x100000000), 0xFFFFFFFF00000000u);
    EXPECT_EQ(neg(0), 0u);
    std::mt19937_64 rng(6111);
    for (int i = 0; i < 200; ++i) {
        uint64_t a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
        EXPECT_EQ(mul(a, b), a * b) << std::hex << a << " * " << b;
        EXPECT_EQ(neg(a), 0 - a);
    }
}

// Calls through a register: every register as the caller left it, lr included.
TEST_F(MemoryTest, CallViaRegisterReachesTheRoutineWithTheCallersRegisters) {
    const uint32_t kTarget = 0x08100000;
    StubRecord& target = stub(kTarget, true, [] { g_cpu.R[0] = 77; });
    set_args({kTarget | 1, 11, 22, 33});
    g_cpu.R[4] = 44;
    CallResult r = call_routine(kCallViaR0);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].r, (std::array<uint32_t, 4>{kTarget | 1, 11, 22, 33}));
    EXPECT_EQ(r.r(0), 77u);
    // An ARM routine returns to the Thumb caller through lr's bit 0.
    const uint32_t kArmTarget = 0x08100100;
    StubRecord& arm = stub(kArmTarget, false);
    set_args({1, kArmTarget});
    r = call_routine(kCallViaR1);
    EXPECT_EQ(arm.calls.size(), 1u);
    EXPECT_NE(r.cpu.cpsr & kCpsrT, 0u);
    for (uint32_t entry : {kCallViaR3, kCallViaR4}) {
        int n = entry == kCallViaR3 ? 3 : 4;
        target.calls.clear();
        g_cpu.R[n] = kTarget | 1;
        call_routine(entry);
        EXPECT_EQ(target.calls.size(), 1u);
    }
}

TEST_F(MemoryTest, NestedCallsThroughRegisters) {
    // The outer stubbed routine itself calls through gf_CallViaR1; each return finds its own record.
    const uint32_t kInner = 0x08100200, kOuter = 0x08100300;
    unwind_sweep = false;  // the outer stub's own call is a host lambda's, which cannot resume
    StubRecord& inner = stub(kInner, true, [] { g_cpu.R[0] = 5; });
    stub(kOuter, true, [] {
        uint32_t saved_lr = g_cpu.R[14];
        g_cpu.R[1] = 0x08100200 | 1;
        ASSERT_TRUE(game::call(kCallViaR1, 0x08100310));
        g_cpu.R[0] += 1;
        g_cpu.R[14] = saved_lr;
    });
    set_args({kOuter | 1});
    CallResult r = call_routine(kCallViaR0);
    EXPECT_EQ(inner.calls.size(), 1u);
    EXPECT_EQ(r.r(0), 6u);
}

}  // namespace
}  // namespace tovaquarn::test
