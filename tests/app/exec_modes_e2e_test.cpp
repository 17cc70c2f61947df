// The program's execution modes end to end, on a compiled guest cartridge without host functions (the
// interrupt-schedule cartridge: Thumb main program, ARM interrupt handler, the stand-in firmware's
// interrupt path, halts, timer, serial and DMA interrupts). The exit summary's execution counts show how
// every guest instruction ran; forced interpretation is the reference for the machine's final state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hw/digest.h"
#include "platform/process.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The key=value fields of the first standard-output line that starts with `key=`.
std::map<std::string, std::string> status_line(const std::string& out, const std::string& key) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) != 0) continue;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            const size_t equals = word.find('=');
            if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
        break;
    }
    return fields;
}

uint64_t number(const std::map<std::string, std::string>& fields, const std::string& key) {
    const auto it = fields.find(key);
    if (it == fields.end()) {
        ADD_FAILURE() << "no " << key << " in the status lines";
        return 0;
    }
    return std::stoull(it->second);
}

// One run's outcome: its exit, output, execution counts and final machine state.
struct RunResult {
    int exit_code = -1;
    std::string out, err;
    uint64_t forced = 0, bridge = 0, generated = 0, host_calls = 0;
    std::map<std::string, std::string> summary;  // final_pc= ... line
    std::map<std::string, std::string> coverage; // self_heal_coverage= ... line
    std::vector<uint8_t> iwram, save;
    uint64_t instructions() const { return forced + bridge + generated; }
};

// Every file under `dir` with its size and modification time: a compile adds or rewrites some.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> listing(const fs::path& dir) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = {entry.file_size(), entry.last_write_time()};
    return files;
}

class ExecutionModes : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path guest = TOVAQUARN_GUEST_DIR;
        if (!fs::exists(guest / "irq_schedule_cart.bin") || !fs::exists(guest / "standin_firmware.bin"))
            GTEST_SKIP() << "guest programs were not built (no ARM cross tools)";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = tovaquarn::test::unique_temp_path(std::string("tovaquarn_exec_") + info->name());
        fs::create_directories(dir_);
        fs::copy_file(guest / "irq_schedule_cart.bin", dir_ / "cart.tova");
        fs::copy_file(guest / "standin_firmware.bin", dir_ / "fw.bin");
        const std::vector<uint8_t> cart = read_bytes(dir_ / "cart.tova");
        sha1_ = tova::sha1(cart.data(), cart.size()).hex();
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    RunResult run(std::vector<std::pair<std::string, std::string>> env, const std::string& cache = "cache") {
        fs::remove(dir_ / "save.sav");
        fs::remove(dir_ / "iwram.bin");
        tovaquarn::platform::ProcessRequest request;
        request.program = TOVAQUARN_EXECUTABLE;
        request.argv = {(dir_ / "tovaquarn").string(),
                        "--rom",
                        "cart.tova",
                        "--rom-sha1",
                        sha1_,
                        "--bios",
                        "fw.bin",
                        "--no-window",
                        "--frames",
                        "12",
                        "--save",
                        "save.sav"};
        request.working_directory = dir_.string();
        env.push_back({"TOVAQUARN_IWRAM_DUMP", "iwram.bin"});
        env.push_back({"TOVAQUARN_HEAL_CACHE", (dir_ / cache).string()});
        request.environment = std::move(env);
        request.unset = {
            "TOVAQUARN_FORCE_INTERP",       "TOVAQUARN_BIOS_HLE",          "TOVAQUARN_BIOS_SKIP_INTRO",
            "TOVAQUARN_INPUT_REPLAY",       "TOVAQUARN_DEMO_INPUT",        "TOVAQUARN_PRESENT_IN_PLACE",
            "TOVAQUARN_SELFHEAL_RECOMPILE", "TOVAQUARN_SYNC_OVERLAY_HEAL", "TOVAQUARN_HEAL_BACKEND",
            "TOVAQUARN_HEAL_CXX",           "TOVAQUARN_HEAL_TCC",          "TOVAQUARN_STRICT_STATIC",
            "TOVAQUARN_RAM_OVERLAY_HEAL",   "TOVAQUARN_NO_LAUNCHER"};
        const auto result = tovaquarn::platform::run_process(request);
        RunResult r;
        r.exit_code = result.exit_code;
        r.out = result.out;
        r.err = result.err;
        const auto counts = status_line(r.out, "exec_forced_interp");
        r.forced = number(counts, "exec_forced_interp");
        r.bridge = number(counts, "exec_bridge");
        r.generated = number(counts, "exec_generated");
        r.host_calls = number(counts, "exec_host_calls");
        r.summary = status_line(r.out, "final_pc");
        r.coverage = status_line(r.out, "self_heal_coverage");
        r.iwram = read_bytes(dir_ / "iwram.bin");
        r.save = read_bytes(dir_ / "save.sav");
        return r;
    }

    // The final machine state of `r` is the reference's: registers' end point, guest time, frames, memory.
    static void expect_same_final_state(const RunResult& r, const RunResult& reference) {
        for (const char* key : {"final_pc", "cycles", "ppu_vcount", "ppu_frames", "unmapped", "io_unhandled"})
            EXPECT_EQ(r.summary.at(key), reference.summary.at(key)) << key;
        EXPECT_EQ(r.instructions(), reference.instructions());
        ASSERT_EQ(r.iwram.size(), 32768u);
        EXPECT_TRUE(r.iwram == reference.iwram) << "internal work RAM differs";
        EXPECT_TRUE(r.save == reference.save) << "save memory differs";
    }

    RunResult forced_reference() {
        RunResult r = run({{"TOVAQUARN_FORCE_INTERP", "1"}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r;
    }

    // Self-healing with `backend`: compiles at each miss (synchronously, so the run is deterministic),
    // the healed code runs, and a second run starts warm from the cache and compiles nothing.
    void heal_with(const std::string& backend) {
        const RunResult reference = forced_reference();
        const std::vector<std::pair<std::string, std::string>> env = {{"TOVAQUARN_SELFHEAL_RECOMPILE", "1"},
                                                                      {"TOVAQUARN_SYNC_OVERLAY_HEAL", "1"},
                                                                      {"TOVAQUARN_HEAL_BACKEND", backend}};
        const RunResult first = run(env);
        ASSERT_EQ(first.exit_code, 0) << first.err;
        EXPECT_NE(first.out.find("self_heal_recompile=ENABLED backend=" + backend + " "), std::string::npos)
            << first.out;
        EXPECT_EQ(first.err.find("FAILED"), std::string::npos) << first.err;
        EXPECT_GT(number(first.coverage, "healed_native"), 0u) << first.out;
        EXPECT_GT(number(first.coverage, "native_calls"), 0u) << first.out;
        EXPECT_EQ(number(first.coverage, "failed"), 0u) << first.out;
        EXPECT_EQ(number(first.coverage, "inflight"), 0u) << first.out;
        // Every miss was healed before it ran: nothing was interpreted, all of it ran as generated code.
        EXPECT_EQ(first.forced, 0u);
        EXPECT_EQ(first.bridge, 0u);
        EXPECT_GT(first.generated, 0u);
        EXPECT_EQ(first.host_calls, 0u);
        expect_same_final_state(first, reference);

        const auto cache_before = listing(dir_ / "cache");
        ASSERT_FALSE(cache_before.empty());
        const RunResult second = run(env);
        ASSERT_EQ(second.exit_code, 0) << second.err;
        const std::string warm =
            "warm_loaded=" + std::to_string(number(first.coverage, "healed_native")) + "\n";
        EXPECT_NE(second.out.find(warm), std::string::npos) << second.out;
        // No miss, so no compile request; and the cache is exactly as the first run left it.
        EXPECT_EQ(number(second.coverage, "dispatch_misses"), 0u) << second.out;
        EXPECT_EQ(number(second.coverage, "failed"), 0u);
        EXPECT_TRUE(listing(dir_ / "cache") == cache_before) << "the second run compiled";
        EXPECT_EQ(second.bridge, 0u);
        EXPECT_GT(number(second.coverage, "native_calls"), 0u);
        expect_same_final_state(second, reference);

        // In the background (the program's default) healed code takes over whenever its compile is done;
        // the run ends in the same state whenever that is, and nothing fails.
        const RunResult background =
            run({{"TOVAQUARN_SELFHEAL_RECOMPILE", "1"}, {"TOVAQUARN_HEAL_BACKEND", backend}}, "cache_async");
        ASSERT_EQ(background.exit_code, 0) << background.err;
        EXPECT_EQ(background.err.find("FAILED"), std::string::npos) << background.err;
        EXPECT_EQ(number(background.coverage, "failed"), 0u) << background.out;
        EXPECT_EQ(number(background.coverage, "inflight"), 0u) << background.out;
        EXPECT_EQ(background.forced, 0u);
        expect_same_final_state(background, reference);
    }

    fs::path dir_;
    std::string sha1_;
};

TEST_F(ExecutionModes, forced_interpretation_runs_every_instruction_itself) {
    const RunResult forced = forced_reference();
    EXPECT_NE(forced.out.find("force_interp=ENABLED\n"), std::string::npos);
    EXPECT_GT(forced.forced, 10000u); // main program, firmware interrupt path and handler, per interrupt
    EXPECT_EQ(forced.bridge, 0u);
    EXPECT_EQ(forced.generated, 0u);
    EXPECT_EQ(forced.host_calls, 0u);
    EXPECT_EQ(number(forced.coverage, "dispatch_misses"), 0u) << forced.out;

    // Without it the same program goes through the dispatcher's miss path to the bridge, instruction for
    // instruction the same.
    const RunResult bridged = run({});
    ASSERT_EQ(bridged.exit_code, 0) << bridged.err;
    EXPECT_NE(bridged.out.find("force_interp=DISABLED\n"), std::string::npos);
    EXPECT_EQ(bridged.forced, 0u);
    EXPECT_EQ(bridged.generated, 0u);
    EXPECT_GT(number(bridged.coverage, "dispatch_misses"), 0u);
    expect_same_final_state(bridged, forced);
}

TEST_F(ExecutionModes, quiet_runs_print_no_execution_counts) {
    tovaquarn::platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    request.argv = {(dir_ / "tovaquarn").string(),
                    "--rom",
                    "cart.tova",
                    "--rom-sha1",
                    sha1_,
                    "--bios",
                    "fw.bin",
                    "--no-window",
                    "--frames",
                    "2",
                    "--save",
                    "save.sav",
                    "--quiet"};
    request.working_directory = dir_.string();
    request.unset = {"TOVAQUARN_FORCE_INTERP", "TOVAQUARN_SELFHEAL_RECOMPILE"};
    const auto result = tovaquarn::platform::run_process(request);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out.find("exec_forced_interp="), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("final_pc="), std::string::npos) << result.out;
}

TEST_F(ExecutionModes, self_healing_with_gcc_runs_healed_code_and_starts_warm) {
    heal_with("gcc");
}

TEST_F(ExecutionModes, self_healing_with_tcc_runs_healed_code_and_starts_warm) {
    heal_with("tcc");
}

} // namespace
