// The binding facade on the live keyboard profiles: keybinds.ini and [KeyMap] round trips through the facade,
// display texts of binding codes, and refused arguments.
#include "launcher/launcher_binds.h"

#include "launcher/stores/keybinds_store.h"

#include "launcher/model_test_folder.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

using test::read_file;
using test::write_file;

// Each test runs in its own empty folder (the two-player store lives in the working directory) with both
// players of the process-wide store back at their defaults.
class BindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        quarnui_keybinds_reset_player(1);
        quarnui_keybinds_reset_player(2);
        model_ = std::make_unique<LauncherModel>();
        model_->profile = &kSystemProfileTova;
    }
    // The file's rows as a fresh store reads them.
    static KeybindStore file_store() {
        KeybindStore store;
        store.load_text(read_file("keybinds.ini"));
        return store;
    }

    test::ModelTestFolder folder_{"tovaquarn_binds"};
    test::WorkingDirectoryScope cwd_{folder_.path()};
    std::unique_ptr<LauncherModel> model_;
};

std::string key_text(int32_t code) {
    char out[32];
    launcher_binds_key_text(code, out, sizeof out);
    return out;
}

TEST(BindsText, key_display_texts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {{0, "(unbound)"},   {513, "Mouse1"},    {514, "Mouse2"},    {517, "Mouse5"},
                          {518, "(unbound)"}, {512, "(unbound)"}, {300, "(unbound)"}, {-7, "(unbound)"},
                          {100000, "(unbound)"}};
    for (const Case& c : cases) EXPECT_EQ(key_text(c.code), c.text) << c.code;
    // Every scancode SDL names shows SDL's own name (cut to 31 characters).
    for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
        const char* sdl = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        const std::string expected = sdl[0] != '\0' ? std::string(sdl).substr(0, 31) : "(unbound)";
        EXPECT_EQ(key_text(code), expected) << code;
    }
    char tiny[4];
    launcher_binds_key_text(514, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Mou");
}

TEST(BindsText, pad_display_texts) {
    char out[32];
    launcher_binds_pad_text(kPadBindButton, SDL_CONTROLLER_BUTTON_A, 0, out, sizeof out);
    EXPECT_STREQ(out, "a");
    launcher_binds_pad_text(kPadBindButton, 99, 0, out, sizeof out);
    EXPECT_STREQ(out, "(unbound)");
    launcher_binds_pad_text(kPadBindAxis, SDL_CONTROLLER_AXIS_LEFTX, -1, out, sizeof out);
    EXPECT_STREQ(out, "leftx-");
    launcher_binds_pad_text(kPadBindAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, out, sizeof out);
    EXPECT_STREQ(out, "righttrigger+");
    launcher_binds_pad_text(kPadBindAxis, 42, 1, out, sizeof out);
    EXPECT_STREQ(out, "axis+");
    launcher_binds_pad_text(7, 1, 0, out, sizeof out);
    EXPECT_STREQ(out, "(unbound)");
}

// The Tova buttons in launcher order and the keybinds.ini row each one lands in.
constexpr const char* kTovaRowNames[10] = {"up", "down", "left", "right", "a", "b", "l", "r", "start", "select"};

int row_of(const char* name) {
    for (int row = 0; row < kKeybindRows; ++row)
        if (std::string(quarnui_keybinds_button_name(row)) == name) return row;
    return -1;
}

TEST_F(BindsTest, tova_buttons_round_trip_through_keybinds_ini) {
    launcher_binds_load(model_.get(), nullptr, nullptr);
    ASSERT_TRUE(fs::exists("keybinds.ini"));
    for (int player = 1; player <= 2; ++player) {
        for (int b = 0; b < 10; ++b) {
            const int32_t code = b < 8 ? SDL_SCANCODE_A + b + (player - 1) * 10 : SDL_SCANCODE_F1 + b + player;
            launcher_binds_set_button(model_.get(), player, b, code);
            // Saved at once, into the row the button names.
            EXPECT_EQ(file_store().get(player, row_of(kTovaRowNames[b])), code) << player << " " << b;
            EXPECT_EQ(model_->key_labels[player - 1][b], key_text(code));
        }
    }
    // A fresh load reads the same texts back.
    auto fresh = std::make_unique<LauncherModel>();
    fresh->profile = &kSystemProfileTova;
    quarnui_keybinds_reset_player(1);
    quarnui_keybinds_reset_player(2);
    launcher_binds_load(fresh.get(), nullptr, nullptr);
    for (int player = 0; player < 2; ++player)
        for (int b = 0; b < 10; ++b) EXPECT_STREQ(fresh->key_labels[player][b], model_->key_labels[player][b]);
    EXPECT_STREQ(fresh->key_labels[0][3], "D");
    EXPECT_STREQ(fresh->key_labels[1][9], "F12");
    EXPECT_STREQ(fresh->key_labels[0][10], ""); // the Tova layout fills ten buttons only
    EXPECT_STREQ(fresh->key_labels[2][0], "");  // and two players
}

TEST_F(BindsTest, keybinds_ini_lines_show_as_labels) {
    write_file("keybinds.ini", "[player1]\nup = W\nl = Left Shift\nselect = None\nstart=Return\n"
                               "[player2]\na = Keypad 5\nr = lctrl\n");
    launcher_binds_load(model_.get(), nullptr, nullptr);
    struct Case {
        int player, button;
        const char* text;
    };
    const Case cases[] = {{1, 0, "W"},        {1, 6, "Left Shift"}, {1, 9, "(unbound)"}, {1, 8, "Return"},
                          {1, 1, "Down"},     {2, 4, "Keypad 5"},   {2, 7, "Left Ctrl"}, {2, 5, "Z"}};
    for (const Case& c : cases) EXPECT_STREQ(model_->key_labels[c.player - 1][c.button], c.text) << c.player << c.button;
}

TEST_F(BindsTest, refused_arguments_change_nothing) {
    launcher_binds_load(model_.get(), nullptr, nullptr);
    const std::string before = read_file("keybinds.ini");
    launcher_binds_set_button(model_.get(), 2, 6, SDL_SCANCODE_K); // button 6 (L) of player 2 goes to row l
    EXPECT_EQ(file_store().get(2, row_of("l")), SDL_SCANCODE_K);
    const std::string after_l = read_file("keybinds.ini");
    EXPECT_NE(before, after_l);
    struct Case {
        int player, button;
    };
    const Case refused[] = {{1, 10}, {1, -1}, {0, 0}, {3, 0}, {-1, 2}, {2, 24}};
    for (const Case& c : refused) launcher_binds_set_button(model_.get(), c.player, c.button, SDL_SCANCODE_J);
    for (const int player : {0, 3, -1, 9}) launcher_binds_reset_player(model_.get(), player);
    EXPECT_EQ(read_file("keybinds.ini"), after_l);
    // Codes keybinds.ini cannot name (mouse buttons, nameless scancodes) are refused rather than saved as None.
    for (const int32_t code : {514, 300, -3}) launcher_binds_set_button(model_.get(), 2, 6, code);
    EXPECT_EQ(read_file("keybinds.ini"), after_l);
    EXPECT_STREQ(model_->key_labels[1][6], "K");
    // Operations the keyboard profiles do not offer are ignored.
    launcher_binds_set_button_slot(model_.get(), 1, 0, 1, SDL_SCANCODE_J);
    launcher_binds_set_field(model_.get(), 1, 0, 0, 1, SDL_SCANCODE_J);
    launcher_binds_set_pad_button(model_.get(), 1, 0, kPadBindButton, 0, 0);
    launcher_binds_set_camera(model_.get(), 0, SDL_SCANCODE_J);
    EXPECT_EQ(read_file("keybinds.ini"), after_l);
    EXPECT_STREQ(model_->pad_labels[0][0], "");
}

TEST_F(BindsTest, reset_restores_one_player_and_saves) {
    launcher_binds_load(model_.get(), nullptr, nullptr);
    launcher_binds_set_button(model_.get(), 1, 4, SDL_SCANCODE_Q);
    launcher_binds_set_button(model_.get(), 2, 4, SDL_SCANCODE_W);
    launcher_binds_reset_player(model_.get(), 2);
    EXPECT_EQ(file_store().get(1, row_of("a")), SDL_SCANCODE_Q);
    EXPECT_EQ(file_store().get(2, row_of("a")), keybind_defaults()[static_cast<size_t>(row_of("a"))]);
    EXPECT_STREQ(model_->key_labels[1][4], "X");
    EXPECT_STREQ(model_->key_labels[0][4], "Q");
}

TEST_F(BindsTest, other_profiles_and_no_model_use_the_twelve_button_layout) {
    // Without a model the store is changed and saved; button 11 is Select in the twelve-button layout.
    launcher_binds_load(nullptr, nullptr, nullptr);
    launcher_binds_set_button(nullptr, 1, 11, SDL_SCANCODE_M);
    EXPECT_EQ(file_store().get(1, row_of("select")), SDL_SCANCODE_M);
    launcher_binds_set_button(nullptr, 1, 12, SDL_SCANCODE_N);
    EXPECT_EQ(file_store().get(1, row_of("select")), SDL_SCANCODE_M);
    launcher_binds_reset_player(nullptr, 1);
    EXPECT_EQ(file_store().get(1, row_of("select")), keybind_defaults()[7]);
    for (const LauncherSystemProfile* profile : {static_cast<const LauncherSystemProfile*>(nullptr),
                                                 &kSystemProfileVorlin, &kSystemProfileSkesto}) {
        model_->profile = profile;
        launcher_binds_set_button(model_.get(), 2, 6, SDL_SCANCODE_G); // X in the twelve-button layout
        EXPECT_EQ(file_store().get(2, row_of("x")), SDL_SCANCODE_G);
        EXPECT_STREQ(model_->key_labels[1][6], "G");
        launcher_binds_refresh(model_.get());
        EXPECT_STREQ(model_->key_labels[1][11], "Right Shift");
    }
}

TEST_F(BindsTest, keymap_lines_give_hotkey_texts) {
    struct Case {
        const char* file;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {"", 5, ""},
        {"", 16, "Ctrl+L"},
        {"[KeyMap]\nfullscreen=none\n", 0, "(unbound)"},
        {"[KeyMap]\nFullscreen = Ctrl+F # comment\n", 0, "Ctrl+F"},
        {"[KeyMap]\nFullscreenX = F1\n", 0, "Alt+Return"},
        {"[keymap]\r\n  Reset\t=\tF2  \r\n", 1, "F2"},
        {"[KeyMap]\nReset = (UNBOUND)\n", 1, "(unbound)"},
        {"[KeyMap]\nReset =\n", 1, "(unbound)"},
        {"[KeyMap]\nReset = F2\nReset = F3\n", 1, "F3"},
        {"[KeyMap]\n# Reset = F2\n", 1, "Ctrl+R"},
        {"[KeyMap ]\nReset = F2\n", 1, "Ctrl+R"},
        {"[KeyMap]\n[Other]\nReset = F2\n", 1, "Ctrl+R"},
        {"[KeyMap\nReset = F2\n", 1, "F2"},
        {"[KeyMap]\nReset F2\n", 1, "Ctrl+R"},
        {"[KeyMap]\nTurbo = 0123456789012345678901234567890123456789\n", 4, "0123456789012345678901234567890"},
        {"[KeyMap]\nReset = F2\n[Other]\n", 1, "F2"},
    };
    for (const Case& c : cases) {
        write_file("config.ini", c.file);
        launcher_binds_load(model_.get(), "config.ini", nullptr);
        EXPECT_STREQ(model_->hotkey_labels[c.index], c.text) << c.file;
    }
    // An over-long line is skipped whole rather than read as a key.
    write_file("config.ini", "[KeyMap]\nReset = F2" + std::string(2000, ' ') + "\nPause = F4\n");
    launcher_binds_load(model_.get(), "config.ini", nullptr);
    EXPECT_STREQ(model_->hotkey_labels[1], "Ctrl+R");
    EXPECT_STREQ(model_->hotkey_labels[2], "F4");
    // No file: the defaults.
    launcher_binds_load(model_.get(), "missing.ini", nullptr);
    for (int i = 0; i < kLauncherHotkeyCount; ++i) EXPECT_STREQ(model_->hotkey_labels[i], kHotkeyDef[i]);
}

TEST_F(BindsTest, captured_hotkeys_round_trip_through_keymap) {
    write_file("cfg.ini", "[Video]\nscale = 3\n");
    launcher_binds_load(model_.get(), "cfg.ini", nullptr);
    struct Case {
        int index;
        int32_t keycode;
        uint32_t mods;
        const char* line;
        const char* text;
    };
    const Case cases[] = {
        {2, SDLK_p, KMOD_LSHIFT | KMOD_LCTRL, "Pause = Ctrl+Shift+P", "Ctrl+Shift+P"},
        {0, SDLK_RETURN, KMOD_RALT, "Fullscreen = Alt+Return", "Alt+Return"},
        {4, SDLK_F5, KMOD_RCTRL | KMOD_RSHIFT | KMOD_LALT, "Turbo = Ctrl+Alt+Shift+F5", "Ctrl+Alt+Shift+F5"},
        {17, SDLK_KP_PLUS, KMOD_NUM, "TurboToggle = Keypad +", "Keypad +"},
        {3, 0, KMOD_LCTRL, "PauseDimmed = None", "(unbound)"},
        {1, 0x40000FFF, 0, "Reset = None", "(unbound)"},
    };
    for (const Case& c : cases) {
        launcher_binds_set_hotkey(model_.get(), c.index, c.keycode, c.mods);
        EXPECT_STREQ(model_->hotkey_labels[c.index], c.text) << c.line;
        EXPECT_NE(read_file("cfg.ini").find(std::string(c.line) + "\n"), std::string::npos) << c.line;
    }
    // Reading the file back gives the same texts, and the other section is kept.
    auto fresh = std::make_unique<LauncherModel>();
    launcher_binds_load(fresh.get(), "cfg.ini", nullptr);
    for (int i = 0; i < kLauncherHotkeyCount; ++i) EXPECT_STREQ(fresh->hotkey_labels[i], model_->hotkey_labels[i]) << i;
    EXPECT_EQ(read_file("cfg.ini").rfind("[Video]\nscale = 3\n\n[KeyMap]\n", 0), 0u);
    // Indexes outside 0..17 are refused.
    const std::string before = read_file("cfg.ini");
    launcher_binds_set_hotkey(model_.get(), 18, SDLK_a, 0);
    launcher_binds_set_hotkey(model_.get(), -1, SDLK_a, 0);
    EXPECT_EQ(read_file("cfg.ini"), before);
}

TEST_F(BindsTest, hotkey_write_failure_keeps_the_shown_text) {
    fs::create_directories("locked");
    launcher_binds_load(model_.get(), "locked", nullptr); // a folder: cannot be read or replaced
    EXPECT_STREQ(model_->hotkey_labels[2], "Shift+P");
    launcher_binds_set_hotkey(model_.get(), 2, SDLK_q, 0);
    EXPECT_STREQ(model_->hotkey_labels[2], "Shift+P");
}

} // namespace
} // namespace tovaquarn
