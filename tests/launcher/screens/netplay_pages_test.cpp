// The netplay pages driven through the UI against a fake host: mode page, browser, join, lobby chat line,
// right-click report prompt, sending the report and leaving the lobby. The walk runs in headless UI frames,
// and again in a real window under an X display (Xvfb in CI) with PNG screenshots of each step.
#include "fake_netplay_host.h"
#include "ui_frame_driver.h"

#include "launcher/launcher_model_init.h"
#include "launcher/launcher_platform.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/pages.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tovaquarn {
namespace {

using testing::FakeHost;
using testing::FakeServices;
using testing::put;
using test::id_in;
using test::UiFrameDriver;
using test::window_named;

constexpr int kWidth = 1100;
constexpr int kHeight = 880;

// The whole walk; `platform` null runs it headless.
void walk(LauncherPlatform* platform, const std::string& shots) {
    FakeServices services;
    FakeHost host;
    host.lobbies = {testing::lobby("lan:192.0.2.7:7777", "Den of Quarn", 1, 2),
                    testing::lobby("lan:192.0.2.9:7777", "Locked room", 1, 2, true)};
    NetplayAddress address{};
    put(address.address, "192.0.2.20");
    host.addresses = {address};
    QuarnLauncherCNetplayCallbacks table = host.table();
    QuarnLauncherCConfig config{};
    config.offer_netplay = 1;
    config.netplay_callbacks = &table;
    config.players = 2;
    config.title = "Vorbak Kelmar";
    config.system_name = "TOVA";
    QuarnLauncherCSettings settings{};
    put(settings.netplay_nickname, "Vela");
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), &settings, &config, nullptr, test::empty_sidecar_folder());
    ASSERT_TRUE(model->netplay_enabled);
    np_push_blocks_reset();
    LauncherModel& m = *model;

    UiFrameDriver ui(model.get(), platform, shots);
    launcher_model_set_view(&m, kViewNetplayMode);
    ui.frames(2);
    ui.frame("1_mode_page");
    ui.press(id_in(window_named("##launcher/body_"), {"lan", "##card"}));
    EXPECT_EQ(m.view, kViewNetplay);
    EXPECT_EQ(m.netplay_mode, 1);

    // Browser: the list is asked for and shown; join the first lobby with its row button.
    ui.frames(2);
    ui.frame("2_browser");
    EXPECT_GE(host.list_requests, 1);
    ImGuiWindow* list = window_named("/netplay_lobbies_");
    ASSERT_NE(list, nullptr);
    int row = 0;
    const ImGuiID table_id = list->GetID("netplay_lobby_table");
    const ImGuiID row_id = ImHashData(&row, sizeof row, table_id);
    host.members = {testing::member(0, "Mira", "acct-mira", false, true),
                    testing::member(1, "Vela", "acct-vela", true, false)};
    host.add_chat(host.lobby_chat, "Mira", "acct-mira", "welcome in!", false);
    ui.press(ImHashStr("Join", 0, row_id));
    EXPECT_EQ(host.joined_id, "lan:192.0.2.7:7777");
    EXPECT_EQ(host.joined_bind, "0.0.0.0:7778");
    EXPECT_TRUE(m.lobby_has_invite);
    EXPECT_STREQ(m.lobby_invite, "192.0.2.7:7777");
    ui.frames(2);
    EXPECT_EQ(m.view, kViewLobby) << "the room opens once the host reports the lobby";
    ui.frame("3_lobby_room");

    // A chat line typed into the room's chat and sent with Enter.
    m.lobby_chat_refocus = 1;
    ui.frames(2);
    ui.type("gg, ready when you are");
    ui.enter();
    ASSERT_EQ(host.sent_chat.size(), 1u);
    EXPECT_EQ(host.sent_chat[0], "gg, ready when you are");
    EXPECT_STREQ(m.lobby_chat_input, "");
    ui.frames(2);
    ui.frame("4_chat_line");

    // Room Info: the serverless room's addresses and the host's match settings.
    ui.press(id_in(window_named("##launcher"), {"Room Info"}));
    ASSERT_TRUE(m.room_info_open);
    ui.frames(2);
    ui.frame("4b_room_info");
    EXPECT_STREQ(m.public_ip, "203.0.113.9");
    ui.press(id_in(window_named("Lobby Settings"), {"Close"}));
    EXPECT_FALSE(m.room_info_open);

    // Right-click the other player's name in the chat: the player menu, then Report Message...
    m.netplay_mode = 2; // the menu belongs to online play
    ImGuiWindow* log = window_named("##chat_log_");
    ASSERT_NE(log, nullptr);
    const ImVec2 first = log->DC.CursorStartPos;
    ui.click(ImVec2(first.x + 8, first.y + ImGui::GetTextLineHeight() / 2), 1);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty()) << "no player menu opened";
    ImGuiWindow* menu = g.OpenPopupStack.back().Window;
    ASSERT_NE(menu, nullptr);
    ui.frame("5_player_menu");
    ui.press(menu->GetID("Report Message..."));
    ASSERT_TRUE(m.report_prompt_open);
    EXPECT_STREQ(m.report_message_id, "msg-1");
    EXPECT_STREQ(m.report_player, "Mira");
    m.report_reason = 4;
    ui.frames(2);
    ui.frame("6_report_prompt");
    ui.press(id_in(window_named("Report Message"), {"Send Report"}));
    EXPECT_EQ(host.reported_id, "msg-1");
    EXPECT_EQ(host.reported_reason, "spam");
    EXPECT_FALSE(m.report_prompt_open);
    EXPECT_STREQ(m.netplay_status, "Report sent to the moderation queue.");

    // Leave through the footer: back to the browser.
    ui.press(id_in(window_named("##launcher"), {"Leave Lobby"}));
    EXPECT_EQ(host.leaves, 1);
    ui.frames(2);
    EXPECT_EQ(m.view, kViewNetplay);
    EXPECT_FALSE(m.lobby_has_invite);
    ui.frame("7_after_leave");
}

TEST(NetplayPages, join_chat_report_and_leave_in_headless_frames) {
    walk(nullptr, "");
}

// A model over `table` with the guest name `name`, on the dashboard.
std::unique_ptr<LauncherModel> netplay_model(QuarnLauncherCNetplayCallbacks* table, const char* name) {
    QuarnLauncherCConfig config{};
    config.offer_netplay = 1;
    config.netplay_callbacks = table;
    config.players = 2;
    QuarnLauncherCSettings settings{};
    put(settings.netplay_nickname, name);
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), &settings, &config, nullptr, test::empty_sidecar_folder());
    return model;
}

TEST(NetplayPages, online_card_and_sign_in_page_follow_the_sign_in_state) {
    FakeServices services;
    FakeHost host;
    host.sign_in_available = 1;
    QuarnLauncherCNetplayCallbacks table = host.table();
    auto model = netplay_model(&table, "Vela");
    UiFrameDriver ui(model.get(), nullptr, "");
    ui.frames(2);
    ui.press(id_in(window_named("##launcher"), {"NETPLAY"}));
    ASSERT_EQ(model->view, kViewNetplayMode) << "the dashboard's NETPLAY button opens the mode page";
    ui.frames(1);
    ui.press(id_in(window_named("##launcher/body_"), {"online", "##card"}));
    EXPECT_EQ(model->view, 9) << "sign-in offered and not signed in: the sign-in page";
    ui.press(id_in(window_named("##launcher/body_"), {"Sign in"}));
    EXPECT_EQ(host.sign_in_starts, 1);
    host.auth_state = 2;
    ui.frames(2);
    EXPECT_EQ(model->view, kViewNetplay) << "signed in: on to the browser";
    EXPECT_EQ(model->netplay_mode, 2);
    launcher_model_set_view(model.get(), kViewNetplayMode);
    ui.frames(2);
    ui.press(id_in(window_named("##launcher/body_"), {"online", "##card"}));
    EXPECT_EQ(model->view, kViewNetplay);
}

TEST(NetplayPages, a_pending_sign_in_unlocks_the_card_after_5_s_and_offers_a_retry_after_10_s) {
    FakeServices services;
    FakeHost host;
    host.sign_in_available = 1;
    host.auth_state = 1;
    QuarnLauncherCNetplayCallbacks table = host.table();
    auto model = netplay_model(&table, "Vela");
    UiFrameDriver ui(model.get(), nullptr, "");
    launcher_model_set_view(model.get(), kViewNetplayMode);
    ui.frames(2);
    const ImGuiID card = id_in(window_named("##launcher/body_"), {"online", "##card"});
    ui.press(card);
    EXPECT_EQ(model->view, kViewNetplayMode) << "the card waits while a saved sign-in is checked";
    ui.set_frame_seconds(3.0f);
    ui.frames(2);
    ui.set_frame_seconds(1.0f / 60);
    ui.press(card);
    EXPECT_EQ(model->view, 9) << "after 5 s the card leads to the sign-in page";
    const ImGuiID retry = id_in(window_named("##launcher/body_"), {"Retry Sign In"});
    ui.press(retry);
    EXPECT_EQ(host.sign_in_starts, 0) << "no retry before 10 s";
    ui.set_frame_seconds(6.0f);
    ui.frames(2);
    ui.set_frame_seconds(1.0f / 60);
    ui.press(retry);
    EXPECT_EQ(host.sign_in_starts, 1);
    ui.press(retry);
    EXPECT_EQ(host.sign_in_starts, 1) << "a retry restarts the 10 s";
}

TEST(NetplayPages, name_prompt_cancel_without_a_name_returns_to_the_dashboard) {
    FakeServices services;
    FakeHost host;
    QuarnLauncherCNetplayCallbacks table = host.table();
    auto model = netplay_model(&table, "");
    UiFrameDriver ui(model.get(), nullptr, "");
    launcher_model_set_view(model.get(), kViewNetplay);
    model->netplay_mode = 1;
    ui.frames(3);
    ASSERT_TRUE(model->name_prompt_open) << "the browser asks for a name once";
    ui.press(id_in(window_named("Player Name"), {"Cancel"}));
    EXPECT_FALSE(model->name_prompt_open);
    EXPECT_EQ(model->view, kViewDashboard);
}

TEST(NetplayPages, create_lobby_stays_disabled_until_the_port_is_valid) {
    FakeServices services;
    FakeHost host;
    NetplayAddress address{};
    put(address.address, "192.0.2.20");
    host.addresses = {address};
    QuarnLauncherCNetplayCallbacks table = host.table();
    auto model = netplay_model(&table, "Vela");
    const auto dir = std::filesystem::temp_directory_path() / ("np_host_prompt_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    UiFrameDriver ui(model.get(), nullptr, "");
    launcher_model_set_view(model.get(), kViewNetplay);
    model->netplay_mode = 1;
    ui.frames(2);
    ui.press(id_in(window_named("##launcher"), {"##np_host"}));
    ASSERT_TRUE(model->host_prompt_open);
    EXPECT_STREQ(model->lobby_name, "Vela's Lobby");
    EXPECT_STREQ(model->lobby_status_text, "192.0.2.20");
    for (const char* port : {"0", "65536", ""}) {
        put(model->lobby_port_text, port);
        ui.press(id_in(window_named("Host Lobby"), {"Create Lobby"}));
        EXPECT_TRUE(host.created_name.empty()) << port;
    }
    put(model->lobby_port_text, "7790");
    ui.press(id_in(window_named("Host Lobby"), {"Create Lobby"}));
    EXPECT_EQ(host.created_name, "Vela's Lobby");
    EXPECT_EQ(host.created_endpoint, "192.0.2.20:7790");
    EXPECT_EQ(host.created_lan, 1);
    ui.frames(2);
    EXPECT_EQ(model->view, kViewLobby);
    EXPECT_TRUE(model->lobby_has_invite);
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

TEST(NetplayPages, disc_console_guest_offers_their_memory_card_from_seat_two) {
    FakeServices services;
    FakeHost host;
    host.in_lobby = true;
    host.members = {testing::member(0, "Mira", "acct-mira", false, true),
                    testing::member(1, "Vela", "acct-vela", true, false)};
    host.members[1].memcard_capable = host.members[1].memcard_enabled = 1;
    QuarnLauncherCNetplayCallbacks table = host.table();
    QuarnLauncherCConfig config{};
    config.offer_netplay = 1;
    config.netplay_callbacks = &table;
    config.players = 2;
    config.system_name = "DISC CONSOLE";
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &config, nullptr, test::empty_sidecar_folder());
    ASSERT_TRUE(model->profile->media_is_disc);
    UiFrameDriver ui(model.get(), nullptr, "");
    ui.frames(3);
    ASSERT_EQ(model->view, kViewLobby);
    ASSERT_FALSE(host.memcard_offers.empty());
    EXPECT_EQ(host.memcard_offers.back(), std::make_pair(1, -1)) << "a card in slot 1 without an image path";
    ImGuiWindow* seats = window_named("/lobby_seats_");
    ASSERT_NE(seats, nullptr);
    int slot = 1;
    const ImGuiID row = ImHashData(&slot, sizeof slot, seats->GetID("lobby_players"));
    ui.press(ImHashStr("##p2_memcard", 0, row));
    EXPECT_EQ(std::count(host.memcard_offers.begin(), host.memcard_offers.end(), std::make_pair(1, 1)), 1)
        << "the guest's own glyph offers the card";
}

TEST(NetplayPages, keeping_my_seat_declines_further_swap_requests_for_30_s) {
    FakeServices services;
    FakeHost host;
    host.in_lobby = true;
    host.members = {testing::member(0, "Mira", "m", false, true), testing::member(1, "Vela", "v", true, false)};
    QuarnLauncherCNetplayCallbacks table = host.table();
    auto model = netplay_model(&table, "Vela");
    UiFrameDriver ui(model.get(), nullptr, "");
    ui.frames(2);
    ASSERT_EQ(model->view, kViewLobby);
    host.swap_waiting = true;
    ui.frames(2);
    ASSERT_NE(window_named("Swap seats?"), nullptr);
    ui.press(id_in(window_named("Swap seats?"), {"Keep my seat"}));
    EXPECT_EQ(host.swap_answers, std::vector<int>{0});
    host.swap_waiting = true;
    ui.frames(2);
    EXPECT_EQ(host.swap_answers, (std::vector<int>{0, 0})) << "declined at once, without a prompt";
    EXPECT_EQ(window_named("Swap seats?"), nullptr);
    ui.set_frame_seconds(16.0f);
    ui.frames(2);
    ui.set_frame_seconds(1.0f / 60);
    host.swap_waiting = true;
    ui.frames(2);
    EXPECT_EQ(host.swap_answers.size(), 2u) << "after 30 s the prompt asks again";
    ASSERT_NE(window_named("Swap seats?"), nullptr);
    ui.press(id_in(window_named("Swap seats?"), {"Swap"}));
    EXPECT_EQ(host.swap_answers, (std::vector<int>{0, 0, 1}));
}

TEST(NetplayPages, every_page_draws_with_an_empty_host_table) {
    QuarnLauncherCNetplayCallbacks table{};
    QuarnLauncherCConfig config{};
    config.offer_netplay = 1;
    config.netplay_callbacks = &table;
    auto model = std::make_unique<LauncherModel>();
    launcher_model_init(model.get(), nullptr, &config, nullptr, test::empty_sidecar_folder());
    UiFrameDriver ui(model.get(), nullptr, "");
    for (int view : {int{kViewNetplayMode}, int{kViewNetplay}, 9, int{kViewLobby}}) {
        launcher_model_set_view(model.get(), view);
        model->lobby_has_invite = view == kViewLobby;
        ui.frames(2);
    }
    EXPECT_EQ(model->view, kViewLobby) << "without in_lobby the room follows the serverless flag";
    model->lobby_has_invite = 0;
    model->host_prompt_open = model->join_prompt_open = model->direct_prompt_open = 1;
    ui.frames(2);
    EXPECT_EQ(model->view, kViewNetplay);

    // Without netplay the room is left at once, and the mode page still draws its cards.
    model->netplay_enabled = 0;
    launcher_model_set_view(model.get(), kViewLobby);
    ui.frames(1);
    EXPECT_EQ(model->view, kViewNetplay);
    launcher_model_set_view(model.get(), kViewNetplayMode);
    ui.frames(1);
    EXPECT_NE(window_named("##launcher/body_"), nullptr);
}

TEST(NetplayPages, join_chat_report_and_leave_in_a_window_with_screenshots) {
    test::ScreenshotWindow window("Netplay pages", kWidth, kHeight, "TOVAQUARN_NETPLAY_SHOTS",
                                  "tovaquarn_netplay_shots_", true);
    if (!window.skip_reason().empty()) GTEST_SKIP() << window.skip_reason();
    walk(window.platform(), window.shots());
    window.expect_shots({"1_mode_page", "3_lobby_room", "4_chat_line", "6_report_prompt", "7_after_leave"});
}

} // namespace
} // namespace tovaquarn
