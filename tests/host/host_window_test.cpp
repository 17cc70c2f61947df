// The game window on SDL's dummy video driver: opening, pixels read back against the colour table, the
// scalers, the overlay pass, the settings and the event pump's handling of pushed events.
#include "host/host_window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/host_overlay.h"
#include "host/sdl_headless.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

class HostWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::use_headless_sdl(dir_.file("audio.raw"));
        unsetenv("TOVAQUARN_SCREEN");
        unsetenv("TOVAQUARN_SAFE_INSETS");
    }

    // Reads the renderer's whole output as RGB24.
    std::vector<uint8_t> read_back(HostWindow& window, int& w, int& h) {
        SDL_Renderer* renderer = window.backend()->renderer;
        SDL_RenderSetLogicalSize(renderer, 0, 0); // read in output pixels
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3), 0)
            << SDL_GetError();
        return pixels;
    }

    test::TempDir dir_;
};

// A frame where every pixel has its own 15-bit colour pattern (low three bits set to show they are ignored).
std::vector<uint8_t> pattern_frame(int w, int h) {
    std::vector<uint8_t> frame(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &frame[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<uint8_t>((x * 8) | 7);
            p[1] = static_cast<uint8_t>((y * 8) | 3);
            p[2] = static_cast<uint8_t>(((x + y) * 8) & 0xF8);
        }
    return frame;
}

TEST_F(HostWindowTest, opens_with_defaults_and_a_software_renderer) {
    HostWindow window;
    ASSERT_TRUE(window.open(0, 0, 0, nullptr, nullptr, false, false, false, false));
    const HostWindow::Backend* b = window.backend();
    EXPECT_EQ(b->view_w, 240);
    EXPECT_EQ(b->view_h, 160);
    EXPECT_EQ(window.window_scale(), 1);
    EXPECT_STREQ(SDL_GetWindowTitle(b->window), "tovaquarn");
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(b->renderer, &lw, &lh);
    EXPECT_EQ(lw, 240);
    EXPECT_EQ(lh, 160);
    EXPECT_FALSE(SDL_GetWindowFlags(b->window) & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(window.open(3, 240, 160, nullptr, nullptr, false, false, false, false)); // already open: kept
    EXPECT_EQ(window.window_scale(), 1);
    window.close();
    EXPECT_FALSE(window.is_open());
    EXPECT_EQ(window.backend(), nullptr);
}

TEST_F(HostWindowTest, extended_view_is_resizable_without_logical_size) {
    HostWindow window;
    ASSERT_TRUE(window.open(1, 432, 160, "x", nullptr, false, false, false, false));
    const HostWindow::Backend* b = window.backend();
    EXPECT_TRUE(b->extended);
    int lw = -1, lh = -1;
    SDL_RenderGetLogicalSize(b->renderer, &lw, &lh);
    EXPECT_EQ(lw, 0);
    EXPECT_TRUE(SDL_GetWindowFlags(b->window) & SDL_WINDOW_RESIZABLE);
}

// Scale 2, each screen kind: every output pixel is the table's entry for its source pixel.
TEST_F(HostWindowTest, presented_pixels_match_the_colour_table_at_scale_2) {
    const std::vector<uint8_t> frame = pattern_frame(240, 160);
    for (const char* screen : {"raw", "unlit", "classic"}) {
        SCOPED_TRACE(screen);
        HostWindow window;
        ASSERT_TRUE(window.open(2, 240, 160, "t", screen, false, false, false, false));
        window.present(frame.data());
        int w = 0, h = 0;
        const std::vector<uint8_t> out = read_back(window, w, h);
        ASSERT_EQ(w, 480);
        ASSERT_EQ(h, 320);
        ScreenKind kind = ScreenKind::Raw;
        ASSERT_TRUE(screen_kind_from_name(screen, kind));
        const ColorLut lut(ColorSettings{kind, -1.0, 0});
        int mismatches = 0;
        for (int y = 0; y < h && mismatches < 5; ++y)
            for (int x = 0; x < w && mismatches < 5; ++x) {
                const uint8_t* src = &frame[(static_cast<size_t>(y / 2) * 240 + x / 2) * 3];
                uint8_t want[3] = {src[0], src[1], src[2]};
                if (!lut.identity()) {
                    const uint8_t* e = lut.entry((src[0] >> 3) | (src[1] >> 3) << 5 | (src[2] >> 3) << 10);
                    want[0] = e[0], want[1] = e[1], want[2] = e[2];
                }
                const uint8_t* got = &out[(static_cast<size_t>(y) * w + x) * 3];
                if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                    ++mismatches;
                    ADD_FAILURE() << "pixel " << x << "," << y << " got " << int(got[0]) << "," << int(got[1])
                                  << "," << int(got[2]) << " want " << int(want[0]) << "," << int(want[1])
                                  << "," << int(want[2]);
                }
            }
    }
}

TEST_F(HostWindowTest, screen_environment_overrides_the_argument) {
    setenv("TOVAQUARN_SCREEN", "backlit", 1);
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", "Classic", false, false, false, false)); // "Classic" is no kind
    const std::vector<uint8_t> black(240 * 160 * 3, 0);
    window.present(black.data());
    int w = 0, h = 0;
    const std::vector<uint8_t> out = read_back(window, w, h);
    EXPECT_EQ(out[0], 7); // backlit black lift
    unsetenv("TOVAQUARN_SCREEN");
}

// Resize-driven 240 x 160 view in a 1000 x 1000 window with the sharp scaler: layout 1000 x 667 at y 166,
// a 960 x 640 target, the clear colour outside the picture.
TEST_F(HostWindowTest, sharp_scaler_draws_a_resize_driven_view) {
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, true, true, false));
    HostWindow::Backend* b = window.backend();
    SDL_SetWindowSize(b->window, 1000, 1000);
    SDL_PumpEvents();
    std::vector<uint8_t> frame(240 * 160 * 3);
    for (size_t i = 0; i < frame.size(); i += 3)
        frame[i] = 200, frame[i + 1] = 40, frame[i + 2] = 80;
    window.present(frame.data());
    EXPECT_EQ(b->layout, (PresentationLayout{0, 166, 1000, 667, 0}));
    EXPECT_EQ(b->sharp_w, 960);
    EXPECT_EQ(b->sharp_h, 640);
    int w = 0, h = 0;
    const std::vector<uint8_t> out = read_back(window, w, h);
    ASSERT_EQ(w, 1000);
    const auto at = [&](int x, int y) { return &out[(static_cast<size_t>(y) * w + x) * 3]; };
    EXPECT_EQ(at(500, 500)[0], 200);
    EXPECT_EQ(at(500, 500)[1], 40);
    EXPECT_EQ(at(500, 500)[2], 80);
    EXPECT_EQ(at(500, 50)[0], 7); // clear colour above the picture
    EXPECT_EQ(at(500, 50)[1], 11);
    EXPECT_EQ(at(500, 50)[2], 20);

    window.set_linear_filter(true); // turns the sharp scaler off and drops its target
    EXPECT_FALSE(b->sharp);
    EXPECT_EQ(b->sharp_target, nullptr);
}

// A host overlay rectangle in view pixels lands in the game rectangle, scaled, over the picture.
TEST_F(HostWindowTest, overlay_draws_in_view_and_drawable_space) {
    HostWindow window;
    ASSERT_TRUE(window.open(2, 240, 160, "t", nullptr, false, false, false, false));
    uint32_t seen_ms = 0;
    window.set_host_overlay([&](HostOverlay* o) {
        seen_ms = o->host_ms();
        EXPECT_EQ(o->drawable_width(), 480);
        EXPECT_EQ(o->view_width(), 240);
        float x = 0, y = 0;
        o->to_drawable(120, 80, OverlaySpace::View, &x, &y);
        EXPECT_FLOAT_EQ(x, 240);
        EXPECT_FLOAT_EQ(y, 160);
        o->fill_rect(10, 10, 20, 20, 0, overlay_rgba(255, 0, 0, 255), OverlaySpace::View);
        o->fill_rect(400, 300, 10, 10, 0, overlay_rgba(0, 0, 255, 128), OverlaySpace::Drawable);
        EXPECT_FALSE(o->text_supported());
    });
    const std::vector<uint8_t> white(240 * 160 * 3, 255);
    window.present(white.data());
    (void)seen_ms;
    int w = 0, h = 0;
    const std::vector<uint8_t> out = read_back(window, w, h);
    const auto at = [&](int x, int y) { return &out[(static_cast<size_t>(y) * w + x) * 3]; };
    EXPECT_EQ(at(20, 20)[0], 255); // view (10, 10) -> drawable (20, 20)
    EXPECT_EQ(at(20, 20)[1], 0);
    EXPECT_EQ(at(59, 59)[1], 0);
    EXPECT_EQ(at(60, 60)[1], 255); // the rectangle ends at drawable 60
    EXPECT_EQ(at(19, 19)[1], 255);
    const uint8_t* blended = at(405, 305); // half-transparent blue over white
    EXPECT_NEAR(blended[0], 127, 2);
    EXPECT_EQ(blended[2], 255);
    int lw = 0, lh = 0;
    window.close();
    (void)lw, (void)lh;
}

TEST_F(HostWindowTest, settings_clamp_and_closed_window_defaults) {
    HostWindow closed;
    EXPECT_EQ(closed.volume(), 100);
    EXPECT_EQ(closed.window_scale(), 1);
    EXPECT_EQ(closed.fullscreen(), 0);
    EXPECT_FLOAT_EQ(closed.px_per_mm(), 3.7795277f);
    EXPECT_TRUE(closed.assist_tools_enabled());
    EXPECT_EQ(closed.fast_forward_multiplier(), 4);
    EXPECT_TRUE(closed.pump().quit);
    int w = 0, h = 0;
    EXPECT_FALSE(closed.drawable_size(w, h));
    EXPECT_FALSE(closed.set_surface_size(300, 160));
    closed.set_volume(20); // ignored
    EXPECT_EQ(closed.volume(), 100);

    HostWindow window;
    ASSERT_TRUE(window.open(3, 240, 160, "t", nullptr, false, false, false, false));
    window.set_volume(150);
    EXPECT_EQ(window.volume(), 100);
    window.set_volume(-4);
    EXPECT_EQ(window.volume(), 0);
    window.adjust_scale(-5);
    EXPECT_EQ(window.window_scale(), 1);
    window.adjust_scale(+20);
    EXPECT_EQ(window.window_scale(), 8);
    window.adjust_scale(+1);
    EXPECT_EQ(window.window_scale(), 8);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window.backend()->window, &ww, &wh);
    EXPECT_EQ(ww, 240 * 8);
    window.set_fullscreen(7);
    EXPECT_EQ(window.fullscreen(), 2);
    window.adjust_scale(-1); // ignored in fullscreen
    EXPECT_EQ(window.window_scale(), 8);
    window.set_fullscreen(-1);
    EXPECT_EQ(window.fullscreen(), 0);

    window.set_fps_readout(true);
    EXPECT_TRUE(window.fps_readout());
    window.set_title("game");
    window.set_fps_readout(false);
    EXPECT_STREQ(SDL_GetWindowTitle(window.backend()->window), "game");

    EXPECT_TRUE(window.set_surface_size(240, 160));
    ASSERT_TRUE(window.set_surface_size(300, 170));
    EXPECT_TRUE(window.backend()->extended);
    EXPECT_EQ(window.backend()->view_w, 300);
}

TEST_F(HostWindowTest, safe_insets_from_the_environment) {
    setenv("TOVAQUARN_SAFE_INSETS", "10,-3,0,40", 1);
    {
        HostWindow window;
        ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
        const HostWindow::Backend* b = window.backend();
        EXPECT_TRUE(b->insets_given);
        EXPECT_EQ(b->inset_left, 10);
        EXPECT_EQ(b->inset_top, 0);
        EXPECT_EQ(b->inset_right, 0);
        EXPECT_EQ(b->inset_bottom, 40);
    }
    setenv("TOVAQUARN_SAFE_INSETS", "10,20", 1);
    {
        HostWindow window;
        ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
        EXPECT_FALSE(window.backend()->insets_given);
        EXPECT_EQ(window.backend()->inset_left, 0);
    }
    unsetenv("TOVAQUARN_SAFE_INSETS");
}

TEST_F(HostWindowTest, forced_drawable_size_wins) {
    setenv("TOVAQUARN_FORCE_DRAWABLE", "1280x720", 1); // read once per process, at the first call
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
    int w = 0, h = 0;
    ASSERT_TRUE(window.drawable_size(w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    unsetenv("TOVAQUARN_FORCE_DRAWABLE");
}

// Key events pushed into SDL's queue: quit, savestate keys, hotkeys with modifier matching.
TEST_F(HostWindowTest, pump_turns_events_into_requests) {
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const auto key = [](SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    };
    struct Case {
        const char* name;
        SDL_Keycode sym;
        Uint16 mod;
        std::function<bool(const HostPumpResult&)> expect;
    };
    const std::vector<Case> cases = {
        {"F3 loads slot 3", SDLK_F3, 0,
         [](const HostPumpResult& r) { return r.load_slot == 3 && r.save_slot == 0; }},
        {"Shift+F3 saves slot 3", SDLK_F3, KMOD_LSHIFT,
         [](const HostPumpResult& r) { return r.save_slot == 3 && r.load_slot == 0; }},
        {"F10 does nothing", SDLK_F10, 0,
         [](const HostPumpResult& r) { return r.save_slot == 0 && r.load_slot == 0; }},
        {"Alt+Return toggles fullscreen", SDLK_RETURN, KMOD_RALT,
         [](const HostPumpResult& r) { return r.fullscreen; }},
        {"Return alone is no hotkey", SDLK_RETURN, 0, [](const HostPumpResult& r) { return !r.fullscreen; }},
        {"Shift+P pauses", SDLK_p, KMOD_LSHIFT, [](const HostPumpResult& r) { return r.pause; }},
        {"Shift+P with Caps Lock still pauses", SDLK_p, KMOD_LSHIFT | KMOD_CAPS,
         [](const HostPumpResult& r) { return r.pause; }},
        {"Ctrl+Shift+P does not pause", SDLK_p, KMOD_LSHIFT | KMOD_LCTRL,
         [](const HostPumpResult& r) { return !r.pause; }},
        {"F toggles the readout", SDLK_f, 0, [](const HostPumpResult& r) { return r.display_perf; }},
        {"Escape quits", SDLK_ESCAPE, 0, [](const HostPumpResult& r) { return r.quit; }},
    };
    for (const Case& c : cases) {
        key(c.sym, c.mod);
        const HostPumpResult r = window.pump();
        EXPECT_TRUE(c.expect(r)) << c.name;
        EXPECT_EQ(r.keypad, 0x3FF) << c.name;
    }
    key(SDLK_ESCAPE, 0, 1); // a key repeat is ignored
    EXPECT_FALSE(window.pump().quit);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(window.pump().quit);

    SDL_Event background{};
    background.type = SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&background);
    SDL_PushEvent(&background);
    const HostPumpResult r = window.pump();
    EXPECT_TRUE(r.background);
    EXPECT_TRUE(window.backend()->backgrounded);

    host_request_settings_menu();
    EXPECT_EQ(g_settings_menu_requested.load(), 1);
    window.pump();
    EXPECT_EQ(g_settings_menu_requested.load(), 0);
}

// Two hotkeys bound to the same key and modifiers both fire; config files replace the defaults.
TEST_F(HostWindowTest, loaded_hotkeys_reach_the_pump) {
    dir_.write("config.ini", "[KeyMap]\nVolumeUp=Ctrl+U\nVolumeDown=Ctrl+U\nPause=\n[Launcher]\n"
                             "assist_fast_forward_multiplier=50\n");
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
    window.load_input_config(dir_.path().c_str(), true, 3);
    EXPECT_EQ(window.fast_forward_multiplier(), 10);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_u;
    e.key.keysym.mod = KMOD_RCTRL;
    SDL_PushEvent(&e);
    e.key.keysym.sym = SDLK_p;
    e.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&e);
    const HostPumpResult r = window.pump();
    EXPECT_TRUE(r.volume_up);
    EXPECT_TRUE(r.volume_down);
    EXPECT_FALSE(r.pause); // unbound by the empty value
}

TEST_F(HostWindowTest, haptics_and_process_wide_window) {
    HostWindow window;
    ASSERT_TRUE(window.open(1, 240, 160, "t", nullptr, false, false, false, false));
    EXPECT_EQ(g_haptic_window.load(), &window);
    host_haptic_pulse(20, 2.0f); // no haptic device here: set up once, reported unavailable
    EXPECT_TRUE(window.backend()->haptics_initialised);
    window.close();
    EXPECT_EQ(g_haptic_window.load(), nullptr);
    host_haptic_pulse(20, 1.0f); // nothing open: nothing happens
}

} // namespace
} // namespace tovaquarn
