// The cart16 binding store: [input.pN] reading, the section rewrite that keeps the rest of settings.ini, round
// trip and a loader fuzz.
#include "launcher/stores/cart16_binds_store.h"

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

TEST(Cart16BindStore, loader_follows_the_documented_cases) {
    struct Case {
        const char* name;
        const char* text;
        int player, button;
        int32_t key;
        Cart16PadSource pad;
    };
    const Case cases[] = {
        {"defaults player 1", "", 0, 4, 29, {1, 1, 0}},
        {"defaults player 2 key", "", 1, 7, 229, {1, 6, 0}},
        {"players 3 and 4 unbound", "", 3, 0, 0, {1, 11, 0}},
        {"axis minus", "[input.p1]\npad.Up = axis:1:-\n", 0, 0, 82, {2, 1, -1}},
        {"axis without direction is plus", "[input.p1]\npad.Up = axis:1\n", 0, 0, 82, {2, 1, 1}},
        {"none clears the source", "[input.p1]\npad.Up = none\n", 0, 0, 82, {0, 0, 0}},
        {"button source", "[input.p2]\npad.Mode=button:7\n", 1, 11, 56, {1, 7, 0}},
        {"lower-case name ignored", "[input.p1]\nkey.up = 4\n", 0, 0, 82, {1, 11, 0}},
        {"fifth player selects none", "[input.p5]\nkey.Up = 4\n[input.p1]\n", 0, 0, 82, {1, 11, 0}},
        {"key read as a number", "[input.p1]\n  key.A\t=  4 \r\n", 0, 4, 4, {1, 1, 0}},
        {"key without digits is 0", "[input.p1]\nkey.A = Z\n", 0, 4, 0, {1, 1, 0}},
        {"[ without ] keeps the section", "[input.p2]\n[broken\nkey.B = 9\n", 1, 5, 9, {1, 0, 0}},
        {"other sections ignored", "[video]\nkey.B = 9\n", 0, 5, 27, {1, 0, 0}},
        {"huge number saturates", "[input.p1]\nkey.C = 99999999999999\n", 0, 6, INT32_MAX, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        Cart16BindStore store;
        store.load_text(c.text);
        EXPECT_EQ(store.key(c.player, c.button), c.key) << c.name;
        EXPECT_EQ(store.pad(c.player, c.button), c.pad) << c.name;
    }
}

TEST(Cart16BindStore, set_pad_keeps_the_direction_sign_only_for_axes) {
    Cart16BindStore store;
    store.set_pad(0, 0, 2, 3, -7);
    EXPECT_EQ(store.pad(0, 0), (Cart16PadSource{2, 3, -1}));
    store.set_pad(0, 0, 2, 3, 0);
    EXPECT_EQ(store.pad(0, 0), (Cart16PadSource{2, 3, 1}));
    store.set_pad(0, 0, 1, 5, -1);
    EXPECT_EQ(store.pad(0, 0), (Cart16PadSource{1, 5, 0}));
    store.set_pad(0, 0, 9, 5, 1);
    EXPECT_EQ(store.pad(0, 0), (Cart16PadSource{}));
    EXPECT_FALSE(store.set_key(4, 0, 1));
    EXPECT_FALSE(store.set_pad(0, 12, 1, 1, 0));
    EXPECT_EQ(store.key(-1, 0), 0);
}

TEST(Cart16BindStore, owned_lines_round_trip_any_state) {
    std::mt19937 rng(16);
    for (int round = 0; round < 100; ++round) {
        Cart16BindStore store;
        for (int i = 0; i < 30; ++i) {
            const int player = static_cast<int>(rng() % 4), button = static_cast<int>(rng() % 12);
            store.set_key(player, button, static_cast<int32_t>(rng() % 520));
            store.set_pad(player, button, static_cast<int32_t>(rng() % 3), static_cast<int32_t>(rng() % 20),
                          static_cast<int32_t>(rng() % 3) - 1);
        }
        std::string text;
        for (int player = 0; player < kCart16Players; ++player) {
            text += "[input.p" + std::to_string(player + 1) + "]\n";
            for (const OwnedLine& line : store.owned_lines(player))
                text += line.line + "\n";
        }
        Cart16BindStore back;
        back.load_text(text);
        for (int player = 0; player < kCart16Players; ++player)
            for (int button = 0; button < kCart16Buttons; ++button) {
                ASSERT_EQ(back.key(player, button), store.key(player, button));
                ASSERT_EQ(back.pad(player, button), store.pad(player, button));
            }
    }
}

TEST(Cart16BindsFile, missing_section_is_appended_and_other_sections_stay) {
    ScratchDir dir;
    const std::string path = dir.file("settings.ini");
    write_file(path, "[video]\r\nscale = 3\n[audio]\nrate = 48000");
    qnui_cart16_binds_init(path.c_str());
    qnui_cart16_binds_set_key(path.c_str(), 0, 4, 4);
    const std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 4u + 1 + 1 + 24);
    EXPECT_EQ(lines[0], "[video]");
    EXPECT_EQ(lines[3], "rate = 48000");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "[input.p1]");
    EXPECT_EQ(lines[6], "key.Up = 82");
    EXPECT_EQ(lines[10], "key.A = 4");
    EXPECT_EQ(lines[18], "pad.Up = button:11");
    EXPECT_EQ(lines[29], "pad.Mode = button:4");
}

TEST(Cart16BindsFile, existing_line_is_replaced_and_missing_lines_follow_it) {
    ScratchDir dir;
    const std::string path = dir.file("settings.ini");
    write_file(path, "[input.p1]\nkey.A=29\n\n\n[other]\nx = 1\n");
    qnui_cart16_binds_init(path.c_str());
    qnui_cart16_binds_set_key(path.c_str(), 0, 4, 4);
    const std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 6u + 23);
    EXPECT_EQ(lines[0], "[input.p1]");
    EXPECT_EQ(lines[1], "key.A = 4");
    EXPECT_EQ(lines[2], "key.Up = 82");
    EXPECT_EQ(lines[24], "pad.Mode = button:4");
    EXPECT_EQ(lines[25], "");
    EXPECT_EQ(lines[26], "");
    EXPECT_EQ(lines[27], "[other]");
    // Pads and resets go through the same section; the file reloads to what was stored.
    qnui_cart16_binds_set_pad(path.c_str(), 0, 0, 2, 1, -1);
    qnui_cart16_binds_init(path.c_str());
    int32_t kind = 9, index = 9, direction = 9;
    qnui_cart16_binds_get_pad(path.c_str(), 0, 0, &kind, &index, &direction);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(direction, -1);
    EXPECT_EQ(qnui_cart16_binds_get_key(path.c_str(), 0, 4), 4);
    qnui_cart16_binds_reset(path.c_str(), 0);
    qnui_cart16_binds_init(path.c_str());
    EXPECT_EQ(qnui_cart16_binds_get_key(path.c_str(), 0, 4), 29);
    qnui_cart16_binds_get_pad(path.c_str(), 5, 0, &kind, &index, &direction);
    EXPECT_EQ(kind + index + direction, 0);
    qnui_cart16_binds_get_pad(path.c_str(), 0, 0, nullptr, nullptr, nullptr);
}

TEST(Cart16BindsFile, unreadable_file_is_never_replaced) {
    ScratchDir dir;
    const std::string path = dir.file("settings.ini");
    std::filesystem::create_directory(path); // exists, cannot be read as a file
    testing::internal::CaptureStderr();
    qnui_cart16_binds_init(path.c_str());
    qnui_cart16_binds_set_key(path.c_str(), 0, 4, 4);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_NE(warnings.find("[cart16_binds]"), std::string::npos);
    EXPECT_EQ(qnui_cart16_binds_get_key(path.c_str(), 0, 4), 4); // kept in memory
}

// Random settings.ini texts: loading never crashes, and a write changes only the player's own section lines
// (plus the section header and its separating empty line when the section was missing).
TEST(Cart16BindsFile, loader_fuzz_keeps_every_other_line) {
    const std::vector<std::string> vocabulary = {"[input.p1]", "[input.p2]", "[input.p5]", "[video]", "[input.p1",
                                                 "key.A = 4",  "pad.Up = axis:3:-", "pad.B=button:", "key.Mode=",
                                                 "key.up = 3", "scale = 2", "# c", "", "pad.Z = axis::", "key.A"};
    ScratchDir dir;
    const std::string path = dir.file("settings.ini");
    std::mt19937 rng(1616);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round) {
        const std::string text = store_test::line_soup(rng, vocabulary, 1 + static_cast<int>(rng() % 30), kCart16MaxLine);
        write_file(path, text);
        qnui_cart16_binds_init(path.c_str());
        const int player = static_cast<int>(rng() % 4);
        qnui_cart16_binds_set_key(path.c_str(), player, static_cast<int>(rng() % 12), static_cast<int32_t>(rng() % 512));
        // Lines of the player's section that name one of its keys are the store's; all else must stay in order.
        const std::string header = "[input.p" + std::to_string(player + 1) + "]";
        const auto body_of = [](const std::string& line) {
            const size_t at = line.find_first_not_of(" \t");
            return at == std::string::npos ? std::string() : line.substr(at);
        };
        const auto names_key = [](const std::string& body, const std::string& key) {
            if (body.compare(0, key.size(), key) != 0) return false;
            const size_t at = body.find_first_not_of(" \t", key.size());
            return at != std::string::npos && body[at] == '=';
        };
        const auto foreign = [&](const std::vector<std::string>& lines) {
            std::vector<std::string> out;
            bool inside = false, seen = false;
            for (const std::string& line : lines) {
                const std::string body = body_of(line);
                const bool usable = line.size() <= kCart16MaxLine;
                if (usable && !body.empty() && body[0] == '[') {
                    inside = !seen && body.compare(0, header.size(), header) == 0;
                    seen = seen || inside;
                }
                bool mine = false;
                for (int b = 0; b < kCart16Buttons && inside && usable; ++b)
                    mine = mine || names_key(body, std::string("key.") + cart16_button_name(b)) ||
                           names_key(body, std::string("pad.") + cart16_button_name(b));
                if (!mine) out.push_back(line);
            }
            return out;
        };
        const std::vector<std::string> input = ini_split_lines(text);
        bool had = false;
        for (const std::string& line : input)
            had = had || (line.size() <= kCart16MaxLine && body_of(line).compare(0, header.size(), header) == 0);
        std::vector<std::string> before = foreign(input);
        if (!had) {
            if (!input.empty() && !input.back().empty()) before.push_back("");
            before.push_back(header);
        }
        const std::vector<std::string> after = foreign(lines_of(read_file(path)));
        ASSERT_EQ(after, before) << "round " << round;
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace tovaquarn
