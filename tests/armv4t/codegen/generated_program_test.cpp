// Generated code against the reference interpreter: compiled guest programs (ARM, Thumb, calls across
// the instruction sets, switch jump tables, recursion, interrupts, software interrupts) run through
// the host functions that the build-time generator wrote for every function the finder discovered,
// and under forced interpretation; the per-instruction fingerprints (r15, registers, flags, cycle
// count), the final state and memory must be equal. Then the resume-anywhere sweep on generated code.
#include <gtest/gtest.h>

#include <set>

#include "runtime/exec_counters.h"
#include "runtime/runtime_fixture.h"
#include "support/generated_guest.h"

namespace tovaquarn::test {
namespace {

class GeneratedProgramTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Idle-loop elision skips whole iterations of polling loops, which the interpreter runs one by
        // one: off for the instruction-by-instruction comparison (its own test below).
        setenv("TOVAQUARN_IDLE_ELISION", "0", 1);
    }
    void TearDown() override {
        session_.close();
        RuntimeFixture::TearDown();
    }
    GeneratedSession session_;
};

// The first fingerprint where two recorded traces differ, as text (empty when equal).
std::string first_difference(const std::vector<RuntimeFingerprint>& a,
                             const std::vector<RuntimeFingerprint>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof a[i]) == 0) continue;
        std::string text = "instruction " + std::to_string(i) + ": pc " + std::to_string(a[i].pc) + " vs " +
                           std::to_string(b[i].pc) + ", cycles " + std::to_string(a[i].cycles) + " vs " +
                           std::to_string(b[i].cycles) + ", cpsr " + std::to_string(a[i].cpsr) + " vs " +
                           std::to_string(b[i].cpsr);
        for (int r = 0; r < 16; ++r)
            if (a[i].regs[r] != b[i].regs[r])
                text += ", r" + std::to_string(r) + " " + std::to_string(a[i].regs[r]) + " vs " +
                        std::to_string(b[i].regs[r]);
        if (i > 0) text += " (previous pc " + std::to_string(a[i - 1].pc) + ")";
        return text;
    }
    return a.size() == b.size() ? ""
                                : "lengths " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

std::vector<RuntimeFingerprint> recorded_trace() {
    std::vector<RuntimeFingerprint> trace(runtime_fp_count());
    for (uint64_t i = 0; i < trace.size(); ++i)
        runtime_fp_copy(i, &trace[i]);
    return trace;
}

void expect_same(const SessionOutcome& a, const SessionOutcome& b, const std::string& what) {
    EXPECT_TRUE(b.finished) << what << ": the program did not reach its end";
    EXPECT_EQ(std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu), 0) << what << ": registers differ";
    EXPECT_EQ(a.cycles, b.cycles) << what;
    EXPECT_EQ(a.irqs, b.irqs) << what;
    EXPECT_EQ(a.instructions, b.instructions) << what;
    EXPECT_EQ(a.fingerprint_hash, b.fingerprint_hash) << what << ": instruction trace differs";
    EXPECT_TRUE(a.iwram == b.iwram) << what << ": internal work RAM differs";
    EXPECT_TRUE(a.ewram == b.ewram) << what << ": external work RAM differs";
}

TEST_F(GeneratedProgramTest, generated_code_matches_forced_interpretation_instruction_by_instruction) {
    const std::vector<GeneratedProgram> programs = generated_programs(false);
    if (programs.empty()) GTEST_SKIP() << "no generated guest code in this build (no cross compiler)";
    for (const GeneratedProgram& program : programs) {
        SCOPED_TRACE(program.name);
        std::string error;
        ASSERT_TRUE(session_.load(program, error)) << error;
        ASSERT_GT(program.code.count, 3u) << "the finder found the program's functions";
        session_.reset();
        const SessionOutcome interpreted = session_.run(/*forced_interp=*/true, /*record=*/true);
        ASSERT_TRUE(interpreted.finished) << "the program ends under forced interpretation";
        const ExecCounts interpreted_counts = exec_counts();
        const std::vector<RuntimeFingerprint> reference = recorded_trace();
        session_.reset();
        const SessionOutcome generated = session_.run(/*forced_interp=*/false, /*record=*/true);
        const ExecCounts generated_counts = exec_counts();
        EXPECT_EQ(first_difference(reference, recorded_trace()), "");
        expect_same(interpreted, generated, program.name);
        EXPECT_GT(generated.instructions, 10000u);
        // The execution counts account for every instruction: forced (and the firmware's generated code
        // its software interrupts reach), then generated code with what the bridge ran.
        EXPECT_GT(interpreted_counts.forced_interp, 0u);
        EXPECT_EQ(interpreted_counts.forced_interp + interpreted_counts.bridge + interpreted_counts.generated,
                  interpreted.instructions);
        EXPECT_EQ(generated_counts.forced_interp, 0u);
        EXPECT_GT(generated_counts.generated, generated_counts.bridge);
        EXPECT_EQ(generated_counts.generated + generated_counts.bridge, generated.instructions);
        EXPECT_GT(generated_counts.host_calls, 0u);
        // Almost everything ran as generated code: the interpreter bridge saw only a few addresses
        // (mid-function resumes after the yield at each frame and computed jumps the finder left open).
        EXPECT_LT(generated.misses, 40u);
        if (HasFailure()) return;
    }
}

TEST_F(GeneratedProgramTest, interrupts_software_interrupts_and_jump_tables_ran) {
    const std::vector<GeneratedProgram> programs = generated_programs(false);
    if (programs.empty()) GTEST_SKIP() << "no generated guest code in this build (no cross compiler)";
    std::string error;
    ASSERT_TRUE(session_.load(programs[0], error)) << error;
    session_.reset();
    const SessionOutcome out = session_.run(false, false);
    ASSERT_TRUE(out.finished);
    EXPECT_GT(out.irqs, 20u) << "timer and vertical-blank interrupts were taken";
    EXPECT_NE(out.cpu.R[0], 0u);
}

TEST_F(GeneratedProgramTest, idle_loop_elision_in_generated_code_reaches_the_same_end) {
    const std::vector<GeneratedProgram> programs = generated_programs(false);
    if (programs.empty()) GTEST_SKIP() << "no generated guest code in this build (no cross compiler)";
    uint64_t skipped = 0;
    for (const GeneratedProgram& program : programs) {
        SCOPED_TRACE(program.name);
        std::string error;
        ASSERT_TRUE(session_.load(program, error)) << error;
        session_.reset();
        const SessionOutcome interpreted = session_.run(true, false);
        setenv("TOVAQUARN_IDLE_ELISION", "1", 1);
        reset_runtime_state(); // forgets the cached switch
        session_.reset();
        const SessionOutcome elided = session_.run(false, false);
        skipped += g_idle_skipped_iters;
        unsetenv("TOVAQUARN_IDLE_ELISION");
        ASSERT_TRUE(elided.finished);
        // Skipped polling iterations change the path, not the outcome the program computes.
        EXPECT_EQ(elided.cpu.R[0], interpreted.cpu.R[0]);
        EXPECT_EQ(elided.irqs, interpreted.irqs);
        EXPECT_TRUE(elided.iwram == interpreted.iwram) << "internal work RAM differs";
        EXPECT_TRUE(elided.ewram == interpreted.ewram) << "external work RAM differs";
    }
    EXPECT_GT(skipped, 0u) << "the polling loop of the bridge program was elided";
}

TEST_F(GeneratedProgramTest, a_forced_yield_at_any_instruction_changes_nothing) {
    const std::vector<GeneratedProgram> programs = generated_programs(true);
    if (programs.empty()) GTEST_SKIP() << "no generated guest code in this build (no cross compiler)";
    std::string error;
    ASSERT_TRUE(session_.load(programs[0], error)) << error;
    // Short lines keep each run small; the timer still interrupts several times per frame.
    session_.reset(100, 80, 700);
    const SessionOutcome straight = session_.run(false, true);
    ASSERT_TRUE(straight.finished);
    EXPECT_GT(straight.irqs, 10u);
    // Every instruction is a resume point of its function; only the firmware's return point after its
    // computed call of the guest's interrupt handler has no function (it runs in the bridge).
    EXPECT_LE(straight.misses, 1u);
    std::set<uint32_t> executed;
    RuntimeFingerprint fp;
    for (uint64_t i = 0; runtime_fp_copy(i, &fp); ++i)
        executed.insert(fp.pc);
    ASSERT_GT(executed.size(), 100u);
    uint64_t yields = 0;
    for (uint32_t address : executed) {
        session_.reset(100, 80, 700);
        const SessionOutcome resumed = session_.run(false, true, address);
        yields += resumed.forced_yields;
        expect_same(straight, resumed, "yield at " + std::to_string(address));
        EXPECT_EQ(resumed.misses, straight.misses);
        if (HasFailure()) break;
    }
    // Yields wait while an interrupt handler runs, so the handler's own addresses yield later or not at all.
    EXPECT_GT(yields, executed.size() * 3 / 4);
}

} // namespace
} // namespace tovaquarn::test
