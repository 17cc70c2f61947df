// The binding capture protocol on the live Tova profile, as a table of (capture, events) -> (binding texts,
// capture state, files): keys, Escape, Backspace and its repeat, mouse buttons, modifiers of hotkeys, pad
// captures, duplicate keys, and the shortcut pad codes.
#include "launcher/screens/binding_capture.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_model_capture.h"
#include "launcher/stores/keybinds_store.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

// The scancode of the keys these tests press (SDL's key map is not loaded without a video subsystem).
SDL_Scancode scancode_of(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_q: return SDL_SCANCODE_Q;
    case SDLK_w: return SDL_SCANCODE_W;
    case SDLK_x: return SDL_SCANCODE_X;
    case SDLK_k: return SDL_SCANCODE_K;
    case SDLK_g: return SDL_SCANCODE_G;
    case SDLK_f: return SDL_SCANCODE_F;
    case SDLK_p: return SDL_SCANCODE_P;
    case SDLK_2: return SDL_SCANCODE_2;
    case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_LCTRL: return SDL_SCANCODE_LCTRL;
    default: return SDL_SCANCODE_UNKNOWN;
    }
}

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode_of(sym);
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event mouse(Uint8 button) {
    SDL_Event e{};
    e.button.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    return e;
}
SDL_Event pad_button(SDL_JoystickID which, Uint8 button) {
    SDL_Event e{};
    e.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = which;
    e.cbutton.button = button;
    return e;
}
SDL_Event pad_axis(SDL_JoystickID which, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.caxis.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = which;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

std::string capture_state(const LauncherModel& m) {
    if (m.hotkey_capture) return "hk" + std::to_string(m.hotkey_index);
    if (m.camera_capture) return "cam" + std::to_string(m.camera_index);
    if (!m.capture_active) return "idle";
    return std::string(m.capture_pad ? "pad" : "key") + std::to_string(m.capture_button);
}

using test::read_file;

// Each case runs in its own folder (keybinds.ini and config.ini are written in the working directory) with
// player 1 of the process-wide keyboard store at its defaults (A = X, B = Z).
class BindingCapture : public ::testing::Test {
  protected:
    std::unique_ptr<LauncherModel> fresh_model() {
        fs::remove(dir_ / "config.ini");
        fs::remove(dir_ / "keybinds.ini");
        quarnui_keybinds_reset_player(1);
        auto model = std::make_unique<LauncherModel>();
        model->profile = &kSystemProfileTova;
        model->player_count = 1;
        launcher_binds_load(model.get(), "config.ini", nullptr);
        return model;
    }

    test::ModelTestFolder folder_{"tovaquarn_capture"};
    const fs::path& dir_ = folder_.path();
    test::WorkingDirectoryScope cwd_{dir_};
};

using Start = std::function<void(LauncherModel*)>;
Start capture(int b) {
    return [b](LauncherModel* m) { launcher_model_begin_capture(m, b); };
}
Start pad(int b) {
    return [b](LauncherModel* m) { launcher_model_begin_pad_capture(m, b); };
}
Start hotkey(int i) {
    return [i](LauncherModel* m) { launcher_model_begin_hk_capture(m, i); };
}

TEST_F(BindingCapture, events_bind_unbind_or_cancel_as_the_protocol_says) {
    struct Case {
        const char* name;
        Start start;
        std::vector<SDL_Event> events;
        const char* a_text;       // player 1's A (button 4)
        const char* b_text;       // player 1's B (button 5)
        const char* hotkey0_text; // Fullscreen
        const char* state;
    };
    const Case cases[] = {
        {"a key binds and ends the capture", capture(4), {key(SDLK_q)}, "Q", "Z", "Alt+Return", "idle"},
        {"escape cancels and keeps the binding", capture(4), {key(SDLK_ESCAPE)}, "X", "Z", "Alt+Return", "idle"},
        {"backspace unbinds", capture(4), {key(SDLK_BACKSPACE)}, "(unbound)", "Z", "Alt+Return", "idle"},
        {"a repeated backspace is an ordinary key", capture(4), {key(SDLK_BACKSPACE, KMOD_NONE, 1)}, "Backspace", "Z",
         "Alt+Return", "idle"},
        {"key releases and text do not answer", capture(4), {key(SDLK_q, KMOD_NONE, 0, SDL_KEYUP)}, "X", "Z",
         "Alt+Return", "key4"},
        {"a mouse button binds nothing on a one-slot console", capture(4), {mouse(SDL_BUTTON_LEFT)}, "X", "Z",
         "Alt+Return", "key4"},
        {"a key already used by A may also go to B", capture(5), {key(SDLK_x)}, "X", "X", "Alt+Return", "idle"},
        {"only the first key answers", capture(4), {key(SDLK_q), key(SDLK_w)}, "Q", "Z", "Alt+Return", "idle"},
        {"keys other than Escape and Backspace do nothing in a pad capture", pad(4), {key(SDLK_q)}, "X", "Z",
         "Alt+Return", "pad4"},
        {"backspace ends a pad capture", pad(4), {key(SDLK_BACKSPACE)}, "X", "Z", "Alt+Return", "idle"},
        {"a modifier alone does not bind a hotkey", hotkey(0), {key(SDLK_LCTRL, KMOD_LCTRL)}, "X", "Z", "Alt+Return",
         "hk0"},
        {"ctrl+F binds F with Ctrl", hotkey(0), {key(SDLK_LCTRL, KMOD_LCTRL), key(SDLK_f, KMOD_LCTRL)}, "X", "Z",
         "Ctrl+F", "idle"},
        {"backspace unbinds a hotkey", hotkey(0), {key(SDLK_BACKSPACE)}, "X", "Z", "(unbound)", "idle"},
        {"escape ends a hotkey capture", hotkey(0), {key(SDLK_ESCAPE)}, "X", "Z", "Alt+Return", "idle"},
        {"a hotkey capture leaves the buttons alone", hotkey(0), {key(SDLK_g)}, "X", "Z", "G", "idle"},
    };
    for (const Case& c : cases) {
        auto model = fresh_model();
        c.start(model.get());
        EXPECT_TRUE(binding_capture_handle_event(model.get(), c.events.front())) << c.name;
        for (size_t i = 1; i < c.events.size(); ++i) binding_capture_handle_event(model.get(), c.events[i]);
        EXPECT_STREQ(model->key_labels[0][4], c.a_text) << c.name;
        EXPECT_STREQ(model->key_labels[0][5], c.b_text) << c.name;
        EXPECT_STREQ(model->hotkey_labels[0], c.hotkey0_text) << c.name;
        EXPECT_EQ(capture_state(*model), c.state) << c.name;
    }
}

TEST_F(BindingCapture, captured_bindings_are_in_the_files_at_once) {
    auto model = fresh_model();
    launcher_model_begin_capture(model.get(), 8); // Start
    binding_capture_handle_event(model.get(), key(SDLK_k));
    launcher_model_begin_hk_capture(model.get(), 2); // Pause
    binding_capture_handle_event(model.get(), key(SDLK_p, KMOD_LCTRL | KMOD_LSHIFT));
    KeybindStore store;
    store.load_text(read_file("keybinds.ini"));
    EXPECT_EQ(store.get(1, 6), SDL_SCANCODE_K) << "row start of player 1";
    EXPECT_NE(read_file("config.ini").find("Pause = Ctrl+Shift+P"), std::string::npos) << read_file("config.ini");
}

TEST_F(BindingCapture, nothing_is_claimed_without_a_capture) {
    auto model = fresh_model();
    EXPECT_FALSE(binding_capture_handle_event(model.get(), key(SDLK_q)));
    EXPECT_FALSE(binding_capture_handle_event(model.get(), mouse(SDL_BUTTON_LEFT)));
    EXPECT_FALSE(binding_capture_handle_event(nullptr, key(SDLK_q)));
    launcher_model_begin_capture(model.get(), 4);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(binding_capture_handle_event(model.get(), motion)) << "pointer motion still reaches the UI";
    EXPECT_STREQ(model->key_labels[0][4], "X");
}

TEST_F(BindingCapture, shortcut_pad_codes_from_buttons_and_axes) {
    struct Case {
        const char* name;
        SDL_Event event;
        int32_t code; // assist_pads[1] afterwards (starts at -5)
        bool ends;
    };
    const Case cases[] = {
        {"a single button is button + 1", pad_button(3, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), 10, true},
        {"select alone is not a shortcut", pad_button(3, SDL_CONTROLLER_BUTTON_BACK), -5, false},
        {"an axis beyond the threshold, positive", pad_axis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000), 111, true},
        {"an axis beyond the threshold, negative", pad_axis(3, SDL_CONTROLLER_AXIS_LEFTY, -32768), 102, true},
        {"an axis within the threshold", pad_axis(3, SDL_CONTROLLER_AXIS_LEFTX, 19999), -5, false},
    };
    for (const Case& c : cases) {
        auto model = fresh_model();
        model->binds_in_settings = 1;
        model->assist_count = 2;
        model->settings.assist_pads[1] = -5;
        launcher_model_begin_assist_capture(model.get(), 1, 1);
        EXPECT_TRUE(binding_capture_handle_event(model.get(), c.event)) << c.name;
        EXPECT_EQ(model->settings.assist_pads[1], c.code) << c.name;
        EXPECT_EQ(capture_state(*model), c.ends ? "idle" : "pad1") << c.name;
    }
    auto model = fresh_model();
    model->binds_in_settings = 1;
    model->assist_count = 1;
    launcher_model_begin_assist_capture(model.get(), 0, 0);
    binding_capture_handle_event(model.get(), key(SDLK_BACKSPACE));
    EXPECT_EQ(model->settings.assist_keys[0], 0);
    launcher_model_begin_assist_capture(model.get(), 0, 0);
    binding_capture_handle_event(model.get(), key(SDLK_2));
    EXPECT_EQ(model->settings.assist_keys[0], SDL_SCANCODE_2);
    EXPECT_STREQ(model->key_labels[0][0], "Up") << "a shortcut key does not touch the buttons";
}

TEST_F(BindingCapture, model_kept_pad_captures_take_only_the_players_pad) {
    auto model = fresh_model();
    model->binds_in_settings = 1;
    model->settings.pad_instance_plus1[0] = 7; // the player's pad is instance 6
    launcher_model_begin_pad_capture(model.get(), 2);
    binding_capture_handle_event(model.get(), pad_button(2, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(capture_state(*model), "pad2") << "another pad's press is ignored";
    binding_capture_handle_event(model.get(), pad_button(6, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(model->settings.pad_binds[2], 1);
    EXPECT_EQ(capture_state(*model), "idle");

    launcher_model_begin_pad_capture(model.get(), 3);
    model->capture_wait_rest = 1;
    binding_capture_handle_event(model.get(), pad_button(6, SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(model->settings.pad_binds[3], 0) << "nothing binds before the pad rests";
    binding_capture_frame(model.get()); // the pad is not open here, which counts as at rest
    EXPECT_EQ(model->capture_wait_rest, 0);
    binding_capture_handle_event(model.get(), pad_axis(6, SDL_CONTROLLER_AXIS_LEFTX, -30000));
    EXPECT_EQ(model->settings.pad_binds[3], 100);
}

TEST(BindingCaptureSlots, two_key_slots_only_on_the_disc_and_lumbo_consoles) {
    LauncherModel model{};
    EXPECT_EQ(binding_key_slots(&model), 1);
    for (const LauncherSystemProfile* profile : {&kSystemProfileDisc, &kSystemProfileLumbo, &kSystemProfileLumboc}) {
        model.profile = profile;
        EXPECT_EQ(binding_key_slots(&model), 2) << profile->id;
    }
    for (const LauncherSystemProfile* profile : {&kSystemProfileTova, &kSystemProfileDrovan, &kSystemProfileSkesto}) {
        model.profile = profile;
        EXPECT_EQ(binding_key_slots(&model), 1) << profile->id;
    }
}

} // namespace
} // namespace tovaquarn
