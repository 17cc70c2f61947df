// Bindings: hotkey parsing, keybinds.ini and config.ini as tables of cases, malformed lines skipped with a
// warning, hotkey matching, the keyboard keypad word, pad codes and the rewind repeat.
#include "host/input_bindings.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/ini_reader.h"

namespace tovaquarn {
namespace {

TEST(ParseHotkey, table) {
    struct Case {
        const char* text;
        int32_t key;
        uint16_t mods;
    } cases[] = {
        {"", 0, 0},
        {"F", SDLK_f, 0},
        {"Alt+Return", SDLK_RETURN, kModAlt},
        {"Shift+P", SDLK_p, kModShift},
        {"Ctrl+Shift+P", SDLK_p, kModCtrl | kModShift},
        {"Shift+Ctrl+P", SDLK_p, kModCtrl | kModShift},
        {"Ctrl+Ctrl+Tab", SDLK_TAB, kModCtrl},
        {"Ctrl+Alt+Shift+F5", SDLK_F5, kModCtrl | kModAlt | kModShift},
        {"Ctrl+", 0, 0},
        {"ctrl+P", 0, 0}, // prefixes are case-sensitive; "ctrl+P" is no key name
        {"NoSuchKey", 0, 0},
        {"Alt+NoSuchKey", 0, 0},
        {"Keypad 5", SDLK_KP_5, 0},
        {"Space", SDLK_SPACE, 0},
    };
    for (const Case& c : cases) {
        const HotkeyBinding h = parse_hotkey(c.text);
        EXPECT_EQ(h.key, c.key) << c.text;
        EXPECT_EQ(h.mods, c.mods) << c.text;
    }
}

TEST(HotkeyMatches, modifier_presence_must_agree) {
    const HotkeyBinding ctrl_shift_p = parse_hotkey("Ctrl+Shift+P");
    struct Case {
        int32_t key;
        uint16_t mods;
        bool match;
    } cases[] = {
        {SDLK_p, KMOD_LCTRL | KMOD_RSHIFT, true},
        {SDLK_p, KMOD_CTRL | KMOD_SHIFT | KMOD_NUM, true}, // other modifiers are ignored
        {SDLK_p, KMOD_LCTRL | KMOD_LSHIFT | KMOD_LALT, false},
        {SDLK_p, KMOD_LCTRL, false},
        {SDLK_p, 0, false},
        {SDLK_q, KMOD_LCTRL | KMOD_LSHIFT, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotkey_matches(ctrl_shift_p, c.key, c.mods), c.match) << c.mods;
    EXPECT_FALSE(hotkey_matches(HotkeyBinding{}, 0, 0)); // an unbound hotkey never fires
}

struct Warnings {
    std::vector<std::string> lines;
    BindingWarning sink() {
        return [this](const std::string& s) { lines.push_back(s); };
    }
};

TEST(Keybinds, player1_lines) {
    struct Case {
        const char* line;
        ConsoleButton button;
        int32_t scancode;
    } cases[] = {
        {"a=", ConsoleButton::A, 0},
        {"a = Space", ConsoleButton::A, SDL_SCANCODE_SPACE},
        {"start=enter", ConsoleButton::Start, SDL_SCANCODE_RETURN},
        {"b=Z # the Z key", ConsoleButton::B, SDL_SCANCODE_Z},
        {"  SELECT\t=\tlshift  ", ConsoleButton::Select, SDL_SCANCODE_LSHIFT},
        {"L=Esc", ConsoleButton::L, SDL_SCANCODE_ESCAPE},
        {"r=Backslash", ConsoleButton::R, SDL_SCANCODE_BACKSLASH},
        {"up=Keypad 8", ConsoleButton::Up, SDL_SCANCODE_KP_8},
        {"down=Nonsense", ConsoleButton::Down, 0},
    };
    for (const Case& c : cases) {
        InputBindings b = default_input_bindings();
        std::istringstream in(std::string("[Player1]\n") + c.line + "\n");
        apply_keybinds_ini(in, b, nullptr);
        EXPECT_EQ(b.keys[static_cast<int>(c.button)], c.scancode) << c.line;
    }
}

TEST(Keybinds, other_sections_and_malformed_lines) {
    InputBindings b = default_input_bindings();
    Warnings w;
    std::istringstream in("# comment\n; another\n[player2]\na=Q\n[player1\nthis line has no equals sign\n"
                          "[player1]\n" +
                          std::string(600, 'x') + "=Q\nb=Y\nc=Q\n\n\r\nleft=Unknownkey\n");
    apply_keybinds_ini(in, b, w.sink());
    EXPECT_EQ(b.keys[static_cast<int>(ConsoleButton::A)], SDL_SCANCODE_X); // [player2] is ignored
    EXPECT_EQ(b.keys[static_cast<int>(ConsoleButton::B)], SDL_SCANCODE_Y);
    EXPECT_EQ(b.keys[static_cast<int>(ConsoleButton::Left)], 0);
    ASSERT_EQ(w.lines.size(), 4u);
    EXPECT_EQ(w.lines[0], "keybinds.ini:5: section header without ']'; line skipped");
    EXPECT_EQ(w.lines[1], "keybinds.ini:6: no '=' in setting; line skipped");
    EXPECT_EQ(w.lines[2], "keybinds.ini:8: line too long; line skipped");
    EXPECT_EQ(w.lines[3], "keybinds.ini:13: unknown key name 'Unknownkey' for 'left'; button unbound");
}

TEST(ConfigIni, keymap_and_launcher_lines) {
    struct Case {
        const char* text;
        std::function<bool(const InputBindings&)> check;
    } cases[] = {
        {"[KeyMap]\nFullscreen=", [](const InputBindings& b) { return b.hotkeys[0] == HotkeyBinding{}; }},
        {"[keymap]\nPause=Ctrl+Shift+P",
         [](const InputBindings& b) {
             return b.hotkeys[1] == HotkeyBinding{SDLK_p, kModCtrl | kModShift};
         }},
        {"[KeyMap]\nwindowbigger = Shift+Keypad +",
         [](const InputBindings& b) {
             return b.hotkeys[3] == HotkeyBinding{SDLK_KP_PLUS, kModShift};
         }},
        {"[KeyMap]\nSolarLive=Gibberish", [](const InputBindings& b) { return b.hotkeys[10].key == 0; }},
        {"[Launcher]\nassist_fast_forward_multiplier=50",
         [](const InputBindings& b) { return b.fast_forward_multiplier == 10; }},
        {"[Launcher]\nassist_fast_forward_multiplier=1",
         [](const InputBindings& b) { return b.fast_forward_multiplier == 2; }},
        {"[Launcher]\nassist_tools=0", [](const InputBindings& b) { return !b.assist_tools; }},
        {"[Launcher]\nassist_tools=yes",
         [](const InputBindings& b) { return !b.assist_tools; }}, // no number: 0
        {"[Launcher]\nassist_rewind_key=42abc", [](const InputBindings& b) { return b.rewind_key == 42; }},
        {"[Launcher]\nassist_fast_pad=104\nassist_rewind_pad=-7",
         [](const InputBindings& b) { return b.fast_pad == 104 && b.rewind_pad == -7; }},
        {"[Solar]\nPause=F1",
         [](const InputBindings& b) {
             return b.hotkeys[1] == HotkeyBinding{SDLK_p, kModShift};
         }},
    };
    for (const Case& c : cases) {
        InputBindings b = default_input_bindings();
        std::istringstream in(c.text);
        apply_config_ini(in, b, nullptr);
        EXPECT_TRUE(c.check(b)) << c.text;
    }
}

TEST(ConfigIni, files_in_a_folder_are_optional) {
    InputBindings b = default_input_bindings();
    load_binding_files("/nonexistent/folder", b); // missing files are skipped
    EXPECT_EQ(b.keys, default_input_bindings().keys);
}

// Binary noise never crashes the reader; every line is either applied or skipped.
TEST(ConfigIni, random_bytes_do_not_crash) {
    uint32_t seed = 12345;
    for (int round = 0; round < 50; ++round) {
        std::string text;
        for (int i = 0; i < 2000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const char alphabet[] = "[]=#;\n\r\t abcAZ+KeyMapplayer1\0\xff";
            text.push_back(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
        }
        InputBindings b = default_input_bindings();
        std::istringstream in1(text), in2(text);
        apply_config_ini(in1, b, [](const std::string&) {});
        apply_keybinds_ini(in2, b, [](const std::string&) {});
        EXPECT_GE(b.fast_forward_multiplier, 2);
        EXPECT_LE(b.fast_forward_multiplier, 10);
    }
}

TEST(Keypad, bound_keys_clear_their_bits) {
    const InputBindings b = default_input_bindings();
    std::vector<uint8_t> state(SDL_NUM_SCANCODES, 0);
    EXPECT_EQ(keypad_from_keyboard(b, state.data(), SDL_NUM_SCANCODES), 0x3FF);
    state[SDL_SCANCODE_X] = 1;      // A
    state[SDL_SCANCODE_RETURN] = 1; // Start
    state[SDL_SCANCODE_C] = 1;      // L
    EXPECT_EQ(keypad_from_keyboard(b, state.data(), SDL_NUM_SCANCODES), 0x3FF & ~(0x1 | 0x8 | 0x200));
    InputBindings unbound = b;
    unbound.keys.fill(0);
    state[0] = 1; // scancode 0 means unbound, never held
    EXPECT_EQ(keypad_from_keyboard(unbound, state.data(), SDL_NUM_SCANCODES), 0x3FF);
    EXPECT_EQ(keypad_from_keyboard(b, nullptr, 0), 0x3FF);
}

TEST(PadCodes, buttons_and_axis_thresholds) {
    int axis_value = 0;
    int pressed_button = -1;
    const auto button = [&](int i) { return i == pressed_button; };
    const auto axis = [&](int) { return axis_value; };
    pressed_button = 0; // controller A is code 1
    EXPECT_TRUE(pad_code_held(1, button, axis));
    EXPECT_FALSE(pad_code_held(2, button, axis));
    axis_value = -15999;
    EXPECT_FALSE(pad_code_held(100, button, axis));
    axis_value = -16000;
    EXPECT_TRUE(pad_code_held(100, button, axis));
    EXPECT_FALSE(pad_code_held(101, button, axis));
    axis_value = 16000;
    EXPECT_TRUE(pad_code_held(111, button, axis)); // right trigger, the default fast pad
    for (int code : {0, 22, 99, 112, -1})
        EXPECT_FALSE(pad_code_held(code, button, axis)) << code;
}

TEST(RewindRepeat, one_step_at_once_then_every_500_ms) {
    RewindRepeat state;
    std::vector<uint32_t> steps;
    for (uint32_t t = 0; t <= 1200; t += 100)
        if (rewind_step_due(true, t, state)) steps.push_back(t);
    EXPECT_EQ(steps, (std::vector<uint32_t>{0, 500, 1000}));
    EXPECT_FALSE(rewind_step_due(false, 1300, state));
    EXPECT_TRUE(rewind_step_due(true, 1350, state)); // pressed again: a step at once
    RewindRepeat wrap{true, 0xFFFFFF00u};
    EXPECT_TRUE(rewind_step_due(true, 0x10, wrap)); // 32-bit wrap of the millisecond clock
}

TEST(IniReader, values_and_keys_are_trimmed) {
    std::istringstream in("  [Sec]  \nkey one \t=  value with spaces   # note\n=empty key\n");
    std::vector<std::string> seen;
    read_ini(
        in,
        [&](const IniSetting& s) {
            seen.push_back(std::string(s.section) + "|" + std::string(s.key) + "|" + std::string(s.value));
        },
        nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"Sec|key one|value with spaces", "Sec||empty key"}));
}

} // namespace
} // namespace tovaquarn
