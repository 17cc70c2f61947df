// Window sizing and scale arithmetic, colour keys, PNG writing, picker filters and boot-timing lines: the
// parts of the launcher platform that need no window.
#include "launcher/launcher_boot_timing.h"
#include "launcher/launcher_image.h"
#include "launcher/launcher_picker.h"
#include "launcher/launcher_platform.h"
#include "launcher/launcher_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace tovaquarn {
namespace {

TEST(LauncherPlatformSize, first_window_size_fits_the_usable_area) {
    const struct {
        LauncherArea area;
        bool have_area;
        float forced;
        int w, h;
    } cases[] = {
        {{0, 0, 1000, 700}, true, 0.0f, 820, 636},   // 795 x 636, width raised to 820
        {{0, 0, 1400, 1000}, true, 0.0f, 1100, 880}, // fits
        {{0, 0, 0, 0}, false, 0.0f, 1100, 880},      // no area known
        {{0, 0, 60, 60}, true, 0.0f, 1100, 880},     // nothing left after the margin
        {{0, 0, 800, 600}, true, 0.0f, 670, 536},    // too small for the floors
        {{0, 0, 1400, 1000}, true, 2.0f, 2200, 1760},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        launcher_first_window_size(1100, 880, c.have_area ? &c.area : nullptr, c.forced, &w, &h);
        EXPECT_EQ(w, c.w) << c.area.w << "x" << c.area.h;
        EXPECT_EQ(h, c.h) << c.area.w << "x" << c.area.h;
    }
}

TEST(LauncherPlatformSize, scale_factors_from_drawable_dpi_and_force) {
    LauncherMetrics m = launcher_compute_metrics(1100, 880, 1100, 880, 144.0f, 0.0f);
    EXPECT_FLOAT_EQ(m.ui_scale, 1.5f);
    EXPECT_EQ(m.logical_width, 733);
    EXPECT_EQ(m.logical_height, 586);
    EXPECT_NEAR(m.point_scale, 1.5f, 0.01f);

    m = launcher_compute_metrics(1100, 880, 2200, 1760, 96.0f, 0.0f); // the system scales the drawable
    EXPECT_FLOAT_EQ(m.ui_scale, 2.0f);
    EXPECT_EQ(m.logical_width, 1100);
    EXPECT_FLOAT_EQ(m.point_scale, 1.0f);

    m = launcher_compute_metrics(2200, 1760, 2200, 1760, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(m.ui_scale, 2.0f);
    EXPECT_EQ(m.logical_width, 1100);
    EXPECT_FLOAT_EQ(m.point_scale, 2.0f);

    m = launcher_compute_metrics(0, 0, 0, 0, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(m.ui_scale, 1.0f);
}

TEST(LauncherPlatformSize, forced_scale_and_bounds_accept_only_valid_values) {
    const struct {
        const char* text;
        float scale;
    } scales[] = {{"2", 2.0f}, {"4", 4.0f}, {"5", 0.0f}, {"0.5", 0.0f}, {"1", 0.0f}, {"x", 0.0f}, {"", 0.0f}};
    for (const auto& c : scales) {
        setenv("ZUR_FORCE_SCALE", c.text, 1);
        EXPECT_FLOAT_EQ(launcher_forced_scale(), c.scale) << c.text;
    }
    unsetenv("ZUR_FORCE_SCALE");
    LauncherArea area{};
    setenv("ZUR_FORCE_USABLE_BOUNDS", "1000x700", 1);
    EXPECT_TRUE(launcher_forced_usable_bounds(&area));
    EXPECT_EQ(area.w, 1000);
    EXPECT_EQ(area.h, 700);
    for (const char* bad : {"1000x0", "x700", "wide"}) {
        setenv("ZUR_FORCE_USABLE_BOUNDS", bad, 1);
        EXPECT_FALSE(launcher_forced_usable_bounds(&area)) << bad;
    }
    unsetenv("ZUR_FORCE_USABLE_BOUNDS");
}

TEST(LauncherImage, colour_key_makes_the_first_pixels_colour_transparent_within_the_tolerance) {
    // A magenta first pixel; the other pixels differ from it by 0, 24, 25 and 200 in one channel.
    std::vector<unsigned char> rgba = {255, 0, 255, 255, 255, 0, 255, 255, 231, 24, 255, 255,
                                       255, 25, 230, 255, 55, 0, 255, 255};
    auto keyed = rgba;
    launcher_image_apply_colorkey(keyed.data(), 5, 1, 24);
    EXPECT_EQ((std::vector<int>{keyed[3], keyed[7], keyed[11], keyed[15], keyed[19]}),
              (std::vector<int>{0, 0, 0, 255, 255}));
    keyed = rgba;
    launcher_image_apply_colorkey(keyed.data(), 5, 1, -5); // negative counts as 0: exact matches only
    EXPECT_EQ((std::vector<int>{keyed[3], keyed[7], keyed[11], keyed[15], keyed[19]}),
              (std::vector<int>{0, 0, 255, 255, 255}));
}

class LauncherFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("tovaquarn_launcher_files_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(LauncherFiles, png_round_trip_and_unreadable_images_give_nothing) {
    const std::vector<unsigned char> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const std::string path = (dir_ / "two_by_two.png").string();
    ASSERT_TRUE(launcher_write_png_rgb(path.c_str(), rgb.data(), 2, 2));
    int w = 0, h = 0;
    unsigned char* pixels = launcher_image_load_rgba(path.c_str(), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pixels[i * 4 + 0], rgb[i * 3 + 0]);
        EXPECT_EQ(pixels[i * 4 + 2], rgb[i * 3 + 2]);
        EXPECT_EQ(pixels[i * 4 + 3], 255);
    }
    launcher_image_free(pixels);

    const std::string one = (dir_ / "one.png").string();
    EXPECT_TRUE(launcher_write_png_rgb(one.c_str(), rgb.data(), 1, 1));
    EXPECT_FALSE(launcher_write_png_rgb((dir_ / "no_dir" / "x.png").c_str(), rgb.data(), 1, 1));
    EXPECT_EQ(launcher_capture_png(one.c_str(), 0, 5), 0);

    const std::string junk = (dir_ / "junk.png").string();
    std::ofstream(junk) << "not a picture";
    for (const char* bad : {junk.c_str(), "", "/nonexistent/file.png"}) {
        EXPECT_EQ(launcher_image_load_rgba(bad, &w, &h), nullptr) << bad;
        EXPECT_EQ(w, 0);
    }
    EXPECT_EQ(launcher_image_load_rgba(nullptr, nullptr, nullptr), nullptr);
    LauncherTexture texture{0, 7, 7};
    launcher_texture_load(&texture, junk.c_str()); // fails before touching GL
    EXPECT_EQ(texture.id, 0u);
    EXPECT_EQ(texture.width, 0);
    launcher_texture_free(&texture); // id 0: nothing to delete
    launcher_texture_free(nullptr);
}

TEST(LauncherPicker, file_type_check_compares_the_last_extension_ignoring_case) {
    static const char* const kCue[] = {"*.cue"};
    static const char* const kAny[] = {"*.bin", "*.*"};
    static const char* const kOdd[] = {"*.", "cue", "*"};
    const struct {
        const char* path;
        const char* const* patterns;
        int count;
        bool accepted;
    } cases[] = {
        {"/games/DISC.CUE", kCue, 1, true},  {"/games/disc.cue.bak", kCue, 1, false},
        {"/games/README", kCue, 1, false},   {"/games/README", kAny, 2, true},
        {"C:\\games\\a.cue", kCue, 1, true}, {"/games.cue/readme", kCue, 1, false},
        {"/x/file.txt", nullptr, 0, true},   {"/x/file.cue", kOdd, 2, false},
        {"/x/file.cue", kOdd, 3, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launcher_picker_accepts(c.path, c.patterns, c.count), c.accepted) << c.path;
    }
}

// Puts a fake dialog program first on PATH and a display name in DISPLAY for the life of the fixture.
class FakeDialog : public LauncherFiles {
  protected:
    void SetUp() override {
        LauncherFiles::SetUp();
        old_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        const char* display = std::getenv("DISPLAY");
        had_display_ = display != nullptr;
        if (had_display_) old_display_ = display;
        setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
        setenv("DISPLAY", ":fake", 1);
    }
    void TearDown() override {
        setenv("PATH", old_path_.c_str(), 1);
        if (had_display_) {
            setenv("DISPLAY", old_display_.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
        LauncherFiles::TearDown();
    }
    void install(const std::string& name, const std::string& body) {
        const auto path = dir_ / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    std::string old_path_;
    std::string old_display_;
    bool had_display_ = false;
};

TEST_F(FakeDialog, chosen_paths_are_cut_to_the_buffer_and_rejected_types_warn) {
    // The fake answers the open dialog with a path and logs every call's first argument.
    install("zenity", "echo \"$1 $2\" >> \"${0%/*}/calls.txt\"\n"
                      "case \"$1\" in --file-selection) printf '/roms/Game.TOVA\\n';; esac\n");
    static const char* const kTova[] = {"*.tova"};
    static const char* const kCue[] = {"*.cue"};
    char out[8] = "junk";
    EXPECT_EQ(launcher_try_pick_file(nullptr, kTova, 1, "Cartridges", out, sizeof out), 1);
    EXPECT_STREQ(out, "/roms/G"); // cut to the buffer
    char full[64] = {};
    EXPECT_EQ(launcher_pick_file("Pick", kTova, 1, nullptr, full, sizeof full), 1);
    EXPECT_STREQ(full, "/roms/Game.TOVA");
    EXPECT_EQ(launcher_try_pick_file("Pick", kCue, 1, nullptr, full, sizeof full), 0);
    EXPECT_STREQ(full, "");
    EXPECT_EQ(launcher_try_pick_save_file(nullptr, kCue, 1, nullptr, full, sizeof full), 1); // no check
    EXPECT_EQ(launcher_try_pick_folder(nullptr, nullptr, 5), -1);
    EXPECT_EQ(launcher_try_pick_file(nullptr, nullptr, 0, nullptr, full, 0), -1);
    std::ifstream calls(dir_ / "calls.txt");
    std::string text((std::istreambuf_iterator<char>(calls)), {});
    EXPECT_NE(text.find("--file-selection --title=Select file"), std::string::npos);
    EXPECT_NE(text.find("--warning --no-markup"), std::string::npos);
    EXPECT_NE(text.find("--file-selection --title=Save file"), std::string::npos);
}

TEST_F(FakeDialog, cancel_and_missing_dialog_programs_are_told_apart) {
    install("zenity", "exit 1\n");
    char out[64] = "junk";
    EXPECT_TRUE(launcher_native_file_picker_available());
    EXPECT_EQ(launcher_try_pick_folder(nullptr, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    setenv("PATH", dir_.c_str(), 1);
    std::filesystem::remove(dir_ / "zenity");
    EXPECT_FALSE(launcher_native_file_picker_available());
    EXPECT_EQ(launcher_try_pick_file(nullptr, nullptr, 0, nullptr, out, sizeof out), kLauncherPickUnavailable);
    EXPECT_EQ(launcher_pick_rom(out, sizeof out), 0);

    for (const char* off : {"0", "false", ""}) {
        setenv("QUARN_UI_PICKER_SELFTEST", off, 1);
        EXPECT_EQ(launcher_file_picker_selftest(), 0) << off;
    }
    setenv("QUARN_UI_PICKER_SELFTEST", "1", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(launcher_file_picker_selftest(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[picker-selftest] native_available=0\n[picker-selftest] result=0 path=[]\n"
              "[picker-selftest] builtin_fallback=yes\n");
    unsetenv("QUARN_UI_PICKER_SELFTEST");
}

// Each case runs in a child process: the timing decision is taken once per process.
void mark_and_exit(const char* first, const char* second, const char* step) {
    if (first != nullptr) setenv("TOVAQUARN_LAUNCHER_BOOT_TIMING", first, 1); else unsetenv("TOVAQUARN_LAUNCHER_BOOT_TIMING");
    if (second != nullptr) setenv("ZUR_BOOT_TIMING", second, 1); else unsetenv("ZUR_BOOT_TIMING");
    launcher_boot_timing_mark(step);
    launcher_boot_timing_mark("second");
    std::exit(0);
}

TEST(LauncherBootTiming, the_first_set_variable_decides) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* kLines = "\\[boot-timing\\] \\+    0\\.0 ms  total     0\\.0 ms  qnui:step\n"
                         "\\[boot-timing\\] \\+ *[0-9]+\\.[0-9] ms  total *[0-9]+\\.[0-9] ms  second\n";
    EXPECT_EXIT(mark_and_exit(nullptr, "1", "qnui:step"), testing::ExitedWithCode(0), kLines);
    EXPECT_EXIT(mark_and_exit("", "yes", "qnui:step"), testing::ExitedWithCode(0), kLines);
    EXPECT_EXIT(mark_and_exit("0", "1", "qnui:step"), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(mark_and_exit(nullptr, nullptr, "qnui:step"), testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(mark_and_exit("1", nullptr, nullptr), testing::ExitedWithCode(0), "ms  \\?\n");
}

TEST(LauncherText, lookup_and_copies_never_overrun) {
    EXPECT_STREQ(launcher_i18n_text(nullptr), "");
    EXPECT_STREQ(launcher_i18n_text("Play"), "Play");
    EXPECT_STREQ(launcher_i18n_language(), "en");
    char small[4] = "abc";
    launcher_copy_text(small, "longer text");
    EXPECT_STREQ(small, "lon");
    launcher_copy_text(small, nullptr);
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(launcher_text_equal_ci("tova", "TOVA"));
    EXPECT_FALSE(launcher_text_equal_ci("tova", "TOVAS"));
}

} // namespace
} // namespace tovaquarn
