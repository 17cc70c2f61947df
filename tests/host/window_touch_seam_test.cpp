// The window's touch seam with a recording router: finger and key routing in the pump, pad buttons in the
// keypad word, the overlay pass, presentation hand-off and the background; plus the fps readout.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/host_overlay.h"
#include "host/sdl_headless.h"
#include "host/window_backend.h"
#include "host/window_touch.h"

namespace tovaquarn {
namespace {

struct Record {
    std::vector<std::string> calls;
    float finger_x = 0, finger_y = 0;
};

class RecordingRouter final : public TouchRouter {
  public:
    explicit RecordingRouter(Record& r) : r_(r) {}
    bool active(const HostWindow::Backend&) const override { return true; }
    void on_finger(HostWindow::Backend&, const SDL_TouchFingerEvent&, float x, float y) override {
        r_.calls.push_back("finger");
        r_.finger_x = x;
        r_.finger_y = y;
    }
    void on_mouse_button(HostWindow::Backend&, const SDL_MouseButtonEvent&) override {
        r_.calls.push_back("mouse");
    }
    bool on_back_key(HostWindow::Backend&, const SDL_KeyboardEvent& e) override {
        if (e.keysym.sym != SDLK_AC_BACK) return false;
        r_.calls.push_back("back");
        return true;
    }
    void after_pump(HostWindow::Backend&, uint32_t) override { r_.calls.push_back("after_pump"); }
    uint16_t pad_buttons(const HostWindow::Backend&) const override { return 0x1 | 0x40; } // A and Up
    void on_presentation(HostWindow::Backend&, bool changed) override {
        r_.calls.push_back(changed ? "presentation_changed" : "presentation");
    }
    void draw(HostWindow::Backend&, HostOverlay& overlay) override {
        r_.calls.push_back("draw");
        overlay.fill_rect(0, 0, 4, 4, 0, overlay_rgba(0, 255, 0, 255), OverlaySpace::Drawable);
    }
    void on_background(HostWindow::Backend&, uint32_t) override { r_.calls.push_back("background"); }

  private:
    Record& r_;
};

class WindowSeamTest : public ::testing::Test {
  protected:
    void SetUp() override { test::use_headless_sdl(dir_.file("audio.raw")); }
    test::TempDir dir_;
};

TEST_F(WindowSeamTest, pump_and_present_go_through_the_touch_router) {
    HostWindow window;
    ASSERT_TRUE(window.open(2, 240, 160, "t", nullptr, false, false, false, false));
    Record record;
    window.set_touch_router(std::make_unique<RecordingRouter>(record));
    const std::vector<uint8_t> frame(240 * 160 * 3, 0);
    window.present(frame.data());
    window.present(frame.data());
    EXPECT_EQ(record.calls,
              (std::vector<std::string>{"presentation_changed", "draw", "presentation", "draw"}));
    record.calls.clear();

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&back);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = SDL_TOUCH_MOUSEID; // synthesised from touch: not a mouse gesture
    SDL_PushEvent(&mouse);
    mouse.button.which = 0;
    SDL_PushEvent(&mouse);
    const HostPumpResult r = window.pump();
    EXPECT_EQ(record.calls, (std::vector<std::string>{"finger", "back", "mouse", "after_pump"}));
    EXPECT_FLOAT_EQ(record.finger_x, 240); // normalised position x the last drawable (480 x 320)
    EXPECT_FLOAT_EQ(record.finger_y, 80);
    EXPECT_EQ(r.keypad, 0x3FF & ~(0x1 | 0x40));
    EXPECT_FALSE(r.mouse_drag); // a touch mode is active

    record.calls.clear();
    SDL_Event fg{};
    fg.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&fg);
    EXPECT_TRUE(window.wait_for_foreground());
    EXPECT_EQ(record.calls, (std::vector<std::string>{"background"}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.wait_for_foreground());
}

TEST_F(WindowSeamTest, fps_readout_retitles_at_most_every_500_ms) {
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "game", nullptr, false, false, false, false));
    window.set_fps_readout(true);
    const std::vector<uint8_t> frame(240 * 160 * 3, 0);
    SDL_Window* sdl = window.backend()->window;
    const auto start = std::chrono::steady_clock::now();
    int changes = 0;
    std::string last = SDL_GetWindowTitle(sdl);
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1150)) {
        window.present(frame.data());
        if (last != SDL_GetWindowTitle(sdl)) {
            ++changes;
            last = SDL_GetWindowTitle(sdl);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(changes, 1);
    EXPECT_LE(changes, 2);
    EXPECT_EQ(last.rfind("game \xE2\x80\x94 ", 0), 0u) << last;
    EXPECT_NE(last.find(" fps"), std::string::npos);
    window.set_fps_readout(false);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "game");
}

} // namespace
} // namespace tovaquarn
