// The Lumbo key store: duplicate rule on load and on set, refused codes, runtime_prefs.ini lines it owns, round
// trip and a loader fuzz that checks the runner's other lines survive.
#include "launcher/stores/lumbo_binds_store.h"

#include "launcher/stores/ini_kv_write.h"
#include "launcher/stores/store_file.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace tovaquarn {
namespace {

using store_test::lines_of;
using store_test::read_file;
using store_test::ScratchDir;
using store_test::write_file;

// The store after loading `text` as qnui_lumbo_binds_init does.
LumboKeyStore loaded(const std::string& text) {
    LumboKeyStore store;
    store.load_text(text);
    store.remove_duplicates();
    return store;
}

TEST(LumboKeyStore, load_and_duplicate_rule_follow_the_documented_cases) {
    struct Expect {
        int action, slot;
        int32_t key;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Expect> expect;
    };
    const Case cases[] = {
        {"moved key beats a default holder", "keyboard.a.0=key:82\n", {{4, 0, 82}, {0, 0, 0}}},
        {"select slot 0 beats slot 1 entries", "keyboard.left.1=key:5\nkeyboard.up.1=key:5\nkeyboard.select.0=key:5\n",
         {{7, 0, 5}, {2, 1, 0}, {0, 1, 0}}},
        {"lower action wins among slot 0", "keyboard.up.0=key:5\nkeyboard.a.0=key:5\n", {{0, 0, 5}, {4, 0, 0}}},
        {"moved start slot 1 keeps Return", "keyboard.start.1=key:40\n", {{6, 1, 40}, {6, 0, 0}}},
        {"capital action ignored", "keyboard.Up.0=key:5\n", {{0, 0, 82}}},
        {"none unbinds", "keyboard.b.1=none\n", {{5, 1, 0}, {5, 0, 27}}},
        {"blanks around =, CR LF", "  keyboard.b.0 =  key:4 \r\n", {{5, 0, 4}, {2, 1, 0}}},
        {"unknown value keeps the entry", "keyboard.b.0=button:4\n", {{5, 0, 27}}},
        {"mouse code refused on load", "keyboard.b.0=key:514\n", {{5, 0, 27}}},
        {"comment lines skipped", "#keyboard.b.0=key:4\n;keyboard.b.0=key:4\n", {{5, 0, 27}}},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const LumboKeyStore store = loaded(c.text);
        testing::internal::GetCapturedStderr();
        for (const Expect& e : c.expect)
            EXPECT_EQ(store.get(e.action, e.slot), e.key) << c.name << " action " << e.action << " slot " << e.slot;
    }
}

TEST(LumboKeyStore, setting_moves_a_key_and_refuses_bad_arguments) {
    LumboKeyStore store;
    EXPECT_TRUE(store.set(5, 1, 82)); // b slot 1 takes Up from up slot 0
    EXPECT_EQ(store.get(5, 1), 82);
    EXPECT_EQ(store.get(0, 0), 0);
    const struct {
        int action, slot;
        int32_t code;
    } refused[] = {{0, 0, 600}, {0, 0, 513}, {0, 0, 512}, {0, 0, -1}, {8, 0, 4}, {0, 2, 4}, {-1, 0, 4}};
    for (const auto& r : refused) {
        const LumboKeyStore before = store;
        EXPECT_FALSE(store.set(r.action, r.slot, r.code)) << r.action << "," << r.slot << "," << r.code;
        for (int a = 0; a < kLumboActions; ++a)
            for (int s = 0; s < kLumboSlots; ++s)
                EXPECT_EQ(store.get(a, s), before.get(a, s));
    }
    EXPECT_EQ(store.get(8, 0), 0);
    EXPECT_EQ(store.get(0, 2), 0);
}

TEST(LumboKeyStore, owned_lines_round_trip_any_state) {
    std::mt19937 rng(26);
    for (int round = 0; round < 200; ++round) {
        LumboKeyStore store;
        for (int i = 0; i < 12; ++i)
            store.set(static_cast<int>(rng() % 8), static_cast<int>(rng() % 2), static_cast<int32_t>(rng() % 512));
        std::string text;
        for (const OwnedLine& line : store.owned_lines())
            text += line.line + "\n";
        const LumboKeyStore back = loaded(text);
        for (int a = 0; a < kLumboActions; ++a)
            for (int s = 0; s < kLumboSlots; ++s)
                ASSERT_EQ(back.get(a, s), store.get(a, s)) << "round " << round;
    }
}

TEST(LumboBindsFile, set_rewrites_only_the_sixteen_lines) {
    ScratchDir dir;
    const std::string path = dir.file("runtime_prefs.ini");
    write_file(path, "volume=80\r\nkeyboard.up.0=key:82\n# note\nkeyboard.b.1 = key:14\nscale=3\n");
    qnui_lumbo_binds_init(path.c_str());
    qnui_lumbo_binds_set_slot(path.c_str(), 5, 1, 82); // b slot 1 := Up, up slot 0 unbound
    const std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 5u + 14);
    EXPECT_EQ(lines[0], "volume=80");
    EXPECT_EQ(lines[1], "keyboard.up.0=none");
    EXPECT_EQ(lines[2], "# note");
    EXPECT_EQ(lines[3], "keyboard.b.1=key:82");
    EXPECT_EQ(lines[4], "scale=3");
    EXPECT_EQ(lines[5], "keyboard.up.1=key:26");
    EXPECT_EQ(lines.back(), "keyboard.select.1=key:229");
    // Refused codes write nothing.
    const std::string before = read_file(path);
    qnui_lumbo_binds_set(path.c_str(), 0, 600);
    qnui_lumbo_binds_set(path.c_str(), 0, 515);
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(qnui_lumbo_binds_get(path.c_str(), 0), 0);
    // The file reloads to the same entries.
    qnui_lumbo_binds_init(path.c_str());
    EXPECT_EQ(qnui_lumbo_binds_get_slot(path.c_str(), 5, 1), 82);
    qnui_lumbo_binds_reset(path.c_str());
    EXPECT_EQ(qnui_lumbo_binds_get(path.c_str(), 0), 82);
    EXPECT_NE(read_file(path).find("keyboard.up.0=key:82\n"), std::string::npos);
}

TEST(LumboBindsFile, missing_file_is_created_by_the_first_change_and_null_path_writes_nothing) {
    ScratchDir dir;
    const std::string path = dir.file("runtime_prefs.ini");
    qnui_lumbo_binds_init(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path));
    qnui_lumbo_binds_set(path.c_str(), 6, 44);
    EXPECT_EQ(lines_of(read_file(path)).size(), 16u);
    qnui_lumbo_binds_init(nullptr);
    qnui_lumbo_binds_set(nullptr, 6, 43);
    EXPECT_EQ(qnui_lumbo_binds_get(nullptr, 6), 43);
}

// Random runtime_prefs.ini texts: loading never crashes, and a write changes only the store's own lines.
TEST(LumboBindsFile, loader_fuzz_keeps_every_other_line) {
    const std::vector<std::string> vocabulary = {"keyboard.up.0=key:5", "keyboard.a.1=none", "keyboard.select.0 = key:229",
                                                 "keyboard.b.2=key:4",  "keyboard.up.0=key:99999999999", "keyboard.start.1=key:-3",
                                                 "volume=80",           "# comment", "", "=", "[section]", "keyboard.=",
                                                 "keyboard.left.1",     "scale = 2"};
    ScratchDir dir;
    const std::string path = dir.file("runtime_prefs.ini");
    std::mt19937 rng(2026);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round) {
        const std::string text = store_test::line_soup(rng, vocabulary, 1 + static_cast<int>(rng() % 30), kLumboMaxLine);
        write_file(path, text);
        qnui_lumbo_binds_init(path.c_str());
        qnui_lumbo_binds_set_slot(path.c_str(), static_cast<int>(rng() % 8), static_cast<int>(rng() % 2),
                                  static_cast<int32_t>(rng() % 512));
        LumboKeyStore owned;
        std::vector<std::string> keys;
        for (const OwnedLine& line : owned.owned_lines())
            keys.push_back(line.key);
        const auto foreign = [&](const std::vector<std::string>& all) {
            std::vector<std::string> out;
            for (const std::string& line : all) {
                bool mine = false;
                const std::string body = line.substr(line.find_first_not_of(" \t") == std::string::npos ? line.size() : line.find_first_not_of(" \t"));
                for (const std::string& key : keys)
                    if (line.size() <= kLumboMaxLine && body.compare(0, key.size(), key) == 0 &&
                        body.find_first_not_of(" \t", key.size()) != std::string::npos &&
                        body[body.find_first_not_of(" \t", key.size())] == '=')
                        mine = true;
                if (!mine) out.push_back(line);
            }
            return out;
        };
        ASSERT_EQ(foreign(lines_of(read_file(path))), foreign(ini_split_lines(text))) << "round " << round;
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace tovaquarn
