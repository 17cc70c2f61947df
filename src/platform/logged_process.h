// Running an external tool (the self-heal compiler) with an argument vector and no shell: standard
// input from /dev/null, both output streams into a log file, a time limit and a cancel switch.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace tovaquarn::platform {

// How a logged run ended.
enum class RunEnd { Exited, Signalled, TimedOut, Cancelled, NotStarted };

struct LoggedRunResult {
    RunEnd end = RunEnd::NotStarted;
    int exit_code = -1; // the exit status (0-255) when `end` is Exited, else -1
    std::string error;  // why it did not start (NotStarted), or the signal's name (Signalled)
};

// Runs argv[0] (a path containing '/', not searched in PATH) with `argv` as its argument vector and
// the current environment, in its own process group, in `working_directory` (empty = the current
// one), with standard input /dev/null and standard output and error written to a fresh `log_path`
// (created or truncated, mode 0600, never through a symbolic link). Waits at most `time_limit`; when the
// limit passes or `*cancel` (optional) becomes true, the whole process group is killed and reaped before
// returning.
LoggedRunResult run_logged(const std::vector<std::string>& argv, const std::string& working_directory,
                           const std::string& log_path, std::chrono::milliseconds time_limit,
                           const std::atomic<bool>* cancel);

} // namespace tovaquarn::platform
