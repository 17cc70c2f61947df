// The session: start-up from the arguments and run options, the frame loop and shut-down of one run.
#pragma once

#include "app/run_options.h"

namespace tovaquarn {

// Runs one session with the argument list `argv` (`argc` elements, element 0 the program path) and
// returns the process exit code: 0 after a normal end, 1 after a start-up failure or a failed final
// save flush. Status lines go to standard output, failures to standard error.
int run_game(int argc, const char* const* argv, const RunOptions& options);

} // namespace tovaquarn
