// The netplay mode page (LAN / Direct IP or online) and its prompts: Player Name, Host Lobby, Automatch and
// Match found.
#include "launcher/launcher_text.h"
#include "launcher/screens/emoji_text.h"
#include "launcher/screens/netplay_links.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr const char* kConnecting = "Connecting to lobby server\xE2\x80\xA6";
constexpr const char* kCheckingSignIn = "Checking your saved sign-in\xE2\x80\xA6";
constexpr const char* kSignInBody =
    "Find players on the lobby server. Sign in so your name is yours across sessions.";
constexpr const char* kNameRefused = "That name can't be used. Please pick another one.";
constexpr const char* kLobbyNameRefused = "That lobby name can't be used. Please rename the lobby.";

double g_quiet_signin_since = 0;
char g_host_create_status[160];

int auth_state(const QuarnLauncherCNetplayCallbacks* t) {
    return t != nullptr && t->auth_state != nullptr ? t->auth_state(t->user) : 0;
}

bool sign_in_offered(const QuarnLauncherCNetplayCallbacks* t) {
    return t != nullptr && t->auth_state != nullptr && t->start_sign_in != nullptr &&
           t->sign_in_available != nullptr && t->sign_in_available(t->user) != 0;
}

void open_browser(LauncherModel* m, int mode) {
    m->netplay_opened_at_start = 0;
    m->netplay_mode = mode;
    launcher_copy_text(m->netplay_status, mode == 2 ? kConnecting : "");
    launcher_model_set_view(m, kViewNetplay);
}

void lobby_name_for(char* out, size_t size, const char* name) {
    std::snprintf(out, size, "%s's Lobby", name);
}

} // namespace

const char* np_shown(const char* text, char* out, size_t size) {
    emoji_display(text, out, size);
    return out;
}

void np_wrapped(const ThemeColor& colour, const char* text, float wrap_width) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap_width);
    ImGui::PushStyleColor(ImGuiCol_Text, im(colour));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

bool np_begin_prompt(const char* name, bool open, float width) {
    if (open && !ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (width > 0) ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Appearing);
    return ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

void np_display_combo(LauncherModel* m) {
    const auto* labels = static_cast<const char* const*>(m->netplay_list);
    if (labels == nullptr || m->netplay_list_count <= 1) return;
    int& chosen = m->settings.netplay_list_index;
    chosen = std::clamp(chosen, 0, m->netplay_list_count - 1);
    ImGui::SetNextItemWidth(200);
    if (ImGui::BeginCombo("Your display##netplay_view", np_text(labels[chosen]))) {
        for (int i = 0; i < m->netplay_list_count; ++i)
            if (ImGui::Selectable(np_text(labels[i]), i == chosen)) chosen = i;
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Only changes your view. Other players can use a different size.");
    ImGui::Spacing();
}

bool np_mode_card(const LauncherTheme& t, const char* id, const char* title, const char* body, float width,
                  bool accent) {
    ImGui::PushID(id);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("##card", ImVec2(width, 150));
    const bool hot = ImGui::IsItemHovered() || ImGui::IsItemFocused();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 q(p.x + width, p.y + 150);
    dl->AddRectFilled(p, q, im_u32(hot ? t.panel_hi : t.panel), 10);
    dl->AddRect(p, q, im_u32(hot ? (accent ? t.accent : t.focus) : t.border), 10, 0, hot ? 2.0f : 1.0f);
    dl->AddText(ImVec2(p.x + 20, p.y + 18), im_u32(accent ? t.accent_text : t.text), title);
    dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(p.x + 20, p.y + 50), im_u32(t.text_dim), body,
                nullptr, std::max(1.0f, width - 28 - 20));
    ImGui::SetCursorScreenPos(ImVec2(p.x, p.y + 164));
    ImGui::PopID();
    return clicked;
}

void draw_netplay_mode_page(LauncherModel* m, const LauncherTheme& t) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    np_display_combo(m);
    if (np != nullptr && np->poll != nullptr) np->poll(np->user);
    ImGui::TextColored(im(t.accent_text), "NETPLAY");
    ImGui::Spacing();
    np_wrapped(t.text_dim, "How do you want to play? You can change this any time by coming back here.",
               std::min(760.0f, ImGui::GetContentRegionAvail().x));
    ImGui::Dummy(ImVec2(0, 18));
    const float avail = ImGui::GetContentRegionAvail().x;
    const float width = avail > 900 ? 420 : (avail - 30) / 2;
    const ImVec2 top = ImGui::GetCursorPos();
    if (np_mode_card(t, "lan", "LAN / Direct IP",
                     "Play with someone on your network, or connect straight to an address they give you. No "
                     "account, no lobby server.",
                     width, false)) {
        open_browser(m, 1);
    }

    const bool offered = sign_in_offered(np);
    const int state = auth_state(np);
    const double now = ImGui::GetTime();
    const char* body = kSignInBody;
    bool enabled = true;
    bool waited_long = false;
    if (!offered) {
        body = "Find players on the lobby server. This server does not offer sign-in, so you will play as a guest.";
        g_quiet_signin_since = 0;
    } else if (state == 1) {
        if (g_quiet_signin_since == 0) g_quiet_signin_since = now > 0 ? now : 1e-9;
        waited_long = now - g_quiet_signin_since > 5.0;
        if (!waited_long) {
            body = kCheckingSignIn;
            enabled = false;
        }
    } else {
        g_quiet_signin_since = 0;
    }
    ImGui::SetCursorPos(ImVec2(top.x + width + 24, top.y));
    ImGui::BeginDisabled(!enabled);
    if (np_mode_card(t, "online", "Online Netplay", body, width, true) && enabled) {
        if (!offered || auth_state(np) == 2) {
            open_browser(m, 2);
        } else {
            launcher_model_set_view(m, 9);
        }
    }
    ImGui::EndDisabled();

    ImGui::SetCursorPos(ImVec2(top.x, top.y + 190));
    if (offered && state == 2) {
        ImGui::TextColored(im(t.text_dim), "Signed in as");
        ImGui::SameLine(0, 6);
        char shown[128];
        ImGui::TextColored(im(t.ok), "%s",
                           np_shown(np->account_name != nullptr ? np->account_name(np->user) : "", shown, sizeof shown));
    } else if (offered && state == 1) {
        ImGui::TextColored(im(t.text_dim), "%s",
                           waited_long ? "Still checking your saved sign-in \xE2\x80\x94 you can continue as a guest."
                                       : kCheckingSignIn);
    } else if (state == 3 && m->netplay_enabled) {
        const char* error = np->sign_in_error != nullptr ? np_text(np->sign_in_error(np->user)) : "";
        char line[320];
        std::snprintf(line, sizeof line, "Not signed in%s%s", error[0] != '\0' ? " \xE2\x80\x94 " : "", error);
        np_wrapped(t.warn, line, 760);
    }
}

bool np_save_player_name(LauncherModel* m, bool signed_in) {
    if (m == nullptr || m->lobby_nickname[0] == '\0') return false;
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np != nullptr && np->text_rejected != nullptr && np->text_rejected(np->user, m->lobby_nickname) != 0) {
        launcher_copy_text(m->name_error, kNameRefused);
        return false;
    }
    if (signed_in) {
        if (np != nullptr && np->account_name_rejected != nullptr &&
            np->account_name_rejected(np->user, m->lobby_nickname) != 0) {
            launcher_copy_text(m->name_error, kNameRefused);
            return false;
        }
        if (np != nullptr && np->set_player_name != nullptr) np->set_player_name(np->user, m->lobby_nickname);
    } else {
        char old_default[96];
        lobby_name_for(old_default, sizeof old_default, m->settings.netplay_nickname);
        const bool follows = m->lobby_name[0] == '\0' || std::strcmp(m->lobby_name, old_default) == 0;
        launcher_copy_text(m->settings.netplay_nickname, m->lobby_nickname);
        if (follows) lobby_name_for(m->lobby_name, sizeof m->lobby_name, np_effective_name(m));
        if (np != nullptr && np->set_player_name != nullptr)
            np->set_player_name(np->user, m->settings.netplay_nickname);
    }
    m->name_prompt_open = 0;
    m->name_error[0] = '\0';
    return true;
}

void draw_netplay_player_modal(LauncherModel* m, const LauncherTheme& t) {
    if (!np_begin_prompt("Player Name", m->name_prompt_open != 0, 0)) return;
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    const bool block = np != nullptr && np->auth_state != nullptr && np->sign_in_available != nullptr &&
                       np->sign_in_available(np->user) != 0;
    const int state = block ? np->auth_state(np->user) : 0;
    const char* label = "Player name";
    if (block) {
        if (state == 2) {
            const char* name = np->account_name != nullptr ? np->account_name(np->user) : nullptr;
            const char* handle = np->account_handle != nullptr ? np_text(np->account_handle(np->user)) : "";
            ImGui::TextColored(im(t.text_dim), "Signed in as");
            ImGui::SameLine(0, 6);
            char shown[128];
            ImGui::TextColored(im(t.ok), "%s",
                               np_shown(name != nullptr && name[0] != '\0' ? name : "Signed in", shown, sizeof shown));
            if (handle[0] != '\0') {
                ImGui::SameLine(0, 6);
                ImGui::TextColored(im(t.text_dim), "@%s", handle);
            }
            if (ImGui::Button("Sign out", ImVec2(120, 0))) {
                if (np->sign_out != nullptr) np->sign_out(np->user);
                m->name_error[0] = '\0';
            }
            label = "Display name (other players see this)";
        } else if (state == 1) {
            ImGui::TextColored(im(t.accent_text), "Waiting for sign-in\xE2\x80\xA6");
            np_wrapped(t.text_dim,
                       "Finish signing in on the page that opened in your browser, then come back here.", 360);
        } else {
            np_wrapped(t.text_dim,
                       "Sign in so your name is yours across sessions. Optional \xE2\x80\x94 you can "
                       "play as a guest.",
                       360);
            if (ImGui::Button("Sign in", ImVec2(200, 0)) && np->start_sign_in != nullptr) {
                if (np->start_sign_in(np->user) != 0) {
                    const char* error = np->sign_in_error != nullptr ? np->sign_in_error(np->user) : nullptr;
                    launcher_copy_text(m->name_error, error != nullptr && error[0] != '\0'
                                                          ? error
                                                          : "Could not start the sign-in.");
                } else {
                    m->name_error[0] = '\0';
                }
            }
            if (state == 3 && np->sign_in_error != nullptr && np_text(np->sign_in_error(np->user))[0] != '\0')
                np_wrapped(t.warn, np->sign_in_error(np->user), 360);
        }
        ImGui::Spacing();
        ImGui::Separator();
        ImGui::Spacing();
    }
    ImGui::TextColored(im(t.text_dim), "%s", label);
    ImGui::SetNextItemWidth(320);
    const bool enter = ImGui::InputText("##player_name", m->lobby_nickname, sizeof m->lobby_nickname,
                                        ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::IsItemEdited()) {
        m->name_error[0] = '\0';
    } else if (m->name_error[0] != '\0') {
        np_wrapped(t.warn, m->name_error, 320);
    }
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        launcher_copy_text(m->lobby_nickname, np_effective_name(m));
        m->name_error[0] = '\0';
        if (m->lobby_nickname[0] != '\0') {
            m->name_prompt_open = 0;
        } else {
            m->name_prompt_open = 0;
            m->name_prompt_shown = 0;
            launcher_model_set_view(m, kViewDashboard);
        }
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(m->lobby_nickname[0] == '\0');
    const bool save = ImGui::Button("Save", ImVec2(120, 0));
    ImGui::EndDisabled();
    if ((save || enter) && m->lobby_nickname[0] != '\0' && np_save_player_name(m, block && state == 2))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

bool np_create_lobby(LauncherModel* m, char* create_status, size_t status_size) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    const auto fail = [&](const char* text) {
        launcher_copy_text(create_status, status_size, text);
        return false;
    };
    if (np != nullptr && np->text_rejected != nullptr && m->lobby_name[0] != '\0' &&
        np->text_rejected(np->user, m->lobby_name) != 0) {
        launcher_copy_text(m->lobby_name_error, kLobbyNameRefused);
        return false;
    }
    if (!np_disc_ok(m)) {
        const char* note = np_disc_note(m);
        return fail(note[0] != '\0' ? note : "Disc TOC not valid for netplay.");
    }
    if (np == nullptr || np->create_lobby == nullptr) return false;
    const bool lan = m->host_lan_only != 0;
    if (!lan) np_connect_and_list(m);
    char endpoint[96];
    std::snprintf(endpoint, sizeof endpoint, "%s:%s", m->lobby_status_text[0] != '\0' ? m->lobby_status_text : "127.0.0.1",
                  m->lobby_port_text[0] != '\0' ? m->lobby_port_text : "7777");
    const NetplayServices& net = np_services();
    const int port = net.endpoint_port(endpoint);
    const char* port_text = m->lobby_port_text[0] != '\0' ? m->lobby_port_text : "7777";
    char message[160];
    std::snprintf(message, sizeof message,
                  lan ? "Port %s is already in use. Choose a different port for this LAN lobby."
                      : "No free UDP port near %s. Try again.",
                  port_text);
    if (lan) {
        if (net.udp_port_available(port) == 0) return fail(message);
    } else {
        const int free = net.udp_find_free_port(port, 32);
        if (free < 0 || (free != port && net.endpoint_set_port(endpoint, sizeof endpoint, free) != 0))
            return fail(message);
    }
    const char* name = m->lobby_name[0] != '\0' ? m->lobby_name : "Netplay Lobby";
    m->lobby_seat_count = m->lobby_seat_count <= 1 ? 2 : std::min(m->lobby_seat_count, std::clamp(m->player_count, 2, 8));
    if (np->set_rollback != nullptr) np->set_rollback(np->user, m->rollback);
    if (np->set_input_prediction != nullptr) np->set_input_prediction(np->user, m->input_prediction);
    if (np->set_input_delay != nullptr) np->set_input_delay(np->user, m->input_delay);
    const int r = np->create_lobby(np->user, name, endpoint, m->host_password, &m->settings, lan ? 1 : 0,
                                   m->lobby_seat_count);
    if (r == -4) return fail(message);
    if (r != 0) return fail("Could not create lobby.");
    endpoint[sizeof endpoint - 1] = '\0';
    const char* colon = std::strrchr(endpoint, ':');
    launcher_copy_text(m->lobby_port_text, colon != nullptr ? colon + 1 : "");
    launcher_copy_text(m->lobby_invite, endpoint);
    launcher_copy_text(m->preferred_ip, m->lobby_status_text);
    np_save_network_settings(m);
    m->lobby_max_players = m->lobby_seat_count;
    if (create_status != nullptr && status_size > 0) create_status[0] = '\0';
    m->lobby_has_invite = lan ? 1 : !(np->is_connected != nullptr && np->is_connected(np->user) != 0);
    m->host_prompt_open = 0;
    return true;
}

void draw_netplay_host_modal(LauncherModel* m, const LauncherTheme& t) {
    if (!ImGui::IsPopupOpen("Host Lobby") && !m->host_prompt_open) g_host_create_status[0] = '\0';
    if (!np_begin_prompt("Host Lobby", m->host_prompt_open != 0, 520)) return;
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    ImGui::TextColored(im(t.text_dim), "Lobby name");
    ImGui::SetNextItemWidth(430);
    ImGui::InputText("##host_lobby_name", m->lobby_name, sizeof m->lobby_name);
    if (ImGui::IsItemEdited()) {
        m->lobby_name_error[0] = '\0';
    } else if (m->lobby_name_error[0] != '\0') {
        np_wrapped(t.warn, m->lobby_name_error, 430);
    }
    ImGui::Spacing();
    const bool type_row = np != nullptr && np->link_supported != nullptr && np->link_supported(np->user) != 0;
    int type = 0;
    if (type_row) {
        ImGui::TextColored(im(t.text_dim), "Lobby Type");
        type = np->lobby_type != nullptr ? np->lobby_type(np->user) : 0;
        static const char* const kTypes[] = {"Standard \xE2\x80\x94 1 console, 2 players",
                                             "Disc-Link \xE2\x80\x94 2 consoles, 4 players"};
        ImGui::SetNextItemWidth(220);
        if (ImGui::BeginCombo("##host_lobby_kind", kTypes[type == 1 ? 1 : 0])) {
            for (int i = 0; i < 2; ++i)
                if (ImGui::Selectable(kTypes[i], type == i) && np->set_lobby_type != nullptr)
                    np->set_lobby_type(np->user, i);
            ImGui::EndCombo();
        }
        type = np->lobby_type != nullptr ? np->lobby_type(np->user) : 0;
        if (type == 1) {
            ImGui::SameLine();
            ImGui::TextColored(im(t.text_dim), "P1/P2 on console A, P3/P4 on console B");
        }
        m->lobby_seat_count = type == 1 ? 4 : 2;
        ImGui::Spacing();
    }
    ImGui::TextColored(im(t.text_dim), "Max Players");
    const int limit = m->player_count > 1 ? std::min(m->player_count, 8) : 2;
    m->lobby_seat_count = std::clamp(m->lobby_seat_count, 2, limit);
    const bool fixed = m->player_count <= 1 || m->player_count == 2 || type_row;
    ImGui::BeginDisabled(fixed);
    char preview[16];
    std::snprintf(preview, sizeof preview, "%d", m->lobby_seat_count);
    ImGui::SetNextItemWidth(140);
    if (ImGui::BeginCombo("##host_max_players", preview)) {
        for (int n = 2; n <= limit; ++n) {
            char item[16];
            std::snprintf(item, sizeof item, "%d", n);
            if (ImGui::Selectable(item, n == m->lobby_seat_count)) m->lobby_seat_count = n;
            if (n == m->lobby_seat_count) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    if (fixed) {
        ImGui::SameLine();
        ImGui::TextColored(im(t.text_dim), "%s",
                           type_row ? (type == 1 ? "(set by lobby type)" : "(one console seats 2)")
                                    : "(this game is 2-player)");
    }
    if (np != nullptr && np->allow_spectators != nullptr && np->set_allow_spectators != nullptr && !m->host_lan_only) {
        ImGui::Spacing();
        bool allow = np->allow_spectators(np->user) != 0;
        if (ImGui::Checkbox("Allow Spectators", &allow)) np->set_allow_spectators(np->user, allow ? 1 : 0);
        ImGui::SameLine();
        ImGui::TextColored(im(t.text_dim), "up to %d, on top of the players", 4);
    }
    ImGui::Spacing();
    if (ImGui::BeginTable("##host_lan_conn", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("ip", ImGuiTableColumnFlags_WidthFixed, 300);
        ImGui::TableSetupColumn("port", ImGuiTableColumnFlags_WidthFixed, 120);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextColored(im(t.text_dim), "Advertised IP Address");
        ImGui::TableNextColumn();
        ImGui::TextColored(im(t.text_dim), "Port");
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(-1);
        if (m->host_ip_count <= 1) {
            ImGui::InputText("##host_ip", m->lobby_status_text, sizeof m->lobby_status_text,
                             ImGuiInputTextFlags_ReadOnly);
        } else {
            int current = 0;
            for (int i = 0; i < m->host_ip_count; ++i)
                if (std::strcmp(m->host_ips[i].address, m->lobby_status_text) == 0) current = i;
            const auto label = [&](int i, char* out, size_t size) {
                const NetplayAddress& a = m->host_ips[i];
                if (a.label[0] != '\0') {
                    std::snprintf(out, size, "%s (%s)", a.label, a.address);
                } else {
                    std::snprintf(out, size, "%s", a.address);
                }
            };
            char shown[144];
            label(current, shown, sizeof shown);
            if (ImGui::BeginCombo("##host_ip", shown)) {
                for (int i = 0; i < m->host_ip_count; ++i) {
                    char item[144];
                    label(i, item, sizeof item);
                    ImGui::PushID(i);
                    if (ImGui::Selectable(item, i == current)) {
                        launcher_copy_text(m->lobby_status_text, m->host_ips[i].address);
                        launcher_copy_text(m->preferred_ip, m->host_ips[i].address);
                        np_save_network_settings(m);
                    }
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
        }
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(-1);
        ImGui::InputText("##host_port", m->lobby_port_text, sizeof m->lobby_port_text,
                         ImGuiInputTextFlags_CharsDecimal);
        if (ImGui::IsItemDeactivatedAfterEdit()) np_save_network_settings(m);
        ImGui::EndTable();
    }
    ImGui::Spacing();
    ImGui::TextColored(im(t.text_dim), "Password (optional)");
    ImGui::SetNextItemWidth(430);
    ImGui::InputText("##host_password", m->host_password, sizeof m->host_password, ImGuiInputTextFlags_Password);
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        m->host_prompt_open = 0;
        g_host_create_status[0] = '\0';
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const bool address_ok = m->lobby_status_text[0] != '\0' && std::strcmp(m->lobby_status_text, "Unavailable") != 0 &&
                            std::strcmp(m->lobby_status_text, "Detecting...") != 0;
    const bool disc_ok = np_disc_ok(m);
    // The library's keyboard navigation can press a disabled button, so the click is checked again below.
    const bool can_create = np_port_text_valid(m->lobby_port_text) && address_ok && disc_ok;
    ImGui::BeginDisabled(!can_create);
    const bool create = ImGui::Button("Create Lobby", ImVec2(150, 0)) && can_create;
    ImGui::EndDisabled();
    if (!disc_ok && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        const char* note = np_disc_note(m);
        ImGui::SetTooltip("%s", note[0] != '\0' ? note : "Mount the supported .cue dump for netplay.");
    }
    if (create && np_create_lobby(m, g_host_create_status, sizeof g_host_create_status)) ImGui::CloseCurrentPopup();
    if (g_host_create_status[0] != '\0') ImGui::TextColored(im(t.warn), "%s", g_host_create_status);
    ImGui::EndPopup();
}

void draw_netplay_automatch_modal(LauncherModel* m, const LauncherTheme& t) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr) return;
    if (np_begin_prompt("Automatch", m->automatch_prompt_open != 0, 0)) {
        np_wrapped(t.text, "Pick a queue. The server owns these settings for the whole match -- both players agreed "
                           "to them by queueing here, so neither side can change them once a pair is found.", 420);
        ImGui::Spacing();
        const int n = np->queue_count != nullptr ? np->queue_count(np->user) : 0;
        for (int i = 0; i < n && np->get_queue != nullptr; ++i) {
            NetplayQueue queue{};
            if (np->get_queue(np->user, i, &queue) == 0) continue;
            queue.id[sizeof queue.id - 1] = queue.name[sizeof queue.name - 1] = '\0';
            queue.description[sizeof queue.description - 1] = queue.release[sizeof queue.release - 1] = '\0';
            ImGui::PushID(i);
            if (ImGui::Button(queue.name[0] != '\0' ? queue.name : queue.id, ImVec2(280, 34))) {
                np_automatch_queue(m, queue.id);
                m->automatch_prompt_open = 0;
                ImGui::CloseCurrentPopup();
            }
            ImGui::PopID();
            if (queue.description[0] != '\0') ImGui::TextColored(im(t.text_dim), "%s", queue.description);
            if (queue.release[0] != '\0') ImGui::TextColored(im(t.text_dim), "Release %s", queue.release);
            ImGui::Spacing();
        }
        if (np->queue_count == nullptr || n == 0) ImGui::TextColored(im(t.warn), "This server has no automatch queues.");
        if (ImGui::Button("Cancel", ImVec2(120, 0))) {
            m->automatch_prompt_open = 0;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }

    const int s = np->automatch_state != nullptr ? np->automatch_state(np->user) : 0;
    if (s != 2 && s != 3) {
        m->match_found_shown = 0;
        if (ImGui::IsPopupOpen("Match found") && ImGui::BeginPopupModal("Match found")) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    if (!m->match_found_shown) {
        ImGui::OpenPopup("Match found");
        m->match_found_shown = 1;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal("Match found", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    NetplayMatchOffer offer{};
    const bool has_offer = np->get_match_offer != nullptr && np->get_match_offer(np->user, &offer) != 0;
    offer.opponent[sizeof offer.opponent - 1] = offer.handle[sizeof offer.handle - 1] = '\0';
    offer.country[sizeof offer.country - 1] = offer.queue[sizeof offer.queue - 1] = '\0';
    const char* who = has_offer && offer.opponent[0] != '\0' ? offer.opponent : "the other player";
    if (has_offer) {
        np_draw_country_flag(t, offer.country);
        ImGui::TextUnformatted(offer.opponent[0] != '\0' ? offer.opponent : "Opponent");
        if (offer.handle[0] != '\0') {
            ImGui::SameLine();
            ImGui::TextColored(im(t.text_dim), "@%s", offer.handle);
        }
        ImGui::Spacing();
        if (offer.queue[0] != '\0') ImGui::TextColored(im(t.text_dim), "Queue: %s", offer.queue);
        if (offer.latency_ms < 0) {
            ImGui::TextColored(im(t.text_dim), "Estimated latency: unknown");
        } else {
            ImGui::TextColored(im(t.text_dim), "Estimated latency: ~%d ms", offer.latency_ms);
        }
        ImGui::Spacing();
    } else {
        ImGui::TextUnformatted("An opponent is ready.");
        ImGui::Spacing();
    }
    if (s == 3) {
        ImGui::TextColored(im(t.accent_text), "Waiting for %s to accept...", who);
        ImGui::Spacing();
        ImGui::TextColored(im(t.text_dim), "If they decline you go back to the front of the queue, not the back.");
    } else {
        if (has_offer)
            ImGui::TextColored(im(offer.seconds_left > 5 ? t.text : t.warn), "Auto-declines in %ds", offer.seconds_left);
        ImGui::Spacing();
        if (ImGui::Button("Accept", ImVec2(140, 34)) && np->answer_match_offer != nullptr)
            np->answer_match_offer(np->user, 1);
        ImGui::SameLine();
        if (ImGui::Button("Decline", ImVec2(140, 34)) && np->answer_match_offer != nullptr)
            np->answer_match_offer(np->user, 0);
        ImGui::TextColored(im(t.text_dim), "Declining or letting this lapse puts you on a short queue cooldown.");
    }
    ImGui::EndPopup();
}

} // namespace tovaquarn
