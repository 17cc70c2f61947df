// The disc console's key store: written form, loader cases, slot rules, the file life cycle and a loader fuzz.
#include "launcher/stores/disc_binds_store.h"

#include "launcher/stores/binding_text.h"
#include "launcher/stores/keybinds_store.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace tovaquarn {
namespace {

using store_test::lines_of;
using store_test::read_file;
using store_test::ScratchDir;
using store_test::write_file;

DiscKeyStore loaded(const std::string& text, int* disc_rows = nullptr) {
    DiscKeyStore store;
    testing::internal::CaptureStderr();
    const int rows = store.load_text(text);
    testing::internal::GetCapturedStderr();
    if (rows > 0) store.restore_empty_players();
    if (disc_rows) *disc_rows = rows;
    return store;
}

TEST(DiscKeyStore, defaults_are_written_in_the_documented_form) {
    const std::vector<std::string> lines = lines_of(DiscKeyStore().to_text());
    ASSERT_EQ(lines.size(), 6u + 5 * 26);
    EXPECT_EQ(lines[4], "# Use SDL key names, or \"None\" to leave an input unbound.");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "[player1]");
    EXPECT_EQ(lines[7], "up        = Up");
    EXPECT_EQ(lines[10], "right     = Right");
    EXPECT_EQ(lines[11], "triangle  = A");
    EXPECT_EQ(lines[22], "select    = Right Shift");
    EXPECT_EQ(lines[27], "rs_up     = None");
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32], "[player2]");
    EXPECT_EQ(lines.back(), "");
}

TEST(DiscKeyStore, loader_follows_the_documented_cases) {
    struct Case {
        const char* name;
        const char* text;
        int player, row;
        int32_t primary, alternate;
    };
    const Case cases[] = {
        {"primary and alternate", "[player2]\ncross = X, Space\n", 1, 6, 27, 44},
        {"Mouse2 by name", "[player1]\nl2 = Mouse2\n", 0, 9, 514, 0},
        {"mmb alias", "[player1]\nl2 = mmb\n", 0, 9, 514, 0},
        {"mouse5 any case", "[player1]\nl2 = MOUSE5\n", 0, 9, 517, 0},
        {"mouse6 unknown", "[player1]\nl2 = mouse6\n", 0, 9, 0, 0},
        {"lalt and ralt", "[player1]\nl1 = lalt, ralt\n", 0, 8, 226, 230},
        {"line without comma clears the alternate", "[player1]\nup = Up, W\nup = Up\n", 0, 0, 82, 0},
        {"row name lower-cased", "[player3]\nTRIANGLE = tab\n", 2, 4, 43, 0},
        {"player0 selects none", "[player0]\nup = W\n", 0, 0, 82, 0},
        {"player6 selects none", "[player6]\nup = W\n[player1]\ncross = X\n", 4, 0, 82, 0},
        {"player05 is player 5", "[player05]\nup = W\n", 4, 0, 26, 0},
        {"capital Player selects none", "[Player1]\nup = W\n[player2]\ncross = X\n", 0, 0, 82, 0},
        {"huge player number", "[player99999999999999]\nup = W\n[player2]\ncross = X\n", 0, 0, 82, 0},
        {"unknown name unbinds", "[player1]\ncircle = Jump, Q\n", 0, 5, 0, 20},
    };
    for (const Case& c : cases) {
        const DiscKeyStore store = loaded(c.text);
        EXPECT_EQ(store.get(c.player, c.row, 0), c.primary) << c.name;
        EXPECT_EQ(store.get(c.player, c.row, 1), c.alternate) << c.name;
    }
}

TEST(DiscKeyStore, all_none_player_gets_the_defaults_back_and_other_forms_are_detected) {
    std::string text = "[player2]\n";
    for (int row = 0; row < kDiscRows; ++row)
        text += std::string(disc_row_name(row)) + " = None, Q\n";
    int rows = 0;
    const DiscKeyStore store = loaded(text, &rows);
    EXPECT_EQ(rows, 14);
    EXPECT_EQ(store.get(1, 0, 0), 82);
    EXPECT_EQ(store.get(1, 0, 1), 20); // alternates stay as read
    loaded(KeybindStore().to_text(), &rows);
    EXPECT_EQ(rows, 0); // the two-player form has no disc rows
}

// Every code the store can hold is written under a name that reads back as a key of that name (SDL gives a few
// scancodes the same name; the first of them is read back); codes without a name are written "None" and read back
// unbound.
TEST(DiscKeyStore, every_code_survives_its_written_name) {
    for (int32_t code = 0; code <= kMouseCodeLast; ++code) {
        DiscKeyStore store;
        store.set(0, 4, 0, code);
        store.set(0, 5, 1, code);
        const DiscKeyStore back = loaded(store.to_text());
        const std::string name = disc_key_name(code);
        ASSERT_EQ(disc_key_name(back.get(0, 4, 0)), name) << code;
        ASSERT_EQ(disc_key_name(back.get(0, 5, 1)), name) << code;
        ASSERT_EQ(back.get(0, 4, 0) == 0, name == "None") << code;
    }
    EXPECT_EQ(disc_key_name(54), "Comma");
}

TEST(DiscKeyStore, slots_stay_distinct_and_round_trip) {
    DiscKeyStore store;
    EXPECT_TRUE(store.set(0, 6, 1, 27)); // cross alternate := its primary X
    EXPECT_EQ(store.get(0, 6, 0), 0);
    EXPECT_EQ(store.get(0, 6, 1), 27);
    EXPECT_TRUE(store.set(0, 6, 0, 27)); // back to the primary
    EXPECT_EQ(store.get(0, 6, 1), 0);
    EXPECT_FALSE(store.set(5, 0, 0, 4));
    EXPECT_FALSE(store.set(0, 24, 0, 4));
    EXPECT_EQ(store.get(5, 0, 0), 0);
    EXPECT_EQ(store.get(0, 24, 1), 0);
    std::mt19937 rng(24);
    for (int round = 0; round < 100; ++round) {
        DiscKeyStore random;
        for (int i = 0; i < 40; ++i) {
            const int32_t pick = static_cast<int32_t>(rng() % 530);
            const int32_t code = pick >= 513 && pick <= 517 ? pick : (pick < 290 ? pick : 0); // named keys and mice
            random.set(static_cast<int>(rng() % 5), static_cast<int>(rng() % 24), static_cast<int>(rng() % 2), code);
        }
        random.set(0, 4, 0, 4); // keep a disc row bound so the form is recognised
        const DiscKeyStore back = loaded(random.to_text());
        for (int p = 0; p < kDiscPlayers; ++p)
            for (int r = 0; r < kDiscRows; ++r)
                for (int s = 0; s < 2; ++s) {
                    const int32_t code = random.get(p, r, s);
                    ASSERT_EQ(disc_key_name(back.get(p, r, s)), disc_key_name(code)) << round << " " << p << " " << r << " " << s;
                }
    }
}

TEST(DiscBindsFile, life_cycle_of_keybinds_ini) {
    ScratchDir dir;
    const std::string path = dir.file("keybinds.ini");
    qnui_disc_binds_init(path.c_str()); // no file: written with the defaults
    EXPECT_EQ(read_file(path), DiscKeyStore().to_text());
    qnui_disc_binds_set_slot(path.c_str(), 1, 6, 1, 44);
    EXPECT_NE(read_file(path).find("[player2]\nup        = Up\n"), std::string::npos);
    EXPECT_NE(read_file(path).find("cross     = X, Space\n"), std::string::npos);
    qnui_disc_binds_init(path.c_str());
    EXPECT_EQ(qnui_disc_binds_get_slot(path.c_str(), 1, 6, 1), 44);
    EXPECT_EQ(qnui_disc_binds_get_slot(path.c_str(), 5, 6, 0), 0);
    qnui_disc_binds_set(path.c_str(), 1, 9, 514);
    EXPECT_NE(read_file(path).find("l2        = Mouse2\n"), std::string::npos);
    qnui_disc_binds_reset(path.c_str(), 1);
    EXPECT_EQ(qnui_disc_binds_get_slot(path.c_str(), 1, 6, 1), 0);
    EXPECT_EQ(qnui_disc_binds_get(path.c_str(), 1, 9), 8);

    // A two-player file is replaced by the defaults, and kept beside as .bak.
    const std::string other = KeybindStore().to_text();
    write_file(path, other);
    qnui_disc_binds_init(path.c_str());
    EXPECT_EQ(read_file(path), DiscKeyStore().to_text());
    EXPECT_EQ(read_file(path + ".bak"), other);
}

TEST(DiscBindsFile, unreadable_file_is_never_replaced) {
    ScratchDir dir;
    const std::string path = dir.file("keybinds.ini");
    std::filesystem::create_directory(path);
    testing::internal::CaptureStderr();
    qnui_disc_binds_init(path.c_str());
    qnui_disc_binds_set(path.c_str(), 0, 0, 4);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_NE(warnings.find("kept in memory only"), std::string::npos);
    EXPECT_EQ(qnui_disc_binds_get(path.c_str(), 0, 0), 4);
}

// Random keybinds.ini texts: loading never crashes, and what was loaded survives its own written form.
TEST(DiscBindsFile, loader_fuzz) {
    const std::vector<std::string> vocabulary = {"[player1]", "[player5]", "[player9]", "[player", "cross = X, Space",
                                                 "l2 = mmb",  "rs_left = Mouse3,", "up = ,", "r3 = None, None",
                                                 "a = X",     "square=z",  "=", "# c", "", "ls_up = Keypad 8, Left Shift"};
    std::mt19937 rng(9);
    for (int round = 0; round < 400; ++round) {
        const DiscKeyStore store = loaded(store_test::line_soup(rng, vocabulary, 1 + static_cast<int>(rng() % 40), kDiscMaxLine));
        const std::string text = store.to_text();
        ASSERT_EQ(loaded(text).to_text(), text) << "round " << round;
    }
}

} // namespace
} // namespace tovaquarn
