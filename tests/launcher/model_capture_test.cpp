// Capture state of the launcher model: every begin, answer and cancel operation as a table of state
// transitions, the disc console's map-all walk, the model-kept resets and the names.
#include "launcher/launcher_model_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

// The capture fields as one readable line, so a failing row shows the whole state.
std::string state(const LauncherModel& m) {
    std::string s;
    if (m.capture_active) {
        s += std::string(m.capture_pad ? "pad" : "key") + "(" + std::to_string(m.capture_button) + "," +
             std::to_string(m.capture_slot) + ")";
        if (m.assist_capture) s += " assist";
        if (!m.capture_mouse_ok) s += " nomouse";
    } else {
        s += "idle";
        if (m.capture_pad) s += " padflag";
    }
    if (m.hotkey_capture) s += " hk" + std::to_string(m.hotkey_index);
    if (m.camera_capture) s += " cam" + std::to_string(m.camera_index);
    if (m.map_all) s += " walk" + std::to_string(m.map_all_step);
    return s;
}

std::unique_ptr<LauncherModel> tova_model() {
    auto model = std::make_unique<LauncherModel>();
    model->profile = &kSystemProfileTova;
    return model;
}

using Step = std::function<void(LauncherModel*)>;

struct TransitionCase {
    const char* name;
    std::vector<Step> steps;
    const char* expected;
};

Step capture(int b) {
    return [b](LauncherModel* m) { launcher_model_begin_capture(m, b); };
}
Step slot(int b, int s) {
    return [b, s](LauncherModel* m) { launcher_model_begin_capture_slot(m, b, s); };
}
Step pad(int b) {
    return [b](LauncherModel* m) { launcher_model_begin_pad_capture(m, b); };
}
Step hotkey(int i) {
    return [i](LauncherModel* m) { launcher_model_begin_hk_capture(m, i); };
}
Step camera(int i) {
    return [i](LauncherModel* m) { launcher_model_begin_camera_capture(m, i); };
}
Step assist(int i, int p) {
    return [i, p](LauncherModel* m) { launcher_model_begin_assist_capture(m, i, p); };
}
const Step cancel = [](LauncherModel* m) { launcher_model_cancel_capture(m); };
const Step cancel_hk = [](LauncherModel* m) { launcher_model_cancel_hk_capture(m); };
const Step cancel_cam = [](LauncherModel* m) { launcher_model_cancel_camera_capture(m); };
const Step key_answer = [](LauncherModel* m) { launcher_model_set_captured_key(m, 4); };

TEST(LauncherModelCapture, begin_answer_and_cancel_move_between_the_capture_states) {
    const TransitionCase cases[] = {
        {"key capture of a Tova button", {capture(3)}, "key(3,0)"},
        {"button 10 is beyond the Tova pad", {capture(10)}, "idle"},
        {"negative button", {capture(-1)}, "idle"},
        {"second slot", {slot(2, 1)}, "key(2,1)"},
        {"slot other than 1 is the first", {slot(2, 7)}, "key(2,0)"},
        {"pad capture", {pad(4)}, "pad(4,0)"},
        {"invalid pad button switches a running capture to the pad", {capture(1), pad(99)}, "pad(1,0)"},
        {"invalid pad button while idle changes nothing", {pad(99)}, "idle"},
        {"a key answer keeps the capture", {capture(5), key_answer}, "key(5,0)"},
        {"restart on another button", {capture(5), capture(6)}, "key(6,0)"},
        {"hotkey capture ends a key capture", {capture(2), hotkey(5)}, "idle hk5"},
        {"key capture ends a hotkey capture", {hotkey(5), capture(2)}, "key(2,0)"},
        {"hotkey 18 is ignored", {hotkey(18)}, "idle"},
        {"hotkey 17 is the last", {hotkey(17)}, "idle hk17"},
        {"camera 11 is accepted", {camera(11)}, "idle cam11"},
        {"camera 12 is ignored", {camera(12)}, "idle"},
        {"camera ends the hotkey capture", {hotkey(1), camera(3)}, "idle cam3"},
        {"hotkey ends the camera capture", {camera(3), hotkey(1)}, "idle hk1"},
        {"camera ends a pad capture", {pad(2), camera(0)}, "idle cam0"},
        {"cancel ends a key capture", {capture(2), cancel}, "idle"},
        {"cancel leaves the hotkey capture", {hotkey(4), cancel}, "idle hk4"},
        {"hotkey cancel", {hotkey(4), cancel_hk}, "idle"},
        {"camera cancel", {camera(4), cancel_cam}, "idle"},
        {"assist capture needs bindings kept in the settings", {assist(0, 0)}, "idle"},
    };
    for (const TransitionCase& c : cases) {
        auto model = tova_model();
        for (const Step& step : c.steps) step(model.get());
        EXPECT_EQ(state(*model), c.expected) << c.name;
    }
}

TEST(LauncherModelCapture, begin_returns_one_or_the_button_count) {
    auto model = tova_model();
    EXPECT_EQ(launcher_model_begin_capture(model.get(), 9), 1);
    EXPECT_EQ(launcher_model_begin_capture(model.get(), 10), 10);
    EXPECT_EQ(launcher_model_begin_pad_capture(model.get(), 10), 10);
    model->profile = nullptr;
    EXPECT_EQ(launcher_model_begin_capture(model.get(), 12), 12);
    EXPECT_EQ(launcher_model_begin_capture(model.get(), 11), 1);
    EXPECT_EQ(launcher_model_begin_capture(nullptr, 0), 0);
}

TEST(LauncherModelCapture, answers_land_only_in_their_own_kind_of_capture) {
    auto model = tova_model();
    model->current_player = 1;
    launcher_model_set_captured_key(model.get(), 7); // idle: nothing
    launcher_model_begin_pad_capture(model.get(), 3);
    launcher_model_set_captured_key(model.get(), 8); // a key does not answer a pad capture
    EXPECT_EQ(model->settings.key_binds[24 + 3], 0);
    launcher_model_set_captured_pad(model.get(), 11);
    EXPECT_EQ(model->settings.pad_binds[24 + 3], 11);
    launcher_model_begin_capture(model.get(), 9);
    launcher_model_set_captured_key(model.get(), 40);
    launcher_model_set_captured_pad(model.get(), 12); // a pad input does not answer a key capture
    EXPECT_EQ(model->settings.key_binds[24 + 9], 40);
    EXPECT_EQ(model->settings.pad_binds[24 + 9], 0);
    // Two buttons may hold the same key: the model keeps both (the Tova store has no duplicate rule).
    launcher_model_begin_capture(model.get(), 8);
    launcher_model_set_captured_key(model.get(), 40);
    EXPECT_EQ(model->settings.key_binds[24 + 8], 40);
    EXPECT_EQ(model->settings.key_binds[24 + 9], 40);
}

TEST(LauncherModelCapture, assist_capture_writes_assist_tables_within_the_action_count) {
    auto model = tova_model();
    model->binds_in_settings = 1;
    model->assist_count = 2;
    launcher_model_begin_assist_capture(model.get(), 2, 0);
    EXPECT_EQ(state(*model), "idle");
    launcher_model_begin_hk_capture(model.get(), 3);
    launcher_model_begin_assist_capture(model.get(), 1, 1);
    EXPECT_EQ(state(*model), "pad(1,0) assist nomouse");
    launcher_model_set_captured_pad(model.get(), 2536);
    EXPECT_EQ(model->settings.assist_pads[1], 2536);
    launcher_model_begin_assist_capture(model.get(), 0, 0);
    launcher_model_set_captured_key(model.get(), 30);
    EXPECT_EQ(model->settings.assist_keys[0], 30);
    EXPECT_EQ(model->settings.key_binds[0], 0);
    launcher_model_cancel_capture(model.get());
    EXPECT_EQ(state(*model), "idle");

    model->assist_default_keys[0] = 5;
    model->assist_default_pads[1] = 110;
    launcher_model_reset_assist_bindings(model.get());
    EXPECT_EQ(model->settings.assist_keys[0], 5);
    EXPECT_EQ(model->settings.assist_pads[1], 110);
}

TEST(LauncherModelCapture, map_all_walks_the_disc_order_for_a_keyboard_player_and_ends_idle) {
    auto model = tova_model();
    launcher_model_begin_map_all(model.get());
    EXPECT_EQ(state(*model), "idle") << "only the disc console has the walk";

    model->profile = &kSystemProfileDisc;
    model->settings.player_source[0] = 1;
    launcher_model_begin_map_all(model.get());
    std::vector<int> visited = {model->capture_button};
    for (int i = 0; i < 23; ++i) {
        ASSERT_TRUE(model->capture_active);
        EXPECT_FALSE(model->capture_pad);
        launcher_model_map_all_advance(model.get());
        visited.push_back(model->capture_button);
    }
    const std::vector<int> expected = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4, 20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};
    EXPECT_EQ(visited, expected);
    launcher_model_map_all_advance(model.get());
    EXPECT_EQ(state(*model), "idle");
    launcher_model_map_all_advance(model.get()); // nothing without a walk
    EXPECT_EQ(state(*model), "idle");
}

TEST(LauncherModelCapture, map_all_of_a_gamepad_player_waits_for_pad_input_and_cancel_ends_it) {
    auto model = tova_model();
    model->profile = &kSystemProfileDisc;
    model->current_player = 1;
    model->settings.player_source[1] = 2;
    std::snprintf(model->settings.pad_guid[1], 40, "%s", "03000000abcd");
    launcher_model_begin_map_all(model.get());
    EXPECT_EQ(state(*model), "pad(0,0) walk0");
    launcher_model_map_all_advance(model.get());
    EXPECT_EQ(state(*model), "pad(1,0) walk1");
    EXPECT_TRUE(model->map_all_pad);
    EXPECT_TRUE(model->capture_wait_rest);
    launcher_model_begin_hk_capture(model.get(), 2); // a begin does not end the walk
    EXPECT_EQ(state(*model), "idle padflag hk2 walk1");
    launcher_model_cancel_capture(model.get());
    EXPECT_EQ(state(*model), "idle hk2");
    EXPECT_EQ(model->map_all_step, 0);
}

TEST(LauncherModelCapture, active_button_count_follows_the_players_pad_mode) {
    auto model = tova_model();
    EXPECT_EQ(launcher_model_active_button_count(model.get(), 0), 10);
    model->profile = &kSystemProfileCart16; // 3-button mode has 8, 6-button mode 12
    model->settings.pad_mode[1] = 0;
    EXPECT_EQ(launcher_model_active_button_count(model.get(), 1), 8);
    EXPECT_EQ(launcher_model_active_button_count(model.get(), 7), 8) << "players clamp to 0..1";
    model->settings.pad_mode[1] = 1;
    EXPECT_EQ(launcher_model_active_button_count(model.get(), 1), 12);
    model->settings.pad_mode[1] = 5; // not in the list: the profile's own count
    EXPECT_EQ(launcher_model_active_button_count(model.get(), 1), 12);
    // A key captured for button 9 of a player in 3-button mode is beyond that player's buttons.
    model->settings.pad_mode[0] = 0;
    launcher_model_begin_capture(model.get(), 9);
    launcher_model_set_captured_key(model.get(), 20);
    EXPECT_EQ(model->settings.key_binds[9], 0);
}

TEST(LauncherModelCapture, player_reset_copies_the_baseline_only_when_offered) {
    auto model = tova_model();
    model->baseline_settings.key_binds[2 * 24 + 5] = 44;
    model->baseline_settings.pad_binds[2 * 24 + 23] = 9;
    model->settings.key_binds[2 * 24 + 5] = 1;
    launcher_model_reset_player_bindings(model.get(), 2);
    EXPECT_EQ(model->settings.key_binds[2 * 24 + 5], 1) << "not kept in the settings";
    model->binds_in_settings = 1;
    launcher_model_reset_player_bindings(model.get(), 2);
    EXPECT_EQ(model->settings.key_binds[2 * 24 + 5], 1) << "no baseline";
    model->has_baseline = 1;
    launcher_model_reset_player_bindings(model.get(), 2);
    EXPECT_EQ(model->settings.key_binds[2 * 24 + 5], 44);
    EXPECT_EQ(model->settings.pad_binds[2 * 24 + 23], 9);
    model->baseline_settings.key_binds[7 * 24] = 3;
    launcher_model_reset_player_bindings(model.get(), 40);
    EXPECT_EQ(model->settings.key_binds[7 * 24], 3) << "player clamped to 7";
}

TEST(LauncherModelCapture, names_of_buttons_and_hotkeys) {
    EXPECT_STREQ(launcher_button_name(0), "Up");
    EXPECT_STREQ(launcher_button_name(11), "Select");
    EXPECT_STREQ(launcher_button_name(12), "?");
    EXPECT_STREQ(launcher_button_name(-1), "?");
    EXPECT_STREQ(launcher_hotkey_name(3), "Pause (dimmed)");
    EXPECT_STREQ(launcher_hotkey_name(17), "Fast-forward toggle");
    EXPECT_STREQ(launcher_hotkey_name(18), "?");
}

} // namespace
} // namespace tovaquarn
