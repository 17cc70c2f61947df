// The Kesto binding store: the new-file form, reading cases, the camera back-fill, single-line changes and a fuzz.
#include "launcher/stores/kesto_binds_store.h"

#include "launcher/stores/ini_kv_write.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace tovaquarn {
namespace {

using store_test::lines_of;
using store_test::read_file;
using store_test::ScratchDir;
using store_test::write_file;

constexpr auto loaded = &store_test::loaded_quietly<KestoBindStore>;

TEST(KestoBindStore, new_file_form) {
    const std::vector<std::string> lines = lines_of(KestoBindStore().new_file_text());
    const std::vector<std::string> player1 = {"[player1]", "a = Z", "b = X", "select = \\", "start = Return",
                                              "up = Up", "down = Down", "left = Left", "right = Right", ""};
    ASSERT_GT(lines.size(), 70u);
    EXPECT_EQ(lines[0], "# Kesto Controller Keybinds");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + 15), player1);
    EXPECT_EQ(lines[15], "[player2]");
    EXPECT_EQ(lines[16], "a = K");
    EXPECT_EQ(lines[25], "[lumigun]");
    EXPECT_EQ(lines[28], "mouse = true");
    EXPECT_EQ(lines[30], "crosshair = true");
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32], "[camera]");
    EXPECT_EQ(lines[34], "look_up = Keypad 8");
    EXPECT_EQ(lines[45], "toggle = Keypad 0");
    EXPECT_EQ(lines[53], "");
    EXPECT_EQ(lines[54], "[gamepad1]");
    EXPECT_EQ(lines[55], "a = a,b");
    EXPECT_EQ(lines[65], "");
    EXPECT_EQ(lines[66], "[gamepad2]");
    EXPECT_EQ(lines.back(), "");
    // Reading its own form gives back the same store, with every camera key seen.
    const KestoBindStore back = loaded(KestoBindStore().new_file_text());
    EXPECT_EQ(back.keys, KestoBindStore().keys);
    for (const bool seen : back.camera_seen)
        EXPECT_TRUE(seen);
}

TEST(KestoBindStore, loader_follows_the_documented_cases) {
    struct Case {
        const char* name;
        const char* text;
        int player, button;
        int32_t key;
        int mouse, crosshair;
    };
    const Case cases[] = {
        {"Yes switches on", "[lumigun]\nmouse = Yes\n", 0, 0, 82, 1, 1},
        {"1 switches on", "[lumigun]\nmouse = false\ncrosshair = 1\n", 0, 0, 82, 0, 1},
        {"on switches off", "[lumigun]\nmouse = on\n", 0, 0, 82, 0, 1},
        {"capital Player ignored", "[Player1]\nup = W\n", 0, 0, 82, 1, 1},
        {"alias enter", "[player2]\na = enter\n", 1, 4, 40, 1, 1},
        {"player 4 by name", "[player4]\nSTART = Space\n", 3, 6, 44, 1, 1},
        {"gamepad sections ignored", "[gamepad1]\nup = dpup\n", 0, 0, 82, 1, 1},
        {"unknown key name unbinds", "[player1]\nup = Jump\n", 0, 0, 0, 1, 1},
        {"player5 selects nothing", "[player5]\nup = W\n", 0, 0, 82, 1, 1},
    };
    for (const Case& c : cases) {
        const KestoBindStore store = loaded(c.text);
        EXPECT_EQ(store.keys[static_cast<size_t>(c.player)][static_cast<size_t>(c.button)], c.key) << c.name;
        EXPECT_EQ(store.mouse, c.mouse) << c.name;
        EXPECT_EQ(store.crosshair, c.crosshair) << c.name;
    }
    const KestoBindStore camera = loaded("[camera]\nzoom_in = Q\n");
    EXPECT_EQ(camera.camera[6], 20);
    EXPECT_TRUE(camera.camera_seen[6]);
    EXPECT_FALSE(camera.camera_seen[0]);
}

TEST(KestoBindsFile, first_load_creates_the_file_and_old_files_gain_camera_keys) {
    ScratchDir dir;
    const std::string path = dir.file("keybinds.ini");
    qnui_kesto_binds_init(path.c_str());
    EXPECT_EQ(read_file(path), KestoBindStore().new_file_text());

    write_file(path, "[player1]\nup = W\n[gamepad1]\na = a\n");
    qnui_kesto_binds_init(path.c_str());
    std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 4u + 1 + 1 + 12);
    EXPECT_EQ(lines[3], "a = a");
    EXPECT_EQ(lines[5], "[camera]");
    EXPECT_EQ(lines[6], "look_up = Keypad 8");
    EXPECT_EQ(lines[17], "toggle = Keypad 0");
    const std::string settled = read_file(path);
    qnui_kesto_binds_init(path.c_str()); // nothing more to add
    EXPECT_EQ(read_file(path), settled);
    EXPECT_EQ(qnui_kesto_binds_get(path.c_str(), 0, 0), 26);
}

TEST(KestoBindsFile, changes_write_single_lines) {
    ScratchDir dir;
    const std::string path = dir.file("keybinds.ini");
    write_file(path, "# mine\n[player1]\nup = W\n[camera]\n");
    qnui_kesto_binds_init(path.c_str());
    qnui_kesto_binds_set(path.c_str(), 2, 0, 44); // player 3's section is created
    std::string text = read_file(path);
    EXPECT_NE(text.find("\n[player3]\nup = Space\n"), std::string::npos);
    qnui_kesto_binds_reset(path.c_str(), 3);
    lines_of(read_file(path));
    text = read_file(path);
    const size_t at = text.find("[player4]\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at), "[player4]\nup = None\ndown = None\nleft = None\nright = None\na = None\nb = None\n"
                               "start = None\nselect = None\n");
    qnui_kesto_binds_set(path.c_str(), 0, 4, 514); // mouse codes have no key name
    EXPECT_NE(read_file(path).find("a = None"), std::string::npos);
    EXPECT_EQ(qnui_kesto_binds_get(path.c_str(), 0, 4), 514);
    qnui_kesto_binds_set(path.c_str(), 4, 0, 4); // refused
    EXPECT_EQ(qnui_kesto_binds_get(path.c_str(), 4, 0), 0);
    qnui_kesto_lumigun_set(path.c_str(), 0, 7);
    int mouse = 5, crosshair = 5;
    qnui_kesto_lumigun_get(path.c_str(), &mouse, &crosshair);
    EXPECT_EQ(mouse, 0);
    EXPECT_EQ(crosshair, 1);
    EXPECT_NE(read_file(path).find("[lumigun]\nmouse = false\ncrosshair = true\n"), std::string::npos);
    qnui_kesto_camera_bind_set(path.c_str(), 11, 20);
    EXPECT_EQ(qnui_kesto_camera_bind_get(path.c_str(), 11), 20);
    EXPECT_EQ(qnui_kesto_camera_bind_get(path.c_str(), 12), 0);
    qnui_kesto_camera_bind_reset(path.c_str());
    EXPECT_EQ(qnui_kesto_camera_bind_get(path.c_str(), 11), 98);
    EXPECT_EQ(lines_of(read_file(path))[0], "# mine");
    qnui_kesto_binds_init(path.c_str());
    EXPECT_EQ(qnui_kesto_binds_get(path.c_str(), 2, 0), 44);
    EXPECT_EQ(qnui_kesto_camera_bind_get(path.c_str(), 11), 98);
}

// Random keybinds.ini texts: loading never crashes, and setting one key is exactly one single-line edit of the file.
TEST(KestoBindsFile, loader_fuzz_changes_only_the_key_line) {
    const std::vector<std::string> vocabulary = {"[player1]", "[player2]", "[lumigun]", "[camera]", "[gamepad1]",
                                                 "up = W", "a = a,b", "mouse = yes", "zoom_in = Keypad 9", "# x",
                                                 "", "up", "= Q", "deadzone = 16000", "[player1"};
    ScratchDir dir;
    const std::string path = dir.file("keybinds.ini");
    std::mt19937 rng(11);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 200; ++round) {
        std::string text = store_test::line_soup(rng, vocabulary, 1 + static_cast<int>(rng() % 25), kKestoMaxLine);
        text += "[camera]\n";
        for (int i = 0; i < kKestoCameraKeys; ++i)
            text += std::string(kesto_camera_key_name(i)) + " = Q\n"; // nothing to back-fill
        write_file(path, text);
        qnui_kesto_binds_init(path.c_str());
        const std::vector<std::string> before = ini_split_lines(read_file(path));
        qnui_kesto_binds_set(path.c_str(), 0, 0, 4);
        // The INI line editor (tested on its own for keeping every other line) is the only writer.
        std::vector<std::string> expected = before;
        ini_kv_edit(expected, "player1", "up", "A");
        ASSERT_EQ(lines_of(read_file(path)), expected) << "round " << round;
        ASSERT_EQ(qnui_kesto_binds_get(path.c_str(), 0, 0), 4);
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace tovaquarn
