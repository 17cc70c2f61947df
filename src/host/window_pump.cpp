// The window's event pump: events, hotkeys, savestate keys, keypad, mouse drag, gyro, fast-forward and
// rewind; and the input configuration files.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/touch_clock.h"
#include "host/window_backend.h"

namespace tovaquarn {
namespace {

// Keypad bits of the fixed controller mapping, in console button order.
constexpr SDL_GameControllerButton kControllerButtons[kConsoleButtons] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,       SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_UP,     SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER};

constexpr float kDeviceGyroThreshold = 0.025f;     // rad/s
constexpr float kControllerGyroThreshold = 0.035f; // rad/s

void set_hotkey_flag(HostPumpResult& r, Hotkey hotkey) {
    switch (hotkey) {
    case Hotkey::Fullscreen:
        r.fullscreen = true;
        break;
    case Hotkey::Pause:
        r.pause = true;
        break;
    case Hotkey::Turbo:
        break; // held, not pressed: sampled after the events
    case Hotkey::WindowBigger:
        r.window_bigger = true;
        break;
    case Hotkey::WindowSmaller:
        r.window_smaller = true;
        break;
    case Hotkey::VolumeUp:
        r.volume_up = true;
        break;
    case Hotkey::VolumeDown:
        r.volume_down = true;
        break;
    case Hotkey::DisplayPerf:
        r.display_perf = true;
        break;
    case Hotkey::SolarBrighter:
        r.solar_brighter = true;
        break;
    case Hotkey::SolarDimmer:
        r.solar_dimmer = true;
        break;
    case Hotkey::SolarLive:
        r.solar_live = true;
        break;
    }
}

void controller_removed(HostWindow::Backend& b, SDL_JoystickID id) {
    if (!b.controller || id != b.controller_id) return;
    if (b.controller_gyro) SDL_GameControllerSetSensorEnabled(b.controller, SDL_SENSOR_GYRO, SDL_FALSE);
    SDL_GameControllerClose(b.controller);
    b.controller = nullptr;
    b.controller_id = -1;
    b.controller_gyro = false;
    for (int i = 0; i < SDL_NumJoysticks() && !b.controller; ++i)
        open_game_controller(b, i);
}

void handle_key_down(HostWindow::Backend& b, const SDL_KeyboardEvent& key, HostPumpResult& r) {
    if (key.repeat) return;
    if (b.touch && b.touch->on_back_key(b, key)) return;
    const SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_ESCAPE) {
        r.quit = true;
        return;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F9) {
        const int slot = static_cast<int>(sym - SDLK_F1) + 1;
        if (key.keysym.mod & KMOD_SHIFT)
            r.save_slot = slot;
        else
            r.load_slot = slot;
        return;
    }
    for (int i = 0; i < kHotkeys; ++i)
        if (hotkey_matches(b.bindings.hotkeys[i], sym, key.keysym.mod))
            set_hotkey_flag(r, static_cast<Hotkey>(i));
}

void handle_event(HostWindow::Backend& b, const SDL_Event& e, HostPumpResult& r) {
    switch (e.type) {
    case SDL_QUIT:
        r.quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        if (!b.backgrounded) {
            b.backgrounded = true;
            r.background = true;
        }
        break;
    case SDL_APP_TERMINATING:
        r.terminating = true;
        r.quit = true;
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (!b.controller) open_game_controller(b, e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        controller_removed(b, e.cdevice.which);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) r.quit = true;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        if (b.touch_active())
            b.touch->on_finger(b, e.tfinger, e.tfinger.x * static_cast<float>(b.drawable_w),
                               e.tfinger.y * static_cast<float>(b.drawable_h));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (b.touch_active() && e.button.which != SDL_TOUCH_MOUSEID) b.touch->on_mouse_button(b, e.button);
        break;
    case SDL_KEYDOWN:
        handle_key_down(b, e.key, r);
        break;
    default:
        break;
    }
}

uint16_t controller_keypad(SDL_GameController* controller) {
    uint16_t keypad = kKeypadReleased;
    if (!controller) return keypad;
    for (int button = 0; button < kConsoleButtons; ++button)
        if (SDL_GameControllerGetButton(controller, kControllerButtons[button]))
            keypad = static_cast<uint16_t>(keypad & ~(1u << button));
    return keypad;
}

void sample_gyro(HostWindow::Backend& b, HostPumpResult& r) {
    float data[3] = {0, 0, 0};
    if (b.device_gyro && SDL_SensorGetData(b.device_gyro, data, 3) == 0) {
        r.gyro_z = std::fabs(data[2]) >= kDeviceGyroThreshold ? data[2] : 0.0f;
        if (r.gyro_z != 0 && !b.gyro_input_reported) {
            b.gyro_input_reported = true;
            std::fprintf(stderr, "host_window: device gyro input active z=%.3f rad/s\n", r.gyro_z);
            std::fflush(stderr);
        }
    }
    if (b.controller && b.controller_gyro &&
        SDL_GameControllerGetSensorData(b.controller, SDL_SENSOR_GYRO, data, 3) == 0)
        r.gyro_z = std::fabs(data[2]) >= kControllerGyroThreshold ? data[2] : 0.0f;
}

bool scancode_held(const uint8_t* state, int count, int32_t scancode) {
    return scancode >= 1 && scancode <= 511 && scancode < count && state[scancode];
}

} // namespace

bool assist_pad_down(SDL_GameController* controller, int32_t code) {
    if (!controller) return false;
    return pad_code_held(
        code,
        [controller](int button) {
            return SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) !=
                   0;
        },
        [controller](int axis) {
            return static_cast<int>(
                SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis)));
        });
}

void HostWindow::load_input_config(const char* dir, bool assist_tools, int fast_forward_multiplier) {
    if (!backend_ || !dir) return;
    backend_->bindings.assist_tools = assist_tools;
    backend_->bindings.fast_forward_multiplier = std::clamp(fast_forward_multiplier, 2, 10);
    load_binding_files(dir, backend_->bindings);
}

HostPumpResult HostWindow::pump() {
    HostPumpResult r;
    if (!backend_) {
        r.quit = true;
        return r;
    }
    Backend& b = *backend_;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(b, event, r);
    if (b.touch_active()) b.touch->after_pump(b, touch_clock_ms());
    g_settings_menu_requested.store(0);

    int key_count = 0;
    const uint8_t* keys = SDL_GetKeyboardState(&key_count);
    r.keypad = keypad_from_keyboard(b.bindings, keys, key_count);
    r.keypad &= controller_keypad(b.controller);
    if (b.touch) r.keypad = static_cast<uint16_t>(r.keypad & ~b.touch->pad_buttons(b));

    int mouse_dx = 0;
    const Uint32 buttons = SDL_GetRelativeMouseState(&mouse_dx, nullptr);
    if (!b.touch_active() && (buttons & SDL_BUTTON_LMASK)) {
        r.mouse_drag = true;
        r.mouse_dx = mouse_dx;
    }

    sample_gyro(b, r);

    const HotkeyBinding& turbo = b.bindings.hotkeys[static_cast<int>(Hotkey::Turbo)];
    const bool turbo_held = turbo.key != 0 &&
                            scancode_held(keys, key_count, SDL_GetScancodeFromKey(turbo.key)) &&
                            hotkey_matches(turbo, turbo.key, static_cast<uint16_t>(SDL_GetModState()));
    r.fast_forward = turbo_held || scancode_held(keys, key_count, b.bindings.fast_key) ||
                     assist_pad_down(b.controller, b.bindings.fast_pad);

    const bool rewind_held = scancode_held(keys, key_count, b.bindings.rewind_key) ||
                             assist_pad_down(b.controller, b.bindings.rewind_pad);
    r.rewind = rewind_step_due(rewind_held, SDL_GetTicks(), b.rewind);
    return r;
}

} // namespace tovaquarn
