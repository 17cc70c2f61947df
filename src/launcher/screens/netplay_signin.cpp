// The sign-in page and the small online prompts: Network Settings, Join Lobby, Join Direct and the
// Ignored & Blocked list.
#include "launcher/launcher_text.h"
#include "launcher/screens/netplay_links.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

double s_signin_waiting_since = 0;

void reload_lobby_url(LauncherModel* m) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    launcher_copy_text(m->lobby_server, np != nullptr && np->get_lobby_url != nullptr ? np->get_lobby_url(np->user)
                                                                                       : "");
}

} // namespace

void draw_signin_page(LauncherModel* m, const LauncherTheme& t) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    int state = 0;
    if (np != nullptr) {
        if (np->poll != nullptr) np->poll(np->user);
        state = np->auth_state != nullptr ? np->auth_state(np->user) : 0;
        if (state == 2) {
            m->netplay_opened_at_start = 0;
            m->netplay_mode = 2;
            launcher_copy_text(m->netplay_status, "Connecting to lobby server\xE2\x80\xA6");
            launcher_model_set_view(m, kViewNetplay);
            return;
        }
    }
    ImGui::TextColored(im(t.accent_text), "SIGN IN");
    ImGui::Spacing();
    np_wrapped(t.text,
               "Signing in gives you a name that is yours across sessions and devices, on this server "
               "and any other that uses it.",
               640);
    ImGui::Spacing();
    np_wrapped(t.text_dim,
               "Online play on this server needs an account. LAN and Direct IP do not \xE2\x80\x94 go back and pick "
               "those to play without signing in.",
               640);
    ImGui::Dummy(ImVec2(0, 16));
    if (state == 1) {
        const double now = ImGui::GetTime();
        if (s_signin_waiting_since == 0) s_signin_waiting_since = now > 0 ? now : 1e-9;
        ImGui::TextColored(im(t.accent_text), "Waiting for sign-in\xE2\x80\xA6");
        np_wrapped(t.text_dim,
                   "Finish signing in on the page that opened in your browser. This screen will move on by itself.",
                   640);
        if (now - s_signin_waiting_since > 10.0) {
            ImGui::Spacing();
            ImGui::TextColored(im(t.text_dim),
                               "Still waiting. If the browser never opened, or you closed the page, start again:");
            ImGui::Spacing();
            if (ImGui::Button("Retry Sign In", ImVec2(240, 36))) {
                if (np->start_sign_in != nullptr) np->start_sign_in(np->user);
                s_signin_waiting_since = now;
            }
        }
    } else {
        s_signin_waiting_since = 0;
        if (ImGui::Button("Sign in", ImVec2(240, 40)) && np != nullptr && np->start_sign_in != nullptr)
            np->start_sign_in(np->user);
        if (state == 3 && np->sign_in_error != nullptr) {
            const char* error = np_text(np->sign_in_error(np->user));
            if (error[0] != '\0') np_wrapped(t.warn, error, 640);
        }
    }
    ImGui::Dummy(ImVec2(0, 20));
    if (ImGui::Button("Back", ImVec2(120, 34))) launcher_model_set_view(m, kViewNetplayMode);
}

void draw_network_settings_prompt(LauncherModel* m, const LauncherTheme& t) {
    if (!np_begin_prompt("Network Settings", m->network_prompt_open != 0, 520)) return;
    ImGui::TextColored(im(t.text_dim), "Lobby server URL");
    ImGui::SetNextItemWidth(440);
    const bool enter = ImGui::InputText("##lobby_server_url", m->lobby_server, sizeof m->lobby_server,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        reload_lobby_url(m);
        m->network_prompt_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(m->lobby_server[0] == '\0');
    const bool save = ImGui::Button("Save", ImVec2(120, 0));
    ImGui::EndDisabled();
    if ((save || enter) && m->lobby_server[0] != '\0') {
        const QuarnLauncherCNetplayCallbacks* np = np_table(m);
        if (np != nullptr && np->set_lobby_url != nullptr) np->set_lobby_url(np->user, m->lobby_server);
        np_save_network_settings(m);
        np_connect_and_list(m);
        m->network_prompt_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

bool np_join_with_password(LauncherModel* m) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr || np->get_lobby == nullptr || np->join_lobby == nullptr) return false;
    NetplayLobbyInfo info{};
    if (np->get_lobby(np->user, m->lobby_selected, &info) == 0) return false;
    info.id[sizeof info.id - 1] = '\0';
    char bind[64];
    if (np_services().udp_prepare_guest_bind(bind, sizeof bind) != 0) {
        launcher_copy_text(m->netplay_status, "No free UDP port near 7778. Try again.");
        return false;
    }
    const int r = np->join_lobby(np->user, &info, m->join_password, bind);
    if (r != 0) {
        launcher_copy_text(m->netplay_status, r == -2   ? "Incorrect password."
                                              : r == -3 ? "No LAN/Direct IP lobby at that address."
                                                        : "Could not join lobby.");
        return false;
    }
    np_note_joined(m, info.id, info.max_players);
    m->join_prompt_open = 0;
    m->netplay_status[0] = '\0';
    return true;
}

bool np_join_direct(LauncherModel* m) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr || np->join_lobby == nullptr) return false;
    if (m->lobby_address_text[0] == '\0' || !np_port_text_valid(m->lobby_join_port_text)) return false;
    char endpoint[96];
    std::snprintf(endpoint, sizeof endpoint, "lan:%s:%s", m->lobby_address_text, m->lobby_join_port_text);
    char bind[64];
    if (np_services().udp_prepare_guest_bind(bind, sizeof bind) != 0) {
        launcher_copy_text(m->netplay_status, "No free UDP port near 7778. Try again.");
        return false;
    }
    // An endpoint longer than the 40-byte id runs on into the name field that follows it, so a host that
    // reads the id as a string receives the whole endpoint.
    NetplayLobbyInfo info{};
    static_assert(offsetof(NetplayLobbyInfo, id) == 0 && sizeof info.id + sizeof info.name >= sizeof endpoint);
    std::memcpy(reinterpret_cast<char*>(&info), endpoint, std::strlen(endpoint) + 1);
    const int r = np->join_lobby(np->user, &info, m->join_password, bind);
    if (r != 0) {
        launcher_copy_text(m->netplay_status,
                           r == -2 ? "Incorrect password."
                           : r == -3
                               ? "No response from that IP:port. Check the host is in the LAN waiting room, UDP is "
                                 "forwarded, and the firewall allows the game port."
                               : "Could not join (lobby full, already started, or game/version mismatch).");
        return false;
    }
    m->lobby_has_invite = 1;
    launcher_copy_text(m->lobby_invite, endpoint + 4);
    m->netplay_status[0] = '\0';
    m->direct_prompt_open = 0;
    m->lobby_max_players = std::clamp(m->player_count, 2, 8);
    return true;
}

void draw_join_lobby_prompt(LauncherModel* m, const LauncherTheme& t) {
    if (!np_begin_prompt("Join Lobby", m->join_prompt_open != 0, 0)) return;
    ImGui::TextColored(im(t.text_dim), "Password");
    ImGui::SetNextItemWidth(320);
    ImGui::InputText("##join_password", m->join_password, sizeof m->join_password, ImGuiInputTextFlags_Password);
    if (m->netplay_status[0] != '\0') ImGui::TextColored(im(t.warn), "%s", m->netplay_status);
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        m->join_prompt_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Join", ImVec2(120, 0)) && np_join_with_password(m)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void draw_join_direct_prompt(LauncherModel* m, const LauncherTheme& t) {
    if (!np_begin_prompt("Join Direct", m->direct_prompt_open != 0, 0)) return;
    np_wrapped(t.text,
               "Join a LAN/Direct IP lobby by IP (or pick a LAN row from the lobby list after Refresh \xE2\x80\x94 "
               "hosts announce via UDP broadcast). The host must create with LAN/Direct IP Only checked and keep the "
               "waiting room open. Use their LAN IP on the same network, or their Public IP with UDP port-forwarded "
               "to the host PC. Online (Nolm) lobbies: join from the server list instead.",
               460);
    ImGui::Spacing();
    ImGui::TextColored(im(t.text_dim), "Host IP");
    ImGui::SetNextItemWidth(280);
    ImGui::InputText("##direct_host", m->lobby_address_text, sizeof m->lobby_address_text);
    ImGui::TextColored(im(t.text_dim), "Port");
    ImGui::SetNextItemWidth(160);
    ImGui::InputText("##direct_port", m->lobby_join_port_text, sizeof m->lobby_join_port_text,
                     ImGuiInputTextFlags_CharsDecimal);
    ImGui::TextColored(im(t.text_dim), "Password (optional)");
    ImGui::SetNextItemWidth(280);
    ImGui::InputText("##direct_password", m->join_password, sizeof m->join_password, ImGuiInputTextFlags_Password);
    ImGui::Spacing();
    if (m->netplay_status[0] != '\0') np_wrapped(t.warn, m->netplay_status, 460);
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        m->direct_prompt_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(m->lobby_address_text[0] == '\0' || !np_port_text_valid(m->lobby_join_port_text));
    const bool join = ImGui::Button("Join Direct", ImVec2(140, 0));
    ImGui::EndDisabled();
    if (join && np_join_direct(m)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void draw_moderation_prompt(LauncherModel* m, const LauncherTheme& t) {
    if (!np_begin_prompt("Ignored & Blocked", m->moderation_prompt_open != 0, 520)) return;
    const NetplayServices& services = np_services();
    if (services.moderation_count() < 1) {
        ImGui::TextColored(im(t.text_dim), "Nobody is ignored or blocked.");
        ImGui::TextColored(im(t.text_dim), "Right-click a player's name to add one.");
    } else {
        ImGui::TextColored(im(t.text_dim),
                           "Names are only labels -- the list follows the account, so renaming does not escape it.");
        ImGui::Spacing();
        if (ImGui::BeginTable("##mod_list", 3, ImGuiTableFlags_SizingStretchSame | ImGuiTableFlags_RowBg)) {
            ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn("State", ImGuiTableColumnFlags_WidthFixed, 90);
            ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 90);
            const int count = services.moderation_count();
            for (int i = 0; i < count; ++i) {
                char id[40] = {}, name[64] = {};
                int level = 0;
                if (services.moderation_get(i, id, sizeof id, name, sizeof name, &level) == 0) continue;
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                char shown[96];
                ImGui::TextUnformatted(name[0] != '\0' ? np_shown(name, shown, sizeof shown) : "(unknown)");
                ImGui::TableNextColumn();
                if (level == 2) {
                    ImGui::TextColored(im(t.warn), "Blocked");
                } else {
                    ImGui::TextColored(im(t.text_dim), "Ignored");
                }
                ImGui::TableNextColumn();
                ImGui::PushID(i);
                const bool remove = ImGui::Button("Remove", ImVec2(84, 0));
                ImGui::PopID();
                if (remove) {
                    services.moderation_set(id, name, 0);
                    break; // the list changed under the loop; the rest is drawn next frame
                }
            }
            ImGui::EndTable();
        }
    }
    ImGui::Spacing();
    if (ImGui::Button("Close", ImVec2(120, 0))) {
        m->moderation_prompt_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace tovaquarn
