// Launcher screens without a window: theme columns, panel registry, built-in browser rules, and the entry's
// unavailable result when no display can be reached.
#include "launcher/screens/backend_run.h"
#include "launcher/screens/builtin_picker.h"
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/pages.h"

#include "leak_check_pause.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tovaquarn {
namespace {

TEST(LauncherTheme, ColumnsByIdPrefixAnyCase) {
    struct Case {
        const char* id;
        float accent_r;
        int scanlines;
    } cases[] = {{"tova", 0.463f, 0}, {"TOVA", 0.463f, 0}, {"lumboc", 0.859f, 0}, {"lumbo2", 0.545f, 0},
                 {"genesis", 0.09f, 1}, {"kesto", 0.898f, 1}, {nullptr, 0.604f, 1}, {"skesto", 0.604f, 1}};
    for (const Case& c : cases) {
        const LauncherTheme t = launcher_theme_for_system(c.id);
        EXPECT_FLOAT_EQ(t.accent.r, c.accent_r) << (c.id ? c.id : "null");
        EXPECT_EQ(t.scanlines, c.scanlines) << (c.id ? c.id : "null");
        EXPECT_FLOAT_EQ(t.font_px, 18.0f);
        EXPECT_FLOAT_EQ(t.scanline.a, 0.18f);
    }
}

TEST(LauncherPanels, FindIsExactAndComposeNeedsListAndTest) {
    ASSERT_NE(launcher_panel_find("hotkeys"), nullptr);
    EXPECT_EQ(launcher_panel_find("hotkeys") - launcher_panels_all(), 10);
    EXPECT_EQ(launcher_panel_find("HOTKEYS"), nullptr);
    EXPECT_EQ(launcher_panel_find(nullptr), nullptr);
    LauncherModel model{};
    const char* const names[] = {"game", "solar", nullptr};
    EXPECT_NE(find_composed(names, "game", &model), nullptr);
    EXPECT_EQ(find_composed(names, "video", &model), nullptr);
    EXPECT_EQ(find_composed(names, "solar", &model), nullptr);
    model.solar_sensor = 1;
    EXPECT_NE(find_composed(names, "solar", &model), nullptr);
}

TEST(BuiltinPicker, PatternsAndReplacedRequestsAndCancel) {
    int first_calls = 0;
    PickRequest first;
    first.patterns = {"*.BIN", "exact.txt"};
    first.on_done = [&](const char*) { ++first_calls; };
    open_builtin_picker(nullptr, std::move(first));
    EXPECT_TRUE(builtin_picker_matches("/a/x.bin"));
    EXPECT_TRUE(builtin_picker_matches("/a/X.Bin"));
    EXPECT_FALSE(builtin_picker_matches("/a/x.bin.gz"));
    EXPECT_TRUE(builtin_picker_matches("/a/EXACT.TXT"));
    EXPECT_FALSE(builtin_picker_matches("/a/other.txt"));
    EXPECT_STREQ(builtin_picker_title(), "Select file");

    bool cancelled = false;
    PickRequest second;
    second.kind = 2;
    second.on_done = [&](const char* path) { cancelled = path == nullptr; };
    open_builtin_picker(nullptr, std::move(second));
    EXPECT_STREQ(builtin_picker_title(), "Select folder");
    builtin_picker_finish(nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(first_calls, 0);
    EXPECT_FALSE(builtin_picker_open());
}

TEST(LauncherEntry, NoDisplayReportsUnavailableWithoutTouchingSettings) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    QuarnLauncherCSettings settings;
    std::memset(&settings, 0x5A, sizeof settings);
    char out[16] = "unchanged";
    // Probing the video drivers loads and unloads GL driver modules whose process-lifetime allocations
    // no suppression can name once unloaded: leak tracking pauses for the probe (no-op without ASan).
    if (__lsan_disable != nullptr) __lsan_disable();
    const int result = quarn_launcher_run_window(nullptr, &settings, nullptr, nullptr, nullptr, out, sizeof out);
    if (__lsan_enable != nullptr) __lsan_enable();
    EXPECT_EQ(result, kLauncherRunUnavailable);
    EXPECT_EQ(settings.window_scale, 0x5A5A5A5A);
    EXPECT_STREQ(out, "unchanged");
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
} // namespace tovaquarn
