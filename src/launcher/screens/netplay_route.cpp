// The netplay pages' routing (the in-lobby rule, page bodies, prompts) and their header and footer controls.
#include "launcher/launcher_text.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

void leave_lobby(LauncherModel* m, const QuarnLauncherCNetplayCallbacks* np) {
    m->lobby_has_invite = 0;
    m->room_info_open = 0;
    m->lobby_max_players = 0;
    if (np->leave_lobby != nullptr) np->leave_lobby(np->user);
    launcher_model_set_view(m, kViewNetplay);
    m->netplay_opened_at_start = 0;
}

void lobby_footer(LauncherModel* m, const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np, float x0,
                  float yf, float w) {
    LobbySnapshot snap;
    np_lobby_snapshot(m, np, &snap);
    ImGui::SetCursorPos(ImVec2(x0, yf));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.72f, 0.20f, 0.24f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.84f, 0.28f, 0.32f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.58f, 0.14f, 0.18f, 1));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    const bool leave = ImGui::Button("Leave Lobby", ImVec2(150, 46));
    ImGui::PopStyleColor(4);
    if (leave) {
        leave_lobby(m, np);
        return;
    }
    ImGui::SetCursorPos(ImVec2(x0 + 160, yf));
    if (ImGui::Button(snap.is_host ? "Settings" : "Room Info", ImVec2(130, 46))) {
        g_lobby_settings_synced = false;
        m->room_info_open = 1;
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", snap.is_host ? "Room address, match settings, and the mod plan"
                                             : "Room address and the settings the host chose");
    const float cta_x = x0 + w - 210;
    if (!snap.is_host) {
        const char* text = "Waiting for the host to start\xE2\x80\xA6";
        ImGui::SetCursorPos(ImVec2(cta_x, yf + (46 - ImGui::GetTextLineHeight()) / 2));
        ImGui::TextColored(im(t.text_dim), "%s", text);
        return;
    }
    ImGui::SetCursorPos(ImVec2(cta_x, yf));
    const char* waiting = snap.taken_count < 2           ? "Waiting for another player to join"
                          : snap.missing_mods_count > 0 ? "Waiting for every player to install this lobby's mods"
                                                        : nullptr;
    const bool play = neon_cta("##lobby_play", launcher_i18n_text("PLAY"), ImVec2(210, 46), waiting == nullptr, true);
    if (waiting != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", waiting);
    if (play) np_start_match(m);
}

void browser_footer(LauncherModel* m, const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np, float x0,
                    float yf, float w) {
    const bool supported = np->automatch_available != nullptr;
    const bool offered = supported && np->automatch_available(np->user) != 0;
    const int state = np->automatch_state != nullptr ? np->automatch_state(np->user) : 0;
    const int waiting = np->queue_waiting != nullptr ? np->queue_waiting(np->user) : 0;
    const int seconds = np->queue_seconds != nullptr ? np->queue_seconds(np->user) : 0;
    char label[80];
    if (state == 1) {
        std::snprintf(label, sizeof label, "\xE2\x9A\xA1 %s %d:%02d", launcher_i18n_text("Queued"), seconds / 60,
                      seconds % 60);
    } else {
        std::snprintf(label, sizeof label, "\xE2\x9A\xA1 %s", launcher_i18n_text("Automatch"));
    }
    char shown_label[80];
    np_shown(label, shown_label, sizeof shown_label);
    const bool offer_waiting = state == 2 || state == 3;
    const auto host_action = [&]() {
        if (!np_disc_ok(m)) {
            const char* note = np_disc_note(m);
            launcher_copy_text(m->netplay_status, note[0] != '\0' ? note : "Mount the supported .cue dump before hosting.");
        }
        const char* name = np_effective_name(m);
        if (name[0] == '\0') {
            launcher_copy_text(m->lobby_nickname, name);
            m->name_error[0] = '\0';
            m->name_prompt_open = 1;
            return;
        }
        m->host_lan_only = m->netplay_mode == 1 ? 1 : 0;
        if (m->netplay_mode != 1) np_connect_and_list(m);
        np_refresh_host_ip(m);
        if (m->lobby_name[0] == '\0') std::snprintf(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", name);
        m->host_password[0] = '\0';
        m->host_prompt_open = 1;
    };
    const auto network_action = [&]() {
        launcher_copy_text(m->lobby_server, np->get_lobby_url != nullptr ? np->get_lobby_url(np->user) : "");
        m->network_prompt_open = 1;
    };
    const auto refresh_action = [&]() {
        np_connect_and_list(m);
        m->lobby_selected = -1;
    };
    const auto automatch_action = [&]() {
        if (state == 1) {
            if (np->leave_queue != nullptr) np->leave_queue(np->user);
        } else if (np->queue_count != nullptr && np->queue_count(np->user) > 1) {
            m->automatch_prompt_open = 1;
        } else {
            np_automatch_queue(m, "");
        }
    };
    const char* automatch_tip = !supported        ? "This build has no automatch support yet"
                                : !offered        ? "This lobby server does not offer automatch"
                                : offer_waiting   ? "Answer the match offer to continue"
                                : state == 1      ? (waiting > 0 ? "Others are waiting in this queue - click to leave"
                                                                 : "Nobody else is waiting yet - click to leave")
                                                  : "Queue for a match against anyone else waiting";
    const bool automatch_enabled = offered && !offer_waiting;
    if (w < 708) {
        ImGui::SetCursorPos(ImVec2(x0, yf));
        if (ImGui::Button("Actions##np_footer", ImVec2(160, 46))) ImGui::OpenPopup("##netplay_footer_menu");
        if (ImGui::BeginPopup("##netplay_footer_menu")) {
            ImGui::BeginChild("##np_footer_scroll", ImVec2(220, 168), false, ImGuiWindowFlags_AlwaysVerticalScrollbar);
            if (ImGui::Selectable(launcher_i18n_text("Host Lobby"))) host_action();
            if (ImGui::Selectable(launcher_i18n_text("Network Settings"))) network_action();
            if (ImGui::Selectable(launcher_i18n_text("Refresh"))) refresh_action();
            if (m->netplay_mode == 1) {
                if (ImGui::Selectable(launcher_i18n_text("Join Direct"))) m->direct_prompt_open = 1;
            } else if (ImGui::Selectable(shown_label, false, automatch_enabled ? 0 : ImGuiSelectableFlags_Disabled)) {
                automatch_action();
            }
            ImGui::EndChild();
            ImGui::EndPopup();
        }
        return;
    }
    ImGui::SetCursorPos(ImVec2(x0, yf));
    if (neon_cta("##np_host", launcher_i18n_text("Host Lobby"), ImVec2(190, 46), true, false)) host_action();
    ImGui::SetCursorPos(ImVec2(x0 + 200, yf));
    if (ImGui::Button("Network Settings", ImVec2(170, 46))) network_action();
    ImGui::SetCursorPos(ImVec2(x0 + 380, yf));
    if (ImGui::Button("Refresh", ImVec2(120, 46))) refresh_action();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Reload server lobbies and rescan LAN/Direct IP");
    ImGui::SetCursorPos(ImVec2(x0 + w - 190, yf));
    if (m->netplay_mode == 1) {
        if (ImGui::Button("Join Direct", ImVec2(190, 46))) m->direct_prompt_open = 1;
        return;
    }
    if (neon_cta("##np_automatch", shown_label, ImVec2(190, 46), automatch_enabled, false)) automatch_action();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", automatch_tip);
    if (state == 1) {
        char line[32];
        std::snprintf(line, sizeof line, "%d waiting", waiting);
        ImGui::SetCursorPos(ImVec2(x0 + w - 95 - ImGui::CalcTextSize(line).x / 2, yf + 46 + 2));
        ImGui::TextColored(im(t.text_dim), "%s", line);
    }
}

} // namespace

int np_auto_input_delay(int ping, bool rollback) {
    if (!rollback) return ping < 1 ? 4 : std::min((ping + 32) / 33 + 3, 20);
    if (ping < 50) return 3;
    if (ping < 80) return 4;
    if (ping < 120) return 6;
    if (ping < 160) return 7;
    if (ping < 200) return 8;
    return ping <= 259 ? 9 : 10;
}

void np_start_match(LauncherModel* m) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr) return;
    if (np->set_rollback != nullptr) np->set_rollback(np->user, m->rollback);
    int ping = 0;
    if (np->member_count != nullptr && np->get_member != nullptr) {
        const int n = np->member_count(np->user);
        for (int i = 0; i < n; ++i) {
            NetplayMember member{};
            if (np->get_member(np->user, i, &member) != 0 && member.is_self == 0) ping = std::max(ping, member.latency_ms);
        }
    }
    if (!m->manual_input_delay && np->set_input_delay != nullptr) {
        m->input_delay = np_auto_input_delay(ping, m->rollback != 0);
        np->set_input_delay(np->user, m->input_delay);
    }
    if (m->rollback && !m->manual_input_prediction && np->set_input_prediction != nullptr) {
        m->input_prediction = m->input_delay < 2 ? 6 : std::min(m->input_delay + 4, 16);
        np->set_input_prediction(np->user, m->input_prediction);
    }
    if (np->set_match_flag != nullptr)
        np->set_match_flag(np->user, np->match_flag_source == nullptr || np->match_flag_source(np->user, 1) == 0 ? 1 : 0);
    if (np->start_match == nullptr || np->start_match(np->user, &m->settings) != 0) {
        launcher_copy_text(m->netplay_status,
                           "Could not start lobby (need at least two players, or server rejected start).");
        return;
    }
    m->netplay_status[0] = '\0';
    if (np->launch_ready != nullptr && np->launch_ready(np->user) != 0) {
        np_try_launch(m);
    } else {
        launcher_copy_text(m->netplay_status, "Starting match\xE2\x80\xA6");
    }
}

void np_sync_pages(LauncherModel* m) {
    if (m == nullptr) return;
    // Without a host table only the way out of the room applies.
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    const bool in_lobby = np != nullptr && np->in_lobby != nullptr ? np->in_lobby(np->user) != 0 : m->lobby_has_invite != 0;
    if (np != nullptr && in_lobby && m->view != kViewLobby) {
        launcher_model_set_view(m, kViewLobby);
        g_lobby_settings_synced = false;
    } else if (!in_lobby && m->view == kViewLobby) {
        m->lobby_has_invite = 0;
        m->room_info_open = 0;
        g_lobby_settings_synced = false;
        launcher_model_set_view(m, kViewNetplay);
        m->netplay_opened_at_start = 0;
    }
}

bool draw_netplay_body(LauncherModel* m, const LauncherTheme& t) {
    switch (m->view) {
    case kViewNetplay: draw_netplay(m, t); return true;
    case kViewLobby: draw_lobby(m, t); return true;
    case kViewNetplayMode: draw_netplay_mode_page(m, t); return true;
    case 9: draw_signin_page(m, t); return true;
    default: return false;
    }
}

void draw_netplay_prompts(LauncherModel* m, const LauncherTheme& t) {
    draw_netplay_player_modal(m, t);
    draw_network_settings_prompt(m, t);
    draw_netplay_host_modal(m, t);
    draw_join_lobby_prompt(m, t);
    draw_join_direct_prompt(m, t);
    draw_netplay_automatch_modal(m, t);
    draw_moderation_prompt(m, t);
    draw_netplay_report_modal(m, t);
}

bool draw_netplay_header(LauncherModel* m, const LauncherTheme& t, float right, float top) {
    const int view = m->view;
    if (view != kViewNetplay && view != kViewLobby && view != kViewNetplayMode && view != 9) return false;
    if (view == kViewLobby) {
        const char* caption = launcher_i18n_text("LOBBY");
        ImGui::SetCursorPos(ImVec2(right - ImGui::CalcTextSize(caption).x, top + 6 + (34 - ImGui::GetTextLineHeight()) / 2));
        ImGui::TextColored(im(t.accent_text), "%s", caption);
        return true;
    }
    if ((view == kViewNetplay || view == kViewNetplayMode) && m->netplay_enabled) {
        char name[96];
        np_shown(np_effective_name(m), name, sizeof name);
        char label[112];
        std::snprintf(label, sizeof label, "%s##np_name", name[0] != '\0' ? name : launcher_i18n_text("Set player name"));
        ImGui::SetCursorPos(ImVec2(right - 110 - 170 - 6, top + 6));
        if (ImGui::Button(label, ImVec2(170, 34))) np_open_name_modal(m);
    }
    ImGui::SetCursorPos(ImVec2(right - 110, top + 6));
    if (ImGui::Button(launcher_i18n_text("< Back"), ImVec2(110, 34)))
        launcher_model_set_view(m, view == kViewNetplayMode ? kViewDashboard : kViewNetplayMode);
    return true;
}

bool draw_netplay_footer(LauncherModel* m, const LauncherTheme& t, float x0, float yf, float w) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (m->view == kViewLobby || m->view == kViewNetplay) {
        if (np == nullptr) return true;
        if (m->view == kViewLobby) {
            lobby_footer(m, t, np, x0, yf, w);
        } else {
            browser_footer(m, t, np, x0, yf, w);
        }
        return true;
    }
    // The mode page has no call-to-action; under resume the second action stays "QUIT GAME".
    const bool resume = m->launch_on_close != 0;
    if (m->view == kViewNetplayMode) {
        ImGui::SetCursorPos(ImVec2(x0 + w - 210 - 170 - 12, yf));
        if (resume && ImGui::Button("QUIT GAME", ImVec2(170, 46))) m->exit_action = kExitQuit;
        return true;
    }
    if (np != nullptr && !resume && m->view >= kViewDashboard && m->view <= kViewController) {
        ImGui::SetCursorPos(ImVec2(x0 + w - 210 - 170 - 12, yf));
        if (ImGui::Button("NETPLAY", ImVec2(170, 46))) launcher_model_set_view(m, kViewNetplayMode);
    }
    return false;
}

} // namespace tovaquarn
