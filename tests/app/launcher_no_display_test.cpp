// The program started without arguments where no display can be reached: the launcher reports itself
// unavailable and the start-up carries on with the (empty) arguments instead of waiting for a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

TEST(LauncherWithoutDisplay, reports_the_launcher_unavailable_and_the_start_up_carries_on) {
    const fs::path dir = tovaquarn::test::unique_temp_path("tovaquarn_launcher_nodisplay");
    fs::create_directories(dir);
    tovaquarn::platform::ProcessRequest r;
    r.program = TOVAQUARN_EXECUTABLE;
    r.argv = {(dir / "tovaquarn").string()};
    r.working_directory = dir.string();
    // A launcher that wrongly opened a window anyway ends after a few frames as "quit" instead of hanging.
    r.environment = {{"SDL_AUDIODRIVER", "dummy"}, {"ZUR_SMOKE_FRAMES", "30"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    r.unset = {"DISPLAY",         "WAYLAND_DISPLAY",       "SDL_VIDEODRIVER",        "TOVAQUARN_NO_LAUNCHER",
               "ZUR_SCRIPT",      "TOVAQUARN_DEMO_INPUT",  "TOVAQUARN_INPUT_REPLAY", "TOVAQUARN_LAUNCHER_BOOT_TIMING"};
    const auto result = tovaquarn::platform::run_process(r);
    fs::remove_all(dir);

    EXPECT_NE(result.err.find("[launcher] no display reachable"), std::string::npos) << result.err;
    // The start-up ran after the launcher: with no firmware anywhere it stops at the firmware step (an
    // exit through the launcher's quit would be 0 and silent).
    EXPECT_NE(result.err.find("BIOS resolution failed"), std::string::npos) << result.err;
    EXPECT_NE(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.signal, 0) << result.err;
}

} // namespace
