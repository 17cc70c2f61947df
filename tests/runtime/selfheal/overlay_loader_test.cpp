// The loader's switches and its request bookkeeping on a tiny cartridge image: enable and strict
// modes, back-end choice, duplicate, failed, mirror and firmware requests, the synchronous path, the
// warm start's file filter, and a shut-down that never waits for a compile.
#include "runtime/selfheal/overlay_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hw/bus.h"
#include "platform/host_paths.h"
#include "runtime/console_devices.h"
#include "selfheal_test_support.h"

namespace tovaquarn::test {
namespace {

constexpr const char* kSha1 = "00112233445566778899aabbccddeeff00112233";

class OverlayLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (platform::find_in_path("tcc").empty()) GTEST_SKIP() << "tcc is not installed";
        dir_ = scratch_folder("loader");
        // Thumb at 0x08000000: adds r0, r0, r1; bx lr. Thumb at 0x08000004: subs r0, r0, r1; bx lr.
        rom_ = {0x40, 0x18, 0x70, 0x47, 0x40, 0x1A, 0x70, 0x47};
        bus_ = std::make_unique<tova::TovaBus>();
        bus_->rom = rom_.data();
        bus_->rom_size = rom_.size();
        set_active_bus(bus_.get());
    }
    void TearDown() override {
        overlay_loader_shutdown();
        set_active_bus(nullptr);
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string init() {
        ::testing::internal::CaptureStdout();
        overlay_loader_init((dir_ / "cache").string(), kSha1, nullptr);
        return ::testing::internal::GetCapturedStdout();
    }
    static uint64_t counter(int which) {
        uint64_t values[4] = {};
        overlay_counters(&values[0], &values[1], &values[2], &values[3]);
        return values[which];
    }
    static bool settle() {
        for (int i = 0; i < 2000; ++i) {
            overlay_drain_ready();
            if (counter(2) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    fs::path dir_;
    std::vector<uint8_t> rom_;
    std::unique_ptr<tova::TovaBus> bus_;
};

TEST_F(OverlayLoaderTest, enable_and_strict_switches) {
    const struct {
        const char* recompile;
        const char* strict;
        const char* line;
    } cases[] = {
        {nullptr, nullptr,
         "self_heal_recompile=DISABLED (build default - pure Stage-1 interpreter bridge this session)\n"},
        {"0", nullptr, "self_heal_recompile=DISABLED (TOVAQUARN_SELFHEAL_RECOMPILE=0 - pure Stage-1"},
        {"false", nullptr, "self_heal_recompile=DISABLED (TOVAQUARN_SELFHEAL_RECOMPILE=0 - "},
        {"off", nullptr, "self_heal_recompile=DISABLED (TOVAQUARN_SELFHEAL_RECOMPILE=0 - "},
        {"00", nullptr, "self_heal_recompile=ENABLED backend="},
        {"OFF", nullptr, "self_heal_recompile=ENABLED backend="},
        {"1", "0", "self_heal_recompile=ENABLED backend="},
        {"1", "1",
         "strict_static=ENABLED self_heal_recompile=DISABLED cache_load=DISABLED interpreter_bridge=ABORT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recompile ? c.recompile : "(unset)") + " strict " +
                     (c.strict ? c.strict : "-"));
        ScopedEnv recompile("TOVAQUARN_SELFHEAL_RECOMPILE", c.recompile);
        ScopedEnv strict("TOVAQUARN_STRICT_STATIC", c.strict);
        const std::string line = init();
        EXPECT_EQ(line.find(c.line), 0u) << line;
        EXPECT_EQ(overlay_enabled(), line.find("=ENABLED backend") != std::string::npos);
        overlay_loader_shutdown();
        EXPECT_FALSE(overlay_enabled());
    }
    EXPECT_TRUE(overlay_was_enabled());
    ScopedEnv recompile("TOVAQUARN_SELFHEAL_RECOMPILE", "1");
    ScopedEnv backend("TOVAQUARN_HEAL_BACKEND", "clang");
    const std::string automatic = init();
    EXPECT_NE(automatic.find(gcc_toolchain_available() ? "backend=gcc" : "backend=tcc"), std::string::npos)
        << automatic;
    // The cache lies under the cartridge's digest, per back end, host and ABI, private to the user.
    const fs::path active = dir_ / "cache" / kSha1 / (gcc_toolchain_available() ? "gcc" : "tcc") /
                            platform::host_platform_tag() / "abi5-ram3";
    EXPECT_NE(automatic.find("cache=\"" + active.string() + "\" warm_loaded=0"), std::string::npos)
        << automatic;
    EXPECT_EQ(fs::status(active).permissions() & fs::perms::all, fs::perms::owner_all);
    overlay_loader_shutdown();

    // A gcc back end whose compiler is missing would fail every compile: the automatic choice is tcc.
    ScopedEnv missing("TOVAQUARN_HEAL_CXX", (dir_ / "no-such-g++").c_str());
    const std::string without_cxx = init();
    EXPECT_NE(without_cxx.find("backend=tcc"), std::string::npos) << without_cxx;
}

TEST_F(OverlayLoaderTest, requests_are_kept_once_per_key_and_failures_are_final) {
    ScopedEnv recompile("TOVAQUARN_SELFHEAL_RECOMPILE", "1");
    ScopedEnv backend("TOVAQUARN_HEAL_BACKEND", "tcc");
    init();
    EXPECT_FALSE(overlay_request_compile(0x08000001, true)) << "queued";
    EXPECT_FALSE(overlay_request_compile(0x08000000, true)) << "the same request, in flight";
    EXPECT_EQ(counter(2), 1u);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(overlay_query(0x08000000, true, nullptr));
    EXPECT_FALSE(overlay_query(0x08000000, false, nullptr)) << "the ARM key is another function";
    EXPECT_EQ(overlay_try_dispatch(0x08000000, false), 0);
    EXPECT_TRUE(overlay_request_compile(0x08000000, true)) << "already healed";
    // No code image: a cartridge mirror, a firmware address without firmware, work RAM without the switch.
    for (uint32_t pc : {0x0A000000u, 0x00000100u, 0x02000000u})
        EXPECT_FALSE(overlay_request_compile(pc, true)) << std::hex << pc;
    EXPECT_EQ(counter(3), 3u);
    EXPECT_EQ(counter(2), 0u);
    // A failing compiler: one message, then the key is never tried again.
    ScopedEnv failing("TOVAQUARN_HEAL_TCC", "/bin/false");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(overlay_request_compile(0x08000004, true));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(overlay_request_compile(0x08000004, true));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages.find("self_heal: compile FAILED for 0x08000004 (thumb): tcc exit 1 compiling "), 0u)
        << messages;
    EXPECT_EQ(messages.find("compile FAILED", 20), std::string::npos) << "reported once";
    EXPECT_EQ(counter(3), 4u);
    overlay_loader_shutdown();
    EXPECT_TRUE(overlay_query(0x08000000, true, nullptr)) << "the table stays for the reports";
    EXPECT_EQ(overlay_try_dispatch(0x08000000, true), 0) << "nothing runs after shut-down";
}

TEST_F(OverlayLoaderTest, synchronous_requests_install_at_once_and_the_warm_start_filters_names) {
    ScopedEnv recompile("TOVAQUARN_SELFHEAL_RECOMPILE", "1");
    ScopedEnv backend("TOVAQUARN_HEAL_BACKEND", "tcc");
    {
        ScopedEnv sync("TOVAQUARN_SYNC_OVERLAY_HEAL", "1");
        init();
        EXPECT_TRUE(overlay_request_compile(0x08000000, true));
        EXPECT_TRUE(overlay_query(0x08000000, true, nullptr));
        overlay_loader_shutdown();
    }
    const fs::path cache = dir_ / "cache" / kSha1 / "tcc" / platform::host_platform_tag() / "abi5-ram3";
    std::string library;
    for (const auto& entry : fs::directory_iterator(cache))
        if (entry.path().extension() == ".so") library = entry.path().filename().string();
    ASSERT_EQ(library.size(), 22u);
    const std::string manifest = read_text(cache / (library.substr(0, 19) + ".manifest"));
    // Look-alikes the warm start must pass over, and a library of a work-RAM address.
    for (const std::string& name : {library.substr(0, 18) + "x.so", library.substr(1, 7) + library.substr(8),
                                    library + ".tmp-abcdef", std::string("02000000") + library.substr(8),
                                    library.substr(0, 9) + "DEADBEEF" + library.substr(17)}) {
        fs::copy_file(cache / library, cache / name);
        write_text(cache / (name.substr(0, name.find('.')) + ".manifest"), manifest);
    }
    const std::string status = init();
    EXPECT_NE(status.find("warm_loaded=1\n"), std::string::npos) << status;
    EXPECT_TRUE(overlay_query(0x08000000, true, nullptr));
    EXPECT_FALSE(overlay_query(0x02000000, true, nullptr)) << "work-RAM libraries are never warm-loaded";
}

TEST_F(OverlayLoaderTest, shut_down_drops_queued_work_and_kills_a_running_compiler) {
    const fs::path slow = dir_ / "slow-cc";
    write_text(slow, "#!/bin/sh\nsleep 30\n");
    fs::permissions(slow, fs::perms::owner_all);
    ScopedEnv recompile("TOVAQUARN_SELFHEAL_RECOMPILE", "1");
    ScopedEnv backend("TOVAQUARN_HEAL_BACKEND", "tcc");
    ScopedEnv compiler("TOVAQUARN_HEAL_TCC", slow.c_str());
    init();
    EXPECT_FALSE(overlay_request_compile(0x08000000, true));
    EXPECT_FALSE(overlay_request_compile(0x08000004, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the worker has started the first
    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStderr();
    overlay_loader_shutdown();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "")
        << "a cancelled compile is not a failure to report";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(counter(0), 0u);
    EXPECT_EQ(counter(2), 0u);
    EXPECT_EQ(counter(3), 0u) << "the killed compile is not counted as failed in the reports";
}

} // namespace
} // namespace tovaquarn::test
