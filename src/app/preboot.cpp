// The pre-boot step: the launcher switches are taken out of the argument list; the launcher is unavailable.
#include "app/preboot.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "runtime/runtime_env.h"

namespace tovaquarn {
namespace {

// Arguments that mark an automated run, which never shows the launcher.
constexpr std::array<std::string_view, 10> kAutomatedRunArgs = {
    "--tcp",       "--steps",      "--frames", "--dump-bmp", "--dump-png",
    "--no-window", "--load-state", "--rom",    "--help",     "-h"};

} // namespace

int game_launcher_preboot(std::vector<std::string>& args, const RunOptions& options) {
    bool forced = false, refused = false, automated = false;
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0 && args[i] == "--launcher") {
            forced = true;
            continue;
        }
        if (i > 0 && args[i] == "--no-launcher") {
            refused = true;
            continue;
        }
        for (std::string_view marker : kAutomatedRunArgs)
            if (i > 0 && args[i] == marker) automated = true;
        kept.push_back(args[i]);
    }
    args = std::move(kept);
    if (env_flag_on("TOVAQUARN_NO_LAUNCHER")) refused = true;
    if (automated || (refused && !forced)) return 0;
    if (options.netplay_host && options.netplay_match_active) return 0;
    std::fprintf(
        stderr,
        "[tovaquarn:launcher] launcher unavailable in this build; starting with the given arguments\n");
    return 0;
}

} // namespace tovaquarn
