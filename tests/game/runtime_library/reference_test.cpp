// Each routine against the reference interpreter running guest code for the same operation: the
// library's guest code assembled from its documented steps (always), and the user's cartridge
// when TOVAQUARN_TEST_CARTRIDGE names it (opt-in). Same start state, same end state.
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "library_fixture.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;  // frames below the caller's sp

class ReferenceComparison : public LibraryTest {
protected:
    // Data accesses of the log from `begin` that are neither stack frames nor cartridge reads.
    std::vector<BusAccess> visible_accesses(size_t begin) {
        std::vector<BusAccess> out;
        for (size_t i = begin; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.address >= kDeadStackLow && a.address < kHarnessStackTop) continue;
            if ((a.address >> 24) >= 0x08 && (a.address >> 24) <= 0x0D) continue;
            out.push_back(a);
        }
        return out;
    }
    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF), 0);
        return m;
    }

    // Runs r0-r3 = `args` through the host function and through the reference interpreter and
    // compares the registers in `mask` (bit n = rn), memory outside the dead stack and the order of
    // the visible accesses.
    void compare(uint32_t entry, std::array<uint32_t, 4> args, uint32_t mask) {
        const GameMachine::Memories start = machine.memories();
        for (int i = 0; i < 4; ++i) g_cpu.R[i] = args[i];
        const ArmCpuState cpu = g_cpu;

        size_t begin = machine.log.size();
        CallResult host = call_routine(entry);
        std::vector<BusAccess> host_accesses = visible_accesses(begin);
        GameMachine::Memories host_memory = live_memories();

        machine.restore(start);
        g_cpu = cpu;
        begin = machine.log.size();
        call_reference(entry);
        std::vector<BusAccess> ref_accesses = visible_accesses(begin);
        const ArmCpuState ref = g_cpu;
        GameMachine::Memories ref_memory = live_memories();

        std::ostringstream where;
        where << "routine 0x" << std::hex << entry << " args " << args[0] << " " << args[1] << " " << args[2]
              << " " << args[3];
        EXPECT_EQ(register_differences(host.cpu, ref, mask), "") << where.str();
        EXPECT_TRUE(host_memory.ewram == ref_memory.ewram && host_memory.iwram == ref_memory.iwram) << where.str();
        ASSERT_EQ(host_accesses.size(), ref_accesses.size()) << where.str();
        for (size_t i = 0; i < host_accesses.size(); ++i)
            ASSERT_EQ(describe(host_accesses[i]), describe(ref_accesses[i])) << where.str() << " access " << i;
        machine.log.clear();
    }

    // Division and remainder on random and edge inputs.
    void compare_division(uint32_t iterations) {
        std::mt19937 rng(6102);
        const uint32_t mask = 0x2FFF | 1u << 12;  // r0-r11, r12, sp
        for (uint32_t i = 0; i < iterations; ++i) {
            uint32_t a = rng() >> (rng() % 32), b = rng() >> (rng() % 33 % 32);
            if (i % 9 == 0) b = i % 4;
            if (i % 11 == 0) a = 0x28000000u * (1 + i % 6);
            if (i & 1) a = 0u - a;
            if (i & 2) b = 0u - b;
            g_cpu.R[12] = 0xC0DE0000u + i;
            for (uint32_t entry : {kDivideSigned, kModuloSigned, kDivideUnsigned, kModuloUnsigned})
                compare(entry, {a, b, 0x2222, 0x3333}, mask);
        }
    }

    // Copies and fills with every alignment mix and lengths around the block and word limits.
    void compare_memory(uint32_t iterations) {
        std::mt19937 rng(6109);
        for (uint32_t i = 0; i < 0x400; ++i) machine.poke8(0x02000000 + i, static_cast<uint8_t>(rng()));
        for (uint32_t i = 0; i < iterations; ++i) {
            uint32_t dst = 0x02000200 + rng() % 8, src = 0x02000000 + rng() % 8, length = rng() % 70;
            compare(kMemoryCopy, {dst, src, length, 0}, 0x2FF1);
            compare(kMemoryFill, {dst, static_cast<uint32_t>(rng()), length, 0}, 0x2FF1);
        }
    }
};

class ReferenceTest : public ReferenceComparison {
protected:
    void SetUp() override {
        ReferenceComparison::SetUp();
        GuestImage image;
        std::string error;
        if (!load_guest_image("runtime_library_ref", image, error)) GTEST_SKIP() << error;
        cart.blob(image.base, image.bytes, "runtime_library_ref");
    }
};

TEST_F(ReferenceTest, DivisionMatchesTheGuestCode) { compare_division(150); }

TEST_F(ReferenceTest, CopyAndFillMatchTheGuestCode) { compare_memory(120); }

// The opt-in test against the user's cartridge: each registered routine from the same states ends
// in the same guest state as the cartridge's own code in the reference interpreter.
class CartridgeTest : public ReferenceComparison {
protected:
    void SetUp() override {
        ReferenceComparison::SetUp();
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "set TOVAQUARN_TEST_CARTRIDGE to the cartridge image to run this test";
        cart.image(std::move(*image));
    }
};

TEST_F(CartridgeTest, DivisionAndMemory) {
    compare_division(200);
    compare_memory(100);
}

TEST_F(CartridgeTest, DoublesAndHelpers) {
    std::mt19937_64 rng(6104);
    const uint32_t results = 0x2FF3;  // r0, r1, r4-r11, sp
    auto random_double = [&](int i) {
        uint64_t d = rng();
        if (i % 5 == 0) d &= 0x800FFFFFFFFFFFFF;                           // denormals
        if (i % 7 == 0) d = (d & 0x800FFFFFFFFFFFFF) | 0x7FF0000000000000;  // NaNs, infinities
        if (i % 3 == 0) d = (d & 0x800FFFFFFFFFFFFF) | static_cast<uint64_t>(1000 + i % 60) << 52;
        return d;
    };
    for (int i = 0; i < 200; ++i) {
        uint64_t a = random_double(i), b = random_double(i / 2);
        std::array<uint32_t, 4> args{static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(a),
                                     static_cast<uint32_t>(b >> 32), static_cast<uint32_t>(b)};
        for (uint32_t entry : {kDoubleAdd, kDoubleMultiply, kDoubleGreaterEqual, kDoubleToInt, kDoubleToUnsigned})
            compare(entry, args, entry == kDoubleAdd || entry == kDoubleMultiply ? results : 0x2FF1);
        compare(kIntToDouble, {static_cast<uint32_t>(rng() >> (rng() % 64)), 0, 0, 0}, results);
        compare(kLogicalShiftRight64, {args[0], args[1], static_cast<uint32_t>(rng() % 64), 0}, results);
        compare(kMultiply64, args, results);
        compare(kNegate64, args, results);
    }
}

}  // namespace
}  // namespace tovaquarn::test
