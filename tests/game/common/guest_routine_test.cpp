// The contract helpers: a call whose callee unwinds, software interrupts that come straight back or
// halt, a mod that performs a routine, resume entries, safe points and poison reads.
#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;

constexpr uint32_t kCaller = 0x08010000, kCallee = 0x08010100, kAfterCall = 0x08010008, kResume = 0x08010010;

// The caller's resume points: one list for the registration record and the entry switch.
enum CallerLabel : uint32_t { kAtAfterCall = 1, kAtResume };
constexpr ResumeLabel kCallerResume[] = {{kAfterCall, kAtAfterCall}, {kResume, kAtResume}};
constexpr auto kResumePoints = resume_addresses(kCallerResume);

// A caller with one call and one SWI, each continuing inline; r5 counts how far it got.
void caller_routine() {
    switch (resume_case(kCallerResume, routine_entry(kCaller, true))) {
        case 0: break;
        case kResumeMod: return;
        case kAtAfterCall: goto after_call;
        case kAtResume: goto resume;
        default: break;
    }
    push(kR5 | kLr);
    reg(5) = 1;
    if (!call(kCallee, kAfterCall)) return;
after_call:
    reg(5) = 2;
    if (!swi(0x05, kResume)) return;
resume:
    reg(5) += 10;
    reg(0) = reg(5);
    ret(pop(kR5 | kPc), false);
}

const GuestRoutine kRoutines[] = {{kCaller, 1, caller_routine, "caller", kResumePoints}};

class GuestRoutineTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(kRoutines);
    }
};

int serve_swi(uint32_t, uint32_t) { return 1; }
int halting_swi(uint32_t, uint32_t) {
    active_devices()->set_halted(true);
    return 1;
}

TEST_F(GuestRoutineTest, CallAndSwiContinueInlineWhenControlComesBack) {
    stub(kCallee);
    g_bios_hle_hook = serve_swi;
    CallResult r = call_routine(kCaller);
    EXPECT_EQ(r.r(0), 12u);
}

TEST_F(GuestRoutineTest, CalleeThatUnwindsDropsTheReturnRecord) {
    // The callee leaves with r15 elsewhere (as after a yield): the caller must return at once.
    stub(kCallee, true, [] { g_cpu.R[14] = 0x08020001; });
    set_dispatch_fallbacks(nullptr, [](uint32_t) { g_cpu.R[15] = 0x08020000; }, nullptr);
    CallResult r = call_routine(kCaller, true, {}, CallChecks{.callee_saved = false, .depth = false, .returns = false});
    EXPECT_FALSE(r.returned);
    EXPECT_EQ(r.r(5), 1u);
    EXPECT_EQ(runtime_call_stack_depth(), 0u);
}

TEST_F(GuestRoutineTest, HaltingSwiUnwindsAndResumesAtItsReturnAddress) {
    stub(kCallee);
    g_bios_hle_hook = halting_swi;
    CallResult r = call_routine(kCaller, true, {}, CallChecks{.callee_saved = false, .depth = false, .returns = false});
    EXPECT_FALSE(r.returned);
    EXPECT_EQ(r.r(15), kResume);
    // The session resumes there once the halt ends: the routine continues from guest state.
    machine.set_halted(false);
    runtime_call_push_return(kHarnessReturn);
    runtime_dispatch(g_cpu.R[15]);
    EXPECT_EQ(g_cpu.R[15], kHarnessReturn);
    EXPECT_EQ(g_cpu.R[0], 12u);
}

TEST_F(GuestRoutineTest, ModThatPerformsTheRoutineSkipsIt) {
    ASSERT_EQ(tova_mod_register_function_entry_plugin("replace", kCaller, 1,
                                                      [](uint32_t, uint32_t, ArmCpuState* cpu) {
                                                          cpu->R[0] = 99;
                                                          cpu->R[15] = cpu->R[14] & ~1u;
                                                          return 1;
                                                      }),
              1);
    tova_mod_set_function_hook_enabled("replace", 1);
    CallResult r = call_routine(kCaller, true, {}, CallChecks{.no_poison = true});
    EXPECT_EQ(r.r(0), 99u);
    tova_mod_disable_all_function_hooks();
}

TEST_F(GuestRoutineTest, SafePointYieldsOnlyWhenTheYieldTestSaysSo) {
    EXPECT_TRUE(safe_point(kResume));
    machine.set_halted(true);
    EXPECT_FALSE(safe_point(kResume));
    EXPECT_EQ(g_cpu.R[15], kResume);
    machine.set_halted(false);
}

TEST_F(GuestRoutineTest, PoisonReadOfAnUnplacedLiteralIsReported) {
    uint64_t before = machine.poison_reads;
    EXPECT_EQ(pool_word(0x08001234), 0xE7E7E7E7u);
    EXPECT_EQ(machine.poison_reads, before + 1);
    cart.word(0x08001234, 42, "answer");
    EXPECT_EQ(pool_word(cart.address_of("answer")), 42u);
}

}  // namespace
}  // namespace tovaquarn::test
