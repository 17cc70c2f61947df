// The netplay state helpers against a fake host table: addresses, errors, snapshot, joining, hosting, names,
// reports, chat, match start and the network settings file (round trip, damaged lines, no secrets written).
#include "fake_netplay_host.h"

#include "launcher/launcher_model_init.h"
#include "launcher/launcher_mods.h"
#include "launcher/stores/moderation_list.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/netplay_state.h"

#include "launcher/model_test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace tovaquarn {
namespace {

using testing::FakeHost;
using testing::FakeServices;
using testing::put;

class Netplay : public ::testing::Test {
  protected:
    void SetUp() override {
        table_ = host_.table();
        config_.offer_netplay = 1;
        config_.netplay_callbacks = &table_;
        config_.players = 2;
        init();
        np_push_blocks_reset();
    }
    void init() {
        model_ = std::make_unique<LauncherModel>();
        launcher_model_init(model_.get(), nullptr, &config_, nullptr, test::empty_sidecar_folder());
    }
    static NetplayAddress address(const char* text, const char* label = "") {
        NetplayAddress a{};
        put(a.address, text);
        put(a.label, label);
        return a;
    }
    FakeServices services_;
    FakeHost host_;
    QuarnLauncherCNetplayCallbacks table_{};
    QuarnLauncherCConfig config_{};
    std::unique_ptr<LauncherModel> model_;
};

TEST_F(Netplay, model_init_takes_the_hosts_name_url_and_lobby_defaults) {
    host_.default_name = "Quill";
    init();
    LauncherModel& m = *model_;
    EXPECT_TRUE(m.netplay_enabled);
    EXPECT_STREQ(m.settings.netplay_nickname, "Quill");
    EXPECT_STREQ(m.lobby_nickname, "Quill");
    EXPECT_STREQ(m.lobby_name, "Quill's Lobby");
    EXPECT_STREQ(m.lobby_server, "https://lobby.example");
    EXPECT_STREQ(m.lobby_status_text, "Detecting...");
    EXPECT_STREQ(m.lobby_port_text, "7777");
    EXPECT_EQ(m.lobby_selected, -1);
    EXPECT_EQ(m.input_delay, 6);
    EXPECT_EQ(m.input_prediction, 10);
    EXPECT_EQ(m.rollback, 1);
    EXPECT_EQ(m.lobby_max_players, 0);

    // Opening straight on the browser while the host is in a lobby takes the invite as the serverless address.
    host_.in_lobby = true;
    config_.netplay_autostart = 1;
    config_.netplay_invite = "192.0.2.4:7790";
    init();
    EXPECT_EQ(model_->view, kViewNetplay);
    EXPECT_TRUE(model_->lobby_has_invite);
    EXPECT_STREQ(model_->lobby_invite, "192.0.2.4:7790");

    // Without the flag the table is ignored.
    config_.offer_netplay = 0;
    init();
    EXPECT_FALSE(model_->netplay_enabled);
    EXPECT_EQ(model_->view, kViewDashboard);
}

TEST_F(Netplay, refresh_host_ip_dedupes_falls_back_and_prefers_the_saved_address) {
    struct Case {
        const char* name;
        std::vector<NetplayAddress> addresses;
        const char* local;
        const char* preferred;
        const char* host_ip;
        int count;
    };
    const Case cases[] = {
        {"duplicate stored once", {address("10.0.0.2", "wireless"), address("10.0.0.2"), address("10.0.0.3")}, "", "",
         "10.0.0.2", 2},
        {"empty address skipped", {address(""), address("10.0.0.3")}, "", "", "10.0.0.3", 1},
        {"preferred found", {address("10.0.0.2"), address("10.0.0.3")}, "", "10.0.0.3", "10.0.0.3", 2},
        {"preferred gone: first", {address("10.0.0.2"), address("10.0.0.3")}, "", "10.9.9.9", "10.0.0.2", 2},
        {"local fallback", {}, "192.168.1.5", "", "192.168.1.5", 1},
        {"nothing", {}, "", "", "Unavailable", 0},
    };
    for (const Case& c : cases) {
        init();
        host_.addresses = c.addresses;
        host_.local_address = c.local;
        put(model_->preferred_ip, c.preferred);
        np_refresh_host_ip(model_.get());
        EXPECT_STREQ(model_->lobby_status_text, c.host_ip) << c.name;
        EXPECT_EQ(model_->host_ip_count, c.count) << c.name;
        if (c.count > 0) {
            EXPECT_STREQ(model_->preferred_ip, c.host_ip) << c.name;
        }
        if (c.local[0] != '\0') {
            EXPECT_STREQ(model_->host_ips[0].label, "Local network") << c.name;
        }
    }
}

TEST_F(Netplay, last_error_keys_become_messages_and_are_cleared) {
    struct Case {
        const char* key;
        const char* mm;
        const char* status;
    };
    const Case cases[] = {
        {"need_players", "", "Need two players before starting."},
        {"not_host", "", "Only the host can start the match."},
        {"cooldown", "", "Matchmaking: Cooldown For Declining"},
        {"cooldown", "Declined twice", "Matchmaking: Declined twice"},
        {"weird_thing", "", "Lobby error: weird_thing"},
    };
    for (const Case& c : cases) {
        host_.error_key = c.key;
        host_.matchmaking_message = c.mm;
        np_ingest_last_error(model_.get(), &table_);
        EXPECT_STREQ(model_->netplay_status, c.status) << c.key;
        EXPECT_TRUE(host_.error_key.empty()) << c.key;
    }
    EXPECT_EQ(host_.clear_errors, 5);
    put(model_->settings.netplay_nickname, "Bad");
    host_.error_key = "name_rejected";
    np_ingest_last_error(model_.get(), &table_);
    EXPECT_STREQ(model_->name_error, "That name can't be used. Please pick another one.");
    EXPECT_STREQ(model_->settings.netplay_nickname, "");
    EXPECT_TRUE(model_->name_prompt_open && model_->name_prompt_shown);
    host_.error_key = "lobby_name_rejected";
    np_ingest_last_error(model_.get(), &table_);
    EXPECT_TRUE(model_->host_prompt_open);
    // No key: nothing happens, not even a clear.
    np_ingest_last_error(model_.get(), &table_);
    EXPECT_EQ(host_.clear_errors, 7);
}

TEST_F(Netplay, snapshot_seats_spectators_and_missing_mods) {
    // No seat count from the host and a stored count of 1: two seats.
    model_->lobby_max_players = 1;
    table_.get_lobby_max_players = nullptr;
    LobbySnapshot s;
    np_lobby_snapshot(model_.get(), &table_, &s);
    EXPECT_EQ(s.seat_count, 2);

    table_ = host_.table();
    host_.lobby_max_players = 4;
    host_.members = {testing::member(0, "Ana", "a", true, true), testing::member(2, "Bo", "b", false, false),
                     testing::member(9, "Lost", "l", false, false), testing::member(1, "", "", false, false)};
    host_.members[1].mods_ready = 0;
    np_lobby_snapshot(model_.get(), &table_, &s);
    EXPECT_EQ(model_->lobby_max_players, 4);
    EXPECT_EQ(s.seat_count, 4);
    EXPECT_EQ(s.taken_count, 2) << "slot 9 is dropped and an empty name is a free seat";
    EXPECT_TRUE(s.seat_taken[0] && s.seat_taken[2] && !s.seat_taken[1]);
    EXPECT_EQ(s.missing_mods_count, 1);
    EXPECT_STREQ(s.missing_mods_names, "Bo");
    EXPECT_EQ(s.spectator_count, 0);
    EXPECT_FALSE(s.two_console);
}

TEST_F(Netplay, seat_moves_follow_the_room_rules) {
    // Players P1 host (Mira), P2 self (Vela), P3 free; spectator S1 (Obs, slot 8), S2 free.
    NetplayMember seats[8] = {testing::member(0, "Mira", "m", false, true), testing::member(1, "Vela", "v", true, false),
                              testing::member(2, "", "", false, false)};
    bool seat_taken[8] = {true, true, false};
    NetplayMember watchers[4] = {testing::member(8, "Obs", "o", false, false), testing::member(9, "", "", false, false)};
    watchers[0].spectator = 1;
    bool watcher_taken[4] = {true, false};
    LobbySeatView views[2] = {{seats, seat_taken, 3, 0, false, "P"}, {watchers, watcher_taken, 2, 8, true, "S"}};
    struct Case {
        const char* name;
        bool is_host;
        bool take, swap, move, may_spectate;
        int source_slot;
        int view, row;
        const char* calls;
        const char* status;
    };
    const Case cases[] = {
        {"onto itself", false, true, true, true, true, 1, 0, 1, "", ""},
        {"guest to a free seat without take_seat", false, false, true, true, false, 1, 0, 2, "",
         "Could not move to P3 (seat refused by the host)."},
        {"guest to a free seat", false, true, true, true, false, 1, 0, 2, "take 2", ""},
        {"guest onto a taken seat asks to swap", false, true, true, true, false, 1, 0, 0, "swap 0", ""},
        {"guest onto a taken seat without swaps, same table", false, true, false, true, false, 1, 0, 0, "", ""},
        {"guest onto a taken spectator seat without swaps", false, true, false, true, false, 1, 1, 0, "",
         "S1 is taken."},
        {"guest cannot move someone else", false, true, true, true, false, 0, 0, 2, "", ""},
        {"host moves another member", true, true, true, true, false, 8, 0, 2, "move 8->2", ""},
        {"host to the spectators when the room forbids it", true, true, true, true, false, 1, 1, 1, "",
         "This room cannot run the match with the host in the spectator table."},
        {"host to the spectators when allowed", true, true, true, true, true, 1, 1, 1, "move 1->9", ""},
    };
    for (const Case& c : cases) {
        table_ = host_.table();
        table_.take_seat = c.take ? +[](void* u, int s) {
            FakeHost::of(u).seat_calls.push_back("take " + std::to_string(s));
            return 0;
        } : nullptr;
        table_.request_swap = c.swap ? +[](void* u, int s) {
            FakeHost::of(u).seat_calls.push_back("swap " + std::to_string(s));
            return 0;
        } : nullptr;
        table_.move_member = c.move ? +[](void* u, int a, int b) {
            FakeHost::of(u).seat_calls.push_back("move " + std::to_string(a) + "->" + std::to_string(b));
            return 0;
        } : nullptr;
        table_.host_may_spectate = c.may_spectate ? +[](void*) { return 1; } : nullptr;
        host_.seat_calls.clear();
        model_->netplay_status[0] = '\0';
        // The host's own row in these cases is seat 1, so the fixture flips who is host and self.
        seats[0].is_host = c.is_host ? 0 : 1;
        seats[1].is_host = c.is_host ? 1 : 0;
        np_drop_member(model_.get(), views, 2, views[c.view], c.row, c.source_slot, c.is_host);
        std::string calls;
        for (const std::string& call : host_.seat_calls) calls += call;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_STREQ(model_->netplay_status, c.status) << c.name;
    }
}

TEST_F(Netplay, blocked_list_is_pushed_once_per_connection_and_on_change) {
    np_services().moderation_set("acct-9", "Pest", 2);
    np_push_blocks(model_.get());
    np_push_blocks(model_.get());
    ASSERT_EQ(host_.blocked_pushes.size(), 1u);
    EXPECT_EQ(host_.blocked_pushes[0], "acct-9");
    np_services().moderation_set("acct-7", "Other", 2);
    np_push_blocks(model_.get());
    ASSERT_EQ(host_.blocked_pushes.size(), 2u);
    EXPECT_EQ(host_.blocked_pushes[1], "acct-9;acct-7");
    host_.connected = false;
    np_push_blocks(model_.get());
    host_.connected = true;
    np_push_blocks(model_.get());
    EXPECT_EQ(host_.blocked_pushes.size(), 3u) << "a reconnection pushes the unchanged list again";
}

TEST_F(Netplay, join_selected_outcomes) {
    host_.lobbies = {testing::lobby("lan:192.0.2.7:7777", "Den", 1, 4), testing::lobby("srv-12", "Hall", 1, 0),
                     testing::lobby("srv-13", "Vault", 1, 2, true)};
    struct Case {
        const char* name;
        int selected;
        int join_result;
        bool bind_fails;
        const char* status;
        bool invite;
        const char* address;
        int seats;
    };
    const Case cases[] = {
        {"no selection", -1, 0, false, "Select a lobby from the server list.", false, "", 0},
        {"gone", 5, 0, false, "Selected lobby is no longer available.", false, "", 0},
        {"no port", 1, 0, true, "No free UDP port near 7778. Try again.", false, "", 0},
        {"no LAN lobby", 0, -3,
         false, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.", false, "",
         0},
        {"refused", 1, -9, false, "Could not join lobby.", false, "", 0},
        {"serverless", 0, 0, false, "", true, "192.0.2.7:7777", 4},
        {"server lobby", 1, 0, false, "", false, "", 2},
    };
    for (const Case& c : cases) {
        init();
        model_->lobby_has_invite = 1;
        put(model_->lobby_invite, "stale");
        model_->lobby_selected = c.selected;
        host_.join_result = c.join_result;
        FakeServices::guest_bind_fails = c.bind_fails;
        np_join_selected(model_.get());
        EXPECT_STREQ(model_->netplay_status, c.status) << c.name;
        if (c.status[0] != '\0') continue;
        EXPECT_EQ(model_->lobby_has_invite != 0, c.invite) << c.name;
        EXPECT_STREQ(model_->lobby_invite, c.address) << c.name;
        EXPECT_EQ(model_->lobby_max_players, c.seats) << c.name;
        EXPECT_EQ(host_.joined_bind, "0.0.0.0:7778") << c.name;
    }
    init();
    model_->lobby_selected = 2;
    np_join_selected(model_.get());
    EXPECT_TRUE(model_->join_prompt_open) << "a locked lobby asks for the password";
    put(model_->join_password, "pw");
    host_.join_result = -2;
    EXPECT_FALSE(np_join_with_password(model_.get()));
    EXPECT_STREQ(model_->netplay_status, "Incorrect password.");
    host_.join_result = 0;
    EXPECT_TRUE(np_join_with_password(model_.get()));
    EXPECT_EQ(host_.joined_password, "pw");
    EXPECT_FALSE(model_->join_prompt_open);
}

TEST_F(Netplay, join_direct_needs_a_host_and_a_port_1_to_65535) {
    for (const char* port : {"0", "65536", "12a", "", "99999999999"}) {
        put(model_->lobby_join_port_text, port);
        EXPECT_FALSE(np_port_text_valid(port)) << port;
        EXPECT_FALSE(np_join_direct(model_.get())) << port;
    }
    EXPECT_TRUE(host_.joined_id.empty());
    put(model_->lobby_join_port_text, "65535");
    put(model_->lobby_address_text, "");
    EXPECT_FALSE(np_join_direct(model_.get()));
    // A long host name: the whole endpoint still reaches the host.
    put(model_->lobby_address_text, "a-rather-long-host-name.example.internal");
    ASSERT_TRUE(np_join_direct(model_.get()));
    EXPECT_EQ(host_.joined_id, "lan:a-rather-long-host-name.example.internal:65535");
    EXPECT_TRUE(model_->lobby_has_invite);
    EXPECT_STREQ(model_->lobby_invite, "a-rather-long-host-name.example.internal:65535");
    EXPECT_EQ(model_->lobby_max_players, 2);
}

TEST_F(Netplay, create_lobby_moves_off_a_busy_port_and_reports_failures) {
    host_.addresses = {{}};
    put(host_.addresses[0].address, "10.0.0.2");
    np_refresh_host_ip(model_.get());
    put(model_->lobby_name, "Den");
    FakeServices::busy_ports = {7777};
    char status[160] = {};
    const std::string cwd = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / ("np_create_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    ASSERT_TRUE(np_create_lobby(model_.get(), status, sizeof status));
    EXPECT_EQ(host_.created_endpoint, "10.0.0.2:7778");
    EXPECT_EQ(host_.created_lan, 0);
    EXPECT_STREQ(model_->lobby_port_text, "7778") << "the port shown is the one the host used";
    EXPECT_STREQ(model_->lobby_invite, "10.0.0.2:7778");
    EXPECT_FALSE(model_->lobby_has_invite) << "a lobby made with a server connection is not serverless";
    EXPECT_TRUE(std::filesystem::exists(dir / "saves/netplay/network settings"));

    // LAN only with the port taken.
    model_->host_lan_only = 1;
    FakeServices::busy_ports = {7778};
    EXPECT_FALSE(np_create_lobby(model_.get(), status, sizeof status));
    EXPECT_STREQ(status, "Port 7778 is already in use. Choose a different port for this LAN lobby.");
    FakeServices::busy_ports.clear();
    host_.create_result = -4;
    model_->host_lan_only = 0;
    EXPECT_FALSE(np_create_lobby(model_.get(), status, sizeof status));
    EXPECT_STREQ(status, "No free UDP port near 7778. Try again.");
    host_.create_result = -1;
    EXPECT_FALSE(np_create_lobby(model_.get(), status, sizeof status));
    EXPECT_STREQ(status, "Could not create lobby.");
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

TEST_F(Netplay, guest_name_saves_and_the_default_lobby_name_follows) {
    put(model_->settings.netplay_nickname, "Ana");
    put(model_->lobby_name, "Ana's Lobby");
    put(model_->lobby_nickname, "Bea");
    ASSERT_TRUE(np_save_player_name(model_.get(), false));
    EXPECT_STREQ(model_->settings.netplay_nickname, "Bea");
    EXPECT_STREQ(model_->lobby_name, "Bea's Lobby");
    EXPECT_EQ(host_.announced_name, "Bea");
    put(model_->lobby_name, "Friday games");
    put(model_->lobby_nickname, "Cy");
    ASSERT_TRUE(np_save_player_name(model_.get(), false));
    EXPECT_STREQ(model_->lobby_name, "Friday games") << "a lobby name of the user's own stays";
    table_.text_rejected = [](void*, const char* text) { return std::string(text) == "Rude" ? 1 : 0; };
    put(model_->lobby_nickname, "Rude");
    model_->name_prompt_open = 1;
    EXPECT_FALSE(np_save_player_name(model_.get(), false));
    EXPECT_STREQ(model_->name_error, "That name can't be used. Please pick another one.");
    EXPECT_TRUE(model_->name_prompt_open);
    EXPECT_STREQ(model_->settings.netplay_nickname, "Cy");
}

TEST_F(Netplay, the_built_in_moderation_list_is_the_launchers_file) {
    np_set_services(nullptr);
    const auto dir = std::filesystem::temp_directory_path() / ("np_moderation_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    quarn_moderation_load(dir.string().c_str());
    np_toggle_block("acct-3", "Pest");
    np_toggle_ignore("acct-4", "Chatty");
    np_push_blocks(model_.get());
    ASSERT_EQ(host_.blocked_pushes.size(), 1u);
    EXPECT_EQ(host_.blocked_pushes[0], "acct-3");
    std::ifstream in(dir / "moderation.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[blocked]\nacct-3 = Pest"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("[ignored]\nacct-4 = Chatty"), std::string::npos) << text.str();
    quarn_moderation_load(dir.string().c_str());
    EXPECT_EQ(np_services().moderation_level("acct-3"), 2) << "the list reads back";
    quarn_moderation_load((dir / "none").string().c_str());
    std::filesystem::remove_all(dir);
}

TEST_F(Netplay, a_mod_host_that_cannot_prepare_the_lobbys_mods_stops_the_start) {
    QuarnLauncherCModCallbacks mods{};
    mods.prepare_netplay_launch = [](void*, const char*) { return int32_t{0}; };
    mods.last_error = [](void*) { return "Feature pack 2.1 is missing"; };
    model_->mods = &mods;
    host_.launch.start = 1;
    np_try_launch(model_.get());
    EXPECT_EQ(model_->exit_action, kExitNone);
    EXPECT_STREQ(model_->netplay_status, "Cannot start: Feature pack 2.1 is missing");
    EXPECT_EQ(host_.launches_taken, 0);
    mods.prepare_netplay_launch = [](void*, const char*) { return int32_t{1}; };
    np_try_launch(model_.get());
    EXPECT_EQ(model_->exit_action, kExitPlay);
}

TEST_F(Netplay, effective_name_and_connect_and_list) {
    put(model_->settings.netplay_nickname, "Guest");
    host_.auth_state = 2;
    host_.account_name = "";
    EXPECT_STREQ(np_effective_name(model_.get()), "Guest");
    host_.account_name = "Acct";
    EXPECT_STREQ(np_effective_name(model_.get()), "Acct");
    host_.connected = false;
    np_connect_and_list(model_.get());
    EXPECT_EQ(host_.connects, 1);
    EXPECT_EQ(host_.list_requests, 1);
    EXPECT_EQ(host_.announced_name, "Guest");
    EXPECT_TRUE(model_->netplay_opened_at_start);
    EXPECT_STREQ(model_->netplay_status, "Connecting to lobby server\xE2\x80\xA6");
    host_.connecting = 1;
    np_connect_and_list(model_.get());
    EXPECT_EQ(host_.connects, 1) << "no second connect while one is under way";
}

TEST_F(Netplay, report_reasons_send_and_failures) {
    np_open_report(model_.get(), "msg-4", "");
    EXPECT_TRUE(model_->report_prompt_open);
    EXPECT_STREQ(model_->report_player, "Player");
    model_->report_reason = 9;
    put(model_->report_note, "spam links");
    ASSERT_TRUE(np_send_report(model_.get()));
    EXPECT_EQ(host_.reported_id, "msg-4");
    EXPECT_EQ(host_.reported_reason, "harassment") << "an out-of-range reason reads as the first";
    EXPECT_EQ(host_.reported_note, "spam links");
    EXPECT_FALSE(model_->report_prompt_open);
    EXPECT_STREQ(model_->netplay_status, "Report sent to the moderation queue.");
    np_open_report(model_.get(), "msg-5", "Zed");
    host_.report_result = 1;
    model_->report_reason = 4;
    EXPECT_FALSE(np_send_report(model_.get()));
    EXPECT_EQ(host_.reported_reason, "spam");
    EXPECT_STREQ(model_->report_error, "Could not send the report. Are you still connected?");
    EXPECT_TRUE(model_->report_prompt_open);
    np_open_report(model_.get(), "", "Zed");
    EXPECT_FALSE(np_send_report(model_.get())) << "no message id, nothing to report";
    EXPECT_STREQ(np_report_reason_label(6), "Something else");
}

TEST_F(Netplay, player_menu_toggles_ignore_and_block) {
    np_toggle_ignore("a1", "Ana");
    EXPECT_EQ(np_services().moderation_level("a1"), 1);
    np_toggle_ignore("a1", "Ana");
    EXPECT_EQ(np_services().moderation_level("a1"), 0);
    np_toggle_block("a1", "Ana");
    EXPECT_EQ(np_services().moderation_level("a1"), 2);
    np_toggle_ignore("a1", "Ana");
    EXPECT_EQ(np_services().moderation_level("a1"), 2) << "ignore does nothing to a blocked player";
    np_toggle_block("a1", "Ana");
    EXPECT_EQ(np_services().moderation_count(), 0) << "unblocking removes the entry";
}

TEST_F(Netplay, chat_send_trims_and_keeps_the_line_on_failure) {
    const ChatPanelIo io{table_.user, table_.lobby_chat_send, table_.lobby_chat_count, table_.lobby_chat_get};
    char input[256] = "   \t ";
    EXPECT_NE(np_chat_send(model_.get(), io, input, "Chat is not available in this room."), 0);
    EXPECT_TRUE(host_.sent_chat.empty());
    EXPECT_STREQ(input, "   \t ") << "a line of blanks is neither sent nor cleared";
    std::snprintf(input, sizeof input, "  hello there  ");
    EXPECT_EQ(np_chat_send(model_.get(), io, input, "x"), 0);
    ASSERT_EQ(host_.sent_chat.size(), 1u);
    EXPECT_EQ(host_.sent_chat[0], "hello there");
    EXPECT_STREQ(input, "");
    host_.chat_send_result = 1;
    std::snprintf(input, sizeof input, "again ");
    EXPECT_NE(np_chat_send(model_.get(), io, input, "Chat is not available in this room."), 0);
    EXPECT_STREQ(input, "again");
    EXPECT_STREQ(model_->netplay_status, "Chat is not available in this room.");
}

TEST_F(Netplay, start_match_sets_delay_and_prediction_from_the_highest_ping) {
    struct Case {
        int ping;
        bool rollback;
        int delay;
        int prediction; // -1: not sent
    };
    const Case cases[] = {{0, false, 4, -1},  {100, false, 7, -1}, {700, false, 20, -1},
                          {259, true, 9, 13}, {260, true, 10, 14}, {10, true, 3, 7}};
    for (const Case& c : cases) {
        host_.members = {testing::member(0, "Me", "m", true, true), testing::member(1, "You", "y", false, false)};
        host_.members[1].latency_ms = c.ping;
        host_.prediction_set = -1;
        model_->rollback = c.rollback ? 1 : 0;
        np_start_match(model_.get());
        EXPECT_EQ(host_.input_delay_set, c.delay) << c.ping;
        EXPECT_EQ(host_.prediction_set, c.prediction) << c.ping;
        EXPECT_TRUE(host_.started);
        EXPECT_STREQ(model_->netplay_status, "Starting match\xE2\x80\xA6");
    }
    host_.launch_ready = true;
    host_.launch.start = 1;
    host_.launch.host_data[0] = 0x5A;
    np_start_match(model_.get());
    EXPECT_EQ(model_->exit_action, kExitPlay);
    EXPECT_EQ(host_.launches_taken, 1);
    EXPECT_EQ(model_->settings.netplay_launch[4], 0x5A) << "the whole match record travels with the settings";
}

TEST_F(Netplay, country_codes_and_clamps) {
    char out[3];
    EXPECT_TRUE(np_country_code("nz", out));
    EXPECT_STREQ(out, "NZ");
    for (const char* bad : {"n1", "", "n", "nzl", "1z"}) EXPECT_FALSE(np_country_code(bad, out)) << bad;
    EXPECT_EQ(np_clamp_input_delay(25), 20);
    EXPECT_EQ(np_clamp_input_prediction(1), 2);
}

// The network settings file.
class NetworkSettingsFile : public Netplay {
  protected:
    void SetUp() override {
        Netplay::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("np_settings_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "network settings").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(NetworkSettingsFile, round_trip_writes_three_lines_through_a_rename) {
    put(model_->lobby_server, "wss://lobby.example:9443/play");
    put(model_->lobby_status_text, "10.0.0.2");
    put(model_->lobby_port_text, "7790");
    ASSERT_TRUE(np_save_network_settings_to(model_.get(), path_));
    EXPECT_EQ(read(), "lobby_url=wss://lobby.example:9443/play\npreferred_ip=10.0.0.2\npreferred_port=7790\n");
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
    host_.addresses = {{}};
    put(host_.addresses[0].address, "10.0.0.2");
    init();
    np_load_network_settings_from(model_.get(), path_);
    EXPECT_STREQ(model_->lobby_server, "wss://lobby.example:9443/play");
    EXPECT_EQ(host_.url_set, "wss://lobby.example:9443/play");
    EXPECT_STREQ(model_->lobby_status_text, "10.0.0.2");
    EXPECT_STREQ(model_->preferred_ip, "10.0.0.2");
    EXPECT_STREQ(model_->lobby_port_text, "7790");

    // A saved address no longer present: the first one is chosen; the file keeps the old value until saved.
    host_.addresses.push_back({});
    put(host_.addresses[0].address, "10.0.0.8");
    put(host_.addresses[1].address, "10.0.0.9");
    init();
    np_load_network_settings_from(model_.get(), path_);
    EXPECT_STREQ(model_->lobby_status_text, "10.0.0.8");
    EXPECT_NE(read().find("preferred_ip=10.0.0.2"), std::string::npos);
}

TEST_F(NetworkSettingsFile, damaged_lines_are_skipped) {
    const std::string long_line = "lobby_url=" + std::string(400, 'x') + "\n";
    {
        std::ofstream out(path_, std::ios::binary);
        out << "garbage without equals\n"
            << "LOBBY_URL=wrong-case\n"
            << "preferred_ip=\n"
            << long_line << "preferred_port=8000\r\n"
            << "unknown=1\n"
            << "preferred_ip=172.16.0.4";
    }
    np_load_network_settings_from(model_.get(), path_);
    EXPECT_STREQ(model_->lobby_server, "https://lobby.example") << "over-long and wrong-case lines change nothing";
    EXPECT_STREQ(model_->lobby_port_text, "8000");
    EXPECT_STREQ(model_->preferred_ip, "172.16.0.4") << "a last line without a line end counts";
    EXPECT_STREQ(model_->lobby_status_text, "Unavailable") << "the host offers no address";

    // A missing file changes nothing and still refreshes the address.
    init();
    np_load_network_settings_from(model_.get(), (dir_ / "absent").string());
    EXPECT_STREQ(model_->lobby_port_text, "7777");
    EXPECT_STREQ(model_->lobby_status_text, "Unavailable");
}

TEST_F(NetworkSettingsFile, credentials_in_the_lobby_url_are_not_written) {
    struct Case {
        const char* url;
        const char* written;
    };
    const Case cases[] = {
        {"https://ana:hunter2@lobby.example/x", "https://lobby.example/x"},
        {"https://lobby.example/x?token=abc&room=5", "https://lobby.example/x?room=5"},
        {"https://lobby.example/?Password=1&apiKey=2#top", "https://lobby.example/#top"},
        {"lobby.example:9000", "lobby.example:9000"},
        {"https://lobby.example/path@x", "https://lobby.example/path@x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(np_url_without_secrets(c.url), c.written) << c.url;
        put(model_->lobby_server, c.url);
        ASSERT_TRUE(np_save_network_settings_to(model_.get(), path_));
        EXPECT_EQ(read().rfind(std::string("lobby_url=") + c.written + "\n", 0), 0u) << c.url;
    }
    EXPECT_EQ(read().find("hunter2"), std::string::npos);
}

} // namespace
} // namespace tovaquarn
