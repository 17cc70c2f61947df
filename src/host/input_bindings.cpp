// Keyboard, hotkey and assist bindings: defaults, ini parsing, hotkey matching and the keypad word.
#include "host/input_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "host/ini_reader.h"

namespace tovaquarn {
namespace {

// keybinds.ini keys in console button order.
constexpr std::array<const char*, kConsoleButtons> kButtonKeys = {"a",    "b",  "select", "start", "right",
                                                                  "left", "up", "down",   "r",     "l"};

struct ShortName {
    const char* name;
    SDL_Scancode scancode;
};
// Fallback names for keybinds.ini values that SDL does not know.
constexpr ShortName kShortNames[] = {
    {"tab", SDL_SCANCODE_TAB},
    {"esc", SDL_SCANCODE_ESCAPE},
    {"lalt", SDL_SCANCODE_LALT},
    {"ralt", SDL_SCANCODE_RALT},
    {"enter", SDL_SCANCODE_RETURN},
    {"space", SDL_SCANCODE_SPACE},
    {"lctrl", SDL_SCANCODE_LCTRL},
    {"rctrl", SDL_SCANCODE_RCTRL},
    {"return", SDL_SCANCODE_RETURN},
    {"lshift", SDL_SCANCODE_LSHIFT},
    {"rshift", SDL_SCANCODE_RSHIFT},
    {"escape", SDL_SCANCODE_ESCAPE},
    {"backslash", SDL_SCANCODE_BACKSLASH},
    {"backspace", SDL_SCANCODE_BACKSPACE},
};

// Leading decimal number of a text (optional sign); 0 when there is none. Saturates at the int32 range.
int32_t leading_int(std::string_view value) {
    const std::string text(value);
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

} // namespace

InputBindings default_input_bindings() {
    InputBindings b;
    b.keys = {SDL_SCANCODE_X,     SDL_SCANCODE_Z,    SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RETURN,
              SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,
              SDL_SCANCODE_V,     SDL_SCANCODE_C};
    b.hotkeys[static_cast<int>(Hotkey::Fullscreen)] = {SDLK_RETURN, kModAlt};
    b.hotkeys[static_cast<int>(Hotkey::Pause)] = {SDLK_p, kModShift};
    b.hotkeys[static_cast<int>(Hotkey::Turbo)] = {SDLK_TAB, 0};
    b.hotkeys[static_cast<int>(Hotkey::DisplayPerf)] = {SDLK_f, 0};
    return b;
}

HotkeyBinding parse_hotkey(std::string_view text) {
    uint16_t mods = 0;
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const auto& [prefix, bits] :
             {std::pair{"Ctrl+", kModCtrl}, {"Alt+", kModAlt}, {"Shift+", kModShift}}) {
            const std::string_view p(prefix);
            if (text.substr(0, p.size()) == p) {
                text.remove_prefix(p.size());
                mods = static_cast<uint16_t>(mods | bits);
                stripped = true;
            }
        }
    }
    if (text.empty()) return {};
    const std::string name(text);
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return {};
    return {static_cast<int32_t>(key), mods};
}

int32_t scancode_from_binding_name(std::string_view value) {
    if (value.empty()) return 0;
    const std::string name(value);
    const SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    if (sc != SDL_SCANCODE_UNKNOWN) return sc;
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const ShortName& s : kShortNames)
        if (lower == s.name) return s.scancode;
    return 0;
}

void apply_keybinds_ini(std::istream& in, InputBindings& bindings, const BindingWarning& warn) {
    read_ini(
        in,
        [&](const IniSetting& s) {
            if (!ini_equal(s.section, "player1")) return;
            for (int button = 0; button < kConsoleButtons; ++button) {
                if (!ini_equal(s.key, kButtonKeys[button])) continue;
                bindings.keys[button] = scancode_from_binding_name(s.value);
                if (bindings.keys[button] == 0 && !s.value.empty() && warn)
                    warn("keybinds.ini:" + std::to_string(s.line) + ": unknown key name " + quoted(s.value) +
                         " for " + quoted(s.key) + "; button unbound");
            }
        },
        [&](int line, const char* reason) {
            if (warn) warn("keybinds.ini:" + std::to_string(line) + ": " + reason + "; line skipped");
        });
}

void apply_config_ini(std::istream& in, InputBindings& bindings, const BindingWarning& warn) {
    read_ini(
        in,
        [&](const IniSetting& s) {
            if (ini_equal(s.section, "KeyMap")) {
                for (int i = 0; i < kHotkeys; ++i) {
                    if (!ini_equal(s.key, kHotkeyNames[i])) continue;
                    bindings.hotkeys[i] = parse_hotkey(s.value);
                    if (bindings.hotkeys[i].key == 0 && !s.value.empty() && warn)
                        warn("config.ini:" + std::to_string(s.line) + ": unknown hotkey " + quoted(s.value) +
                             " for " + quoted(s.key) + "; hotkey unbound");
                }
            } else if (ini_equal(s.section, "Launcher")) {
                if (ini_equal(s.key, "assist_tools"))
                    bindings.assist_tools = leading_int(s.value) != 0;
                else if (ini_equal(s.key, "assist_fast_forward_multiplier"))
                    bindings.fast_forward_multiplier = std::clamp(leading_int(s.value), 2, 10);
                else if (ini_equal(s.key, "assist_rewind_key"))
                    bindings.rewind_key = leading_int(s.value);
                else if (ini_equal(s.key, "assist_fast_key"))
                    bindings.fast_key = leading_int(s.value);
                else if (ini_equal(s.key, "assist_rewind_pad"))
                    bindings.rewind_pad = leading_int(s.value);
                else if (ini_equal(s.key, "assist_fast_pad"))
                    bindings.fast_pad = leading_int(s.value);
            }
        },
        [&](int line, const char* reason) {
            if (warn) warn("config.ini:" + std::to_string(line) + ": " + reason + "; line skipped");
        });
}

void load_binding_files(const std::string& dir, InputBindings& bindings) {
    const BindingWarning warn = [](const std::string& text) {
        std::fprintf(stderr, "host_window: %s\n", text.c_str());
        std::fflush(stderr);
    };
    if (std::ifstream keybinds(dir + "/keybinds.ini"); keybinds) apply_keybinds_ini(keybinds, bindings, warn);
    if (std::ifstream config(dir + "/config.ini"); config) apply_config_ini(config, bindings, warn);
}

bool hotkey_matches(const HotkeyBinding& binding, int32_t key, uint16_t mods) {
    if (binding.key == 0 || binding.key != key) return false;
    const auto present = [](uint16_t m, uint16_t bits) { return (m & bits) != 0; };
    return present(binding.mods, kModCtrl) == present(mods, kModCtrl) &&
           present(binding.mods, kModAlt) == present(mods, kModAlt) &&
           present(binding.mods, kModShift) == present(mods, kModShift);
}

uint16_t keypad_from_keyboard(const InputBindings& bindings, const uint8_t* state, int count) {
    uint16_t keypad = kKeypadReleased;
    if (!state) return keypad;
    for (int button = 0; button < kConsoleButtons; ++button) {
        const int32_t sc = bindings.keys[button];
        if (sc > 0 && sc < count && state[sc]) keypad = static_cast<uint16_t>(keypad & ~(1u << button));
    }
    return keypad;
}

bool pad_code_held(int32_t code, const std::function<bool(int)>& button,
                   const std::function<int(int)>& axis) {
    if (code >= 1 && code <= 21) return button(code - 1);
    if (code >= 100 && code <= 111) {
        const int value = axis((code - 100) / 2);
        return (code % 2 == 0) ? value <= -16000 : value >= 16000;
    }
    return false;
}

bool rewind_step_due(bool input_held, uint32_t now_ms, RewindRepeat& state) {
    if (!input_held) {
        state = RewindRepeat{};
        return false;
    }
    const bool due = !state.held || static_cast<int32_t>(state.next_ms - now_ms) <= 0;
    state.held = true;
    if (due) state.next_ms = now_ms + 500;
    return due;
}

} // namespace tovaquarn
