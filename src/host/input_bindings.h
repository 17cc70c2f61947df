// Keyboard, hotkey and assist bindings of the game window: defaults, parsing of "keybinds.ini" and
// config.ini's [KeyMap] and [Launcher] settings, hotkey matching and the keyboard's keypad word.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace tovaquarn {

// Console buttons in keypad-bit order (bit n = button n).
enum class ConsoleButton : int { A = 0, B, Select, Start, Right, Left, Up, Down, R, L };
inline constexpr int kConsoleButtons = 10;
// Keypad word with nothing held (active low).
inline constexpr uint16_t kKeypadReleased = 0x3FF;

// The eleven window hotkeys, in config.ini order.
enum class Hotkey : int {
    Fullscreen = 0,
    Pause,
    Turbo,
    WindowBigger,
    WindowSmaller,
    VolumeUp,
    VolumeDown,
    DisplayPerf,
    SolarBrighter,
    SolarDimmer,
    SolarLive
};
inline constexpr int kHotkeys = 11;
// Key names of the hotkeys in config.ini's [KeyMap], in Hotkey order.
inline constexpr std::array<const char*, kHotkeys> kHotkeyNames = {
    "Fullscreen", "Pause",       "Turbo",         "WindowBigger", "WindowSmaller", "VolumeUp",
    "VolumeDown", "DisplayPerf", "SolarBrighter", "SolarDimmer",  "SolarLive"};

// Modifier mask bits of a hotkey (left and right bits together), as SDL's KMOD values.
inline constexpr uint16_t kModCtrl = 0x00C0;
inline constexpr uint16_t kModAlt = 0x0300;
inline constexpr uint16_t kModShift = 0x0003;

// A hotkey: SDL key code (0 = unbound) and modifier mask.
struct HotkeyBinding {
    int32_t key = 0;
    uint16_t mods = 0;
    bool operator==(const HotkeyBinding&) const = default;
};

// Everything the window's bindings hold.
struct InputBindings {
    std::array<int32_t, kConsoleButtons> keys{}; // SDL scancodes, 0 = unbound
    std::array<HotkeyBinding, kHotkeys> hotkeys{};
    int32_t rewind_key = 30;  // SDL scancode (1..511 counts)
    int32_t fast_key = 31;    // SDL scancode (1..511 counts)
    int32_t rewind_pad = 109; // pad code (left trigger)
    int32_t fast_pad = 111;   // pad code (right trigger)
    bool assist_tools = true;
    int32_t fast_forward_multiplier = 4; // 2..10
};

// The defaults: X, Z, Right Shift, Return, arrows, V, C; Alt+Return, Shift+P, Tab, F for the hotkeys.
InputBindings default_input_bindings();

// "Ctrl+", "Alt+" and "Shift+" prefixes (any order and number, case-sensitive) and an SDL key name.
// Empty or unknown names give {0, 0}.
HotkeyBinding parse_hotkey(std::string_view text);

// Scancode of a keybinds.ini value: an SDL scancode name, else one of the short names ("esc", "lalt",
// "enter", ...); 0 when unknown or empty.
int32_t scancode_from_binding_name(std::string_view value);

// Receives one warning line (without the prefix) about a file being read.
using BindingWarning = std::function<void(const std::string&)>;

// Applies keybinds.ini's [player1] section to `bindings`; malformed lines and unknown key names warn.
void apply_keybinds_ini(std::istream& in, InputBindings& bindings, const BindingWarning& warn);
// Applies config.ini's [KeyMap] and [Launcher] settings to `bindings`; malformed lines and unknown key names
// warn. Other sections are ignored.
void apply_config_ini(std::istream& in, InputBindings& bindings, const BindingWarning& warn);
// Reads dir/keybinds.ini then dir/config.ini when they exist; warnings go to standard error.
void load_binding_files(const std::string& dir, InputBindings& bindings);

// True when the key matches a bound hotkey and the presence of Ctrl, Alt and Shift each equals the
// binding's (other modifiers are ignored). Key code 0 never matches.
bool hotkey_matches(const HotkeyBinding& binding, int32_t key, uint16_t mods);

// Keypad word from a keyboard state array (SDL_GetKeyboardState layout, `count` entries).
uint16_t keypad_from_keyboard(const InputBindings& bindings, const uint8_t* state, int count);

// Whether a pad code counts as held: 1..21 controller button code - 1; 100..111 axis (code - 100) / 2
// at most -16,000 (even code) or at least +16,000 (odd). `button(index)` and `axis(index)` read the pad.
bool pad_code_held(int32_t code, const std::function<bool(int)>& button, const std::function<int(int)>& axis);

// Repeat state of the rewind input.
struct RewindRepeat {
    bool held = false;
    uint32_t next_ms = 0;
};
// One pump's rewind decision: a step when the input is newly held or every 500 ms while held.
bool rewind_step_due(bool input_held, uint32_t now_ms, RewindRepeat& state);

} // namespace tovaquarn
