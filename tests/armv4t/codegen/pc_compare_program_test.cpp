// ARM TST, TEQ, CMP and CMN with destination field 15 in every mode, run by the compiled guest program
// `pc_compare` three ways: forced interpretation, the interpreter bridge (no host function of its own) and
// the host functions the code generator wrote for it. Every way must give the CPU's results: in a
// privileged mode the SPSR copied into the CPSR (bank switch included) and execution going on at the next
// instruction, in user and system mode the flags of the plain test. The results table is compared with a
// model written here and printed.
#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/runtime_fixture.h"
#include "support/generated_guest.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kGood = 0x080000C0; // the program's verdict loops
constexpr uint32_t kBad = 0x080000C4;
constexpr uint32_t kResults = 0x4000; // offset in internal work RAM
constexpr uint32_t kSpsr = 0x9000001F;

// The four tests with register operands (r1, r2) and then with the immediate #1, as the program runs them.
constexpr uint32_t kWords[8] = {0xE111F002, 0xE131F002, 0xE151F002, 0xE171F002,
                                0xE311F001, 0xE331F001, 0xE351F001, 0xE371F001};
constexpr uint32_t kPrivilegedModes[5] = {0x11, 0x12, 0x13, 0x17, 0x1B};

// N, Z, C, V of the plain test (CPSR bits 31-28) on r1 = 0x80000000 and r2 = 0x80000000 or #1, from C set.
uint32_t model_flags(uint32_t word) {
    const uint32_t a = 0x80000000u, b = (word & 0x02000000u) ? 1u : 0x80000000u;
    const uint32_t op = (word >> 21) & 0xF;
    uint32_t result = 0, c = 1, v = 0;
    if (op == 0x8) result = a & b;
    if (op == 0x9) result = a ^ b;
    if (op == 0xA || op == 0xB) {
        const uint32_t operand = op == 0xA ? ~b : b;
        const uint64_t sum = uint64_t{a} + operand + (op == 0xA ? 1 : 0);
        result = static_cast<uint32_t>(sum);
        c = static_cast<uint32_t>(sum >> 32);
        v = ((a ^ result) & (operand ^ result)) >> 31;
    }
    return (result >> 31) << 31 | uint32_t{result == 0} << 30 | c << 29 | v << 28;
}

uint32_t word_at(const std::vector<uint8_t>& ram, uint32_t offset) {
    return ram[offset] | ram[offset + 1] << 8 | ram[offset + 2] << 16 |
           static_cast<uint32_t>(ram[offset + 3]) << 24;
}

class PcCompareProgramTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        setenv("TOVAQUARN_IDLE_ELISION", "0", 1);
    }
    void TearDown() override {
        session_.close();
        unsetenv("TOVAQUARN_IDLE_ELISION");
        RuntimeFixture::TearDown();
    }
    GeneratedSession session_;
};

TEST_F(PcCompareProgramTest, every_way_gives_the_cpus_results) {
    if (pc_compare_program(true).empty())
        GTEST_SKIP() << "no generated guest code in this build (no cross compiler)";
    struct Way {
        const char* name;
        bool generated;
        bool forced;
    };
    const Way ways[] = {
        {"forced interpretation", false, true}, {"bridge", false, false}, {"generated code", true, false}};
    std::vector<std::vector<uint8_t>> tables;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const GeneratedProgram program = pc_compare_program(way.generated).front();
        std::string error;
        ASSERT_TRUE(session_.load(program, error)) << error;
        session_.reset();
        const SessionOutcome out = session_.run(way.forced, false, 0, way.forced ? 40000 : 400);
        EXPECT_EQ(out.cpu.R[15], kGood) << (out.cpu.R[15] == kBad ? "ended at bad" : "did not reach good");
        EXPECT_EQ(word_at(out.iwram, kResults), 0u) << "failed checks of the program";
        EXPECT_EQ(word_at(out.iwram, kResults + 4), 5u * 8 * 3 + 2 * 8) << "result words";
        if (way.generated) {
            EXPECT_GT(program.code.count, 0u);
            EXPECT_EQ(out.misses, 0u) << "every instruction ran in generated code";
        } else if (!way.forced) {
            EXPECT_GT(out.misses, 0u) << "the program's code had no host function";
        }
        tables.emplace_back(out.iwram.begin() + kResults,
                            out.iwram.begin() + kResults + 8 + 4 * (5 * 8 * 3 + 16));
        session_.close();
    }
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_TRUE(tables[0] == tables[1]) << "the bridge differs from forced interpretation";
    EXPECT_TRUE(tables[0] == tables[2]) << "generated code differs from forced interpretation";

    // The table against the model, printed.
    const std::vector<uint8_t>& t = tables[0];
    uint32_t at = 8;
    std::printf("  word        mode  CPSR after  r8    (model)\n");
    for (uint32_t mode : kPrivilegedModes) {
        for (uint32_t word : kWords) {
            const uint32_t cpsr = word_at(t, at), r8 = word_at(t, at + 4);
            at += 12;
            std::printf("  0x%08X  0x%02X  0x%08X  %-4u  (0x%08X, %u)\n", word, mode, cpsr, r8, kSpsr,
                        mode == 0x11 ? 32u : 64u);
            EXPECT_EQ(cpsr, kSpsr) << std::hex << word << " mode " << mode;
            EXPECT_EQ(r8, mode == 0x11 ? 32u : 64u) << std::hex << word << " mode " << mode;
        }
    }
    for (uint32_t mode : {0x1Fu, 0x10u}) {
        for (uint32_t word : kWords) {
            const uint32_t cpsr = word_at(t, at);
            at += 4;
            const uint32_t expected = model_flags(word) | 0xC0u | mode;
            std::printf("  0x%08X  0x%02X  0x%08X        (0x%08X)\n", word, mode, cpsr, expected);
            EXPECT_EQ(cpsr, expected) << std::hex << word << " mode " << mode;
        }
    }
}

} // namespace
} // namespace tovaquarn::test
