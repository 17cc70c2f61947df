// Input options of the launcher model: sources and their labels, controller types, dead zones, mouse and
// gyro options, as tables of cases.
#include "launcher/launcher_model_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace tovaquarn {
namespace {

std::unique_ptr<LauncherModel> make_model(const LauncherSystemProfile* profile = &kSystemProfileTova) {
    auto model = std::make_unique<LauncherModel>();
    model->profile = profile;
    return model;
}

TEST(LauncherModelInput, cycling_the_source_walks_none_keyboard_gamepad_and_the_pad_type_follows) {
    auto model = make_model(nullptr);
    model->pad_modes_offered = model->per_port_pad_modes = 1;
    model->settings.pad_mode[1] = 7;
    EXPECT_EQ(launcher_model_cycle_player_src(model.get(), 1), 1);
    EXPECT_EQ(model->settings.pad_mode[1], 2);
    launcher_model_set_pad_mode(model.get(), 1, 1); // refused for a keyboard player
    EXPECT_EQ(model->settings.pad_mode[1], 2);
    EXPECT_EQ(launcher_model_cycle_player_src(model.get(), 1), 2);
    EXPECT_EQ(model->settings.pad_mode[1], 1);
    model->settings.pad_mode[1] = 2;
    EXPECT_EQ(launcher_model_cycle_player_src(model.get(), 1), 0);
    EXPECT_EQ(model->settings.pad_mode[1], 2) << "no source leaves the pad type";
    model->settings.player_source[9 - 2] = 2;
    EXPECT_EQ(launcher_model_cycle_player_src(model.get(), 40), 0) << "player clamped to 7";
}

TEST(LauncherModelInput, set_source_stores_or_clears_the_gamepad_fields) {
    auto model = make_model();
    launcher_model_set_source(model.get(), 0, 2, 3, nullptr, nullptr);
    EXPECT_EQ(model->settings.player_source[0], 2);
    EXPECT_EQ(model->pad_instance[0], 3);
    EXPECT_EQ(model->settings.pad_instance_plus1[0], 4);
    EXPECT_STREQ(model->pad_name[0], "Gamepad");
    EXPECT_STREQ(model->settings.pad_guid[0], "");
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 0), "Gamepad");

    const std::string long_name(100, 'n');
    const std::string long_guid(100, 'g');
    launcher_model_set_source(model.get(), 0, 9, 1, long_name.c_str(), long_guid.c_str());
    EXPECT_EQ(model->settings.player_source[0], 2) << "kind capped at 2";
    EXPECT_EQ(std::string(model->pad_name[0]), std::string(63, 'n'));
    EXPECT_EQ(std::string(model->settings.pad_guid[0]), std::string(39, 'g'));
    EXPECT_EQ(std::string(launcher_model_player_src_label(model.get(), 0)), std::string(63, 'n'));

    launcher_model_set_source(model.get(), 0, 2, 1, "Gamepad", "abcd");
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 0), "abcd") << "placeholder name shows the identity";

    launcher_model_set_source(model.get(), 0, 1, 5, "Pad", "abcd");
    EXPECT_EQ(model->settings.player_source[0], 1);
    EXPECT_EQ(model->pad_instance[0], 0);
    EXPECT_EQ(model->settings.pad_instance_plus1[0], 0);
    EXPECT_STREQ(model->pad_name[0], "");
    EXPECT_STREQ(model->settings.pad_guid[0], "");
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 0), "Keyboard");

    launcher_model_set_source(model.get(), 0, -1, 0, nullptr, nullptr);
    EXPECT_EQ(model->settings.player_source[0], 0);
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 0), "None");
}

TEST(LauncherModelInput, keyboard_and_mouse_label_only_for_player_one_with_the_mouse_offered) {
    auto model = make_model();
    launcher_model_set_mouse_source(model.get(), 1);
    EXPECT_EQ(model->settings.player_source[0], 0) << "mouse not offered";
    model->mouse_offered = 1;
    launcher_model_set_source(model.get(), 0, 2, 1, "Pad", "abcd");
    launcher_model_set_mouse_source(model.get(), 1);
    EXPECT_EQ(model->settings.player_source[0], 1);
    EXPECT_STREQ(model->settings.pad_guid[0], "");
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 0), "Keyboard + Mouse");
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), -3), "Keyboard + Mouse");
    model->settings.player_source[1] = 1;
    model->settings.mouse_with_keyboard = 1;
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 1), "Keyboard");
    launcher_model_set_mouse_source(model.get(), 0);
    EXPECT_STREQ(launcher_model_player_src_label(model.get(), 0), "Keyboard");
}

TEST(LauncherModelInput, visible_players) {
    struct Case {
        const LauncherSystemProfile* profile;
        int players;
        int multitap;
        int visible;
    } cases[] = {{&kSystemProfileTova, 1, 0, 1}, {&kSystemProfileTova, 0, 0, 1},  {&kSystemProfileTova, 12, 0, 8},
                 {&kSystemProfileDisc, 4, 0, 2}, {&kSystemProfileDisc, 4, 1, 4},  {&kSystemProfileDisc, 2, 0, 2},
                 {&kSystemProfileSkesto, 4, 0, 4}};
    for (const Case& c : cases) {
        auto model = make_model(c.profile);
        model->player_count = c.players;
        model->settings.multitap = c.multitap;
        EXPECT_EQ(launcher_model_visible_player_count(model.get()), c.visible) << c.profile->id << " " << c.players;
    }
    EXPECT_EQ(launcher_model_visible_player_count(nullptr), 1);
}

TEST(LauncherModelInput, pad_modes_follow_the_profile_list_or_one_and_two) {
    auto model = make_model(&kSystemProfileCart16); // list ids 0 and 1
    launcher_model_set_pad_mode(model.get(), 0, 1);
    EXPECT_EQ(model->settings.pad_mode[0], 0) << "not offered";
    model->pad_modes_offered = model->per_port_pad_modes = 1;
    launcher_model_set_pad_mode(model.get(), 5, 1);
    EXPECT_EQ(model->settings.pad_mode[1], 1) << "port clamped to 1";
    launcher_model_set_pad_mode(model.get(), 1, 2);
    EXPECT_EQ(model->settings.pad_mode[1], 1) << "2 is not in the list";

    model->profile = nullptr;
    model->settings.player_source[0] = 2;
    struct Case {
        int mode, stored;
    } cases[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 2}, {9, 2}};
    for (const Case& c : cases) {
        launcher_model_set_pad_mode(model.get(), 0, c.mode);
        EXPECT_EQ(model->settings.pad_mode[0], c.stored) << c.mode;
    }
}

TEST(LauncherModelInput, dead_zones_clamp_and_cycle_in_steps_of_five) {
    auto model = make_model();
    launcher_model_set_deadzone(model.get(), 9, 120);
    EXPECT_EQ(model->settings.deadzone[7], 100);
    launcher_model_set_deadzone(model.get(), 0, -5);
    EXPECT_EQ(model->settings.deadzone[0], 0);
    EXPECT_EQ(launcher_model_deadzone_delta(model.get(), 2, 30), 0);
    EXPECT_EQ(model->settings.deadzone[2], 30);
    launcher_model_deadzone_delta(model.get(), 2, -2147483647);
    EXPECT_EQ(model->settings.deadzone[2], 0);
    struct Case {
        int from, to;
    } cases[] = {{47, 50}, {50, 0}, {80, 0}, {0, 5}, {-3, 5}, {12, 15}};
    for (const Case& c : cases) {
        model->settings.deadzone[0] = c.from;
        EXPECT_EQ(launcher_model_cycle_deadzone_pct(model.get()), c.to) << c.from;
        EXPECT_EQ(model->settings.deadzone[0], c.to);
        EXPECT_EQ(model->settings.deadzone[1], c.to);
    }
    model->settings.deadzone[0] = 80;
    EXPECT_STREQ(launcher_model_deadzone_pct_label(model.get()), "50%");
}

TEST(LauncherModelInput, mouse_and_gyro_options_clamp) {
    auto model = make_model();
    EXPECT_FLOAT_EQ(launcher_model_set_mouse_sensitivity(model.get(), 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(launcher_model_set_mouse_sensitivity(model.get(), 0.0f), 0.01f);
    EXPECT_FLOAT_EQ(launcher_model_set_mouse_sensitivity(model.get(), std::nanf("")), 0.01f);
    launcher_model_toggle_mouse_invert_x(model.get());
    launcher_model_toggle_mouse_invert_y(model.get());
    launcher_model_toggle_mouse_invert_y(model.get());
    EXPECT_EQ(model->settings.mouse_invert_x, 1);
    EXPECT_EQ(model->settings.mouse_invert_y, 0);
    launcher_model_set_mouse_bind(model.get(), 1, 6);
    launcher_model_set_mouse_bind(model.get(), 2, -9);
    launcher_model_set_mouse_bind(model.get(), 3, 4);
    EXPECT_EQ(model->settings.mouse_binds[1], 6);
    EXPECT_EQ(model->settings.mouse_binds[2], -1);
    launcher_model_set_gyro_sensitivity(model.get(), 9.0f);
    EXPECT_FLOAT_EQ(model->settings.gyro_sensitivity, 0.0f) << "gyro not offered";
    model->gyro_offered = 1;
    launcher_model_set_gyro_sensitivity(model.get(), 9.0f);
    EXPECT_FLOAT_EQ(model->settings.gyro_sensitivity, 4.0f);
    launcher_model_set_gyro_sensitivity(model.get(), 0.1f);
    EXPECT_FLOAT_EQ(model->settings.gyro_sensitivity, 0.25f);
}

} // namespace
} // namespace tovaquarn
