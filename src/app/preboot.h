// The launcher pre-boot step between the program entry and start-up.
#pragma once

#include <string>
#include <vector>

#include "app/run_options.h"

namespace tovaquarn {

// Removes "--launcher" and "--no-launcher" from `args` (element 0 kept) and decides whether the launcher
// would run. This build has no launcher: when it would run, the step reports it unavailable on standard
// error and start-up continues with the arguments as they are. Returns non-zero only when the process
// is to end without starting the game (never, without a launcher).
int game_launcher_preboot(std::vector<std::string>& args, const RunOptions& options);

} // namespace tovaquarn
