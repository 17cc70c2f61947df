// The Skesto gamepad layouts and saved gamepad profiles in the settings file, through the facade.
#include "launcher/launcher_binds_skesto.h"

#include "launcher/launcher_binds.h"
#include "launcher/stores/keybinds_store.h"

#include "launcher/model_test_folder.h"

#include <SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

using test::read_file;
using test::write_file;

class SkestoTest : public ::testing::Test {
protected:
    void SetUp() override {
        quarnui_keybinds_reset_player(1);
        quarnui_keybinds_reset_player(2);
        model_ = std::make_unique<LauncherModel>();
        model_->profile = &kSystemProfileSkesto;
        g_launcher_config_path = nullptr; // "config.ini" in the test folder
    }
    static std::string slots(int player_index) {
        SkestoGamepadLayout layout;
        skesto_gamepad_read_config_order(player_index, &layout);
        std::string out;
        for (int i = 0; i < 12; ++i) out += std::string(i ? "|" : "") + layout.slot[i];
        return out;
    }

    test::ModelTestFolder folder_{"tovaquarn_skesto"};
    test::WorkingDirectoryScope cwd_{folder_.path()};
    std::unique_ptr<LauncherModel> model_;
};

constexpr const char* kDefaults = "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb";

TEST_F(SkestoTest, layouts_read_from_gamepad_map) {
    struct Case {
        const char* file;
        int player_index;
        const char* slots;
    };
    const Case cases[] = {
        {"", 0, kDefaults},
        {"[GamepadMap]\nControls = DpadUp, DpadDown\n", 0, kDefaults},
        {"[GamepadMap]\nControls = X, Y\n", 0, "X|Y|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb"},
        {"[GamepadMap]\nControls = DpadUp,,X\n", 0, "DpadUp||X|DpadRight|Back|Start|B|A|Y|X|Lb|Rb"},
        {"[gamepadmap]\r\nControlsP2 =\tA ,B # note, C\r\n", 1, "A|B|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb"},
        {"[GamepadMap]\nControlsP2 = A\n", 0, kDefaults},
        {"[GamepadMap ]\nControls = A\n", 0, kDefaults},
        {"[GamepadMap]\nControls = 1,2,3,4,5,6,7,8,9,10,11,12,13,14\n", 0, "1|2|3|4|5|6|7|8|9|10|11|12"},
        {"[GamepadMap]\nControls = A\nControls = B\n", 0, "A|DpadDown|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb"},
        {"[GamepadMap]\n# Controls = A\n", 0, kDefaults},
    };
    for (const Case& c : cases) {
        write_file("config.ini", c.file);
        EXPECT_EQ(slots(c.player_index), c.slots) << c.file;
    }
    write_file("config.ini", "[GamepadMap]\nControls = " + std::string(60, 'Q') + "\n");
    EXPECT_EQ(std::string(slots(0).substr(0, 48)), std::string(47, 'Q') + "|");
}

TEST_F(SkestoTest, labels_of_input_names) {
    const char* cases[][2] = {{"Lb", "L1"},        {"rb", "R1"},         {"L1", "L1"},         {"l2", "L2"},
                              {"r3", "R3"},        {"BACK", "Back"},     {"guide", "Guide"},   {"Start", "Start"},
                              {"dpadup", "D-Pad Up"}, {"DpadDown", "D-Pad Down"}, {"DpadLeft", "D-Pad Left"},
                              {"DpadRight", "D-Pad Right"}, {"A", "A"},  {"Lbx", "Lbx"},       {"", ""}};
    char out[32];
    for (const auto& c : cases) {
        skesto_gamepad_label(c[0], out, sizeof out);
        EXPECT_STREQ(out, c[1]) << c[0];
    }
}

TEST_F(SkestoTest, captured_pad_inputs_land_in_the_layout_slot) {
    launcher_binds_load(model_.get(), nullptr, nullptr);
    EXPECT_STREQ(model_->pad_labels[0][4], "B"); // launcher A shows configuration slot 6
    EXPECT_STREQ(model_->pad_labels[0][8], "L1");
    struct Case {
        int player, button, type, code, direction;
        const char* slots;
        const char* label;
    };
    const Case cases[] = {
        {1, 4, kPadBindButton, SDL_CONTROLLER_BUTTON_B, 0, "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb", "B"},
        {1, 5, kPadBindAxis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|L2|Y|X|Lb|Rb", "L2"},
        {1, 5, kPadBindAxis, SDL_CONTROLLER_AXIS_LEFTX, 1, "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|L2|Y|X|Lb|Rb", "L2"},
        {1, 5, kPadBindAxis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1, "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|L2|Y|X|Lb|Rb", "L2"},
        {1, 10, kPadBindButton, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, "DpadUp|DpadDown|DpadLeft|DpadRight|Back|DpadRight|B|L2|Y|X|Lb|Rb", "D-Pad Right"},
        {1, 11, kPadBindNone, 0, 0, "DpadUp|DpadDown|DpadLeft|DpadRight||DpadRight|B|L2|Y|X|Lb|Rb", "(unbound)"},
        {1, 0, kPadBindButton, SDL_CONTROLLER_BUTTON_MISC1, 0, "DpadUp|DpadDown|DpadLeft|DpadRight||DpadRight|B|L2|Y|X|Lb|Rb", "D-Pad Up"},
        {2, 9, kPadBindButton, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Lb", "L1"},
    };
    for (const Case& c : cases) {
        launcher_binds_set_pad_button(model_.get(), c.player, c.button, c.type, c.code, c.direction);
        EXPECT_EQ(slots(c.player - 1), c.slots) << c.button;
        EXPECT_STREQ(model_->pad_labels[c.player - 1][c.button], c.label) << c.button;
    }
    EXPECT_NE(read_file("config.ini").find("Controls = DpadUp, DpadDown, DpadLeft, DpadRight, , DpadRight, B, L2, Y, X, Lb, Rb\n"),
              std::string::npos);
    // A fresh load shows the same labels; resetting player 1 restores the default layout and keys.
    auto fresh = std::make_unique<LauncherModel>();
    fresh->profile = &kSystemProfileSkesto;
    launcher_binds_load(fresh.get(), nullptr, nullptr);
    for (int b = 0; b < 12; ++b) EXPECT_STREQ(fresh->pad_labels[0][b], model_->pad_labels[0][b]) << b;
    launcher_binds_reset_player(model_.get(), 1);
    EXPECT_EQ(slots(0), kDefaults);
    EXPECT_STREQ(model_->pad_labels[0][11], "Back");
    EXPECT_EQ(slots(1), "DpadUp|DpadDown|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Lb");
    // Other profiles take no gamepad bindings; buttons above 11 are refused.
    const std::string before = read_file("config.ini");
    launcher_binds_set_pad_button(model_.get(), 1, 12, kPadBindButton, 0, 0);
    launcher_binds_set_pad_button(model_.get(), 3, 0, kPadBindButton, 0, 0);
    model_->profile = &kSystemProfileTova;
    launcher_binds_set_pad_button(model_.get(), 1, 0, kPadBindButton, 0, 0);
    EXPECT_EQ(read_file("config.ini"), before);
}

TEST_F(SkestoTest, saved_profiles_round_trip) {
    std::snprintf(model_->settings.pad_guid[0], sizeof model_->settings.pad_guid[0], "%s", "03000000aabb");
    std::snprintf(model_->pad_name[0], sizeof model_->pad_name[0], "%s", "Pad One");
    model_->settings.deadzone[0] = 250;
    EXPECT_EQ(launcher_binds_skesto_profile_exists(model_.get(), 1), 0);
    launcher_binds_set_pad_button(model_.get(), 1, 0, kPadBindButton, SDL_CONTROLLER_BUTTON_Y, 0);
    launcher_binds_save_skesto_gamepad(model_.get(), 1);
    EXPECT_EQ(launcher_binds_skesto_profile_exists(model_.get(), 1), 1);
    char value[128];
    EXPECT_EQ(skesto_profile_get("03000000AABB", "deadzone", value, sizeof value), 1);
    EXPECT_STREQ(value, "100");
    EXPECT_EQ(skesto_profile_get("03000000aabb", "Controls", value, 6), 1);
    EXPECT_STREQ(value, "Y, Dp");
    // Another layout is current; applying the profile brings the saved one back with its dead zone and name.
    launcher_binds_reset_player(model_.get(), 1);
    model_->settings.deadzone[0] = 3;
    model_->pad_name[0][0] = '\0';
    launcher_binds_apply_skesto_pad_profile(model_.get(), 1);
    EXPECT_EQ(slots(0), "Y|DpadDown|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb");
    EXPECT_EQ(model_->settings.deadzone[0], 100);
    EXPECT_STREQ(model_->pad_name[0], "Pad One");
    EXPECT_STREQ(model_->pad_labels[0][0], "Y");
    launcher_binds_rename_skesto_gamepad(model_.get(), 1, "Couch pad");
    EXPECT_STREQ(model_->pad_name[0], "Couch pad");
    EXPECT_EQ(skesto_profile_get("03000000aabb", "NameCustom", value, sizeof value), 1);
    EXPECT_STREQ(value, "1");
    // Deleting keeps the lines with empty values; applying then gives the default dead zone.
    launcher_binds_delete_skesto_gamepad(model_.get(), 1);
    EXPECT_EQ(launcher_binds_skesto_profile_exists(model_.get(), 1), 0);
    const std::string text = read_file("config.ini");
    EXPECT_NE(text.find("[Controller.03000000aabb]\nControls = \nDeadzone = \nName = \nNameCustom = 0\n"),
              std::string::npos)
        << text;
    launcher_binds_apply_skesto_pad_profile(model_.get(), 1);
    EXPECT_EQ(model_->settings.deadzone[0], 10);
    EXPECT_STREQ(model_->pad_name[0], "Couch pad");
    // Without a GUID, on another profile or for player 3 nothing happens.
    const std::string before = read_file("config.ini");
    launcher_binds_save_skesto_gamepad(model_.get(), 2);
    launcher_binds_save_skesto_gamepad(model_.get(), 3);
    model_->profile = &kSystemProfileTova;
    launcher_binds_save_skesto_gamepad(model_.get(), 1);
    EXPECT_EQ(launcher_binds_skesto_profile_exists(model_.get(), 1), 0);
    EXPECT_EQ(read_file("config.ini"), before);
}

TEST_F(SkestoTest, connected_pads_are_assigned_to_gamepad_players) {
    write_file("config.ini", "[Controller.bbbb]\nName = Saved B\nControls = A, B\nDeadzone = 40\n");
    LauncherGamepadInfo pads[3] = {};
    std::snprintf(pads[0].guid, sizeof pads[0].guid, "%s", "");
    std::snprintf(pads[1].guid, sizeof pads[1].guid, "%s", "bbbb");
    std::snprintf(pads[1].name, sizeof pads[1].name, "%s", "Pad B");
    pads[1].instance_id = 7;
    std::snprintf(pads[2].guid, sizeof pads[2].guid, "%s", "cccc");
    std::snprintf(pads[2].name, sizeof pads[2].name, "%s", "Pad C");
    pads[2].instance_id = 9;
    model_->settings.player_source[0] = 2;
    model_->settings.player_source[1] = 2;
    launcher_binds_hydrate_skesto_pad_names(model_.get(), pads, 3);
    EXPECT_STREQ(model_->settings.pad_guid[0], "bbbb");
    EXPECT_STREQ(model_->pad_name[0], "Saved B");
    EXPECT_EQ(model_->settings.deadzone[0], 40);
    EXPECT_EQ(slots(0), "A|B|DpadLeft|DpadRight|Back|Start|B|A|Y|X|Lb|Rb");
    EXPECT_STREQ(model_->settings.pad_guid[1], "cccc");
    EXPECT_STREQ(model_->pad_name[1], "Pad C");
    EXPECT_EQ(model_->pad_instance[1], 9);
    EXPECT_EQ(model_->settings.deadzone[1], 10);
    // A later frame with pad C gone leaves player 2's name and instance as they are.
    launcher_binds_hydrate_skesto_pad_names(model_.get(), pads, 2);
    EXPECT_STREQ(model_->pad_name[1], "Pad C");
    EXPECT_EQ(model_->pad_instance[1], 9);
    // A keyboard player is never given a pad.
    auto other = std::make_unique<LauncherModel>();
    other->profile = &kSystemProfileSkesto;
    other->settings.player_source[0] = 1;
    launcher_binds_hydrate_skesto_pad_names(other.get(), pads, 3);
    EXPECT_STREQ(other->settings.pad_guid[0], "");
}

} // namespace
} // namespace tovaquarn

namespace tovaquarn {
namespace {

// Random settings files built from the readers' own tokens and stray bytes: every hotkey text, layout slot
// and profile value stays terminated inside its field, and nothing crashes.
TEST_F(SkestoTest, settings_readers_survive_random_files) {
    const char* tokens[] = {"[KeyMap]", "[GamepadMap]", "[Controller.g]", "[", "]", "Reset", "Controls", "ControlsP2",
                            "Name",     "=",            "#",              ";", ",", " ",    "\t",       "\r",
                            "\n",       "None",         "(unbound)",      "\xE2\x80\xA6", "\0"};
    std::mt19937 rng(23);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int pieces = static_cast<int>(rng() % 80);
        for (int i = 0; i < pieces; ++i) {
            const unsigned pick = rng() % 30;
            if (pick < std::size(tokens))
                text += std::string(tokens[pick], std::strlen(tokens[pick]) + (pick == std::size(tokens) - 1));
            else if (pick < 27)
                text += static_cast<char>(rng() % 256);
            else
                text += std::string(rng() % 1500, static_cast<char>('A' + rng() % 26));
        }
        write_file("config.ini", text);
        launcher_binds_load(model_.get(), nullptr, nullptr);
        for (const auto& label : model_->hotkey_labels) ASSERT_NE(std::memchr(label, '\0', sizeof label), nullptr);
        for (const auto& label : model_->pad_labels[0]) ASSERT_NE(std::memchr(label, '\0', sizeof label), nullptr);
        SkestoGamepadLayout layout;
        skesto_gamepad_read_config_order(round % 2, &layout);
        for (const auto& slot : layout.slot) ASSERT_NE(std::memchr(slot, '\0', sizeof slot), nullptr);
        char value[16];
        skesto_profile_get("g", "Name", value, sizeof value);
        ASSERT_NE(std::memchr(value, '\0', sizeof value), nullptr);
    }
}

} // namespace
} // namespace tovaquarn
