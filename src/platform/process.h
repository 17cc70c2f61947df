// Running a child program to completion with its own working folder, environment additions and captured
// standard output and error (end-to-end tests and benchmarks of the program).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tovaquarn::platform {

// What to run: `program` is executed with `argv` (argv[0] is passed as given, so it may differ from the
// program's path), in `working_directory` (empty = the current one), with the current environment plus
// `environment` (name, value; an empty name is ignored) minus `unset` names.
struct ProcessRequest {
    std::string program;
    std::vector<std::string> argv;
    std::string working_directory;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> unset;
};

// How it ended.
struct ProcessResult {
    int exit_code = -1; // 0..255, or -1 when it could not be started or died from a signal
    int signal = 0;     // the signal that ended it, or 0
    std::string out;    // everything written to standard output
    std::string err;    // everything written to standard error
};

// Runs the request to completion; standard input is /dev/null.
ProcessResult run_process(const ProcessRequest& request);

} // namespace tovaquarn::platform
