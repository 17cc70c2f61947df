// The lobby room page: seat tables with drag-and-drop moves and kicks, the room chat, the Lobby Settings
// and Swap seats? prompts, and the chat panel, copyable field and country flag shared with the browser.
#include "launcher/launcher_model_accessories.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/emoji_text.h"
#include "launcher/stores/emoji.h"
#include "launcher/screens/netplay_links.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tovaquarn {

bool g_lobby_settings_synced = false;

namespace {

constexpr const char* kDash = "\xE2\x80\x94";
constexpr const char* kPayload = "NETPLAY_MEMBER_SLOT";
constexpr const char* kHostSpectatorRefused = "This room cannot run the match with the host in the spectator table.";
constexpr const char* kSaveStateNote = "\nNote: Save states are not cross compatible between retail BIOS and open BIOS sessions";

constexpr const char* kDelayHelp =
    "Committed input delay D (send lead / buffer).\n\nWith rollback (Disable Rollback off), auto D from max peer RTT "
    "(WAN-aware):\n  0\xE2\x80\x93" "50 ms \xE2\x86\x92 3, 50\xE2\x80\x93" "80 \xE2\x86\x92 4, 80\xE2\x80\x93" "120 \xE2\x86\x92 6,\n"
    "  120\xE2\x80\x93" "160 \xE2\x86\x92 7, then steps up (floor 3).\nForced TURN floors at 6 (lobby RTT underestimates "
    "the relay path).\n\nWith delay-sync (Disable Rollback on), auto D covers one-way RTT at 60 Hz plus a 3-frame "
    "jitter pad:\n  D = ceil(RTT_ms / 33.3) + 3  (min 3, max 20)\n\nToo low stalls when packets arrive late. Too "
    "high adds input lag for everyone.";
constexpr const char* kPredictionHelp =
    "How far ahead of the remote tip a peer may invent hold-last inputs before stalling (phase_lock).\n\nTip: "
    "prediction should be 4 + delay.\n\nAuto (checkbox off): P = 4 + D (clamped 6..16).\nManual: keep the same "
    "relationship unless you are deliberately tuning.\n\nOutside this window the fast peer freezes until the buffer "
    "refills; sustained freezes raise delay.";

double s_swap_decline_until = 0;

// A square "?" button of the frame height whose hover shows `text` wrapped at 360 pixels.
void help_button(const char* id, const char* text) {
    const float side = ImGui::GetFrameHeight();
    ImGui::Button(id, ImVec2(side, side));
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(360);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

bool disc_profile(const LauncherModel* m) {
    return m->profile != nullptr && m->profile->media_is_disc;
}

int card_state(const LauncherModel* m) {
    if (m->settings.memcard_inserted[0] == 0) return 0;
    if (m->settings.memcard_path[0][0] == '\0') return 1;
    return m->memcard_inspected[0] && m->memcard_used_mask[0] == 0 ? 0 : 1;
}

const char* status_word(const NetplayMember& member, bool spectator) {
    return member.is_host != 0 ? "Host" : spectator ? "Watching" : "Connected";
}

// The view holding absolute `slot`, or null.
LobbySeatView* view_of(LobbySeatView* views, int count, int slot) {
    for (int i = 0; i < count; ++i)
        if (slot - views[i].first_slot >= 0 && slot - views[i].first_slot < views[i].count) return &views[i];
    return nullptr;
}

// A dropped member onto row `row` of `target`: the move rules of the room.
void drop_member(LauncherModel* m, const QuarnLauncherCNetplayCallbacks* np, LobbySeatView* views, int view_count,
                 const LobbySeatView& target, int row, int source_slot, bool is_host) {
    const int target_slot = row + target.first_slot;
    LobbySeatView* source_view = view_of(views, view_count, source_slot);
    if (source_view == nullptr || source_slot == target_slot) return;
    const NetplayMember& source = source_view->members[source_slot - source_view->first_slot];
    const bool target_taken = target.taken[row];
    const NetplayMember& occupant = target.members[row];
    const bool crosses = target.spectator || source_view->spectator;
    const auto host_move = [&]() {
        if (np->move_member != nullptr && np->move_member(np->user, source_slot, target_slot) == 0) return;
        std::snprintf(m->netplay_status, sizeof m->netplay_status, "Could not move %s to %s%d.", source.name,
                      target.prefix, row + 1);
    };
    if (source.is_self == 0) {
        if (is_host) host_move();
        return;
    }
    if (is_host && crosses) {
        const bool may = np->host_may_spectate != nullptr && np->host_may_spectate(np->user) != 0;
        if (may) {
            host_move();
            return;
        }
        if (target.spectator) {
            launcher_copy_text(m->netplay_status, kHostSpectatorRefused);
            return;
        }
    }
    if (!is_host && source_view->spectator && target_taken && occupant.is_host != 0 &&
        !(np->host_may_spectate != nullptr && np->host_may_spectate(np->user) != 0)) {
        launcher_copy_text(m->netplay_status, kHostSpectatorRefused);
        return;
    }
    if (target_taken) {
        if (np->request_swap == nullptr) {
            if (crosses)
                std::snprintf(m->netplay_status, sizeof m->netplay_status, "%s%d is taken.", target.prefix, row + 1);
        } else if (np->request_swap(np->user, target_slot) != 0) {
            std::snprintf(m->netplay_status, sizeof m->netplay_status, "Could not ask %s to swap seats.", occupant.name);
        }
        return;
    }
    if (np->take_seat == nullptr || np->take_seat(np->user, target_slot) != 0)
        std::snprintf(m->netplay_status, sizeof m->netplay_status, "Could not move to %s%d (seat refused by the host).",
                      target.prefix, row + 1);
}

// The P2 memory-card glyph of the disc console's seat 2: shows whether the card comes to the match and lets
// its owner (or the host) switch it.
void memcard_glyph(LauncherModel* m, const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np,
                   const NetplayMember& member, bool is_host, float row_centre_y) {
    const bool allowed = np->guest_memcards_allowed == nullptr || np->guest_memcards_allowed(np->user) != 0;
    const bool has_card = member.memcard_capable != 0 && member.memcard_enabled != 0;
    const bool in = has_card && member.memcard_offered != 0 && allowed;
    const bool own = member.is_self != 0;
    const bool clickable = own ? (has_card || (is_host && !allowed)) : (is_host && (!allowed || member.memcard_offered != 0));
    ImGui::SameLine(0, 10);
    const float w = 26, h = 18;
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, row_centre_y - h / 2));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton("##p2_memcard", ImVec2(w, h)) && clickable;
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float radius = 0.18f * h;
    const ImVec2 q(p.x + w, p.y + h);
    if (in) dl->AddRectFilled(p, q, im_u32(t.accent, hovered ? 0.55f : 0.35f), radius);
    const bool lively = clickable && !in && (has_card || (!allowed && member.memcard_capable != 0));
    const ImU32 outline = in ? im_u32(t.accent) : lively ? im_u32(hovered ? t.text : t.text_dim) : im_u32(t.border);
    dl->AddRect(p, q, outline, radius, 0, 1.5f);
    dl->AddRect(ImVec2(p.x + 0.16f * w, p.y + 0.24f * h), ImVec2(q.x - 0.16f * w, p.y + 0.5f * h), outline,
                radius / 2, 0, 1.5f);
    dl->AddRect(ImVec2(p.x + 0.16f * w, q.y - 0.22f * h), ImVec2(p.x + 0.58f * w, q.y - 1.5f), outline, 0, 0, 1.5f);
    if (clickable && hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (clicked) {
        if (own) {
            if (np->set_memcard_offer != nullptr)
                np->set_memcard_offer(np->user, card_state(m), member.memcard_offered != 0 ? 0 : 1);
        } else if (np->set_guest_memcards != nullptr) {
            np->set_guest_memcards(np->user, in ? 0 : 1);
        }
    }
    if (!hovered) return;
    const char* name = member.name;
    if (in) {
        ImGui::SetTooltip("P2's memory card is in: %s brings their slot-1 card and it becomes\nslot 2 for everyone this "
                          "match. The host's slot-2 card is not used.%s",
                          name, clickable ? "\nClick to turn it off." : "");
    } else if (member.memcard_capable == 0) {
        ImGui::SetTooltip("%s's launcher cannot bring a memory card (older build).", name);
    } else if (!allowed) {
        ImGui::SetTooltip("Guest memory cards are turned off by the host \xE2\x80\x94 the match uses the\nhost's slot "
                          "choices only.%s",
                          is_host ? "\nClick to allow P2's card." : "");
    } else if (has_card) {
        if (own) {
            ImGui::SetTooltip("Bring your memory card: your slot-1 card becomes slot 2 for everyone this match\n(for "
                              "games where each player plays from their own card).\nClick to turn it on.");
        } else {
            ImGui::SetTooltip("%s has a memory card but has not offered it. Only %s can turn\nthat on.", name, name);
        }
    } else if (own) {
        ImGui::SetTooltip("No memory card enabled in your slot 1. Enable one on the\ndashboard to bring it to the match.");
    } else {
        ImGui::SetTooltip("%s has no slot-1 memory card to bring.", name);
    }
}

void draw_boot(ImDrawList* dl, ImVec2 centre, float size, ImU32 colour) {
    // A simple boot: shaft and toe.
    const float s = size * 0.5f;
    dl->AddRectFilled(ImVec2(centre.x - s * 0.5f, centre.y - s), ImVec2(centre.x + s * 0.1f, centre.y + s * 0.4f),
                      colour, 2);
    dl->AddRectFilled(ImVec2(centre.x - s * 0.5f, centre.y + s * 0.2f), ImVec2(centre.x + s * 0.8f, centre.y + s * 0.7f),
                      colour, 3);
}

void kick_cell(const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np, const NetplayMember& member,
               bool taken, bool is_host, bool spectator, int slot) {
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - 34) / 2),
                               ImGui::GetCursorPosY() + 4));
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 centre(p.x + 17, p.y + 17);
    if (taken && is_host && member.is_host == 0 && np->kick_member != nullptr) {
        if (ImGui::Button("##kick", ImVec2(34, 34))) np->kick_member(np->user, slot);
        draw_boot(ImGui::GetWindowDrawList(), centre, 20, ImGui::GetColorU32(ImGuiCol_Text));
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Kick player");
        return;
    }
    ImGui::Dummy(ImVec2(34, 34));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRect(p, ImVec2(p.x + 34, p.y + 34), im_u32(t.border), ImGui::GetStyle().FrameRounding, 0, 1);
    draw_boot(dl, centre, 20, ImGui::GetColorU32(ImGuiCol_TextDisabled));
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", !taken                ? (spectator ? "Open seat" : "Open slot")
                                : !is_host            ? "Only the host can kick"
                                : member.is_host != 0 ? "Cannot kick the host"
                                                      : "Kick unavailable");
    }
}

void seat_table(LauncherModel* m, const LauncherTheme& t, const char* id, LobbySeatView& view, int first_row,
                int end_row, LobbySeatView* views, int view_count, bool is_host) {
    if (!ImGui::BeginTable(id, 6,
                           ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH))
        return;
    ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, 32);
    ImGui::TableSetupColumn("Slot", ImGuiTableColumnFlags_WidthFixed, 40);
    ImGui::TableSetupColumn(view.spectator ? "Spectator" : "Player", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthFixed, 100);
    ImGui::TableSetupColumn("Latency", ImGuiTableColumnFlags_WidthFixed, 72);
    ImGui::TableSetupColumn("Kick", ImGuiTableColumnFlags_WidthFixed, 56);
    ImGui::TableHeadersRow();
    for (int row = first_row; row < end_row; ++row)
        draw_lobby_seat_row(m, t, view, row, views, view_count, is_host, ImGui::GetTextLineHeight());
    ImGui::EndTable();
}

void settings_prompt(LauncherModel* m, const LauncherTheme& t, const QuarnLauncherCNetplayCallbacks* np, bool is_host) {
    if (m->room_info_open && !ImGui::IsPopupOpen("Lobby Settings")) ImGui::OpenPopup("Lobby Settings");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(520, 0), ImGuiCond_Always);
    bool open = true;
    if (!ImGui::BeginPopupModal("Lobby Settings", &open, ImGuiWindowFlags_AlwaysAutoResize)) {
        if (!open) m->room_info_open = 0;
        return;
    }
    if (!open) m->room_info_open = 0;
    ImGui::TextColored(im(t.accent_text), "ROOM");
    ImGui::Spacing();
    if (m->lobby_has_invite) {
        char address[64], port[16];
        const char* colon = std::strrchr(m->lobby_invite, ':');
        if (colon != nullptr) {
            std::snprintf(address, sizeof address, "%.*s", static_cast<int>(colon - m->lobby_invite), m->lobby_invite);
            launcher_copy_text(port, colon + 1);
        } else {
            launcher_copy_text(address, m->lobby_invite);
            launcher_copy_text(port, "7777");
        }
        if (!m->public_ip_queried) {
            m->public_ip_queried = 1;
            m->public_ip[0] = '\0';
            if (np->public_address == nullptr || np->public_address(np->user, m->public_ip, sizeof m->public_ip) == 0)
                m->public_ip[0] = '\0';
            m->public_ip[sizeof m->public_ip - 1] = '\0';
            if (m->public_ip[0] == '\0') launcher_copy_text(m->public_ip, "Unavailable");
        }
        const float avail = ImGui::GetContentRegionAvail().x;
        ImGui::TextColored(im(t.text_dim), "LAN IP Address");
        ImGui::SameLine(avail - 96 + ImGui::GetStyle().WindowPadding.x);
        ImGui::TextColored(im(t.text_dim), "Port");
        ImGui::SetNextItemWidth(avail - 96 - 8);
        np_copyable_readonly_input("##lobby_ip", address, sizeof address, t);
        ImGui::SameLine(0, 8);
        ImGui::SetNextItemWidth(96);
        np_copyable_readonly_input("##lobby_port", port, sizeof port, t);
        ImGui::Spacing();
        ImGui::TextColored(im(t.text_dim), "Public IP Address");
        const float frame = ImGui::GetFrameHeight();
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - frame - 8);
        np_copyable_readonly_input("##lobby_public_ip", m->public_ip, sizeof m->public_ip, t);
        ImGui::SameLine(0, 8);
        ImGui::Button("?", ImVec2(frame, frame));
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(360);
            ImGui::TextUnformatted(
                "Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On your router, forward "
                "the Port shown above (UDP) from the Public IP Address to this PC's LAN IP Address.\n2. Remote friends "
                "Join Direct with your Public IP and that Port.\n3. Players on your local network can keep using the "
                "LAN IP Address.\n\nRouter menus differ (Port Forwarding, Virtual Server, or NAT). Leave the lobby open "
                "while they connect.");
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    } else {
        const char* url = np->get_lobby_url != nullptr ? np_text(np->get_lobby_url(np->user)) : "";
        char server[256];
        launcher_copy_text(server, url[0] != '\0' ? url : m->lobby_server[0] != '\0' ? m->lobby_server : "lobby server");
        ImGui::TextColored(im(t.text_dim), "Lobby Server");
        ImGui::SetNextItemWidth(-1);
        np_copyable_readonly_input("##lobby_server", server, sizeof server, t);
    }
    ImGui::Dummy(ImVec2(0, 14));
    ImGui::TextColored(im(t.accent_text), "MATCH SETTINGS");
    if (!is_host) {
        ImGui::SameLine(0, 0);
        ImGui::TextColored(im(t.text_dim), " (set by the host)");
    }
    ImGui::Spacing();
    if (!is_host || !g_lobby_settings_synced) {
        g_lobby_settings_synced = true;
        if (np->get_input_delay != nullptr) m->input_delay = np->get_input_delay(np->user);
        m->input_delay = np_clamp_input_delay(m->input_delay);
        if (np->get_input_prediction != nullptr) m->input_prediction = np->get_input_prediction(np->user);
        m->input_prediction = np_clamp_input_prediction(m->input_prediction);
        if (np->get_rollback != nullptr) m->rollback = np->get_rollback(np->user) != 0 ? 1 : 0;
        if (!m->lobby_has_invite) {
            if (np->match_query_a != nullptr) np->match_query_a(np->user);
            if (np->match_query_b != nullptr) np->match_query_b(np->user);
        }
    }
    ImGui::BeginDisabled(!is_host);
    ImGui::TextUnformatted("Manual Input Delay");
    ImGui::SameLine();
    ImGui::TextColored(im(t.text_dim), "(frames)");
    bool manual = m->manual_input_delay != 0;
    if (ImGui::Checkbox("##manual_input_delay", &manual) && is_host) m->manual_input_delay = manual ? 1 : 0;
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Off (default): at match start the host sets input delay from the highest peer latency in "
                          "the lobby.\n\nOn: use the frame value to the right for every player.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!m->manual_input_delay);
    ImGui::SetNextItemWidth(140);
    int delay = m->input_delay;
    if ((ImGui::InputInt("##lobby_input_delay", &delay, 1) || ImGui::IsItemDeactivatedAfterEdit()) && is_host) {
        m->input_delay = np_clamp_input_delay(delay);
        if (np->set_input_delay != nullptr) np->set_input_delay(np->user, m->input_delay);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    help_button("?##input_delay_help", kDelayHelp);
    ImGui::Spacing();
    ImGui::TextUnformatted("Manual Input Prediction");
    ImGui::SameLine();
    ImGui::TextColored(im(t.text_dim), "(frames)");
    ImGui::BeginDisabled(!m->rollback);
    bool manual_p = m->manual_input_prediction != 0;
    if (ImGui::Checkbox("##manual_input_prediction", &manual_p) && is_host) m->manual_input_prediction = manual_p ? 1 : 0;
    ImGui::SameLine();
    ImGui::BeginDisabled(!m->manual_input_prediction);
    ImGui::SetNextItemWidth(140);
    int prediction = m->input_prediction;
    if ((ImGui::InputInt("##lobby_input_prediction", &prediction, 1) || ImGui::IsItemDeactivatedAfterEdit()) &&
        is_host) {
        m->input_prediction = np_clamp_input_prediction(prediction);
        if (np->set_input_prediction != nullptr) np->set_input_prediction(np->user, m->input_prediction);
    }
    ImGui::EndDisabled();
    ImGui::EndDisabled();
    ImGui::SameLine();
    help_button("?##input_prediction_help", kPredictionHelp);
    ImGui::Spacing();
    if (launcher_model_multitap_analog_available(m)) {
        bool analog = np->multitap_analog != nullptr ? np->multitap_analog(np->user) != 0
                                                     : launcher_model_multitap_analog_enabled(m);
        if (ImGui::Checkbox("Multitap analog (hack)", &analog) && is_host) {
            if (analog != launcher_model_multitap_analog_enabled(m)) launcher_model_toggle_multitap_analog(m);
            if (np->set_multitap_analog != nullptr) np->set_multitap_analog(np->user, analog ? 1 : 0);
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Host-enforced analog sticks on multitap seats for this match. Off = faithful digital "
                              "taps. Peers apply the host setting at launch.");
        ImGui::Spacing();
    }
    ImGui::EndDisabled();
    ImGui::Spacing();
    if (ImGui::Button(launcher_i18n_text("Close"), ImVec2(120, 0))) {
        m->room_info_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void swap_prompt(const LobbySnapshot& snap, const QuarnLauncherCNetplayCallbacks* np) {
    if (np->swap_request == nullptr) return;
    char name[64] = {};
    int slot = -1;
    const bool waiting = np->swap_request(np->user, name, sizeof name, &slot) != 0;
    name[sizeof name - 1] = '\0';
    if (waiting) {
        if (ImGui::GetTime() < s_swap_decline_until) {
            if (np->answer_swap != nullptr) np->answer_swap(np->user, 0);
        } else if (!ImGui::IsPopupOpen("Swap seats?")) {
            ImGui::OpenPopup("Swap seats?");
        }
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal("Swap seats?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::Text("%s wants to swap seats with you.", name[0] != '\0' ? name : "Another player");
    if (slot >= 0) {
        if (snap.spectator_count == 0 || slot < snap.first_spectator) {
            ImGui::TextColored(ImGui::GetStyle().Colors[ImGuiCol_TextDisabled], "They are in P%d; you would move there.",
                               slot + 1);
        } else {
            ImGui::TextColored(ImGui::GetStyle().Colors[ImGuiCol_TextDisabled],
                               "They are watching from S%d; you would move there and they would take your seat.",
                               slot - snap.first_spectator + 1);
        }
    }
    ImGui::Spacing();
    if (ImGui::Button("Swap", ImVec2(120, 0))) {
        if (np->answer_swap != nullptr) np->answer_swap(np->user, 1);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Keep my seat", ImVec2(140, 0))) {
        if (np->answer_swap != nullptr) np->answer_swap(np->user, 0);
        s_swap_decline_until = ImGui::GetTime() + 30.0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void bios_note(const LobbySnapshot& s, const LauncherTheme& t) {
    bool all_proprietary = true, any_host = false, host_open = false;
    for (int i = 0; i < s.seat_count; ++i) {
        if (!s.seat_taken[i]) continue;
        const NetplayMember& member = s.seats[i];
        if (member.bios_known == 0 || member.has_bios_dump == 0) all_proprietary = false;
        if (member.is_host != 0) {
            any_host = true;
            host_open = member.bios_known == 0 || member.open_bios != 0;
        }
    }
    if (!any_host) return;
    ImGui::Spacing();
    char text[256];
    if (host_open) {
        std::snprintf(text, sizeof text, "Host has selected the open BIOS for this session.%s", kSaveStateNote);
    } else if (all_proprietary) {
        std::snprintf(text, sizeof text, "All users agree on proprietary BIOS disc_bios.bin for this session.%s",
                      kSaveStateNote);
    } else {
        std::snprintf(text, sizeof text,
                      "1 or more users lacks proprietary BIOS, using the open BIOS for this session instead.%s",
                      kSaveStateNote);
    }
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(im(host_open || all_proprietary ? t.ok : t.warn), "%s", text);
    ImGui::PopTextWrapPos();
}

} // namespace

void np_drop_member(LauncherModel* model, LobbySeatView* views, int view_count, const LobbySeatView& target, int row,
                    int source_slot, bool is_host) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(model);
    if (np != nullptr) drop_member(model, np, views, view_count, target, row, source_slot, is_host);
}

int np_clamp_input_delay(int frames) {
    return std::clamp(frames, 2, 20);
}

int np_clamp_input_prediction(int frames) {
    return std::clamp(frames, 2, 16);
}

bool np_country_code(const char* code, char* out) {
    if (code == nullptr || out == nullptr) return false;
    for (int i = 0; i < 2; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(code[i]))) return false;
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[i])));
    }
    if (code[2] != '\0') return false;
    out[2] = '\0';
    return true;
}

void np_draw_country_flag(const LauncherTheme& t, const char* code) {
    char pair[3];
    if (!np_country_code(code, pair)) return;
    const char* backend = quarn_emoji_backend_name();
    const bool system_flags = quarn_emoji_backend_available() != 0 && backend != nullptr &&
                              std::strcmp(backend, "directwrite") != 0;
    if (!system_flags && quarn_emoji_flags_has(pair[0], pair[1]) == 0) {
        ImGui::TextColored(im(t.text_dim), "[%c%c]", pair[0], pair[1]);
        ImGui::SameLine(0, 6);
        return;
    }
    // The two regional-indicator symbols U+1F1E6 + letter - 'A', as UTF-8.
    char sequence[9];
    for (int i = 0; i < 2; ++i) {
        const uint32_t c = 0x1F1E6u + static_cast<uint32_t>(pair[i] - 'A');
        sequence[i * 4 + 0] = static_cast<char>(0xF0 | (c >> 18));
        sequence[i * 4 + 1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        sequence[i * 4 + 2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        sequence[i * 4 + 3] = static_cast<char>(0x80 | (c & 0x3F));
    }
    sequence[8] = '\0';
    char shown[32];
    ImGui::TextUnformatted(np_shown(sequence, shown, sizeof shown));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%c%c", pair[0], pair[1]);
    ImGui::SameLine(0, 6);
}

void np_copyable_readonly_input(const char* id, char* text, size_t capacity, const LauncherTheme& t) {
    ImVec4 frame = im(t.control);
    frame.x *= 0.65f;
    frame.y *= 0.65f;
    frame.z *= 0.65f;
    ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, frame);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, frame);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, frame);
    ImGui::InputText(id, text, capacity, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor(4);
}

int np_chat_send(LauncherModel* m, const ChatPanelIo& io, char* input, const char* send_failure) {
    if (input == nullptr || io.send == nullptr) return -1;
    const char* start = input;
    while (*start == ' ' || *start == '\t') ++start;
    size_t length = std::strlen(start);
    while (length > 0 && (start[length - 1] == ' ' || start[length - 1] == '\t')) --length;
    if (length == 0) return -1;
    char shown[256];
    std::snprintf(shown, sizeof shown, "%.*s", static_cast<int>(length), start);
    char plain[kEmojiTextCapacity];
    emoji_restore(shown, plain);
    // Trailing blanks are cut in place, as typed text the player keeps seeing on a failure.
    input[(start - input) + length] = '\0';
    if (io.send(io.user, plain) == 0) {
        input[0] = '\0';
        return 0;
    }
    launcher_copy_text(m->netplay_status, send_failure);
    return 1;
}

void draw_chat_panel(LauncherModel* m, const LauncherTheme& t, const ChatPanelIo& io, const char* id,
                     const char* title, const char* empty_text, const char* hint, const char* send_failure,
                     char* input, uint32_t* seen, uint8_t* refocus) {
    ImGui::PushID(id);
    ImGui::TextColored(im(t.accent_text), "%s", title);
    ImGui::Spacing();
    const int n = io.count != nullptr ? io.count(io.user) : 0;
    const float log_h = std::max(80.0f, ImGui::GetContentRegionAvail().y - (10 + ImGui::GetFrameHeight()));
    ImGui::BeginChild("##chat_log", ImVec2(0, log_h), true);
    ImGui::PushTextWrapPos(0);
    if (n <= 0) {
        ImGui::TextColored(im(t.text_dim), "%s", empty_text);
    }
    uint32_t last = *seen;
    bool any = false;
    for (int i = 0; i < n && io.get != nullptr; ++i) {
        NetplayChatMessage msg{};
        if (io.get(io.user, i, &msg) == 0) continue;
        msg.sender[sizeof msg.sender - 1] = msg.message_id[sizeof msg.message_id - 1] = '\0';
        msg.sender_id[sizeof msg.sender_id - 1] = msg.text[sizeof msg.text - 1] = '\0';
        last = msg.serial;
        any = true;
        ImGui::PushID(i);
        if (msg.system != 0) {
            char text[640];
            ImGui::TextColored(im(t.text_dim), "%s", np_shown(msg.text, text, sizeof text));
        } else if (msg.own == 0 && np_services().moderation_level(msg.sender_id) != 0) {
            // Ignored sender: the line is hidden.
        } else {
            char sender[128];
            ImGui::TextColored(im(msg.own != 0 ? t.ok : t.accent), "%s",
                               msg.sender[0] != '\0' ? np_shown(msg.sender, sender, sizeof sender) : "?");
            if (msg.own == 0) np_player_menu(m, t, msg.sender_id, msg.sender, msg.message_id);
            ImGui::SameLine(0, 6);
            char text[640];
            ImGui::TextUnformatted(np_shown(msg.text, text, sizeof text));
        }
        ImGui::PopID();
    }
    if (any && last != *seen) {
        ImGui::SetScrollHereY(1.0f);
        *seen = last;
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 72 - 8);
    if (*refocus) {
        ImGui::SetKeyboardFocusHere();
        *refocus = 0;
    }
    const bool enter = ImGui::InputTextWithHint("##chat_edit", hint, input, 256,
                                                ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackEdit,
                                                emoji_input_callback);
    if (enter) *refocus = 1;
    ImGui::SameLine(0, 8);
    const bool click = ImGui::Button(launcher_i18n_text("Send"), ImVec2(72, 0));
    if (enter || click) np_chat_send(m, io, input, send_failure);
    ImGui::PopID();
}

void draw_lobby_seat_row(LauncherModel* m, const LauncherTheme& t, const LobbySeatView& view, int row,
                         LobbySeatView* views, int view_count, bool is_host, float line_height) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    const int slot = row + view.first_slot;
    const NetplayMember& member = view.members[row];
    const bool taken = view.taken[row];
    const float centre = (42 - line_height) / 2;
    ImGui::PushID(slot);
    ImGui::TableNextRow(0, 42);
    ImGui::TableNextColumn();
    const ImVec2 cell = ImGui::GetCursorPos();
    ImGui::Selectable("##member_row_drop", false,
                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap, ImVec2(0, 42));
    if (ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kPayload)) {
            int source_slot = 0;
            std::memcpy(&source_slot, payload->Data, sizeof source_slot);
            drop_member(m, np, views, view_count, view, row, source_slot, is_host);
        }
        ImGui::EndDragDropTarget();
    }
    const bool draggable =
        taken && (member.is_self != 0
                      ? ((is_host && np->move_member != nullptr) || np->take_seat != nullptr || np->request_swap != nullptr)
                      : (is_host && np->move_member != nullptr));
    ImGui::SetCursorPos(cell);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##member_drag_handle", ImVec2(28, 42));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int i = -1; i <= 1; ++i) {
        const float y = p.y + 21 + 4.0f * static_cast<float>(i);
        dl->AddLine(ImVec2(p.x + 7, y), ImVec2(p.x + 21, y), im_u32(draggable ? t.text_dim : t.border), 1.5f);
    }
    if (draggable) {
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
            ImGui::SetDragDropPayload(kPayload, &slot, sizeof slot);
            ImGui::Text("%s%d", view.prefix, row + 1);
            ImGui::SameLine(0, 28);
            ImGui::TextUnformatted(member.name);
            ImGui::SameLine(0, 28);
            ImGui::TextColored(im(t.ok), "%s", status_word(member, view.spectator));
            ImGui::EndDragDropSource();
        }
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    ImGui::Text("%s%d", view.prefix, row + 1);
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (taken) {
        np_draw_country_flag(t, member.country);
        char shown[96];
        ImGui::TextUnformatted(np_shown(member.name, shown, sizeof shown));
        if (member.is_self == 0) np_player_menu(m, t, member.id, member.name, nullptr);
        if (slot == 1 && !view.spectator && disc_profile(m) && np->set_memcard_offer != nullptr) {
            const ImVec2 text_min = ImGui::GetItemRectMin();
            memcard_glyph(m, t, np, member, is_host, text_min.y + line_height / 2);
        }
    } else {
        ImGui::TextColored(im(t.text_dim), "%s", view.spectator ? "Open seat" : "Open slot");
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (taken) {
        if (member.is_host != 0) {
            ImGui::TextColored(im(t.ok), "Host");
        } else if (view.spectator) {
            ImGui::TextColored(im(t.text_dim), "Watching");
        } else {
            ImGui::TextColored(im(t.ok), "Connected");
        }
        if (ImGui::IsItemHovered()) {
            if (view.spectator) {
                ImGui::SetTooltip("Runs the match in sync. Its controllers do not reach the game.");
            } else if (member.bios_known != 0) {
                ImGui::SetTooltip("BIOS: %s%s", member.open_bios != 0 ? "open BIOS" : "retail BIOS",
                                  member.has_bios_dump != 0 ? "" : " (no retail BIOS dump)");
            }
        }
    } else {
        ImGui::TextColored(im(t.text_dim), "Waiting");
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (taken && member.is_self == 0 && member.latency_ms >= 0) {
        ImGui::Text("%d ms", member.latency_ms);
    } else {
        ImGui::TextColored(im(t.text_dim), "%s", kDash);
    }
    ImGui::TableNextColumn();
    kick_cell(t, np, member, taken, is_host, view.spectator, slot);
    ImGui::PopID();
}

void draw_lobby(LauncherModel* m, const LauncherTheme& t) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr) return;
    np_display_combo(m);
    if (np->poll != nullptr) np->poll(np->user);
    np_ingest_last_error(m, np);
    if (disc_profile(m) && np->set_memcard_offer != nullptr) np->set_memcard_offer(np->user, card_state(m), -1);
    if (np->launch_ready != nullptr && np->launch_ready(np->user) != 0) np_try_launch(m);
    const bool in_lobby = np->in_lobby != nullptr ? np->in_lobby(np->user) != 0 : m->lobby_has_invite != 0;
    if (!in_lobby) {
        ImGui::TextColored(im(t.text_dim), "Leaving lobby\xE2\x80\xA6");
        return;
    }
    LobbySnapshot snap;
    np_lobby_snapshot(m, np, &snap);
    const float w = ImGui::GetContentRegionAvail().x;
    const bool wide = w >= 920;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("lobby_seats", ImVec2(wide ? w - 380 - 20 : w, wide ? 0 : 0), false,
                      wide ? 0 : ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextColored(im(t.accent_text), "PLAYERS");
    ImGui::SameLine(0, 0);
    ImGui::TextColored(im(t.text_dim), "  %d / %d seated", snap.taken_count, snap.seat_count);
    if (m->netplay_status[0] != '\0') {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(im(t.warn), "%s", m->netplay_status);
        ImGui::PopTextWrapPos();
    }
    ImGui::Spacing();
    LobbySeatView views[2] = {
        {snap.seats, snap.seat_taken, snap.seat_count, 0, false, "P"},
        {snap.spectators, snap.spectator_taken, snap.spectator_count, snap.first_spectator, true, "S"},
    };
    const int view_count = snap.spectator_count >= 1 ? 2 : 1;
    if (snap.two_console) {
        ImGui::TextColored(im(t.accent), "Disc-Link lobby");
        ImGui::SameLine(0, 0);
        ImGui::TextColored(im(t.text_dim), " \xE2\x80\x94 two linked consoles, 2 players each");
        ImGui::TextColored(im(t.text_dim), "Console A \xE2\x80\x94 Players 1 & 2");
        seat_table(m, t, "lobby_players_a", views[0], 0, std::min(2, snap.seat_count), views, view_count, snap.is_host);
        ImGui::Spacing();
        ImGui::TextColored(im(t.text_dim), "Console B \xE2\x80\x94 Players 3 & 4");
        seat_table(m, t, "lobby_players_b", views[0], 2, std::min(snap.seat_count, 4), views, view_count, snap.is_host);
        if (snap.seat_count < 3 || (!snap.seat_taken[2] && (snap.seat_count == 3 || !snap.seat_taken[3])))
            ImGui::TextColored(im(t.text_dim),
                               "Console B is empty \xE2\x80\x94 the match will start as a standard 2-player race.");
    } else {
        if (snap.spectator_count > 0) ImGui::TextColored(im(t.text_dim), "Players");
        seat_table(m, t, "lobby_players", views[0], 0, snap.seat_count, views, view_count, snap.is_host);
    }
    if (snap.seat_count > 1 && disc_profile(m) && np->set_memcard_offer != nullptr && snap.seat_taken[1]) {
        const NetplayMember& p2 = snap.seats[1];
        const bool allowed = np->guest_memcards_allowed == nullptr || np->guest_memcards_allowed(np->user) != 0;
        if (p2.memcard_capable != 0 && p2.memcard_enabled != 0 && p2.memcard_offered != 0 && allowed) {
            char shown[96];
            ImGui::TextColored(im(t.text_dim),
                               "P2 (%s) brings their memory card \xE2\x80\x94 it is slot 2 for everyone this match.",
                               np_shown(p2.name, shown, sizeof shown));
        }
    }
    if (snap.spectator_count > 0) {
        ImGui::Spacing();
        ImGui::TextColored(im(t.text_dim), "Spectators");
        seat_table(m, t, "lobby_spectators", views[1], 0, snap.spectator_count, views, view_count, snap.is_host);
        bool host_watching = false;
        for (int i = 0; i < snap.spectator_count; ++i)
            host_watching = host_watching || (snap.spectator_taken[i] && snap.spectators[i].is_host != 0);
        if (host_watching) {
            ImGui::PushTextWrapPos(0);
            ImGui::TextColored(im(t.text_dim), "%s",
                               snap.is_host ? "You are hosting from the spectator table: you keep save states and the "
                                              "host controls; your controller is not in the game."
                                            : "The host is spectating and still runs the match.");
            ImGui::PopTextWrapPos();
        }
    }
    if (disc_profile(m) && snap.seat_count >= 1) bios_note(snap, t);
    if (np->swap_result != nullptr) {
        const int result = np->swap_result(np->user);
        if (result == 1) {
            ImGui::TextColored(im(t.text_dim), "Waiting for the other player to accept the seat swap\xE2\x80\xA6");
        } else if (result == -1) {
            ImGui::TextColored(im(t.warn), "That player kept their seat.");
            ImGui::SameLine();
            if (ImGui::SmallButton("OK##swapres") && np->clear_swap_result != nullptr) np->clear_swap_result(np->user);
        } else if (result == 2 && np->clear_swap_result != nullptr) {
            np->clear_swap_result(np->user);
        }
    }
    const double now = ImGui::GetTime();
    if (now < s_swap_decline_until)
        ImGui::TextColored(im(t.text_dim), "Declining seat requests for another %d s.",
                           static_cast<int>(s_swap_decline_until - now) + 1);
    if (snap.is_host && (np->move_member != nullptr || np->kick_member != nullptr)) {
        ImGui::Spacing();
        ImGui::TextColored(im(t.text_dim), "%s",
                           snap.spectator_count > 0
                               ? "Drag a row to move a player; drag between the tables to move somebody in or out of play."
                               : "Drag a row to move a player to another seat.");
    }
    ImGui::EndChild();
    if (wide) {
        ImGui::SameLine(0, 20);
        ImGui::BeginChild("lobby_side", ImVec2(380, 0), false);
    } else {
        ImGui::Dummy(ImVec2(0, 12));
        ImGui::BeginChild("lobby_side", ImVec2(w, 320), false);
    }
    if (np->lobby_chat_send != nullptr && np->lobby_chat_count != nullptr && np->lobby_chat_get != nullptr) {
        const ChatPanelIo io{np->user, np->lobby_chat_send, np->lobby_chat_count, np->lobby_chat_get};
        draw_chat_panel(m, t, io, "lobby_chat", "CHAT",
                        "Say hello \xE2\x80\x94 everyone in the room sees this.", "Message the lobby\xE2\x80\xA6",
                        "Chat is not available in this room.", m->lobby_chat_input, &m->lobby_chat_seen,
                        &m->lobby_chat_refocus);
    } else {
        ImGui::TextColored(im(t.accent_text), "CHAT");
        ImGui::Spacing();
        np_wrapped(t.text_dim, "This build does not have lobby chat.", ImGui::GetContentRegionAvail().x);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    settings_prompt(m, t, np, snap.is_host);
    swap_prompt(snap, np);
}

} // namespace tovaquarn
