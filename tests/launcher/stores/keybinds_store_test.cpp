// The keyboard binding store: written form, loader cases, round trips, the pressed mask and the file life cycle.
#include "launcher/stores/keybinds_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1)
        out.push_back(text.substr(start, feed - start));
    return out;
}

TEST(KeybindStore, defaults_are_written_in_the_documented_form) {
    const std::vector<std::string> lines = lines_of(KeybindStore().to_text());
    ASSERT_EQ(lines.size(), 12u + 1 + 2 * (1 + 16 + 1));
    EXPECT_EQ(lines[0], "# Controller Keybinds");
    EXPECT_EQ(lines[4], "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.");
    EXPECT_EQ(lines[11], "# put BOTH players on the keyboard -- rebind one if you do.");
    EXPECT_EQ(lines[12], "");
    const char* expected_rows[] = {"a       = X",    "b       = Z",     "x       = S",    "y       = A",
                                   "l       = C",    "r       = V",     "start   = Return", "select  = Right Shift",
                                   "up      = Up",   "down    = Down",  "left    = Left", "right   = Right",
                                   "l2      = Q",    "r2      = E",     "l3      = None", "r3      = None"};
    for (int player = 0; player < 2; ++player) {
        const size_t base = 13 + static_cast<size_t>(player) * 18;
        EXPECT_EQ(lines[base], player == 0 ? "[player1]" : "[player2]");
        for (int row = 0; row < kKeybindRows; ++row)
            EXPECT_EQ(lines[base + 1 + static_cast<size_t>(row)], expected_rows[row]);
        EXPECT_EQ(lines[base + 17], "");
    }
}

TEST(KeybindStore, loader_follows_the_documented_cases) {
    struct Case {
        const char* name;
        const char* text;
        int player;
        int row;
        int32_t expected;
    };
    const Case cases[] = {
        {"player 2 only", "[player2]\na = Space\n", 2, 0, 44},
        {"player 1 untouched by player 2", "[player2]\na = Space\n", 1, 0, 27},
        {"capitalised section ignored", "[Player1]\na = Space\n", 1, 0, 27},
        {"key lower-cased, name any case", "[player1]\nA = x\n", 1, 0, 27},
        {"alias enter", "[player1]\nstart = enter\n", 1, 6, 40},
        {"SDL name Return", "[player1]\nstart = Return\n", 1, 6, 40},
        {"alias lshift", "[player1]\nselect = lshift\n", 1, 7, 225},
        {"SDL name in lower case", "[player1]\nselect = left shift\n", 1, 7, 225},
        {"empty value unbinds", "[player1]\nl2 =\n", 1, 12, 0},
        {"None unbinds", "[player1]\nr2 = None\n", 1, 13, 0},
        {"unknown name unbinds", "[player1]\nup = Jump\n", 1, 8, 0},
        {"comment after value unbinds", "[player1]\na = X # jump\n", 1, 0, 0},
        {"key before any section ignored", "a = Space\n[player1]\n", 1, 0, 27},
        {"last of a repeated row wins", "[player1]\nb = A\nb = S\n", 1, 1, 22},
        {"CR LF and blanks", "  [player1]  \r\n\tdown\t=\tTab \r\n", 1, 9, 43},
        {"unknown section stops rows", "[player1]\n[misc]\na = Space\n", 1, 0, 27},
        {"unknown key ignored", "[player1]\nturbo = Space\n", 1, 0, 27},
    };
    for (const Case& c : cases) {
        KeybindStore store;
        store.load_text(c.text);
        EXPECT_EQ(store.get(c.player, c.row), c.expected) << c.name;
    }
}

// A line longer than the loader's limit is skipped whole: a "[player2]" in its tail opens no section.
TEST(KeybindStore, long_line_never_becomes_a_section) {
    KeybindStore store;
    store.load_text("[player1]\n# " + std::string(kKeybindMaxLine, '-') + "[player2]\na = Space\n");
    EXPECT_EQ(store.get(1, 0), 44);
    EXPECT_EQ(store.get(2, 0), 27);
}

TEST(KeybindStore, random_bindings_round_trip_through_the_text) {
    std::mt19937 random(208);
    for (int round = 0; round < 50; ++round) {
        KeybindStore store;
        for (int player = 1; player <= 2; ++player)
            for (int row = 0; row < kKeybindRows; ++row) {
                int32_t code = static_cast<int32_t>(random() % 300);
                // SDL gives a few scancodes the name of another (a second "Return"); those cannot round trip.
                if (keybind_scancode_from_name(keybind_name(code)) != code) code = 0;
                store.set(player, row, code);
            }
        KeybindStore loaded;
        loaded.load_text(store.to_text());
        for (int i = 0; i < 2 * kKeybindRows; ++i)
            ASSERT_EQ(loaded.data()[i], store.data()[i]) << i << " " << keybind_name(store.data()[i]);
    }
}

TEST(KeybindStore, mouse_codes_save_as_none_and_read_back_unbound) {
    KeybindStore store;
    store.set(1, 0, 514);
    EXPECT_NE(store.to_text().find("a       = None"), std::string::npos);
    KeybindStore loaded;
    loaded.load_text(store.to_text());
    EXPECT_EQ(loaded.get(1, 0), 0);
}

TEST(KeybindStore, pressed_mask_and_index_guards) {
    KeybindStore store;
    uint8_t keys[512] = {};
    keys[27] = 1; // X: row a
    keys[82] = 1; // Up
    EXPECT_EQ(store.read_player(keys, 1), 0x088u);
    EXPECT_EQ(store.read_player(keys, 2), 0x088u);
    EXPECT_EQ(store.read_player(nullptr, 1), 0u);
    keys[20] = keys[8] = 1; // l2 and r2 set no bit
    EXPECT_EQ(store.read_player(keys, 1), 0x088u);
    store.set(1, 0, 513);
    EXPECT_EQ(store.read_player(keys, 1), 0x080u);
    EXPECT_EQ(store.get(1, 16), 0);
    EXPECT_EQ(store.get(0, 0), 513); // any player other than 2 is player 1
    store.set(1, -1, 5); // ignored
    EXPECT_STREQ(quarnui_keybinds_button_name(16), "?");
    EXPECT_STREQ(quarnui_keybinds_button_name(6), "start");
    EXPECT_EQ(quarnui_keybinds_button_count(), 16);
}

// Bounded random text through the loader: no crash, and every stored value is a name's code or 0.
TEST(KeybindStore, fuzzed_text_never_crashes) {
    std::mt19937 random(2080);
    const std::vector<std::string> pieces = {"[player1]", "[player2]", "[", "]", "a", "=", " ", "\t", "\r", "\n",
                                             "Space", "#", ";", "None", "start", std::string(300, 'q'), "\xff", std::string(1, '\0')};
    for (int round = 0; round < 1000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % pieces.size()];
        KeybindStore store;
        store.load_text(text);
        for (int i = 0; i < 2 * kKeybindRows; ++i)
            ASSERT_TRUE(store.data()[i] >= 0 && store.data()[i] < 512);
    }
}

TEST(KeybindStore, init_creates_then_loads_and_save_publishes_atomically) {
    const fs::path dir = fs::temp_directory_path() / "keybinds_store_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string beside = (dir / "tovaquarn").string();
    const std::string file = (dir / "keybinds.ini").string();

    testing::internal::CaptureStdout();
    quarnui_keybinds_init(beside.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Wrote " + file + "\n");
    EXPECT_EQ(std::string(quarnui_keybinds_path()), file);
    ASSERT_TRUE(fs::exists(file));

    quarnui_keybinds_set_button(2, 3, 44);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(quarnui_keybinds_save());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    quarnui_keybinds_set_button(2, 3, 4);

    testing::internal::CaptureStdout();
    quarnui_keybinds_init(beside.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Keybinds] Loaded " + file + "\n");
    EXPECT_EQ(quarnui_keybinds_get_button(2, 3), 44);
    quarnui_keybinds_reset_player(2);
    EXPECT_EQ(quarnui_keybinds_get()[kKeybindRows + 3], 4);
    fs::remove_all(dir);
}

} // namespace
} // namespace tovaquarn
