// The Drovan input.cfg store: loader cases, display names, device reset, written form, round trip and fuzz.
#include "launcher/stores/drovan_binds_store.h"

#include "store_test_util.h"

#include <gtest/gtest.h>

#include <random>

namespace tovaquarn {
namespace {

using store_test::lines_of;
using store_test::read_file;
using store_test::ScratchDir;
using store_test::write_file;

constexpr auto loaded = &store_test::loaded_quietly<DrovanBindStore>;

TEST(DrovanBindStore, loader_follows_the_documented_cases) {
    struct Case {
        const char* name;
        const char* text;
        int device, input, slot;
        DrovanBinding expected;
    };
    const Case cases[] = {
        {"key line binds slot 0", "kb.A.0=key:4\n", 0, 0, 0, {1, 4}},
        {"slot 0 line clears slot 1", "kb.Z.0=key:4\n", 0, 2, 1, {0, -1}},
        {"slot 1 before slot 0 is cleared", "kb.Z.1=key:44\nkb.Z.0=key:225\n", 0, 2, 1, {0, -1}},
        {"slot 1 after slot 0 counts", "kb.Z.0=key:225\nkb.Z.1=key:9\n", 0, 2, 1, {1, 9}},
        {"device word is case-sensitive", "KB.A.0=key:4\n", 0, 0, 0, {1, 27}},
        {"input name is case-sensitive", "kb.a.0=key:4\n", 0, 0, 0, {1, 27}},
        {"slot 2 skipped", "kb.A.2=key:4\n", 0, 0, 0, {1, 27}},
        {"axis minus", "pad.C_UP.0=axis-:3\n", 1, 10, 0, {4, 3}},
        {"none clears", "pad.A.0=none\n", 1, 0, 0, {0, -1}},
        {"raw joystick axis", "pad.L.1=joyaxis+:7\n", 1, 8, 1, {6, 7}},
        {"unknown kind skipped", "pad.L.0=trigger:2\n", 1, 8, 0, {2, 9}},
        {"missing number skipped", "pad.L.0=button:\n", 1, 8, 0, {2, 9}},
        {"blank is significant", "kb.A.0 =key:4\n", 0, 0, 0, {1, 27}},
        {"CR LF removed", "kb.B.0=key:5\r\n", 0, 1, 0, {1, 5}},
        {"one dot only skipped", "kb.A=key:4\n", 0, 0, 0, {1, 27}},
        {"comment skipped", "#kb.A.0=key:4\n", 0, 0, 0, {1, 27}},
        {"number beyond 32 bits skipped", "kb.A.0=key:99999999999\n", 0, 0, 0, {1, 27}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.text).get(c.device, c.input, c.slot), c.expected) << c.name;
}

TEST(DrovanBindStore, labels_follow_the_table) {
    struct Case {
        int32_t kind, value;
        const char* text;
    };
    const Case cases[] = {{1, 27, "X"},           {1, 500, "Key 500"},     {1, 0, "Key 0"},     {2, 11, "D-Pad Up"},
                          {2, 15, "Button"},      {3, 0, "L-Stick Right"}, {4, 3, "R-Stick Up"}, {4, 9, "Axis-"},
                          {3, 5, "RT"},           {5, 3, "Btn 3"},         {6, 2, "Axis 2+"},   {7, 1, "Axis 1-"},
                          {0, -1, "\xE2\x80\x94"}, {9, 1, "\xE2\x80\x94"}};
    for (const Case& c : cases) {
        char out[32] = "junk";
        qnui_drovan_binds_label(c.kind, c.value, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.kind << ":" << c.value;
    }
    char small[4];
    qnui_drovan_binds_label(2, 12, small, sizeof small); // "D-Pad Down" cut to 3 bytes
    EXPECT_STREQ(small, "D-P");
    char dash[3];
    qnui_drovan_binds_label(0, -1, dash, sizeof dash); // never half an em dash
    EXPECT_STREQ(dash, "");
    qnui_drovan_binds_label(1, 4, nullptr, 8);
}

TEST(DrovanBindStore, written_form_and_round_trip) {
    const std::vector<std::string> lines = lines_of(DrovanBindStore().to_text());
    ASSERT_EQ(lines.size(), 4u + 20 + 19);
    EXPECT_EQ(lines[0], "# CritterdexArenaQuarn input bindings - managed by the launcher's");
    EXPECT_EQ(lines[4], "kb.A.0=key:27");
    EXPECT_EQ(lines[6], "kb.Z.0=key:225");
    EXPECT_EQ(lines[7], "kb.Z.1=key:44");
    EXPECT_EQ(lines[24], "pad.A.0=button:0");
    EXPECT_EQ(lines[26], "pad.Z.0=axis+:4");
    EXPECT_EQ(lines[27], "pad.Z.1=axis+:5");
    EXPECT_EQ(lines.back(), "pad.STICK_RIGHT.0=axis+:0");
    std::mt19937 rng(18);
    for (int round = 0; round < 200; ++round) {
        DrovanBindStore store;
        for (int i = 0; i < 20; ++i)
            store.set(static_cast<int>(rng() % 2), static_cast<int>(rng() % 18), static_cast<int>(rng() % 2),
                      {static_cast<int32_t>(1 + rng() % 7), static_cast<int32_t>(rng() % 600) - 50});
        const DrovanBindStore back = loaded(store.to_text());
        for (int d = 0; d < 2; ++d)
            for (int i = 0; i < 18; ++i)
                for (int s = 0; s < 2; ++s)
                    ASSERT_EQ(back.get(d, i, s), store.get(d, i, s)) << "round " << round;
    }
}

TEST(DrovanBindsFile, none_slot_is_not_written_and_reset_restores_one_device) {
    ScratchDir dir;
    const std::string path = dir.file("input.cfg");
    qnui_drovan_binds_init(path.c_str());
    EXPECT_FALSE(std::filesystem::exists(path)); // created only by the first change
    qnui_drovan_binds_set(path.c_str(), 1, 0, 0, 0, -1);
    EXPECT_EQ(read_file(path).find("pad.A.0="), std::string::npos);
    qnui_drovan_binds_init(path.c_str());
    int32_t kind = 7, value = 7;
    qnui_drovan_binds_get(path.c_str(), 1, 0, 0, &kind, &value);
    EXPECT_EQ(kind, 2); // back at its default
    EXPECT_EQ(value, 0);
    qnui_drovan_binds_set(path.c_str(), 0, 0, 0, 1, 4);
    qnui_drovan_binds_set(path.c_str(), 1, 2, 0, 2, 3);
    qnui_drovan_binds_reset_device(path.c_str(), 1);
    const std::string text = read_file(path);
    EXPECT_NE(text.find("kb.A.0=key:4\n"), std::string::npos);
    EXPECT_NE(text.find("pad.Z.0=axis+:4\npad.Z.1=axis+:5\n"), std::string::npos);
    qnui_drovan_binds_reset_device(path.c_str(), 2); // refused
    qnui_drovan_binds_get(path.c_str(), 2, 0, 0, &kind, &value);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(value, -1);
    char out[64];
    qnui_drovan_pad_binds_path("saves/drovan/input.cfg", out, sizeof out);
    EXPECT_STREQ(out, "saves/drovan/input.ini");
}

// Random input.cfg texts: loading never crashes, and after one write-and-load (which puts an unbound slot 0 back at
// its default, as the file form has no line for it) the state survives its own written form.
TEST(DrovanBindsFile, loader_fuzz) {
    const std::vector<std::string> vocabulary = {"kb.A.0=key:4", "pad.Z.1=axis+:5", "pad.C_UP.0=axis-:3", "kb.START.1=none",
                                                 "kb..0=key:1",  "kb.A.0=",          "kb.A.0=key:",        "pad.L.0=joybtn:-4",
                                                 "x.y.z.0=key:1", "# c",             "",                   "kb.A.1=key:2:3"};
    std::mt19937 rng(181);
    for (int round = 0; round < 400; ++round) {
        const DrovanBindStore store = loaded(store_test::line_soup(rng, vocabulary, 1 + static_cast<int>(rng() % 30), kDrovanMaxLine));
        const std::string settled = loaded(store.to_text()).to_text();
        ASSERT_EQ(loaded(settled).to_text(), settled) << "round " << round;
    }
}

} // namespace
} // namespace tovaquarn
