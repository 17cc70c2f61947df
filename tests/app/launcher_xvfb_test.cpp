// The launcher window on a real X display (Xvfb in CI), driven by a ZUR_SCRIPT: the dashboard and the settings
// page render, a cartridge picked through the built-in browser shows as verified, PLAY starts the game in the
// same process with the launcher's options, and quitting ends the program without starting the game.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image.h>

#include "hw/digest.h"
#include "platform/process.h"
#include "synthetic_cartridge.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

// RGB pixels of a decoded PNG; empty when the file could not be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
    // Number of pixels in [x0, x1) x [y0, y1) for which `match(pixel)` holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const uint8_t*)>& match) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(at(x, y)) ? 1 : 0;
        return n;
    }
};

Picture load_png(const fs::path& path) {
    Picture picture;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data == nullptr) return picture;
    picture.rgb.assign(data, data + 3 * static_cast<size_t>(picture.width) * picture.height);
    stbi_image_free(data);
    return picture;
}

// Distinct colours in a picture (a blank capture has one or two).
size_t colour_count(const Picture& p) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        colours.insert(uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2]);
    return colours.size();
}

// Pixels that differ between two same-sized pictures inside [x0, x1) x [y0, y1).
int differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += std::equal(a.at(x, y), a.at(x, y) + 3, b.at(x, y)) ? 0 : 1;
    return n;
}

// Near the launcher theme's colour of a good verdict (0.275, 0.89, 0.608) or of a warning (0.961, 0.698, 0.235).
bool near(const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24;
}
bool ok_colour(const uint8_t* p) {
    return near(p, 70, 227, 155);
}

// A button of the launcher's theme found in a screenshot: its centre in window pixels.
struct Spot {
    int x = -1, y = -1;
};

// Near the theme's button colour ("control", 0.118 0.11 0.2) or its hovered colour (0.161 0.149 0.271).
bool button_fill(const uint8_t* p) {
    auto close = [p](int r, int g, int b) {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
    };
    return close(30, 28, 51) || close(41, 38, 69);
}

// Buttons inside [x0, x1) x [y0, y1) whose fill spans min_w..max_w pixels across and at least min_h rows:
// rows holding such a run are grouped by the run's centre (rows of label text break the run and are
// bridged). Returned top to bottom.
std::vector<Spot> find_buttons(const Picture& p, int x0, int y0, int x1, int y1, int min_w, int max_w, int min_h) {
    struct Group {
        int cx, top, bottom;
    };
    std::vector<Group> groups;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1;) {
            if (!button_fill(p.at(x, y))) {
                ++x;
                continue;
            }
            int end = x;
            while (end < x1 && button_fill(p.at(end, y))) ++end;
            const int width = end - x, cx = (x + end) / 2;
            if (width >= min_w && width <= max_w) {
                bool joined = false;
                for (Group& g : groups) {
                    if (std::abs(g.cx - cx) <= 3 && y - g.bottom <= 24) {
                        g.bottom = y;
                        joined = true;
                        break;
                    }
                }
                if (!joined) groups.push_back({cx, y, y});
            }
            x = end;
        }
    }
    std::vector<Spot> spots;
    for (const Group& g : groups)
        if (g.bottom - g.top + 1 >= min_h) spots.push_back({g.cx, (g.top + g.bottom) / 2});
    return spots;
}

std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::error_code ec;
        if (!folder.empty() && fs::is_regular_file(fs::path(folder) / name, ec)) return (fs::path(folder) / name).string();
    }
    return {};
}

class LauncherUnderX : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "no X display: run under Xvfb (.ci/run starts one)";
        dir_ = tovaquarn::test::unique_temp_path("tovaquarn_launcher_x");
        fs::create_directories(dir_);
        cartridge_ = tovaquarn::test::make_test_cartridge(tovaquarn::test::TestPicture{});
        write(dir_ / "cart.tova", cartridge_);
        write(dir_ / "fw.bin", std::vector<uint8_t>(16384, 0x5A));
        // The game file names the firmware and the cartridge's digest (no cartridge path: it is picked).
        std::ofstream(dir_ / "game.toml") << "[rom]\nsha1 = \"" << tova::sha1(cartridge_.data(), cartridge_.size()).hex()
                                          << "\"\n[bios]\npath = \"fw.bin\"\nskip_intro = true\n";
        window_class_ = dir_.filename().string();
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    static void write(const fs::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The program started without arguments (so the launcher shows), argv[0] in the test's folder. No
    // desktop file picker is reachable (PATH holds only the test's folder), so the built-in browser serves.
    tovaquarn::platform::ProcessRequest request(const std::string& script) const {
        tovaquarn::platform::ProcessRequest r;
        r.program = TOVAQUARN_EXECUTABLE;
        r.argv = {(dir_ / "tovaquarn").string()};
        r.working_directory = dir_.string();
        r.environment = {{"ZUR_SCRIPT", script},
                         {"PATH", dir_.string()},
                         {"QUARN_DISC_HINT", (dir_ / "cart.tova").string()},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"SDL_VIDEO_X11_WMCLASS", window_class_},
                         // Under the sanitizer build the OpenGL driver modules (loaded and unloaded by the
                         // launcher window) leave allocations no suppression can name; this test checks the
                         // launcher's behaviour, the in-process launcher tests check for leaks.
                         {"ASAN_OPTIONS", "detect_leaks=0"}};
        r.unset = {"SDL_VIDEODRIVER",         "TOVAQUARN_NO_LAUNCHER",     "ZUR_SMOKE_FRAMES",
                   "TOVAQUARN_DEMO_INPUT",    "TOVAQUARN_INPUT_REPLAY",    "TOVAQUARN_FORCE_INTERP",
                   "TOVAQUARN_FRAMEDUMP_DIR", "TOVAQUARN_PRESENT_IN_PLACE", "TOVAQUARN_LAUNCHER_BOOT_TIMING"};
        return r;
    }
    std::string shot(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::vector<uint8_t> cartridge_;
    std::string window_class_;
};

TEST_F(LauncherUnderX, dashboard_and_settings_render_and_quit_exits_zero_without_the_game) {
    const auto result = tovaquarn::platform::run_process(request(
        "wait:3;shot:" + shot("dash.png") + ";view:settings;wait:3;shot:" + shot("settings.png") + ";quit"));
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("rom_loaded"), std::string::npos) << "the game started after quit:\n" << result.out;
    EXPECT_FALSE(fs::exists(dir_ / "rom.cfg")) << "quit must not write the launch files";

    const Picture dash = load_png(dir_ / "dash.png"), settings = load_png(dir_ / "settings.png");
    ASSERT_GT(dash.width, 0) << result.err;
    ASSERT_EQ(dash.width, settings.width);
    ASSERT_EQ(dash.height, settings.height);
    EXPECT_GT(colour_count(dash), 16u);
    EXPECT_GT(colour_count(settings), 16u);
    // The header's title strip (left half, top 6%) is the same on both pages; the body (20%-80% of the
    // height) differs widely.
    const int header = dash.height * 6 / 100;
    EXPECT_EQ(differing(dash, settings, 0, 0, dash.width / 2, header), 0);
    const int body = differing(dash, settings, 0, dash.height / 5, dash.width, dash.height * 4 / 5);
    EXPECT_GT(body, dash.width * dash.height / 50) << "the settings body looks like the dashboard's";
}

TEST_F(LauncherUnderX, picked_cartridge_verifies_and_play_starts_the_game_in_the_same_process) {
    const std::string xdotool = on_path("xdotool");
    if (xdotool.empty()) GTEST_SKIP() << "xdotool is not installed (needed to close the game's window)";
    // The buttons are found in screenshots of the same layout rather than at fixed places: first the
    // dashboard ("Browse For ROM (built-in)" is the lower of the game panel's two full-width buttons), then
    // the built-in browser it opens ("Use selected file", the 180-pixel button; the hint file is prefilled).
    const auto probe = tovaquarn::platform::run_process(request("wait:3;shot:" + shot("before.png") + ";quit"));
    const Picture before = load_png(dir_ / "before.png");
    ASSERT_GT(before.width, 0) << probe.err;
    const std::vector<Spot> browse =
        find_buttons(before, 0, before.height / 2, before.width / 2, before.height * 17 / 20, 250, 450, 26);
    ASSERT_EQ(browse.size(), 2u) << "the game panel's two browse buttons were not found in before.png";
    const Spot builtin = browse[1];
    const std::string open = "click:" + std::to_string(builtin.x) + "," + std::to_string(builtin.y) + ";wait:3";
    const auto opened = tovaquarn::platform::run_process(request("wait:3;" + open + ";shot:" + shot("browser.png") + ";quit"));
    const Picture browser = load_png(dir_ / "browser.png");
    ASSERT_GT(browser.width, 0) << opened.err;
    const std::vector<Spot> confirm = find_buttons(browser, 0, 0, browser.width, browser.height, 150, 200, 26);
    ASSERT_EQ(confirm.size(), 1u) << "\"Use selected file\" was not found in browser.png";
    // Then the pick, and PLAY through the keyboard: Backspace moves the focus to the footer's main action
    // and Space presses it.
    const std::string script = "wait:3;" + open + ";click:" + std::to_string(confirm[0].x) + "," +
                               std::to_string(confirm[0].y) + ";wait:3;shot:" + shot("picked.png") +
                               ";key:backspace;wait:2;key:space;wait:30";
    tovaquarn::platform::ProcessResult result;
    std::atomic<bool> ended{false};
    std::thread runner([&] {
        result = tovaquarn::platform::run_process(request(script));
        ended = true;
    });
    // After PLAY the game opens its own window; Escape there ends the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(dir_ / "rom.cfg")) {
            tovaquarn::platform::ProcessRequest key;
            key.program = xdotool;
            key.argv = {xdotool, "search", "--onlyvisible", "--classname", window_class_, "windowfocus", "--sync",
                        "key", "Escape"};
            tovaquarn::platform::run_process(key);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    runner.join();
    ASSERT_TRUE(ended.load());
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    // The game ran in this process: its window opened and its shut-down summary was printed (a windowed run
    // is quiet, so there is no "rom_loaded" line); the launcher remembered the picked cartridge.
    EXPECT_NE(result.err.find("host_window: open"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("final_pc="), std::string::npos) << result.out;
    std::ifstream cache(dir_ / "rom.cfg");
    std::string remembered;
    std::getline(cache, remembered);
    EXPECT_EQ(fs::path(remembered), dir_ / "cart.tova");

    // "ROM verified" is drawn in the theme's good colour in the game panel; before the pick there is none.
    const Picture picked = load_png(dir_ / "picked.png");
    ASSERT_GT(picked.width, 0) << result.err;
    ASSERT_EQ(before.width, picked.width);
    const int ok_before = before.count(0, 0, before.width, before.height, ok_colour);
    const int ok_after = picked.count(0, 0, picked.width, picked.height, ok_colour);
    EXPECT_GT(ok_after, ok_before + 20) << "no verified verdict drawn after the pick";
}

} // namespace
