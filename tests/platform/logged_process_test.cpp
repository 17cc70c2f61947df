// Logged tool runs: the argument vector reaches the program unchanged (no shell), input is empty,
// output lands in the log, and a time limit or cancel kills the whole process group.
#include "platform/logged_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tovaquarn::platform {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LoggedProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tovaquarn-logged-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(LoggedProcessTest, arguments_with_shell_metacharacters_reach_the_program_as_they_are) {
    const fs::path log = dir_ / "out.log";
    const std::vector<std::string> argv = {"/usr/bin/printf", "%s|", "$(touch pwned)", "a b", "'q\"",
                                           "`id`;x"};
    const LoggedRunResult result = run_logged(argv, "", log.string(), std::chrono::seconds(10), nullptr);
    EXPECT_EQ(result.end, RunEnd::Exited);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_text(log), "$(touch pwned)|a b|'q\"|`id`;x|");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(LoggedProcessTest, input_is_empty_and_both_output_streams_go_to_the_log) {
    const fs::path log = dir_ / "both.log";
    // cat ends at once on /dev/null; the script then writes to both streams and exits with 3.
    const LoggedRunResult result = run_logged({"/bin/sh", "-c", "cat; pwd; echo out; echo err >&2; exit 3"},
                                              dir_.string(), log.string(), std::chrono::seconds(10), nullptr);
    EXPECT_EQ(result.end, RunEnd::Exited);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(read_text(log), dir_.string() + "\nout\nerr\n");
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LoggedProcessTest, time_limit_and_cancel_kill_the_tool_and_its_children) {
    const fs::path log = dir_ / "slow.log";
    const fs::path marker = dir_ / "survived";
    // The child of the tool would create the marker after a second unless the group is killed.
    const std::string script = "(sleep 1; touch '" + marker.string() + "') & sleep 30";
    auto start = std::chrono::steady_clock::now();
    LoggedRunResult result =
        run_logged({"/bin/sh", "-c", script}, "", log.string(), std::chrono::milliseconds(200), nullptr);
    EXPECT_EQ(result.end, RunEnd::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel.store(true);
    });
    start = std::chrono::steady_clock::now();
    result = run_logged({"/bin/sh", "-c", script}, "", log.string(), std::chrono::seconds(60), &cancel);
    canceller.join();
    EXPECT_EQ(result.end, RunEnd::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_FALSE(fs::exists(marker)) << "a child of the killed tool kept running";
}

TEST_F(LoggedProcessTest, refuses_bare_names_missing_programs_and_a_log_behind_a_link) {
    const fs::path log = dir_ / "x.log";
    EXPECT_EQ(run_logged({"true"}, "", log.string(), std::chrono::seconds(1), nullptr).end,
              RunEnd::NotStarted);
    const LoggedRunResult missing =
        run_logged({"/nonexistent/tool"}, "", log.string(), std::chrono::seconds(1), nullptr);
    EXPECT_EQ(missing.end, RunEnd::NotStarted);
    EXPECT_NE(missing.error.find("/nonexistent/tool"), std::string::npos);
    const fs::path target = dir_ / "target";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, dir_ / "link.log");
    EXPECT_EQ(
        run_logged({"/bin/true"}, "", (dir_ / "link.log").string(), std::chrono::seconds(1), nullptr).end,
        RunEnd::NotStarted);
    EXPECT_EQ(read_text(target), "keep");
}

} // namespace
} // namespace tovaquarn::platform
