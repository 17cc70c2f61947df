// Self-healing end to end: the compiled bridge test program runs with none of its routines (nor the
// firmware's) in the dispatch table; its functions are compiled in the background with tcc and with
// gcc and take over from the interpreter bridge, and the run ends exactly as under forced
// interpretation. A second run loads them all from the cache with no compiler available.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "hw/bios.h"
#include "hw/bus.h"
#include "platform/host_paths.h"
#include "runtime/console_devices.h"
#include "runtime/exec_counters.h"
#include "runtime/runtime_fixture.h"
#include "runtime/self_heal.h"
#include "runtime/selfheal/overlay_loader.h"
#include "selfheal_test_support.h"
#include "support/guest_program.h"

namespace tovaquarn::test {
namespace {

struct Outcome {
    ArmCpuState cpu{};
    uint64_t cycles = 0;
    uint64_t fingerprints = 0;
    uint64_t fingerprint_hash = 0;
    std::vector<uint8_t> iwram, ewram;
    uint64_t irqs = 0;
    bool finished = false;
    ExecCounts counts; // how the instructions ran
    uint64_t instructions() const { return counts.forced_interp + counts.bridge + counts.generated; }
};

// Installs finished compiles until nothing is in flight; false after `limit`.
bool wait_for_compiles(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        overlay_drain_ready();
        uint64_t inflight = 0;
        overlay_counters(nullptr, nullptr, &inflight, nullptr);
        if (inflight == 0) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> sorted_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SelfHealRunTest : public RuntimeFixture {
  protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        std::string error;
        if (!load_guest_image("bridge_program", program_, error)) GTEST_SKIP() << error;
        ASSERT_TRUE(load_guest_image("standin_firmware", firmware_, error)) << error;
        ASSERT_TRUE(bios_.load_from_bytes(firmware_.bytes.data(), firmware_.bytes.size(), "", &error))
            << error;
        bus_ = std::make_unique<tova::TovaBus>();
        bus_->rom = program_.bytes.data();
        bus_->rom_size = program_.bytes.size();
        dir_ = scratch_folder("run");
        // Idle-loop elision runs fewer instructions in native code than the interpreter does: off, so
        // that the instruction traces can be compared (its equivalence has its own tests).
        setenv("TOVAQUARN_IDLE_ELISION", "0", 1);
    }
    void TearDown() override {
        overlay_loader_shutdown();
        g_force_interp = 0;
        g_runtime_insn_trace = 0;
        self_heal_reset();
        set_active_bus(nullptr);
        RuntimeFixture::TearDown();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The bridge test program from the firmware's reset vector for 12 frames, every routine missing
    // from the table. With `wait_each_frame` the loop lets the worker finish at each new frame, so
    // the later frames run the healed functions.
    Outcome run(bool forced, bool wait_each_frame) {
        clear_guest_routines();
        build_dispatch_tables();
        install_interpreter_fallbacks();
        self_heal_reset();
        reset_runtime_state();
        devices = FakeDevices{};
        std::copy(firmware_.bytes.begin(), firmware_.bytes.end(), devices.bios.begin());
        std::copy(program_.bytes.begin(), program_.bytes.end(), devices.cart.begin());
        devices.arm_timer(5000);
        set_active_bus(bus_.get()); // the code image of compile requests (detaches the devices)
        set_active_devices(&devices);
        g_cpu = ArmCpuState{};
        g_cpu.cpsr = 0xD3;
        g_force_interp = forced ? 1 : 0;
        g_runtime_insn_trace = 1;
        uint64_t seen_frames = 0;
        for (uint64_t step = 0; devices.frames < 12 && step < 5000000; ++step) {
            overlay_drain_ready();
            if (devices.halted())
                runtime_tick(static_cast<uint32_t>(g_event_budget > 0 ? g_event_budget : 1));
            else if (forced)
                runtime_force_interp_step();
            else
                runtime_dispatch(g_cpu.R[15]);
            if (wait_each_frame && devices.frames != seen_frames) {
                seen_frames = devices.frames;
                EXPECT_TRUE(wait_for_compiles(std::chrono::seconds(120))) << "compiles did not finish";
            }
        }
        Outcome out;
        out.cpu = g_cpu;
        out.cycles = g_runtime_cycles;
        out.fingerprints = runtime_fp_count();
        uint64_t hash = 1469598103934665603ull;
        RuntimeFingerprint fp;
        for (uint64_t i = 0; runtime_fp_copy(i, &fp); ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&fp);
            for (size_t k = 0; k < sizeof fp; ++k)
                hash = (hash ^ bytes[k]) * 1099511628211ull;
        }
        out.fingerprint_hash = hash;
        out.iwram = devices.iwram;
        out.ewram = devices.ewram;
        out.irqs = g_runtime_irq_entries;
        out.finished = devices.halted() && devices.ie == 0;
        out.counts = exec_counts();
        g_force_interp = 0;
        return out;
    }

    // Starts the loader and returns its status line.
    std::string init_loader() {
        ::testing::internal::CaptureStdout();
        overlay_loader_init("", "0123456789abcdef0123456789abcdef01234567", &bios_);
        return ::testing::internal::GetCapturedStdout();
    }

    GuestImage program_, firmware_;
    tova::TovaBios bios_;
    std::unique_ptr<tova::TovaBus> bus_;
    fs::path dir_;
};

void expect_same(const Outcome& a, const Outcome& b, const std::string& what) {
    EXPECT_TRUE(b.finished) << what << ": the program did not reach its end";
    EXPECT_EQ(std::memcmp(&a.cpu, &b.cpu, sizeof a.cpu), 0) << what << ": registers differ";
    EXPECT_EQ(a.cycles, b.cycles) << what;
    EXPECT_EQ(a.irqs, b.irqs) << what;
    EXPECT_EQ(a.fingerprints, b.fingerprints) << what;
    EXPECT_EQ(a.fingerprint_hash, b.fingerprint_hash) << what << ": instruction trace differs";
    EXPECT_TRUE(a.iwram == b.iwram) << what << ": internal work RAM differs";
    EXPECT_TRUE(a.ewram == b.ewram) << what << ": external work RAM differs";
    EXPECT_EQ(a.instructions(), b.instructions()) << what << ": instructions run";
}

TEST_F(SelfHealRunTest, functions_heal_in_the_background_and_warm_load_on_the_next_run) {
    const Outcome reference = run(/*forced=*/true, false);
    ASSERT_TRUE(reference.finished);
    ASSERT_GT(reference.irqs, 100u);

    for (const char* backend : {"tcc", "gcc"}) {
        SCOPED_TRACE(backend);
        if (platform::find_in_path(std::string(backend) == "tcc" ? "tcc" : "g++").empty()) continue;
        const fs::path cache = dir_ / backend;
        ScopedEnv on("TOVAQUARN_SELFHEAL_RECOMPILE", "1");
        ScopedEnv choice("TOVAQUARN_HEAL_BACKEND", backend);
        ScopedEnv where("TOVAQUARN_HEAL_CACHE", cache.c_str());
        const std::string status = init_loader();
        EXPECT_NE(status.find(std::string("self_heal_recompile=ENABLED backend=") + backend),
                  std::string::npos)
            << status;
        EXPECT_NE(status.find("warm_loaded=0"), std::string::npos) << status;

        // Healing changes which code runs natively and so which addresses reach the dispatcher; the
        // program is run again with what was healed until a run asks for nothing new.
        uint64_t healed = 0, native_calls = 0, inflight = 0, failed = 0;
        for (int pass = 0; pass < 8; ++pass) {
            const uint64_t before = healed;
            const Outcome healed_run = run(false, /*wait_each_frame=*/true);
            expect_same(reference, healed_run,
                        std::string(backend) + " healing, pass " + std::to_string(pass));
            if (pass == 0) {
                EXPECT_GT(self_heal_distinct_misses(), 5u) << "the first run went through the bridge";
            }
            EXPECT_TRUE(wait_for_compiles(std::chrono::seconds(120)));
            overlay_counters(&healed, &native_calls, &inflight, &failed);
            EXPECT_EQ(failed, 0u);
            EXPECT_GT(native_calls, 100u) << "healed functions ran instead of the interpreter";
            if (pass > 0 && healed == before) break;
        }
        overlay_loader_shutdown();
        EXPECT_GE(healed, 5u) << "the program's and the firmware's functions were healed";
        const std::vector<std::string> files = sorted_files(cache);

        // The next run: no compiler can start, yet nothing needs one.
        ScopedEnv no_tcc("TOVAQUARN_HEAL_TCC", "/nonexistent/tcc");
        ScopedEnv no_gcc("TOVAQUARN_HEAL_CXX", "/nonexistent/g++");
        const std::string warm_status = init_loader();
        EXPECT_NE(warm_status.find("warm_loaded=" + std::to_string(healed)), std::string::npos)
            << warm_status;
        const Outcome warm_run = run(false, true);
        overlay_counters(&healed, &native_calls, &inflight, &failed);
        overlay_loader_shutdown();
        expect_same(reference, warm_run, std::string(backend) + " warm start");
        EXPECT_EQ(failed, 0u) << "a compile was attempted";
        EXPECT_EQ(self_heal_distinct_misses(), 0u) << "every address was served by a healed function";
        EXPECT_EQ(inflight, 0u);
        EXPECT_GT(native_calls, 100u);
        EXPECT_EQ(sorted_files(cache), files) << "the cache did not change";
        // Every instruction of the warm run ran as generated code, as many as the reference interpreted.
        EXPECT_GT(reference.counts.forced_interp, 0u);
        EXPECT_EQ(warm_run.counts.bridge, 0u);
        EXPECT_EQ(warm_run.counts.generated, reference.instructions());
    }
}

} // namespace
} // namespace tovaquarn::test
