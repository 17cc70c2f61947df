// On-screen touch pad: layout in landscape and portrait, hit test, the [Touch] section, and SDL finger
// events through the window's pump reaching the keypad word, the hub, the drawing and the toggle button.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_window.h"
#include "host/sdl_headless.h"
#include "host/touch_config.h"
#include "host/touch_hub.h"
#include "host/touch_pad_layout.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

TEST(TouchPadLayout, landscape_sizes_follow_the_density) {
    PadLayoutInput in;
    in.drawable_w = 1920;
    in.drawable_h = 1080;
    in.rect_x = 150;
    in.rect_w = 1620;
    in.rect_h = 1080;
    in.px_per_mm = 6;
    const PadLayout l = compute_pad_layout(in);
    EXPECT_FLOAT_EQ(l.dpad_reach, 69);
    EXPECT_FLOAT_EQ(l.a_r, 39);
    EXPECT_FLOAT_EQ(l.b_r, 39);
    EXPECT_FLOAT_EQ(l.toggle.w, 48);
    EXPECT_FLOAT_EQ(l.toggle.h, 34.56f);
    EXPECT_FLOAT_EQ(l.dpad_x, 24 + 69); // 150 px on the left is less than 2 x (4 + 11.5) mm
    EXPECT_FLOAT_EQ(l.dpad_y, 1080 - 24 - 69 - 36);
    EXPECT_FLOAT_EQ(l.select.x + l.select.w + 36, l.start.x); // a 6 mm gap
    EXPECT_FLOAT_EQ(l.toggle.x + l.toggle.w, 1920 - 18);
}

TEST(TouchPadLayout, portrait_with_20_mm_below_the_picture_keeps_the_width_scale) {
    PadLayoutInput in;
    in.drawable_w = 300; // 50 mm at 6 px/mm: s = 50 / 63.95
    in.drawable_h = 1000;
    in.rect_y = 200;
    in.rect_w = 300;
    in.rect_h = 680; // 120 px = 20 mm below
    in.px_per_mm = 6;
    const PadLayout l = compute_pad_layout(in);
    const float s = 50.0f / 63.95f;
    EXPECT_FLOAT_EQ(l.dpad_reach, 11.5f * s * 6);
    EXPECT_FLOAT_EQ(l.l.y, 1000 - 50 * s * 6);
    EXPECT_FLOAT_EQ(l.r.y, l.l.y);
    EXPECT_FLOAT_EQ(l.l.x, 4 * s * 6);
}

TEST(TouchPadLayout, hit_test_never_gives_diagonals_and_grows_the_small_buttons) {
    PadLayout l;
    l.dpad_x = 100;
    l.dpad_y = 100;
    l.dpad_reach = 50;
    l.a_x = 400;
    l.a_y = 100;
    l.a_r = 25;
    l.b_x = 350;
    l.b_y = 130;
    l.b_r = 25;
    l.select = {200, 200, 40, 10};
    struct Case {
        float x, y;
        uint16_t bits;
    };
    const Case cases[] = {
        {130, 70, kPadUp},   {130, 130, kPadDown},   {105, 104, 0}, {140, 100, kPadRight},
        {60, 101, kPadLeft}, {167, 100, kPadRight},  {168, 100, 0}, {400, 132, kPadA},
        {400, 133, 0},       {196, 196, kPadSelect}, {195, 196, 0}, {375, 115, kPadA | kPadB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pad_buttons_at(l, c.x, c.y, 2), c.bits) << c.x << "," << c.y;
}

TEST(TouchConfig, rewriting_keeps_other_sections_in_order_and_appends_touch) {
    TouchPadState state;
    state.pad_visible_set = true;
    state.toggle_placed = true;
    state.toggle_x = 0.25f;
    state.toggle_y = 1.0f / 3.0f;
    const std::string old =
        "[Launcher]\r\nskip_launcher=1\n\n  [Touch]\npad_visible = 1\ntoggle_x=0.9\n[Solar]\nlevel=3\n\n\n";
    EXPECT_EQ(rewrite_touch_section(old, false, state),
              "[Launcher]\nskip_launcher=1\n\n[Solar]\nlevel=3\n\n[Touch]\npad_visible = 0\ntoggle_x = 0.25\n"
              "toggle_y = 0.333333\n");
    EXPECT_EQ(rewrite_touch_section("", true, TouchPadState{}), "[Touch]\n");

    TouchPadState loaded;
    bool visible = true;
    apply_touch_section("[touch]\npad_visible = 1 # shown\ntoggle_x = 7\ntoggle_y = nan\n", false, visible,
                        loaded);
    EXPECT_FALSE(visible); // touch controls off: hidden, but the visibility counts as set
    EXPECT_TRUE(loaded.pad_visible_set);
    EXPECT_TRUE(loaded.toggle_placed);
    EXPECT_FLOAT_EQ(loaded.toggle_x, 1);
    EXPECT_FLOAT_EQ(loaded.toggle_y, 0);
    apply_touch_section("[Other]\npad_visible = 0\n[Touch]\npad_visible = 2\n", true, visible, loaded);
    EXPECT_TRUE(visible);
}

// A window at scale 2 (480 x 320 drawable) with touch controls and 6 px/mm.
class PadWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        test::use_headless_sdl(dir_.file("audio.raw"));
        setenv("TOVAQUARN_TOUCH_CONTROLS", "1", 1);
        setenv("TOVAQUARN_TOUCH_DPI", "152.4", 1);
        TouchHub::instance().reset_for_tests();
        ASSERT_TRUE(window_.open(2, 240, 160, "pad", nullptr, false, false, false, false));
        unsetenv("TOVAQUARN_TOUCH_CONTROLS");
        unsetenv("TOVAQUARN_TOUCH_DPI");
        present();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        window_.close();
        TouchHub::instance().reset_for_tests();
    }
    void present() { window_.present(frame_.data()); }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 480.0f;
        e.tfinger.y = y / 320.0f;
        SDL_PushEvent(&e);
    }
    uint16_t pressed() { return static_cast<uint16_t>(~window_.pump().keypad & 0x3FF); }
    PadLayout layout() { return compute_pad_layout(*window_.backend()); }
    SDL_Color pixel(int x, int y) {
        SDL_Renderer* renderer = window_.backend()->renderer;
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        uint8_t rgb[3] = {};
        SDL_Rect r{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGB24, rgb, 3), 0) << SDL_GetError();
        SDL_RenderSetLogicalSize(renderer, 240, 160);
        return SDL_Color{rgb[0], rgb[1], rgb[2], 255};
    }
    std::string config_text() {
        std::ifstream in(dir_.file("config.ini"));
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    test::TempDir dir_;
    HostWindow window_;
    std::vector<uint8_t> frame_ = std::vector<uint8_t>(240 * 160 * 3, 0);
};

// Blends an overlay colour over a picture channel the way the renderer does (alpha / 255).
int blend(int over, int base, int alpha) {
    return base + (over - base) * alpha / 255;
}

TEST_F(PadWindow, fingers_on_the_pad_press_console_buttons_and_slide_between_them) {
    ASSERT_TRUE(window_.touch_pad_visible());
    const PadLayout l = layout();
    finger(SDL_FINGERDOWN, 11, l.a_x, l.a_y);
    EXPECT_EQ(pressed(), kPadA);
    finger(SDL_FINGERMOTION, 11, l.b_x, l.b_y);
    finger(SDL_FINGERDOWN, 12, l.dpad_x, l.dpad_y - 0.8f * l.dpad_reach);
    EXPECT_EQ(pressed(), kPadB | kPadUp);
    finger(SDL_FINGERMOTION, 12, l.dpad_x + 3 * l.dpad_reach, l.dpad_y); // slid off the pad
    EXPECT_EQ(pressed(), kPadB);
    finger(SDL_FINGERUP, 11, l.b_x, l.b_y);
    finger(SDL_FINGERUP, 12, 0, 0);
    EXPECT_EQ(pressed(), 0);
    EXPECT_EQ(TouchHub::instance().events_json(0, 0).find("\"seq\""), std::string::npos); // none for the hub

    // A finger beside the pad goes to the hub in view pixels.
    finger(SDL_FINGERDOWN, 0x80000005, 240, 100);
    finger(SDL_FINGERUP, 0x80000005, 240, 100);
    EXPECT_EQ(pressed(), 0);
    const TouchDrain d = TouchHub::instance().drain(1, 0);
    ASSERT_EQ(d.events.size(), 2u);
    EXPECT_EQ(d.events[0].pointer, 5);
    EXPECT_FLOAT_EQ(d.events[0].vx, 120);
    EXPECT_FLOAT_EQ(d.events[0].vy, 50);
    EXPECT_TRUE(d.events[0].in_view);
    ASSERT_EQ(d.gestures.size(), 1u);
    EXPECT_EQ(d.gestures[0].kind, GestureKind::Tap);
}

TEST_F(PadWindow, the_pad_is_drawn_over_the_picture_and_shows_presses) {
    const PadLayout l = layout();
    const int ax = static_cast<int>(l.a_x), ay = static_cast<int>(l.a_y);
    const SDL_Color base = pixel(240, 100);
    SDL_Color a = pixel(ax, ay);
    EXPECT_NEAR(a.r, blend(196, base.r, 190), 2);
    EXPECT_NEAR(a.g, blend(52, base.g, 190), 2);
    EXPECT_NEAR(a.b, blend(64, base.b, 190), 2);
    finger(SDL_FINGERDOWN, 1, l.a_x, l.a_y);
    window_.pump();
    present();
    a = pixel(ax, ay);
    EXPECT_NEAR(a.r, blend(255, base.r, 230), 2);
    EXPECT_NEAR(a.g, blend(214, base.g, 230), 2);
    EXPECT_NEAR(a.b, blend(74, base.b, 230), 2);

    window_.set_touch_pad_visible(false);
    EXPECT_EQ(pressed(), 0); // hiding releases pad fingers
    present();
    a = pixel(ax, ay);
    EXPECT_EQ(a.r, base.r);
    EXPECT_EQ(a.g, base.g);
}

TEST_F(PadWindow, toggle_taps_flip_the_pad_and_drags_move_it_saving_each_time) {
    dir_.write("config.ini", "[Launcher]\nskip_launcher=1\n[Touch]\npad_visible = 1\n[Solar]\nlevel=2\n");
    window_.set_touch_config_dir(dir_.path().c_str());
    window_.configure_touch(true, 0x2, 1, false);
    EXPECT_TRUE(window_.touch_pad_visible());
    EXPECT_EQ(TouchHub::instance().claims(), 0x2u);
    EXPECT_EQ(TouchHub::instance().gesture_config().long_press_ms, 450u);

    const PadRect t = layout().toggle;
    const float cx = t.x + t.w / 2, cy = t.y + t.h / 2;
    finger(SDL_FINGERDOWN, 3, cx, cy);
    finger(SDL_FINGERMOTION, 3, cx - 12, cy); // 2 mm: still a tap
    finger(SDL_FINGERUP, 3, cx - 12, cy);
    window_.pump();
    EXPECT_FALSE(window_.touch_pad_visible());
    EXPECT_EQ(config_text(), "[Launcher]\nskip_launcher=1\n[Solar]\nlevel=2\n\n[Touch]\npad_visible = 0\n");

    finger(SDL_FINGERDOWN, 4, cx, cy);
    finger(SDL_FINGERMOTION, 4, cx - 18, cy); // 3 mm: a drag
    EXPECT_EQ(config_text().find("toggle_x"), std::string::npos);
    finger(SDL_FINGERUP, 4, cx - 18, cy);
    window_.pump();
    EXPECT_FALSE(window_.touch_pad_visible());
    const PadRect moved = layout().toggle;
    EXPECT_NEAR(moved.x, t.x - 18, 0.01);
    EXPECT_NEAR(moved.y, t.y, 0.01);
    char expected[96];
    std::snprintf(expected, sizeof expected, "pad_visible = 0\ntoggle_x = %g\ntoggle_y = %g\n",
                  static_cast<double>((cx - 18) / 480), static_cast<double>(cy / 320));
    EXPECT_NE(config_text().find(expected), std::string::npos) << config_text();
    EXPECT_FALSE(std::ifstream(dir_.file("config.ini.tmp")).good());
}

TEST_F(PadWindow, back_key_and_mouse_buttons_become_hub_gestures) {
    window_.configure_touch(false, 0, 0, true);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_RIGHT;
    mouse.button.x = 240; // the window is 480 x 320 like the drawable
    mouse.button.y = 160;
    SDL_PushEvent(&mouse);
    mouse.button.button = SDL_BUTTON_MIDDLE;
    SDL_PushEvent(&mouse);
    window_.pump();
    const TouchDrain d = TouchHub::instance().drain(2, 0);
    ASSERT_EQ(d.gestures.size(), 3u);
    EXPECT_EQ(d.gestures[0].kind, GestureKind::Back);
    EXPECT_EQ(d.gestures[1].kind, GestureKind::TwoFingerTap);
    EXPECT_EQ(d.gestures[1].fingers, 2);
    EXPECT_FLOAT_EQ(d.gestures[1].x, 120);
    EXPECT_FLOAT_EQ(d.gestures[1].y, 80);
    EXPECT_EQ(d.gestures[1].source, TouchSource::Mouse);
    EXPECT_EQ(d.gestures[2].kind, GestureKind::ThreeFingerTap);
}

} // namespace
} // namespace tovaquarn
