// The program's window on a real X display (Xvfb in CI): it opens on the demo cartridge, a key pressed
// with xdotool reaches the keypad register (the demo draws its square blue while A is held), a screenshot
// of the window taken with xwd shows the demo picture, and Escape ends the run with exit code 0.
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
    request.environment = {{"SDL_VIDEO_X11_WMCLASS", window_class_}, {"SDL_AUDIODRIVER", "dummy"}};
    request.unset = {"TOVAQUARN_DEMO_INPUT", "TOVAQUARN_INPUT_REPLAY", "TOVAQUARN_FORCE_INTERP",
                     "TOVAQUARN_FRAMEDUMP_DIR", "SDL_VIDEODRIVER"};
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

} // namespace
