// The input.ini gamepad-profile store with the disc and Drovan descriptions: written form, reading, cardinal heal,
// profile operations, the store table limit and a fuzz that checks foreign sections survive.
#include "launcher/stores/pad_binds_store.h"

#include "launcher/stores/disc_binds_store.h"
#include "launcher/stores/drovan_pad_binds.h"
#include "launcher/stores/ini_kv_write.h"
#include "store_test_util.h"

#include <SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <random>

namespace tovaquarn {
namespace {

using store_test::lines_of;
using store_test::read_file;
using store_test::ScratchDir;
using store_test::write_file;

std::string label(const char* path, const char* guid, int row) {
    char out[32];
    qnui_disc_pad_binds_label(path, guid, row, out, sizeof out);
    return out;
}

TEST(PadBindsStore, new_disc_file_holds_the_header_and_the_default_mapping) {
    ScratchDir dir;
    const std::string path = dir.file("input.ini");
    qnui_disc_pad_binds_init(path.c_str());
    const std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 9u + 1 + 24 + 1);
    EXPECT_EQ(lines[4], "[controller]");
    EXPECT_EQ(lines[7], "deadzone = 3277");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "[mapping]");
    EXPECT_EQ(lines[10], "up        = dpup");
    EXPECT_EQ(lines[14], "triangle  = y");
    EXPECT_EQ(lines[33], "rs_right  = rightx+");
    EXPECT_EQ(lines[34], "");
}

TEST(PadBindsStore, reading_follows_the_documented_cases) {
    PadBindStore store(&kDiscPadSpec);
    store.load_text("[mapping]\nls_up = none\nStart = Start, A\nl1 = DISABLED\nbogus = a\n"
                    "[Mapping.ABCDEF0123456789]\ndeadzone = 250\nname_custom = 3\nname = First\nname = Second\n"
                    "cross = b\n[gamepads]\n0011 = Pad One\n[MAPPING.0011]\nname = Ignored\n");
    EXPECT_EQ(store.label("", 16), "lefty-"); // unbound global entry falls back to the default
    EXPECT_EQ(store.global(16), "");
    EXPECT_EQ(store.global(14), "start");
    EXPECT_EQ(store.global(8), "");
    const PadProfile* profile = store.find("abcdef0123456789");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->deadzone, 100);
    EXPECT_EQ(profile->name_custom, 1);
    EXPECT_EQ(profile->name, "First");
    EXPECT_EQ(store.label("abcdef0123456789", 6), "b");
    EXPECT_EQ(store.label("abcdef0123456789", 14), "start"); // new profiles start from the global layout
    EXPECT_EQ(store.find("0011")->name, "Pad One");
    EXPECT_EQ(store.label("abcdef0123456789", 24), "(unbound)");
    const std::string text = store.to_text("");
    EXPECT_NE(text.find("ls_up     = none\n"), std::string::npos);
    EXPECT_NE(text.find("[gamepads]\nabcdef0123456789 = First\n0011 = Pad One\n\n"), std::string::npos);
    EXPECT_NE(text.find("[mapping.abcdef0123456789]\ndeadzone  = 100\nname_custom = 1\n"), std::string::npos);
}

TEST(PadBindsStore, cardinal_heal_and_format_upgrade) {
    PadBindStore store(&kDiscPadSpec);
    store.load_text("[mapping]\nleft = dpup\nup = dpup\n");
    EXPECT_TRUE(store.heal_all());
    EXPECT_EQ(store.global(2), "dpleft");
    EXPECT_FALSE(store.heal_all());
    PadBindStore both(&kDiscPadSpec); // up and left swapped both ways: neither holds its default, nothing healed
    both.load_text("[mapping]\nleft = dpup\nup = dpleft\n");
    EXPECT_FALSE(both.heal_all());
    EXPECT_TRUE(store.needs_upgrade("[mapping]\nup = dpup\n"));
    EXPECT_FALSE(store.needs_upgrade("[mapping]\n  ls_up = lefty-\n"));
    EXPECT_FALSE(PadBindStore(&kDrovanPadSpec).needs_upgrade(""));

    ScratchDir dir;
    const std::string path = dir.file("input.ini");
    write_file(path, "[controller]\nenabled = true\n\n[mapping]\nup = dpup\n");
    qnui_disc_pad_binds_init(path.c_str()); // no stick lines: rewritten at once
    std::vector<std::string> lines = lines_of(read_file(path));
    EXPECT_EQ(lines[0], "[controller]");
    EXPECT_EQ(lines[1], "enabled = true");
    EXPECT_EQ(lines[2], "[mapping]"); // the empty line is lost
    EXPECT_NE(read_file(path).find("ls_up     = lefty-"), std::string::npos);
    const std::string settled = read_file(path);
    qnui_disc_pad_binds_init(path.c_str()); // current form, nothing healed: untouched
    EXPECT_EQ(read_file(path), settled);
}

TEST(PadBindsStore, profile_operations) {
    ScratchDir dir;
    const std::string path = dir.file("input.ini");
    const char* guid = "03000000aabbccdd11223344";
    qnui_disc_pad_binds_init(path.c_str());
    qnui_disc_pad_binds_remember(path.c_str(), guid, "Gamepad", -1);
    EXPECT_EQ(qnui_disc_pad_binds_known_count(path.c_str()), 1);
    char g[40], name[64];
    ASSERT_EQ(qnui_disc_pad_binds_known_at(path.c_str(), 0, g, sizeof g, name, sizeof name), 1);
    EXPECT_STREQ(g, guid);
    EXPECT_STREQ(name, "Controller \xE2\x80\xA6" "11223344");
    EXPECT_EQ(read_file(path).find("\n[gamepads]\n"), std::string::npos);
    EXPECT_EQ(qnui_disc_pad_binds_known_at(path.c_str(), 1, g, sizeof g, name, sizeof name), 0);
    EXPECT_EQ(qnui_disc_pad_binds_known_at(path.c_str(), -1, g, sizeof g, name, sizeof name), 0);

    qnui_disc_pad_binds_rename(path.c_str(), guid, "Couch pad");
    qnui_disc_pad_binds_remember(path.c_str(), guid, "Device name", 30);
    qnui_disc_pad_binds_name(path.c_str(), guid, name, sizeof name);
    EXPECT_STREQ(name, "Couch pad");
    EXPECT_EQ(qnui_disc_pad_binds_name_is_custom(path.c_str(), guid), 1);
    EXPECT_EQ(qnui_disc_pad_binds_deadzone(path.c_str(), guid), 30);
    qnui_disc_pad_binds_save_profile(path.c_str(), guid, "", 0, -5);
    EXPECT_EQ(qnui_disc_pad_binds_name_is_custom(path.c_str(), guid), 0);
    EXPECT_EQ(qnui_disc_pad_binds_deadzone(path.c_str(), guid), 10);
    EXPECT_EQ(qnui_disc_pad_binds_deadzone(path.c_str(), "unknown"), 10);
    EXPECT_EQ(qnui_disc_pad_binds_deadzone(path.c_str(), ""), 10);

    // A profile entry of none shows the global entry, then the default.
    qnui_disc_pad_binds_set(path.c_str(), guid, 6, 0, 0, 0);
    EXPECT_EQ(label(path.c_str(), guid, 6), "a");
    qnui_disc_pad_binds_set(path.c_str(), guid, 6, 1, SDL_CONTROLLER_BUTTON_X, 0);
    EXPECT_EQ(label(path.c_str(), guid, 6), "x");
    qnui_disc_pad_binds_set(path.c_str(), guid, 0, 2, SDL_CONTROLLER_AXIS_LEFTY, -1);
    EXPECT_EQ(label(path.c_str(), guid, 0), "lefty-");
    qnui_disc_pad_binds_set(path.c_str(), guid, 0, 2, 99, 1);
    EXPECT_EQ(label(path.c_str(), guid, 0), "axis+");
    EXPECT_EQ(qnui_disc_pad_binds_set(path.c_str(), guid, 24, 1, 0, 0), 0);
    EXPECT_EQ(qnui_disc_pad_binds_set(path.c_str(), "", 0, 1, 0, 0), 0);
    EXPECT_EQ(qnui_disc_pad_binds_set(path.c_str(), "bad]guid", 0, 1, 0, 0), 0);
    // The file reloads to the same profile.
    qnui_disc_pad_binds_init(path.c_str());
    EXPECT_EQ(label(path.c_str(), guid, 6), "x");
    qnui_disc_pad_binds_reset(path.c_str(), guid);
    EXPECT_EQ(label(path.c_str(), guid, 6), "a");
    qnui_disc_pad_binds_name(path.c_str(), guid, name, sizeof name);
    EXPECT_STREQ(name, "Couch pad");
    EXPECT_EQ(qnui_disc_pad_binds_delete(path.c_str(), guid), 1);
    EXPECT_EQ(qnui_disc_pad_binds_delete(path.c_str(), guid), 0);
    EXPECT_EQ(qnui_disc_pad_binds_known_count(path.c_str()), 0);
}

TEST(PadBindsStore, sixteen_profiles_at_most_and_names_cannot_break_lines) {
    ScratchDir dir;
    const std::string path = dir.file("input.ini");
    qnui_disc_pad_binds_init(path.c_str());
    for (int i = 0; i < 17; ++i)
        qnui_disc_pad_binds_remember(path.c_str(), ("guid" + std::to_string(i)).c_str(), "Pad\n[mapping]", 5);
    EXPECT_EQ(qnui_disc_pad_binds_known_count(path.c_str()), 16);
    qnui_disc_pad_binds_init(path.c_str());
    EXPECT_EQ(qnui_disc_pad_binds_known_count(path.c_str()), 16);
    char name[64];
    qnui_disc_pad_binds_name(path.c_str(), "guid3", name, sizeof name);
    EXPECT_STREQ(name, "Pad [mapping]");
}

TEST(PadBindsStore, drovan_description_pads_names_to_eleven) {
    ScratchDir dir;
    const std::string path = dir.file("input.ini");
    qnui_drovan_pad_binds_init(path.c_str());
    const std::string text = read_file(path);
    EXPECT_EQ(text.rfind("; drovanlle input mapping.", 0), 0u);
    EXPECT_NE(text.find("\n[mapping]\na           = a\n"), std::string::npos);
    EXPECT_NE(text.find("stick_right = leftx+\n"), std::string::npos);
    char out[32];
    qnui_drovan_pad_binds_source(path.c_str(), "", 2, out, sizeof out);
    EXPECT_STREQ(out, "lefttrigger+");
    EXPECT_EQ(qnui_drovan_pad_binds_deadzone(path.c_str(), "x"), 15);
}

TEST(PadBindsStore, sibling_path_and_controller_labels) {
    struct Case {
        const char* path;
        const char* name;
        int capacity;
        const char* expected;
    };
    const Case cases[] = {{"saves/keybinds.ini", "input.ini", 64, "saves/input.ini"},
                          {"keybinds.ini", "input.ini", 64, "input.ini"},
                          {nullptr, "input.ini", 64, "input.ini"},
                          {"a\\b/c\\keys.ini", "input.ini", 64, "a\\b/c\\input.ini"},
                          {"saves/keybinds.ini", "", 64, ""},
                          {"saves/keybinds.ini", "input.ini", 9, "saves/in"}};
    for (const Case& c : cases) {
        char out[64] = "junk";
        qnui_pad_binds_sibling_path(c.path, c.name, out, c.capacity);
        EXPECT_STREQ(out, c.expected);
    }
    EXPECT_EQ(pad_controller_label(""), "Controller");
    EXPECT_EQ(pad_controller_label("abcde"), "Controller abcde");
    EXPECT_EQ(pad_controller_label("0123456789abcdef0123456789abcdef"), "Controller \xE2\x80\xA6" "89abcdef");
}

// Claims four stores, then checks that a fifth description answers defaults and writes nothing; exits 0 when so.
[[noreturn]] void claim_five_stores() {
    static const char* const kNames[] = {"up"};
    static const char* const kDefaults[] = {"dpup"};
    static PadBindSpec specs[5];
    ScratchDir dir;
    for (PadBindSpec& spec : specs)
        spec = PadBindSpec{kNames, kDefaults, 1, 0, 7, 0, nullptr, nullptr, 0};
    for (int i = 0; i < 4; ++i)
        qnui_pad_binds_init(&specs[i], dir.file("in" + std::to_string(i) + ".ini").c_str());
    char out[16] = "junk";
    qnui_pad_binds_label(&specs[4], dir.file("in4.ini").c_str(), "", 0, out, sizeof out);
    const bool ok = std::string(out) == "(unbound)" && qnui_pad_binds_deadzone(&specs[4], nullptr, "g") == 7 &&
                    qnui_pad_binds_known_count(&specs[4], nullptr) == 0 &&
                    qnui_pad_binds_remember(&specs[4], nullptr, "g", "n", 1) == 0 &&
                    !std::filesystem::exists(dir.file("in4.ini"));
    std::exit(ok ? 0 : 1);
}

// The store table holds four descriptions; a fifth is refused with the message and answers defaults. Run in a
// child process, since the table lives for the whole process.
TEST(PadBindsStoreDeathTest, fifth_description_is_refused) {
    EXPECT_EXIT(claim_five_stores(), testing::ExitedWithCode(0), "no free store for spec");
}

// Random input.ini texts: loading never crashes, and a rewrite keeps every line of the foreign sections in order.
TEST(PadBindsStore, loader_fuzz_keeps_foreign_sections) {
    const std::vector<std::string> vocabulary = {"[mapping]", "[gamepads]", "[mapping.abc123]", "[controller]", "[Mapping.X]",
                                                 "up = dpleft", "left=dpup", "name = Pad", "deadzone = 999", "abc123 = Name",
                                                 "enabled = true", "; c", "", "cross = a, b", "[mapping.", "x=y=z"};
    ScratchDir dir;
    const std::string path = dir.file("input.ini");
    std::mt19937 rng(115);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round) {
        const std::string text = store_test::line_soup(rng, vocabulary, 1 + static_cast<int>(rng() % 30), kPadMaxLine);
        write_file(path, text);
        qnui_disc_pad_binds_init(path.c_str());
        qnui_disc_pad_binds_remember(path.c_str(), "fuzzpad", "Fuzz", static_cast<int>(rng() % 200) - 50);
        const auto foreign = [](const std::vector<std::string>& lines) {
            std::vector<std::string> out;
            bool keep = true;
            for (const std::string& line : lines) {
                if (line.empty()) continue;
                const size_t at = line.find_first_not_of(" \t");
                if (at != std::string::npos && line[at] == '[') {
                    std::string name = line.substr(at + 1);
                    name = name.substr(0, name.find(']')).substr(0, 95);
                    for (char& c : name)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    keep = !(name == "mapping" || name == "gamepads" || name.rfind("mapping.", 0) == 0);
                }
                if (keep) out.push_back(line);
            }
            return out;
        };
        const std::vector<std::string> written = lines_of(read_file(path));
        std::vector<std::string> kept = foreign(written);
        const std::vector<std::string> original = foreign(ini_split_lines(text));
        // With nothing foreign left, the header stands in.
        if (original.empty()) kept.clear();
        ASSERT_EQ(kept, original) << "round " << round;
        PadBindStore reread(&kDiscPadSpec);
        reread.load_text(read_file(path));
        ASSERT_NE(reread.find("fuzzpad"), nullptr) << "round " << round;
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace tovaquarn
