// Model initialisation: profile choice, configuration copies and every stored value brought into range;
// pages and restoring defaults.
#include "launcher/launcher_model_init.h"

#include "launcher/launcher_model_capture.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tovaquarn {
namespace {

// The model reads its path caches from an empty folder of this test program, never from the working
// directory or the folder of the executable.
std::unique_ptr<LauncherModel> init(const QuarnLauncherCSettings* settings,
                                    const QuarnLauncherCConfig* config, const char* rom = nullptr) {
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), settings, config, rom, test::empty_sidecar_folder());
    return model;
}

QuarnLauncherCConfig tova_config() {
    QuarnLauncherCConfig config{};
    config.system_name = "TOVA";
    config.players = 1;
    config.offer_screen_kind = 1;
    config.offer_bios = 1;
    return config;
}

TEST(LauncherModelInit, without_configuration_or_settings) {
    auto model = init(nullptr, nullptr);
    EXPECT_EQ(model->profile, &kSystemProfileSkesto);
    EXPECT_EQ(model->player_count, 2);
    EXPECT_STREQ(model->game_title, "Unknown Game");
    EXPECT_STREQ(model->media_noun, "ROM");
    EXPECT_EQ(model->view, kViewDashboard);
    EXPECT_STREQ(model->rom_display_name, "(none)");
    EXPECT_STREQ(model->rom_size_text, "--");
    EXPECT_STREQ(model->key_labels[0][0], "Up");
    EXPECT_STREQ(model->key_labels[0][11], "RShift");
    EXPECT_STREQ(model->pad_labels[1][11], "(unbound)");
}

TEST(LauncherModelInit, profile_follows_the_console_name) {
    const struct {
        const char* name;
        int players;
        int32_t offer_renderer;
        const LauncherSystemProfile* profile;
        int expected_players;
    } cases[] = {
        {"tova", 4, 0, &kSystemProfileTova, 1}, // any letter case; the Tova cap is forced
        {"ToVa", 0, 0, &kSystemProfileTova, 1},
        {"mystery", 8, 1, &kSystemProfileDisc, 8}, // unknown name with a disc-console offer
        {"mystery", 8, 0, &kSystemProfileSkesto, 2},
        {"", 0, 0, &kSystemProfileSkesto, 2},
        {"HOLBRIN", 3, 0, &kSystemProfileKesto, 3},
        {"cart16", 12, 0, &kSystemProfileCart16, 4}, // 12 is clamped to 8, then to the cap
        {"lumbo", 4, 0, &kSystemProfileLumbo, 1},
    };
    for (const auto& c : cases) {
        QuarnLauncherCConfig config{};
        config.system_name = c.name;
        config.players = c.players;
        config.offer_renderer = c.offer_renderer;
        auto model = init(nullptr, &config);
        EXPECT_EQ(model->profile, c.profile) << c.name;
        EXPECT_EQ(model->player_count, c.expected_players) << c.name;
        EXPECT_EQ(model->lobby_seat_count, std::max(c.expected_players, 2)) << c.name;
    }
}

TEST(LauncherModelInit, out_of_range_stored_values_are_brought_into_range) {
    QuarnLauncherCConfig config = tova_config();
    config.offer_window_size = config.offer_supersampling = config.offer_texture_filter = 1;
    config.offer_fmv_filter = config.offer_frame_interp = config.offer_vsync = config.offer_deadzone = 1;
    config.offer_mouse = config.offer_gyro = config.offer_sharp_filter = config.offer_frame_blend = 1;
    config.offer_run_ahead = 1;
    config.ff_min = 2;
    config.ff_max = 10;
    config.aspect_mask = 0b010;
    static const char* const kLanguages[] = {"English", "Deutsch"};
    config.languages = kLanguages;
    config.language_count = 2;

    QuarnLauncherCSettings stored{};
    stored.rewind_depth = 75;
    stored.rewind_interval = 7;
    stored.ff_multiplier = 15;
    stored.window_width = 1000;
    stored.supersampling = 9;
    stored.screen_kind = 7; // Tova has five kinds
    stored.texture_filter = 5;
    stored.fmv_filter = 0;
    stored.interp_fps = 60;
    stored.vsync_mode = 9;
    stored.language_index = 5;
    stored.deadzone[0] = 73;
    stored.mouse_sensitivity = 0.9f;
    stored.gyro_sensitivity = 9.0f;
    stored.linear_filter = 4;
    stored.sharp_filter = 1;
    stored.frame_blend = 3;
    stored.run_ahead = -2;
    stored.aspect_index = 2;  // 21:9 is not offered; 16:9 is
    stored.layout_index = 3;  // no layouts
    stored.adaptive_view = 1; // not offered
    stored.memcard_inserted[0] = -1;
    stored.window_scale = 40;
    stored.volume = 400;
    stored.fullscreen = -3;
    stored.rom_patch_enabled = 1; // patching not offered
    std::snprintf(stored.patch_sha1, sizeof stored.patch_sha1, "stale");

    auto model = init(&stored, &config);
    const QuarnLauncherCSettings& s = model->settings;
    EXPECT_EQ(s.rewind_depth, 50);
    EXPECT_EQ(s.rewind_interval, 15);
    EXPECT_EQ(s.ff_multiplier, 10);
    EXPECT_EQ(s.window_width, 960);
    EXPECT_EQ(s.supersampling, 4);
    EXPECT_EQ(s.screen_kind, 4);
    EXPECT_EQ(s.texture_filter, 1);
    EXPECT_EQ(s.fmv_filter, 4);
    EXPECT_EQ(s.interp_fps, 0);
    EXPECT_EQ(s.vsync_mode, 1);
    EXPECT_EQ(s.language_index, 1);
    EXPECT_EQ(s.deadzone[0], 50);
    EXPECT_EQ(s.deadzone[1], 50);
    EXPECT_FLOAT_EQ(s.mouse_sensitivity, 0.5f);
    EXPECT_FLOAT_EQ(s.gyro_sensitivity, 4.0f);
    EXPECT_EQ(s.linear_filter, 1);
    EXPECT_EQ(s.sharp_filter, 0);
    EXPECT_EQ(s.frame_blend, 1);
    EXPECT_EQ(s.run_ahead, 0);
    EXPECT_EQ(s.aspect_index, 1);
    EXPECT_EQ(s.layout_index, 0);
    EXPECT_EQ(s.adaptive_view, 0);
    EXPECT_EQ(s.memcard_inserted[0], 0);
    EXPECT_EQ(s.memcard_inserted[1], 1);
    EXPECT_EQ(s.window_scale, 6);
    EXPECT_EQ(s.volume, 100);
    EXPECT_EQ(s.fullscreen, 0);
    EXPECT_EQ(s.rom_patch_enabled, 0);
    EXPECT_STREQ(s.patch_sha1, "");
}

TEST(LauncherModelInit, kept_values_survive_and_defaults_fill_what_was_never_set) {
    QuarnLauncherCConfig config = tova_config();
    config.ff_min = 2;
    config.ff_max = 10;
    config.offer_mouse = 1;
    config.offer_gyro = 1;
    QuarnLauncherCSettings stored{};
    stored.rewind_depth = 150;
    stored.rewind_interval = 30;
    stored.ff_multiplier = 0;
    auto model = init(&stored, &config);
    EXPECT_EQ(model->settings.rewind_interval, 30);
    EXPECT_EQ(model->settings.rewind_depth, 150);
    EXPECT_EQ(model->settings.ff_multiplier, 2);
    EXPECT_EQ(model->settings.player_source[0], 1); // mouse defaults make player 0 a keyboard player
    EXPECT_FLOAT_EQ(model->settings.mouse_sensitivity, 0.06f);
    EXPECT_EQ(model->settings.mouse_invert_y, 1);
    EXPECT_EQ(model->settings.mouse_binds[2], -1);
    EXPECT_FLOAT_EQ(model->settings.gyro_sensitivity, 1.0f);
}

TEST(LauncherModelInit, assist_defaults_fill_only_unbound_actions) {
    static const int32_t kKeys[8] = {11, 12, 13, 0, 0, 0, 0, 0};
    static const int32_t kPads[8] = {21, 22, 0, 0, 0, 0, 0, 0};
    QuarnLauncherCConfig config = tova_config();
    config.assist_default_keys = kKeys;
    config.assist_default_pads = kPads;
    config.assist_count = 2;
    QuarnLauncherCSettings stored{};
    stored.assist_keys[0] = 99;
    auto model = init(&stored, &config);
    EXPECT_EQ(model->settings.assist_keys[0], 99);
    EXPECT_EQ(model->settings.assist_keys[1], 12);
    EXPECT_EQ(model->settings.assist_keys[2], 0); // beyond the action count
    EXPECT_EQ(model->settings.assist_pads[1], 22);
}

TEST(LauncherModelInit, cartridge_comes_from_the_given_path_or_the_sidecar) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tovaquarn_launcher_init_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto rom = dir / "game.tova";
    std::ofstream(rom, std::ios::binary) << std::string(4194304, '\0');
    const auto sidecar = dir / "last.cfg";
    std::ofstream(sidecar) << rom.string() << "\r\n";

    QuarnLauncherCConfig config = tova_config();
    config.rom_sidecar_name = nullptr;
    auto direct = init(nullptr, &config, rom.c_str());
    EXPECT_EQ(direct->media_chosen, 1);
    EXPECT_STREQ(direct->rom_display_name, "game.tova");
    EXPECT_STREQ(direct->rom_size_text, "4.00 MB (32 Mbit)");

    const std::string sidecar_path = sidecar.string();
    config.rom_sidecar_name = sidecar_path.c_str();
    auto cached = init(nullptr, &config, (dir / "missing.tova").c_str());
    EXPECT_STREQ(cached->rom_path, rom.c_str());

    std::filesystem::remove(rom);
    auto gone = init(nullptr, &config, (dir / "missing.tova").c_str());
    EXPECT_STREQ(gone->rom_display_name, "missing.tova"); // still selected so the user sees the name
    EXPECT_STREQ(gone->rom_size_text, "--");
    std::filesystem::remove_all(dir);
}

TEST(LauncherModelPages, set_view_restore_defaults_and_captures) {
    QuarnLauncherCConfig config = tova_config();
    auto model = init(nullptr, &config);
    launcher_model_set_view(model.get(), 10);
    EXPECT_EQ(model->view, kViewDashboard);
    model->view = kViewNetplay;
    model->netplay_opened_at_start = 1;
    launcher_model_set_view(model.get(), kViewNetplay);
    EXPECT_EQ(model->netplay_opened_at_start, 1);
    launcher_model_set_view(model.get(), kViewSettings);
    EXPECT_EQ(model->netplay_opened_at_start, 0);
    launcher_model_open_config(model.get(), 12);
    EXPECT_EQ(model->current_player, 7);
    EXPECT_EQ(model->view, kViewController);
    EXPECT_STREQ(launcher_view_name(5), "Assist Tools");
    EXPECT_STREQ(launcher_view_name(8), "?");

    model->restore_confirm_open = 1;
    model->settings.volume = 10;
    launcher_model_restore_defaults(model.get()); // no baseline: nothing, confirmation stays
    EXPECT_EQ(model->restore_confirm_open, 1);
    EXPECT_EQ(model->settings.volume, 10);

    QuarnLauncherCSettings baseline{};
    baseline.volume = 80;
    baseline.rewind_interval = 7;
    baseline.run_ahead = 9;
    config.baseline_settings = &baseline;
    model = init(nullptr, &config);
    launcher_model_request_restore_defaults(model.get());
    EXPECT_EQ(model->restore_confirm_open, 1);
    launcher_model_restore_defaults(model.get());
    EXPECT_EQ(model->restore_confirm_open, 0);
    EXPECT_EQ(model->settings.volume, 80);
    EXPECT_EQ(model->settings.rewind_interval, 15);
    EXPECT_EQ(model->settings.run_ahead, 4);

    EXPECT_EQ(launcher_model_begin_capture(model.get(), 10), 10); // Tova has 10 buttons
    EXPECT_EQ(model->capture_active, 0);
    EXPECT_EQ(launcher_model_begin_capture(model.get(), 9), 1);
    EXPECT_EQ(model->capture_active, 1);
    launcher_model_begin_hk_capture(model.get(), 18);
    EXPECT_EQ(model->hotkey_capture, 0);
    launcher_model_begin_hk_capture(model.get(), 17);
    EXPECT_EQ(model->hotkey_capture, 1);
    EXPECT_EQ(model->capture_active, 0);
}

} // namespace
} // namespace tovaquarn
