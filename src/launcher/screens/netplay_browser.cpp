// The lobby browser page: per-visit start-up, the lobby list, the players online and the server chat.
#include "launcher/launcher_text.h"
#include "launcher/screens/netplay_links.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace tovaquarn {
namespace {

constexpr const char* kDash = "\xE2\x80\x94";

void start_up(LauncherModel* m, const QuarnLauncherCNetplayCallbacks* np) {
    if (!m->network_settings_loaded) {
        m->network_settings_loaded = 1;
        np_load_network_settings_from(m, kNpNetworkSettingsPath);
    }
    if (np_effective_name(m)[0] == '\0' && !m->name_prompt_open && !m->name_prompt_shown) {
        m->name_prompt_shown = 1;
        launcher_copy_text(m->lobby_nickname, np_effective_name(m));
        m->name_error[0] = '\0';
        m->name_prompt_open = 1;
    }
    if (!m->netplay_opened_at_start) {
        np_connect_and_list(m);
        m->lobby_selected = -1;
    }
    if (np->poll != nullptr) np->poll(np->user);
    np_ingest_last_error(m, np);
    if (np->launch_ready != nullptr && np->launch_ready(np->user) != 0) np_try_launch(m);
    const bool connecting_status = std::strncmp(m->netplay_status, "Connecting", 10) == 0;
    if (np->is_connected != nullptr && np->is_connected(np->user) != 0) {
        if (np->connecting != nullptr) np->connecting(np->user);
        if (connecting_status) m->netplay_status[0] = '\0';
    } else if (!(np->connecting != nullptr && np->connecting(np->user) != 0)) {
        if (connecting_status && m->netplay_opened_at_start)
            launcher_copy_text(m->netplay_status, "Could not reach lobby server.");
    }
}

void lobby_row(LauncherModel* m, const LauncherTheme& t, int index, const NetplayLobbyInfo& info) {
    ImGui::PushID(index);
    ImGui::TableNextRow(0, 32);
    ImGui::TableNextColumn();
    const ImVec2 cell = ImGui::GetCursorPos();
    if (ImGui::Selectable("##lobby_row", index == m->lobby_selected,
                          ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap |
                              ImGuiSelectableFlags_AllowDoubleClick,
                          ImVec2(0, 32))) {
        m->lobby_selected = index;
        m->netplay_status[0] = '\0';
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) np_join_selected(m);
    }
    ImGui::SetCursorPos(ImVec2(cell.x, cell.y + (32 - ImGui::GetTextLineHeight()) / 2));
    np_draw_country_flag(t, info.country);
    const char* suffix = info.type == 1 && info.locked != 0 ? "  [Disc-Link] [locked]"
                         : info.type == 1                  ? "  [Disc-Link]"
                         : info.locked != 0                ? "  [locked]"
                                                           : "";
    std::string name = std::string(info.name[0] != '\0' ? info.name : "Unnamed lobby") + suffix;
    if (name.size() > 95) name.resize(95);
    char shown[96];
    ImGui::TextUnformatted(np_shown(name.c_str(), shown, sizeof shown));
    const float centre = (32 - ImGui::GetTextLineHeight()) / 2;
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    ImGui::Text("%d/%d", info.players, info.max_players);
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (info.spectators_allowed != 0 && info.spectator_seats > 0) {
        ImGui::Text("%d/%d", info.spectators, info.spectator_seats);
    } else {
        ImGui::TextColored(im(t.text_dim), "No");
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (info.latency_ms < 0) {
        ImGui::TextColored(im(t.text_dim), "%s", kDash);
    } else {
        ImGui::Text("%d ms", info.latency_ms);
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - 64) / 2),
                               ImGui::GetCursorPosY() + 4));
    const bool disc_ok = np_disc_ok(m);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(ImGui::GetStyle().FramePadding.x, (24 - ImGui::GetTextLineHeight()) / 2));
    ImGui::BeginDisabled(!disc_ok);
    const bool join = ImGui::Button("Join", ImVec2(64, 24));
    ImGui::EndDisabled();
    ImGui::PopStyleVar();
    if (join) {
        if (disc_ok) {
            m->lobby_selected = index;
            m->netplay_status[0] = '\0';
            np_join_selected(m);
        } else {
            const char* note = np_disc_note(m);
            launcher_copy_text(m->netplay_status, note[0] != '\0' ? note : "Mount the supported .cue dump before joining.");
        }
    }
    ImGui::PopID();
}

void lobby_list(LauncherModel* m, const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np) {
    ImGui::TextColored(im(t.accent_text), "LOBBIES");
    if (m->netplay_status[0] != '\0') ImGui::TextColored(im(t.warn), "%s", m->netplay_status);
    ImGui::Spacing();
    np_push_blocks(m);
    if (np->set_browse_scope != nullptr) np->set_browse_scope(np->user, m->netplay_mode == 1 ? 1 : 2);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(14, 3));
    if (ImGui::BeginTable("netplay_lobby_table", 5,
                          ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH)) {
        ImGui::TableSetupColumn("Lobby", ImGuiTableColumnFlags_WidthStretch, 1);
        ImGui::TableSetupColumn("Players", ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn("Spectators", ImGuiTableColumnFlags_WidthFixed, 82);
        ImGui::TableSetupColumn("Latency", ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn("Join", ImGuiTableColumnFlags_WidthFixed, 80);
        ImGui::TableHeadersRow();
        const int n = np->lobby_count != nullptr ? np->lobby_count(np->user) : 0;
        if (n < 1) {
            ImGui::TableNextRow(0, 32);
            ImGui::TableNextColumn();
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (32 - ImGui::GetTextLineHeight()) / 2);
            ImGui::TextUnformatted("No lobbies yet - host one.");
        }
        for (int i = 0; i < n && np->get_lobby != nullptr; ++i) {
            NetplayLobbyInfo info{};
            if (np->get_lobby(np->user, i, &info) == 0) continue;
            info.id[sizeof info.id - 1] = info.name[sizeof info.name - 1] = info.country[sizeof info.country - 1] = '\0';
            lobby_row(m, t, i, info);
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

void online_panel(LauncherModel* m, const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np) {
    const int n = np->online_count(np->user);
    ImGui::TextColored(im(t.accent_text), "PLAYERS ONLINE");
    ImGui::SameLine();
    ImGui::TextColored(im(t.text_dim), "%d", n);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Players on the lobby server for this game.");
    ImGui::Spacing();
    if (n < 1) {
        ImGui::TextColored(im(t.text_dim), "Nobody else is online for this game.");
        return;
    }
    const NetplayServices& services = np_services();
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 3));
    if (ImGui::BeginTable("netplay_online_table", 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthStretch, 1);
        ImGui::TableSetupColumn("Where", ImGuiTableColumnFlags_WidthFixed, 72);
        for (int i = 0; i < n; ++i) {
            NetplayOnlinePlayer p{};
            if (np->get_online_player(np->user, i, &p) == 0) continue;
            p.name[sizeof p.name - 1] = p.id[sizeof p.id - 1] = p.lobby[sizeof p.lobby - 1] = '\0';
            p.country[sizeof p.country - 1] = '\0';
            if (p.is_self == 0 && services.moderation_level(p.id) == 2) continue;
            ImGui::PushID(i);
            ImGui::TableNextRow(0, 26);
            ImGui::TableNextColumn();
            const float centre = (26 - ImGui::GetTextLineHeight()) / 2;
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
            np_draw_country_flag(t, p.country);
            char name[96];
            np_shown(p.name[0] != '\0' ? p.name : "Player", name, sizeof name);
            if (p.is_self != 0) {
                ImGui::TextColored(im(t.accent_text), "%s", name);
                ImGui::SameLine(0, 4);
                ImGui::TextColored(im(t.text_dim), "(you)");
            } else {
                ImGui::TextUnformatted(name);
                np_player_menu(m, t, p.id, p.name, nullptr);
                if (services.moderation_level(p.id) != 0) {
                    ImGui::SameLine(0, 4);
                    ImGui::TextColored(im(t.text_dim), "(ignored)");
                }
            }
            ImGui::TableNextColumn();
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
            if (p.in_lobby != 0) {
                ImGui::TextColored(im(p.hosting != 0 ? t.ok : t.text), "%s", p.hosting != 0 ? "Hosting" : "In lobby");
                char lobby[96];
                if (p.lobby[0] != '\0' && ImGui::IsItemHovered())
                    ImGui::SetTooltip("%s", np_shown(p.lobby, lobby, sizeof lobby));
            } else {
                ImGui::TextColored(im(t.text_dim), "Browsing");
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

} // namespace

void draw_netplay(LauncherModel* m, const LauncherTheme& t) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr) return;
    np_display_combo(m);
    start_up(m, np);
    const float w = ImGui::GetContentRegionAvail().x;
    const float h = ImGui::GetContentRegionAvail().y;
    const bool online = m->netplay_mode != 1;
    const bool players = online && np->online_count != nullptr && np->get_online_player != nullptr && w >= 880;
    const bool chat = online && np->server_chat_send != nullptr && np->server_chat_count != nullptr &&
                      np->server_chat_get != nullptr && np->is_connected != nullptr &&
                      np->is_connected(np->user) != 0;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;
    const float gap = std::max(10.0f, 2 * spacing);
    const float list_h = chat && h > 430 ? h - 230 - gap - 2 : 0;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("netplay_lobbies", ImVec2(players ? w - 300 - 20 : w, list_h), false);
    lobby_list(m, t, np);
    ImGui::EndChild();
    if (players) {
        ImGui::SameLine(0, 20);
        ImGui::BeginChild("netplay_online", ImVec2(300, list_h), false);
        online_panel(m, t, np);
        ImGui::EndChild();
    }
    if (chat) {
        ImGui::Dummy(ImVec2(0, std::max(0.0f, gap - 2 * spacing)));
        ImGui::BeginChild("netplay_server_chat", ImVec2(w, 230), false);
        const ChatPanelIo io{np->user, np->server_chat_send, np->server_chat_count, np->server_chat_get};
        draw_chat_panel(m, t, io, "server_chat", "SERVER CHAT",
                        "Everyone online for this game sees this \xE2\x80\x94 no history, only what is said while you "
                        "are here.",
                        "Message everyone playing this game\xE2\x80\xA6", "Server chat is not available right now.",
                        m->server_chat_input, &m->server_chat_seen, &m->server_chat_refocus);
        ImGui::EndChild();
    }
    ImGui::PopStyleColor();
}

} // namespace tovaquarn
