// A compiled guest program with calls, software interrupts, a halt and timer and vertical-blank
// interrupts, run through host-function pieces: once straight through, then once per instruction
// address with a forced yield there; final state and fingerprint trace must not change. Also the
// same program under forced interpretation, and a present-in-place run whose host stack stays bounded.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "guest_pieces.h"
#include "test_firmware.h"
#include "runtime/host_stack.h"
#include "runtime_fixture.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

struct RunResult {
    ArmCpuState cpu{};
    uint64_t cycles = 0;
    uint64_t fingerprint_hash = 0;
    uint64_t fingerprints = 0;
    std::vector<uint8_t> iwram;
    uint64_t irqs = 0;
    bool finished = false;
    uint32_t forced_yields = 0;
};

bool g_finished = false;

class ResumeAnywhereTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        std::string error;
        if (!load_guest_image("runtime_resume", image_, error)) GTEST_SKIP() << error;
        std::vector<GuestPiece> pieces;
        ASSERT_TRUE(read_elf_pieces(std::string(TOVAQUARN_GUEST_DIR) + "/runtime_resume.elf", 0x08000000,
                                    0x08000000 + static_cast<uint32_t>(image_.bytes.size()), pieces, error))
            << error;
        pieces.insert(pieces.end(), kFirmwarePieces.begin(), kFirmwarePieces.end());
        install(make_piece_routines(pieces, resume_storage_));
        for (const GuestPiece& p : pieces)
            for (uint32_t a = p.start; a < p.end; a += p.thumb ? 2 : 4) code_addresses_.push_back(a);
    }

    // Puts the console and CPU at reset: firmware, program, stacks per mode, timer every 700 cycles.
    void reset_machine(bool forever = false) {
        reset_runtime_state();
        devices = FakeDevices{};
        devices.line_cycles = 100;
        devices.hblank_dot = 80;
        for (auto [offset, word] : kFirmware)
            for (int i = 0; i < 4; ++i) devices.bios[offset + i] = static_cast<uint8_t>(word >> (8 * i));
        std::copy(image_.bytes.begin(), image_.bytes.end(), devices.cart.begin());
        if (forever) devices.write32(0x02000000, 0x464F5245u);
        devices.arm_timer(700);
        set_active_devices(&devices);
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = kModeSystem;
        g_cpu.R[15] = image_.entry;
        g_cpu.r13_bank[2] = 0x03007FA0;  // IRQ stack
        g_cpu.r13_bank[3] = 0x03007FE0;  // supervisor stack
        g_finished = false;
        g_bios_hle_hook = [](uint32_t service, uint32_t) {
            if (service != 0) return 0;
            g_finished = true;  // the program's end (SWI 0)
            return 1;
        };
        g_runtime_insn_trace = 1;
    }

    // The session loop: dispatch r15 (or one forced step), tick while halted. With `yield_at`, one
    // forced yield happens at the first visit of that address.
    RunResult run(bool force_interp, uint32_t yield_at = 0) {
        RunResult result;
        bool armed = yield_at != 0;
        for (uint64_t step = 0; !g_finished && step < 2000000; ++step) {
            if (devices.halted()) {
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
                continue;
            }
            if (armed) g_runtime_break_pc = yield_at;
            if (force_interp)
                runtime_force_interp_step();
            else
                runtime_dispatch(g_cpu.R[15]);
            if (armed && g_cpu.R[15] == yield_at && g_irq_nest_depth == 0) {
                armed = false;
                g_runtime_break_pc = 0;
                ++result.forced_yields;
            }
        }
        result.finished = g_finished;
        result.cpu = g_cpu;
        result.cycles = g_runtime_cycles;
        result.fingerprints = runtime_fp_count();
        uint64_t hash = 1469598103934665603ull;
        RuntimeFingerprint fp;
        for (uint64_t i = 0; runtime_fp_copy(i, &fp); ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&fp);
            for (size_t b = 0; b < sizeof fp; ++b) hash = (hash ^ bytes[b]) * 1099511628211ull;
        }
        result.fingerprint_hash = hash;
        result.iwram = devices.iwram;
        result.irqs = g_runtime_irq_entries;
        return result;
    }

    GuestImage image_;
    std::vector<std::vector<uint32_t>> resume_storage_;
    std::vector<uint32_t> code_addresses_;
};

void expect_same(const RunResult& a, const RunResult& b, const std::string& what) {
    EXPECT_TRUE(b.finished) << what;
    EXPECT_EQ(std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu), 0) << what << ": CPU state differs";
    EXPECT_EQ(a.cycles, b.cycles) << what;
    EXPECT_EQ(a.fingerprints, b.fingerprints) << what;
    EXPECT_EQ(a.fingerprint_hash, b.fingerprint_hash) << what << ": fingerprint trace differs";
    EXPECT_EQ(a.iwram == b.iwram, true) << what << ": work RAM differs";
}

TEST_F(ResumeAnywhereTest, a_forced_yield_at_any_instruction_changes_nothing) {
    reset_machine();
    RunResult straight = run(false);
    ASSERT_TRUE(straight.finished) << "the program did not end";
    EXPECT_GT(straight.irqs, 10u) << "timer interrupts were taken";
    EXPECT_GT(piece_counters().resumes, 0u);
    // Every instruction the straight run executed, outside and inside the interrupt handler.
    std::set<uint32_t> executed;
    RuntimeFingerprint fp;
    for (uint64_t i = 0; runtime_fp_copy(i, &fp); ++i) executed.insert(fp.pc);
    ASSERT_GT(executed.size(), 100u);
    uint32_t yields_taken = 0;
    for (uint32_t address : executed) {
        reset_machine();
        RunResult resumed = run(false, address);
        yields_taken += resumed.forced_yields;
        expect_same(straight, resumed, "yield at " + std::to_string(address));
        if (HasFailure()) break;
    }
    // Yields wait while an interrupt handler runs, so the handler's own addresses yield later or not at all.
    EXPECT_GT(yields_taken, executed.size() * 3 / 4);
}

TEST_F(ResumeAnywhereTest, forced_interpretation_reaches_the_same_end) {
    reset_machine();
    RunResult pieces = run(false);
    reset_machine();
    RunResult interpreted = run(true);
    ASSERT_TRUE(interpreted.finished);
    EXPECT_EQ(pieces.cpu.R[0], interpreted.cpu.R[0]);
    EXPECT_EQ(pieces.iwram == interpreted.iwram, true) << "work RAM differs";
    EXPECT_EQ(pieces.irqs, interpreted.irqs);
}

TEST_F(ResumeAnywhereTest, present_in_place_keeps_the_host_stack_bounded) {
    reset_machine(/*forever=*/true);
    uint64_t presented = 0;
    runtime_set_frame_present_hook([&] {
        ++presented;
        return presented >= 300;  // quit after 300 frames
    });
    size_t used_at_frame_20 = 0;
    uint64_t dispatches = 0;
    while (!g_frame_present_quit && dispatches < 1000000) {
        if (devices.halted()) {
            runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
            continue;
        }
        runtime_dispatch(g_cpu.R[15]);
        ++dispatches;
        if (presented >= 20 && used_at_frame_20 == 0) used_at_frame_20 = host_stack_max_used();
    }
    EXPECT_EQ(presented, 300u);
    EXPECT_LT(dispatches, 100u) << "frames were presented in place, not by unwinding each frame";
    EXPECT_GT(used_at_frame_20, 0u);
    EXPECT_EQ(host_stack_max_used(), used_at_frame_20) << "the host stack grew after frame 20";
    EXPECT_LT(host_stack_max_used(), kHostStackBudgetBytes);
    runtime_set_frame_present_hook({});
}

}  // namespace
}  // namespace tovaquarn::test
