// The harness's unwind sweep and relocation mode catch what a plain run cannot: a return address
// that is no resume point (inside the call instruction), a resume label that forgets state kept in
// a host local, and a RAM address written in code where a cartridge word names it.
#include <gtest/gtest-spi.h>

#include <cstdint>
#include <string>

#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;

constexpr uint32_t kGood = 0x08011000, kInsideBl = 0x08011100, kForgets = 0x08011200, kCallee = 0x08011300;
constexpr uint32_t kReadsWord = 0x08011400, kHardCoded = 0x08011500;
constexpr uint32_t kVariableWord = 0x08011480;  // the cartridge word that names the variable
constexpr uint32_t kVariable = 0x03001230;      // the game's own address of the variable
constexpr uint32_t kResult = 0x03001240;


enum Label : uint32_t { kAtAfter = 1 };
constexpr ResumeLabel kGoodResume[] = {{kGood + 8, kAtAfter}};
constexpr auto kGoodResumeAddresses = resume_addresses(kGoodResume);
static_assert(resume_case(kGoodResume, 0) == 0);
static_assert(resume_case(kGoodResume, kModPerformed) == kResumeMod);
static_assert(resume_case(kGoodResume, kGood + 8) == kAtAfter);
static_assert(resume_case(kGoodResume, kGood + 6) == kResumeUnknown);

// r0 = the variable + 1 after a call; the state after the call comes from guest memory.
void good() {
    switch (resume_case(kGoodResume, routine_entry(kGood, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfter: goto after;
        default: break;
    }
    push(kLr);
    if (!call(kCallee, kGood + 8)) return;  // BL at kGood + 4: the guest goes on at + 8
after:
    store16(kResult, load16(kVariable) + 1);
    ret(pop(kPc), false);
}

// The same with the return address on the BL's second halfword.
constexpr ResumeLabel kInsideBlResume[] = {{kInsideBl + 8, kAtAfter}};
constexpr auto kInsideBlResumeAddresses = resume_addresses(kInsideBlResume);
void inside_bl() {
    switch (resume_case(kInsideBlResume, routine_entry(kInsideBl, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfter: goto after;
        default: break;
    }
    push(kLr);
    if (!call(kCallee, kInsideBl + 6)) return;  // wrong: BL + 2
after:
    store16(kResult, load16(kVariable) + 1);
    ret(pop(kPc), false);
}

// Reads the variable before the call and keeps it in a host local across it.
constexpr ResumeLabel kForgetsResume[] = {{kForgets + 8, kAtAfter}};
constexpr auto kForgetsResumeAddresses = resume_addresses(kForgetsResume);
void forgets() {
    uint32_t value = 0;
    switch (resume_case(kForgetsResume, routine_entry(kForgets, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfter: goto after;
        default: break;
    }
    push(kLr);
    value = load16(kVariable);
    if (!call(kCallee, kForgets + 8)) return;
after:
    store16(kResult, value + 1);  // wrong after a resume: the host local is gone
    ret(pop(kPc), false);
}

void reads_word() {
    if (routine_entry(kReadsWord, true) == kModPerformed) return;
    store16(kResult, load16(pool_word(kVariableWord)) + 1);
    ret(lr(), true);
}

void hard_coded() {
    if (routine_entry(kHardCoded, true) == kModPerformed) return;
    store16(kResult, load16(kVariable) + 1);  // wrong: the cartridge word names the variable
    ret(lr(), true);
}

// Keeps the variable in a host local across a call of a callee that changes nothing; a resume
// reads it again (from RAM, or from the routine's own stack frame).
constexpr uint32_t kRereads = 0x08011600, kFrameKeeper = 0x08011700, kQuiet = 0x08011800;
constexpr ResumeLabel kRereadsResume[] = {{kRereads + 8, kAtAfter}};
constexpr auto kRereadsResumeAddresses = resume_addresses(kRereadsResume);
constexpr ResumeLabel kFrameKeeperResume[] = {{kFrameKeeper + 8, kAtAfter}};
constexpr auto kFrameKeeperResumeAddresses = resume_addresses(kFrameKeeperResume);

void rereads() {
    uint32_t value = 0;
    switch (resume_case(kRereadsResume, routine_entry(kRereads, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfter: value = load16(kVariable); goto after;  // a second read the plain run lacks
        default: break;
    }
    push(kLr);
    value = load16(kVariable);
    if (!call(kQuiet, kRereads + 8)) return;
after:
    store16(kResult, value + 1);
    ret(pop(kPc), false);
}

void frame_keeper() {
    uint32_t value = 0;
    switch (resume_case(kFrameKeeperResume, routine_entry(kFrameKeeper, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfter: value = load32(sp()); goto after;  // back from the routine's own frame
        default: break;
    }
    push(kLr);
    sp() -= 4;
    value = load16(kVariable);
    store32(sp(), value);
    if (!call(kQuiet, kFrameKeeper + 8)) return;
after:
    store16(kResult, value + 1);
    sp() += 4;
    ret(pop(kPc), false);
}

const GuestRoutine kRoutines[] = {
    {kRereads, 1, rereads, "rereads", kRereadsResumeAddresses},
    {kFrameKeeper, 1, frame_keeper, "frame_keeper", kFrameKeeperResumeAddresses},
    {kGood, 1, good, "good", kGoodResumeAddresses},
    {kInsideBl, 1, inside_bl, "inside_bl", kInsideBlResumeAddresses},
    {kForgets, 1, forgets, "forgets", kForgetsResumeAddresses},
    {kReadsWord, 1, reads_word, "reads_word", {}},
    {kHardCoded, 1, hard_coded, "hard_coded", {}},
};

class UnwindSweepTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(kRoutines);
        callee = &stub(kCallee, true, [] { bus_write_u16(kVariable, 0x8123); });
        machine.poke16(kVariable, 0x8001);
        seed_pattern(kResult, 2);
    }

    StubRecord* callee = nullptr;

    // The failure messages of one harness call.
    std::string failures_of(uint32_t entry) {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            call_routine(entry);
        }
        std::string text;
        for (int i = 0; i < results.size(); ++i) text += results.GetTestPartResult(i).message() + std::string("\n");
        return text;
    }
};

TEST_F(UnwindSweepTest, ResumableCallerPassesOneUnwoundRunPerCall) {
    call_routine(kGood);
    EXPECT_EQ(sweep_runs, 1u);
    EXPECT_EQ(machine.peek16(kResult), 0x8124);
}

TEST_F(UnwindSweepTest, ReturnAddressInsideTheCallInstructionFails) {
    const std::string text = failures_of(kInsideBl);
    EXPECT_NE(text.find("resumed at 0x8011106, which is no resume point"), std::string::npos) << text;
}

TEST_F(UnwindSweepTest, ResumeLabelThatForgetsAHostLocalFails) {
    const std::string text = failures_of(kForgets);
    EXPECT_NE(text.find("memory differs from the plain run"), std::string::npos) << text;
}

TEST_F(UnwindSweepTest, RelocatedWordIsFollowed) {
    const uint32_t copy = relocate(kVariableWord, kVariable, 2, "variable");
    EXPECT_NE(copy, kVariable);
    machine.poke16(copy, 0x9000);
    call_routine(kReadsWord);
    EXPECT_EQ(machine.peek16(kResult), 0x9001);
}

TEST_F(UnwindSweepTest, HardCodedAddressOfARelocatedVariableFails) {
    relocate(kVariableWord, kVariable, 2, "variable");
    const std::string text = failures_of(kHardCoded);
    EXPECT_NE(text.find("at the game's own address 0x3001230"), std::string::npos) << text;
}

TEST_F(UnwindSweepTest, StubsRecordTheReturnAddress) {
    call_routine(kGood);
    ASSERT_EQ(callee->calls.size(), 1u);
    EXPECT_EQ(callee->calls[0].lr, (kGood + 8) | 1u);
}

TEST_F(UnwindSweepTest, ResumeLabelThatReadsAVariableAgainFails) {
    stub(kQuiet);
    EXPECT_TRUE(sweep_compares_accesses);  // on by default
    const std::string text = failures_of(kRereads);
    EXPECT_NE(text.find("access 0 after the resume differs from the plain run: write16 [0x03001240] <- 0x8002 vs "
                        "read16 [0x03001230]"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("memory differs"), std::string::npos) << text;
}

TEST_F(UnwindSweepTest, FrameReadsAfterAResumeAreAllowedOnlyWhenAsked) {
    stub(kQuiet);
    const std::string strict = failures_of(kFrameKeeper);
    EXPECT_NE(strict.find("access 0 after the resume differs from the plain run: write16 [0x03001240] <- 0x8002 vs "
                          "read32 [0x03007EF8]"),
              std::string::npos)
        << strict;
    sweep_skips_frame_reads = true;
    EXPECT_EQ(failures_of(kFrameKeeper), "");
    EXPECT_EQ(machine.peek16(kResult), 0x8002);
    // The allowance covers frame reads only: a second read of the variable still fails.
    EXPECT_NE(failures_of(kRereads).find("read16 [0x03001230]"), std::string::npos);
}

TEST(SeedHelpers, HighBitsSetTheTopBitOfTheWidth) {
    EXPECT_EQ(high_bits(0x12, 1), 0x92u);
    EXPECT_EQ(high_bits(0x12, 2), 0x8012u);
    EXPECT_EQ(high_bits(0x12, 4), 0x80000012u);
}

}  // namespace
}  // namespace tovaquarn::test
