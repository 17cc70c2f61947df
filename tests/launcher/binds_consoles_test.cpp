// The binding facade's dormant console rows (disc, Drovan, Kesto, cart16, Lumbo) over their stores, and the disc
// and Drovan gamepad-profile operations: display texts, files written, and the matching's use of the disc store.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_gamepads.h"
#include "launcher/launcher_model_input.h"
#include "launcher/stores/disc_binds_store.h"
#include "launcher/stores/drovan_pad_binds.h"

#include "launcher/model_test_folder.h"

#include <SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

namespace fs = std::filesystem;

using test::read_file;

// Each test has its own folder holding the console's key file; the model runs the given profile.
class ConsoleBindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_ = (dir_ / "config.ini").string();
        model_ = std::make_unique<LauncherModel>();
        model_->player_count = 2;
    }
    void TearDown() override {
        // The path globals point at this test's texts; forget them without starting any store.
        g_launcher_config_path = nullptr;
        g_launcher_keybinds_path = nullptr;
    }
    // Loads the bindings of `profile` with its key file `key_name` in the test's folder.
    void load(const LauncherSystemProfile& profile, const char* key_name) {
        key_ = (dir_ / key_name).string();
        model_->profile = &profile;
        launcher_binds_load(model_.get(), config_.c_str(), key_.c_str());
    }
    void gamepad(int k, const char* guid, const char* name) {
        launcher_model_set_source(model_.get(), k, kSourceGamepad, 0, name, guid);
    }
    std::string key(int p, int b) const { return model_->key_labels[p][b]; }
    std::string key2(int p, int b) const { return model_->key2_labels[p][b]; }
    std::string pad(int p, int b) const { return model_->pad_labels[p][b]; }

    test::ModelTestFolder folder_{"tovaquarn_console_binds"};
    const fs::path& dir_ = folder_.path();
    std::string config_;
    std::string key_;
    std::unique_ptr<LauncherModel> model_;
};

TEST_F(ConsoleBindsTest, disc_keys_slots_and_pad_profiles) {
    load(kSystemProfileDisc, "keybinds.ini");
    EXPECT_EQ(key(0, 0), "Up");
    EXPECT_EQ(key2(0, 0), "(unbound)");
    EXPECT_EQ(pad(0, 4), "y");
    EXPECT_EQ(key(5, 0), "(unbound)"); // players 6 to 8 have no keys in the store
    EXPECT_TRUE(fs::exists(dir_ / "input.ini"));

    launcher_binds_set_button_slot(model_.get(), 2, 6, 1, 44);
    EXPECT_EQ(key2(1, 6), "Space");
    EXPECT_NE(read_file(key_).find("cross     = X, Space\n"), std::string::npos);
    launcher_binds_set_button(model_.get(), 2, 6, 44); // the key moves to the primary slot
    EXPECT_EQ(key(1, 6), "Space");
    EXPECT_EQ(key2(1, 6), "(unbound)");
    launcher_binds_set_button(model_.get(), 6, 0, 4); // beyond the store: still unbound
    EXPECT_EQ(key(5, 0), "(unbound)");

    // A gamepad player's binding goes to its pad profile; its reset restores the profile, not the key slots.
    gamepad(1, "0300aa00bb00cc00", "Couch pad");
    launcher_binds_set_pad_button(model_.get(), 2, 6, kPadBindButton, SDL_CONTROLLER_BUTTON_X, 0);
    EXPECT_EQ(pad(1, 6), "x");
    EXPECT_NE(read_file(dir_ / "input.ini").find("0300aa00bb00cc00 = Couch pad"), std::string::npos);
    launcher_binds_reset_player(model_.get(), 2);
    EXPECT_EQ(pad(1, 6), "a");
    EXPECT_EQ(key(1, 6), "Space");
    launcher_binds_set_pad_button(model_.get(), 1, 6, kPadBindButton, 2, 0); // player 1 has no GUID
    EXPECT_EQ(pad(0, 6), "a");
}

TEST_F(ConsoleBindsTest, disc_matching_uses_the_stored_profiles) {
    load(kSystemProfileDisc, "keybinds.ini");
    const std::string pad_path = (dir_ / "input.ini").string();
    qnui_disc_pad_binds_remember(pad_path.c_str(), "1111222233334444", "First pad", 20);
    qnui_disc_pad_binds_remember(pad_path.c_str(), "5555666677778888", "Gamepad", 30);
    qnui_disc_pad_binds_rename(pad_path.c_str(), "1111222233334444", "Mine");
    gamepad(0, nullptr, nullptr);
    gamepad(1, nullptr, nullptr);
    launcher_binds_sync_disc_pad_sources(model_.get(), nullptr, 0);
    EXPECT_STREQ(model_->settings.pad_guid[0], "1111222233334444");
    EXPECT_STREQ(model_->pad_name[0], "Mine");
    EXPECT_STREQ(model_->settings.pad_guid[1], "5555666677778888");
    EXPECT_STREQ(model_->pad_name[1], "Controller \xE2\x80\xA6" "77778888");
    EXPECT_EQ(model_->pad_instance[1], 0);

    // The user's own name wins over the device's.
    LauncherGamepadInfo pads[1] = {};
    pads[0].instance_id = 7;
    std::strcpy(pads[0].name, "Device name");
    std::strcpy(pads[0].guid, "1111222233334444");
    launcher_binds_sync_disc_pad_sources(model_.get(), pads, 1);
    EXPECT_EQ(model_->pad_instance[0], 7);
    EXPECT_STREQ(model_->pad_name[0], "Mine");

    model_->settings.deadzone[0] = 0;
    launcher_binds_apply_disc_pad_profile(model_.get(), -4); // clamped to player index 0
    EXPECT_EQ(model_->settings.deadzone[0], 20);
    gamepad(7, "1111222233334444", "Gamepad");
    launcher_binds_apply_disc_pad_profile(model_.get(), 9); // acts on player index 7
    EXPECT_EQ(model_->settings.deadzone[7], 20);
    EXPECT_STREQ(model_->pad_name[7], "Mine");
    launcher_model_set_source(model_.get(), 7, kSourceNone, 0, nullptr, nullptr);
    EXPECT_EQ(launcher_binds_disc_known_count(), 2);
    EXPECT_EQ(launcher_binds_disc_name_is_custom("1111222233334444"), 1);
    EXPECT_EQ(launcher_binds_disc_name_is_custom(""), 0);
    char guid[40], name[64];
    ASSERT_EQ(launcher_binds_disc_known_at(1, guid, sizeof guid, name, sizeof name), 1);
    EXPECT_STREQ(guid, "5555666677778888");

    // Deleting a pad that players 1 and 2 share moves both to the keyboard.
    gamepad(1, "1111222233334444", "Mine");
    launcher_binds_delete_disc_gamepad(model_.get(), 1);
    EXPECT_EQ(model_->settings.player_source[0], kSourceKeyboard);
    EXPECT_EQ(model_->settings.player_source[1], kSourceKeyboard);
    EXPECT_EQ(launcher_binds_disc_known_count(), 1);

    // Saving before a launch records the player's pad, its name and dead zone.
    gamepad(2, "abcdefabcdefabcd", "Third");
    model_->settings.deadzone[2] = 250;
    launcher_binds_save_disc_gamepad(model_.get(), 3);
    EXPECT_EQ(qnui_disc_pad_binds_deadzone(pad_path.c_str(), "abcdefabcdefabcd"), 100);
    launcher_binds_rename_disc_gamepad(model_.get(), 3, "Renamed");
    EXPECT_STREQ(model_->pad_name[2], "Renamed");
    EXPECT_EQ(qnui_disc_pad_binds_name_is_custom(pad_path.c_str(), "abcdefabcdefabcd"), 1);
}

TEST_F(ConsoleBindsTest, drovan_players_share_one_keyboard_layout) {
    load(kSystemProfileDrovan, "input.cfg");
    for (int p = 0; p < kLauncherMaxPlayers; ++p)
        EXPECT_EQ(key(p, 0), "X") << p;
    launcher_binds_set_button(model_.get(), 3, 0, 4);
    for (int p = 0; p < kLauncherMaxPlayers; ++p)
        EXPECT_EQ(key(p, 0), "A") << p;
    EXPECT_NE(read_file(key_).find("kb.A.0=key:4\n"), std::string::npos);

    gamepad(1, "0011223344556677", "Pad");
    launcher_binds_set_pad_button(model_.get(), 2, 10, kPadBindAxis, SDL_CONTROLLER_AXIS_RIGHTY, -1);
    EXPECT_EQ(pad(1, 10), "righty-");
    EXPECT_NE(read_file(key_).find("pad.C_UP.0=axis-:3\n"), std::string::npos);
    launcher_binds_set_field(model_.get(), 2, 0, 1, 2, 3); // a button field of a gamepad player: controller device
    EXPECT_NE(read_file(key_).find("pad.A.1=button:3\n"), std::string::npos);
    launcher_binds_reset_player(model_.get(), 2); // pad profile and controller device
    EXPECT_EQ(read_file(key_).find("pad.A.1="), std::string::npos);
    EXPECT_NE(read_file(key_).find("kb.A.0=key:4\n"), std::string::npos);
    launcher_binds_reset_player(model_.get(), 1); // keyboard device
    EXPECT_EQ(key(4, 0), "X");

    model_->settings.deadzone[1] = 40;
    launcher_binds_save_drovan_gamepad(model_.get(), 2);
    const std::string pad_path = (dir_ / "input.ini").string();
    EXPECT_EQ(qnui_drovan_pad_binds_deadzone(pad_path.c_str(), "0011223344556677"), 40);
    launcher_binds_delete_drovan_gamepad(model_.get(), 2);
    EXPECT_EQ(model_->settings.player_source[1], kSourceKeyboard);
    launcher_binds_save_disc_gamepad(model_.get(), 2); // not the disc profile: nothing
    EXPECT_FALSE(fs::exists(dir_ / "keybinds.ini"));
}

TEST_F(ConsoleBindsTest, kesto_keys_camera_and_light_gun) {
    load(kSystemProfileKesto, "keybinds.ini");
    EXPECT_EQ(key(0, 4), "Z");
    EXPECT_EQ(model_->camera_labels[0], std::string("Keypad 8"));
    EXPECT_EQ(model_->lumigun_mouse_aim, 1);
    launcher_binds_set_button(model_.get(), 6, 0, 4); // players 5 to 8 have no keys in the store
    EXPECT_EQ(key(5, 0), "(unbound)");
    launcher_binds_set_button(model_.get(), 3, 0, 4);
    EXPECT_EQ(key(2, 0), "A");
    EXPECT_NE(read_file(key_).find("[player3]\nup = A\n"), std::string::npos);
    launcher_binds_set_camera(model_.get(), 11, 20);
    EXPECT_EQ(model_->camera_labels[11], std::string("Q"));
    launcher_binds_reset_camera(model_.get());
    EXPECT_EQ(model_->camera_labels[11], std::string("Keypad 0"));
    launcher_binds_set_lumigun(0, 1);
    launcher_binds_load(model_.get(), config_.c_str(), key_.c_str());
    EXPECT_EQ(model_->lumigun_mouse_aim, 0);
    EXPECT_EQ(model_->lumigun_crosshair, 1);
}

TEST_F(ConsoleBindsTest, cart16_keys_and_pad_sources) {
    load(kSystemProfileCart16, "settings.ini");
    EXPECT_EQ(key(1, 0), "I");
    EXPECT_EQ(pad(0, 0), "dpup");
    launcher_binds_set_pad_button(model_.get(), 1, 0, kPadBindAxis, SDL_CONTROLLER_AXIS_LEFTY, -1);
    EXPECT_EQ(pad(0, 0), "lefty-");
    EXPECT_NE(read_file(key_).find("pad.Up = axis:1:-\n"), std::string::npos);
    launcher_binds_set_button(model_.get(), 3, 0, 4); // two players only
    EXPECT_EQ(read_file(key_).find("[input.p3]"), std::string::npos);
    launcher_binds_reset_player(model_.get(), 1);
    EXPECT_EQ(pad(0, 0), "dpup");
}

TEST_F(ConsoleBindsTest, lumbo_two_slots_of_player_one) {
    load(kSystemProfileLumboc, "runtime_prefs.ini");
    EXPECT_EQ(key(0, 0), "Up");
    EXPECT_EQ(key2(0, 0), "W");
    launcher_binds_set_button_slot(model_.get(), 1, 5, 1, 82); // Up moves from up to b's second slot
    EXPECT_EQ(key(0, 0), "(unbound)");
    EXPECT_EQ(key2(0, 5), "Up");
    launcher_binds_set_button(model_.get(), 2, 0, 4); // one player only
    launcher_binds_reset_player(model_.get(), 1);
    EXPECT_EQ(key(0, 0), "Up");
    EXPECT_NE(read_file(key_).find("keyboard.up.0=key:82\n"), std::string::npos);
}

} // namespace
} // namespace tovaquarn
