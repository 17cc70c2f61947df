// Scripted runs without a window: the parser's cases and the one-command-per-frame stepping, with unknown
// and malformed commands reported and skipped.
#include "launcher/launcher_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

std::vector<std::string> parsed(const std::string& text) {
    std::vector<std::string> commands;
    const int count = launcher_debug_load_script(text.c_str());
    for (int i = 0; i < count; ++i) commands.emplace_back(launcher_debug_command(i));
    return commands;
}

TEST(LauncherScript, parser_splits_trims_leading_spaces_and_drops_empty_pieces) {
    const struct {
        std::string text;
        std::vector<std::string> commands;
    } cases[] = {
        {"", {}},
        {";;  ; ", {}},
        {"view:settings", {"view:settings"}},
        {"  view:settings;;wait:2 ;   ;shot:a.png", {"view:settings", "wait:2 ", "shot:a.png"}},
        {"quit;", {"quit"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsed(c.text), c.commands) << c.text;
        EXPECT_EQ(launcher_debug_active(), !c.commands.empty()) << c.text;
    }
}

TEST(LauncherScript, only_the_first_64_commands_are_kept_and_long_scripts_are_cut) {
    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += "player:" + std::to_string(i % 8) + ";";
    EXPECT_EQ(parsed(seventy).size(), 64u);

    const std::string long_text = "text:" + std::string(3000, 'x');
    const auto commands = parsed(long_text);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].size(), static_cast<size_t>(kLauncherScriptBytes - 1));
}

TEST(LauncherScript, init_reads_the_environment_and_announces_the_count) {
    setenv("ZUR_SCRIPT", "view:credits;quit", 1);
    testing::internal::CaptureStderr();
    launcher_debug_init();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dbg] script: 2 commands\n");
    unsetenv("ZUR_SCRIPT");
    testing::internal::CaptureStderr();
    launcher_debug_init();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(launcher_debug_active());
}

TEST(LauncherScript, one_command_per_frame_with_waits_and_an_implicit_quit) {
    auto model = std::make_unique<LauncherModel>();
    LauncherPlatform platform{}; // no window: the screenshot is skipped for a zero size
    launcher_debug_load_script("view:settings;wait:2;shot:never.png");
    std::vector<int> views;
    std::vector<int> exits;
    for (int frame = 1; frame <= 7; ++frame) {
        launcher_debug_step(&platform, model.get());
        views.push_back(model->view);
        exits.push_back(model->exit_action);
    }
    EXPECT_EQ(views, (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(exits, (std::vector<int>{0, 0, 0, 0, 0, kExitQuit, kExitQuit})); // quits on the sixth frame
}

TEST(LauncherScript, commands_change_the_model_and_bad_ones_are_reported_and_skipped) {
    auto model = std::make_unique<LauncherModel>();
    model->profile = &kSystemProfileTova;
    model->netplay_opened_at_start = 1;
    LauncherPlatform platform{};
    launcher_debug_load_script("player:12;capbtn:3;view:lobby;caphk:5;view:nowhere;jump:1;size:10x;click:a,b;"
                               "view:netplay;player:-4;quit;view:settings");
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 20; ++frame) launcher_debug_step(&platform, model.get());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(model->current_player, 0); // 12 chose index 7 first, then -4 chose 0
    EXPECT_EQ(model->capture_button, 3);
    EXPECT_EQ(model->hotkey_capture, 1);
    EXPECT_EQ(model->hotkey_index, 5);
    EXPECT_EQ(model->view, kViewNetplay); // "view:settings" after quit never runs
    EXPECT_EQ(model->netplay_opened_at_start, 0);
    EXPECT_EQ(model->exit_action, kExitQuit);
    EXPECT_NE(errors.find("[dbg] unknown command: jump:1\n"), std::string::npos);
    EXPECT_NE(errors.find("[dbg] bad arguments: size:10x\n"), std::string::npos);
    EXPECT_NE(errors.find("[dbg] bad arguments: click:a,b\n"), std::string::npos);
    EXPECT_EQ(errors.find("nowhere"), std::string::npos); // an unknown page does nothing
}

TEST(LauncherScript, player_command_clamps_to_the_eighth_player) {
    auto model = std::make_unique<LauncherModel>();
    LauncherPlatform platform{};
    launcher_debug_load_script("player:12");
    launcher_debug_step(&platform, model.get());
    EXPECT_EQ(model->current_player, 7);
}

} // namespace
} // namespace tovaquarn
