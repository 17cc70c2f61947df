// The program's window on a real X display (Xvfb in CI): it opens on the demo cartridge, a key pressed
// with xdotool reaches the keypad register (the demo draws its square blue while A is held), a screenshot
// of the window taken with xwd shows the demo picture, and Escape ends the run with exit code 0. Keys and a
// hotkey captured in the launcher's controller configuration view drive the next game run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "host/input_bindings.h"
#include "platform/process.h"
#include "unique_temp.h"

namespace fs = std::filesystem;

namespace {

// The full path of `name` on PATH, or empty.
std::string on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::error_code ec;
        const fs::path candidate = fs::path(folder) / name;
        if (!folder.empty() && fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

// A decoded X window dump: width x height pixels as 8-bit red, green, blue.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Number of pixels for which `match(r, g, b)` holds.
    int count(const std::function<bool(int, int, int)>& match) const {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += match(rgb[i], rgb[i + 1], rgb[i + 2]) ? 1 : 0;
        return n;
    }
};

// The channel selected by `mask` in `pixel`, scaled to 0-255.
int channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const uint32_t max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

// Decodes an xwd file in the true-colour Z-pixmap form (24 or 32 bits a pixel); empty on any other form.
Screenshot decode_xwd(const std::vector<uint8_t>& b) {
    Screenshot shot;
    auto field = [&](size_t index) -> uint32_t {
        const size_t o = 4 * index;
        return o + 4 <= b.size() ? uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3]
                                 : 0;
    };
    const uint32_t header_size = field(0), format = field(2), width = field(4), height = field(5);
    const uint32_t byte_order = field(7), bits = field(11), line = field(12);
    const uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
    if (format != 2 || (bits != 24 && bits != 32) || width == 0 || height == 0 || width > 8192 || height > 8192)
        return shot;
    const size_t pixels = size_t(header_size) + size_t(colours) * 12;
    if (pixels + size_t(line) * height > b.size() || line < width * (bits / 8)) return shot;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[pixels + size_t(y) * line + size_t(x) * (bits / 8)];
            uint32_t value = 0;
            for (uint32_t k = 0; k < bits / 8; ++k)
                value |= byte_order == 0 ? uint32_t(p[k]) << (8 * k) : uint32_t(p[k]) << (bits - 8 - 8 * k);
            shot.rgb.push_back(static_cast<uint8_t>(channel(value, red)));
            shot.rgb.push_back(static_cast<uint8_t>(channel(value, green)));
            shot.rgb.push_back(static_cast<uint8_t>(channel(value, blue)));
        }
    return shot;
}

// The demo's colours as the window shows them: its square (red, blue while A is held), its sun and hills.
bool red_square(int r, int g, int b) { return r > 200 && g < 90 && b < 90; }
bool blue_square(int r, int g, int b) { return b > 200 && r < 90 && g < 90; }
bool sun(int r, int g, int b) { return r > 200 && g > 180 && b < 110; }
bool hills(int r, int g, int b) { return g > 80 && r < 60 && b < 60; }

class DemoWindowUnderX : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef TOVAQUARN_DEMO_DIR
        GTEST_SKIP() << "the demo cartridge was not built (no ARM cross tools)";
#else
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "no X display: run under Xvfb (.ci/run starts one)";
        xdotool_ = on_path("xdotool");
        xwd_ = on_path("xwd");
        if (xdotool_.empty() || xwd_.empty()) GTEST_SKIP() << "xdotool or xwd is not installed";
        dir_ = tovaquarn::test::unique_temp_path("tovaquarn_xvfb");
        fs::create_directories(dir_);
        for (const char* name : {"demo.tova", "firmware.bin", "game.toml"})
            fs::copy_file(fs::path(TOVAQUARN_DEMO_DIR) / name, dir_ / name);
        window_class_ = dir_.filename().string();
#endif
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs a helper tool to its end.
    tovaquarn::platform::ProcessResult tool(const std::string& program, std::vector<std::string> args) const {
        tovaquarn::platform::ProcessRequest request;
        request.program = program;
        request.argv.push_back(program);
        request.argv.insert(request.argv.end(), args.begin(), args.end());
        request.working_directory = dir_.string();
        return tovaquarn::platform::run_process(request);
    }

    // Takes screenshots of window `id` until one satisfies `wanted` or the (generous) deadline passes.
    bool screenshot_until(const std::string& id, const std::function<bool(const Screenshot&)>& wanted,
                          Screenshot& shot) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (tool(xwd_, {"-silent", "-id", id, "-out", "shot.xwd"}).exit_code == 0) {
                std::ifstream in(dir_ / "shot.xwd", std::ios::binary);
                shot = decode_xwd({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
                if (shot.width > 0 && wanted(shot)) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    fs::path dir_;
    std::string xdotool_, xwd_, window_class_;
};

TEST_F(DemoWindowUnderX, key_press_reaches_the_keypad_screenshot_shows_the_demo_and_escape_quits) {
    tovaquarn::platform::ProcessRequest request;
    request.program = TOVAQUARN_EXECUTABLE;
    // A frame limit only as a safety net (about two minutes at the console's rate); Escape ends the run.
    request.argv = {(dir_ / "tovaquarn").string(), "game.toml", "--window", "--frames", "7200"};
    request.working_directory = dir_.string();
    // The X driver by name: without it an unreachable display falls back to an unseen offscreen window.
    request.environment = {{"SDL_VIDEO_X11_WMCLASS", window_class_}, {"SDL_AUDIODRIVER", "dummy"},
                           {"SDL_VIDEODRIVER", "x11"}};
    request.unset = {"TOVAQUARN_DEMO_INPUT", "TOVAQUARN_INPUT_REPLAY", "TOVAQUARN_FORCE_INTERP",
                     "TOVAQUARN_FRAMEDUMP_DIR"};
    tovaquarn::platform::ProcessResult result;
    std::atomic<bool> ended{false};
    std::thread runner([&] {
        result = tovaquarn::platform::run_process(request);
        ended = true;
    });

    // The program's window, found by its private window class.
    std::string id;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (id.empty() && !ended && std::chrono::steady_clock::now() < deadline) {
        const auto found = tool(xdotool_, {"search", "--onlyvisible", "--classname", window_class_});
        if (found.exit_code == 0) id = found.out.substr(0, found.out.find('\n'));
        if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool pressed = false, released = false, quit_sent = false;
    Screenshot held, normal;
    if (!id.empty()) {
        tool(xdotool_, {"windowfocus", "--sync", id});
        // A is the X key in the default bindings.
        pressed = tool(xdotool_, {"keydown", "x"}).exit_code == 0 &&
                  screenshot_until(id, [](const Screenshot& s) { return s.count(blue_square) >= 256; }, held);
        tool(xdotool_, {"keyup", "x"});
        released = screenshot_until(
            id, [](const Screenshot& s) { return s.count(red_square) >= 256 && s.count(blue_square) == 0; }, normal);
        quit_sent = tool(xdotool_, {"key", "Escape"}).exit_code == 0;
    }
    runner.join();

    ASSERT_FALSE(id.empty()) << "the window did not appear\n" << result.out << result.err;
    EXPECT_TRUE(pressed) << "the square never turned blue: the key did not reach the keypad register";
    EXPECT_TRUE(released) << "the square did not turn red again after the key was released";
    EXPECT_TRUE(quit_sent);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("ppu_frames=7200 "), std::string::npos) << "the run ended by its frame limit";
    // The window shows the demo picture: at least 240 x 160 pixels with the sun, the hills and the square.
    EXPECT_GE(normal.width, 240);
    EXPECT_GE(normal.height, 160);
    EXPECT_GE(normal.count(sun), 700) << "sun";
    EXPECT_GE(normal.count(hills), 4000) << "hills";
    EXPECT_EQ(held.count(red_square), 0) << "no red square while A is held";
}

TEST_F(DemoWindowUnderX, keys_captured_in_the_configuration_view_drive_the_next_game_run) {
    // The ten Tova buttons in the configuration view's order (Up, Down, Left, Right, A, B, L, R, Start,
    // Select), the key each one is given, and where the game keeps it.
    struct Capture {
        const char* key;
        SDL_Scancode scancode;
        tovaquarn::ConsoleButton button;
    };
    const Capture captures[] = {
        {"i", SDL_SCANCODE_I, tovaquarn::ConsoleButton::Up},    {"k", SDL_SCANCODE_K, tovaquarn::ConsoleButton::Down},
        {"j", SDL_SCANCODE_J, tovaquarn::ConsoleButton::Left},  {"l", SDL_SCANCODE_L, tovaquarn::ConsoleButton::Right},
        {"d", SDL_SCANCODE_D, tovaquarn::ConsoleButton::A},     {"f", SDL_SCANCODE_F, tovaquarn::ConsoleButton::B},
        {"q", SDL_SCANCODE_Q, tovaquarn::ConsoleButton::L},     {"e", SDL_SCANCODE_E, tovaquarn::ConsoleButton::R},
        {"n", SDL_SCANCODE_N, tovaquarn::ConsoleButton::Start}, {"m", SDL_SCANCODE_M, tovaquarn::ConsoleButton::Select},
    };
    // 1. The launcher (started without arguments) on its controller page: each button's capture is started
    //    as the view's binding cells start it, then a key press answers it; then hotkey 0 (Fullscreen) gets G.
    std::string script = "wait:3;view:controller;wait:3;shot:" + (dir_ / "before.png").string();
    for (int b = 0; b < 10; ++b)
        script += ";capbtn:" + std::to_string(b) + ";wait:1;key:" + captures[b].key + ";wait:1";
    script += ";shot:" + (dir_ / "bound.png").string() + ";view:settings;wait:3;caphk:0;wait:1;key:g;wait:3;shot:" +
              (dir_ / "hotkeys.png").string() + ";quit";
    tovaquarn::platform::ProcessRequest launcher;
    launcher.program = TOVAQUARN_EXECUTABLE;
    launcher.argv = {(dir_ / "tovaquarn").string()};
    launcher.working_directory = dir_.string();
    launcher.environment = {{"ZUR_SCRIPT", script},
                            {"PATH", dir_.string()},
                            {"SDL_AUDIODRIVER", "dummy"},
                            {"SDL_VIDEO_X11_WMCLASS", window_class_},
                            {"SDL_VIDEODRIVER", "x11"},
                            {"ASAN_OPTIONS", "detect_leaks=0"}};
    launcher.unset = {"TOVAQUARN_NO_LAUNCHER", "ZUR_SMOKE_FRAMES", "TOVAQUARN_DEMO_INPUT",
                      "TOVAQUARN_INPUT_REPLAY", "TOVAQUARN_FORCE_INTERP", "TOVAQUARN_FRAMEDUMP_DIR"};
    // As for the game run below: a display that could not be reached (no "[dbg] script" line: the launcher
    // never opened) is tried again.
    tovaquarn::platform::ProcessResult first;
    for (int attempt = 0; attempt < 3; ++attempt) {
        first = tovaquarn::platform::run_process(launcher);
        if (first.err.find("[dbg] script:") != std::string::npos) break;
    }
    ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
    ASSERT_NE(first.err.find("[dbg] script:"), std::string::npos) << "the launcher did not run the script\n" << first.err;

    // The files as the game reads them: every button has its captured key, the hotkey is G.
    tovaquarn::InputBindings bindings = tovaquarn::default_input_bindings();
    tovaquarn::load_binding_files(dir_.string(), bindings);
    for (const Capture& c : captures)
        EXPECT_EQ(bindings.keys[static_cast<int>(c.button)], c.scancode) << "key " << c.key;
    const tovaquarn::HotkeyBinding fullscreen{SDLK_g, 0};
    EXPECT_EQ(bindings.hotkeys[static_cast<int>(tovaquarn::Hotkey::Fullscreen)], fullscreen);
    std::ifstream config(dir_ / "config.ini");
    const std::string config_text{std::istreambuf_iterator<char>(config), std::istreambuf_iterator<char>()};
    EXPECT_NE(config_text.find("[KeyMap]"), std::string::npos) << config_text;
    EXPECT_NE(config_text.find("Fullscreen = G"), std::string::npos) << config_text;

    // 2. The next game run: the old A key (X) no longer turns the square blue, the captured one (D) does,
    //    and G now switches the window to full screen.
    tovaquarn::platform::ProcessRequest game;
    game.program = TOVAQUARN_EXECUTABLE;
    game.argv = {(dir_ / "tovaquarn").string(), "game.toml", "--window", "--frames", "7200"};
    game.working_directory = dir_.string();
    // The X driver is asked for by name: when the display cannot be reached (seen on a heavily loaded machine)
    // the run ends at once with an error instead of running unseen on SDL's offscreen driver, and is tried again.
    game.environment = {{"SDL_VIDEO_X11_WMCLASS", window_class_}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "x11"}};
    game.unset = {"TOVAQUARN_DEMO_INPUT", "TOVAQUARN_INPUT_REPLAY", "TOVAQUARN_FORCE_INTERP", "TOVAQUARN_FRAMEDUMP_DIR",
                  "ZUR_SCRIPT"};
    tovaquarn::platform::ProcessResult result;
    std::atomic<bool> ended{false};
    std::thread runner;
    std::string id;
    for (int attempt = 0; attempt < 3 && id.empty(); ++attempt) {
        if (runner.joinable()) runner.join();
        ended = false;
        runner = std::thread([&] {
            result = tovaquarn::platform::run_process(game);
            ended = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (id.empty() && !ended && std::chrono::steady_clock::now() < deadline) {
            const auto found = tool(xdotool_, {"search", "--onlyvisible", "--classname", window_class_});
            if (found.exit_code == 0) id = found.out.substr(0, found.out.find('\n'));
            if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (id.empty() && !ended) break; // a window that never shows is a failure, not a lost display
    }
    bool old_key_idle = false, new_key_pressed = false, released = false, fullscreen_sent = false;
    Screenshot shot;
    if (!id.empty()) {
        tool(xdotool_, {"windowfocus", "--sync", id});
        const auto red_only = [](const Screenshot& s) { return s.count(red_square) >= 256 && s.count(blue_square) == 0; };
        screenshot_until(id, red_only, shot);
        tool(xdotool_, {"keydown", "x"});
        // The old key held for a while: the square must stay red all along.
        old_key_idle = true;
        for (int i = 0; i < 10 && old_key_idle; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            old_key_idle = screenshot_until(id, [](const Screenshot& s) { return s.count(red_square) >= 256; }, shot) &&
                           shot.count(blue_square) == 0;
        }
        tool(xdotool_, {"keyup", "x"});
        tool(xdotool_, {"windowfocus", "--sync", id});
        new_key_pressed = tool(xdotool_, {"keydown", "d"}).exit_code == 0 &&
                          screenshot_until(id, [](const Screenshot& s) { return s.count(blue_square) >= 256; }, shot);
        tool(xdotool_, {"keyup", "d"});
        released = screenshot_until(id, red_only, shot);
        tool(xdotool_, {"windowfocus", "--sync", id});
        fullscreen_sent = tool(xdotool_, {"key", "g"}).exit_code == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        tool(xdotool_, {"key", "Escape"});
    }
    runner.join();
    ASSERT_FALSE(id.empty()) << "the game window did not appear\n" << result.out << result.err;
    EXPECT_TRUE(old_key_idle) << "the default A key still reaches the keypad\n" << result.err;
    EXPECT_TRUE(new_key_pressed) << "the captured A key did not reach the keypad\n" << result.err;
    EXPECT_TRUE(released);
    // The window reports its switch to full screen (the screen's size) on the standard error stream.
    EXPECT_TRUE(fullscreen_sent);
    EXPECT_NE(result.err.find("host_window: fullscreen"), std::string::npos)
        << "the captured Fullscreen hotkey did not switch to full screen\n" << result.err;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
}

} // namespace
