// The right-click player menu (ignore, block, report, moderation list) and the Report Message prompt.
#include "launcher/launcher_text.h"
#include "launcher/screens/netplay_links.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/widgets.h"

namespace tovaquarn {
namespace {

struct ReportReason {
    const char* key;
    const char* label;
};
constexpr ReportReason kReasons[] = {
    {"harassment", "Harassment"}, {"hate_speech", "Hate speech"},       {"threats", "Threats"},
    {"sexual_content", "Sexual content"}, {"spam", "Spam"}, {"cheating_claim", "Cheating claim"},
    {"other", "Something else"},
};
constexpr int kReasonCount = static_cast<int>(sizeof kReasons / sizeof kReasons[0]);

int reason_index(int index) {
    return index >= 0 && index < kReasonCount ? index : 0;
}

} // namespace

const char* np_report_reason_key(int index) {
    return kReasons[reason_index(index)].key;
}

const char* np_report_reason_label(int index) {
    return kReasons[reason_index(index)].label;
}

void np_toggle_ignore(const char* id, const char* name) {
    const NetplayServices& s = np_services();
    const int level = s.moderation_level(id);
    if (level == 0) s.moderation_set(id, name, 1);
    if (level == 1) s.moderation_set(id, name, 0);
}

void np_toggle_block(const char* id, const char* name) {
    const NetplayServices& s = np_services();
    s.moderation_set(id, name, s.moderation_level(id) == 2 ? 0 : 2);
}

void np_open_report(LauncherModel* m, const char* message_id, const char* name) {
    if (m == nullptr) return;
    launcher_copy_text(m->report_message_id, message_id);
    launcher_copy_text(m->report_player, name != nullptr && name[0] != '\0' ? name : "Player");
    m->report_note[0] = '\0';
    m->report_reason = 0;
    m->report_error[0] = '\0';
    m->report_prompt_open = 1;
}

bool np_send_report(LauncherModel* m) {
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np == nullptr || np->report_messages == nullptr || m->report_message_id[0] == '\0') return false;
    m->report_reason = reason_index(m->report_reason);
    const char* ids[1] = {m->report_message_id};
    if (np->report_messages(np->user, ids, 1, np_report_reason_key(m->report_reason), m->report_note) != 0) {
        launcher_copy_text(m->report_error, "Could not send the report. Are you still connected?");
        return false;
    }
    m->report_prompt_open = 0;
    launcher_copy_text(m->netplay_status, "Report sent to the moderation queue.");
    return true;
}

void np_player_menu(LauncherModel* m, const LauncherTheme& t, const char* id, const char* name,
                    const char* message_id) {
    if (m == nullptr || m->netplay_mode != 2) return;
    if (!ImGui::BeginPopupContextItem("##player_menu", ImGuiPopupFlags_MouseButtonRight)) return;
    char shown[96];
    ImGui::TextColored(im(t.text_dim), "%s", np_shown(name != nullptr && name[0] != '\0' ? name : "Player", shown, sizeof shown));
    ImGui::Separator();
    if (id == nullptr || id[0] == '\0') {
        ImGui::TextColored(im(t.text_dim), "Signed-out players cannot be ignored:");
        ImGui::TextColored(im(t.text_dim), "there is no account to remember.");
        ImGui::EndPopup();
        return;
    }
    const int level = np_services().moderation_level(id);
    if (ImGui::MenuItem("Ignore Player", nullptr, level != 0, level != 2)) np_toggle_ignore(id, name);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", level == 2 ? "Already blocked, which includes this"
                                           : "Hide their chat. They can still be in your lobby.");
    if (ImGui::MenuItem("Block Player", nullptr, level == 2)) np_toggle_block(id, name);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Hide their chat, hide them from the lists, and ask the matchmaker not to pair you.");
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    if (np != nullptr && message_id != nullptr && message_id[0] != '\0' && np->report_messages != nullptr) {
        ImGui::Separator();
        if (ImGui::MenuItem("Report Message...")) np_open_report(m, message_id, name);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Send this line to the server's moderation queue. The server records what IT relayed, "
                              "not text from here.");
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Moderation list...")) m->moderation_prompt_open = 1;
    ImGui::EndPopup();
}

void draw_netplay_report_modal(LauncherModel* m, const LauncherTheme& t) {
    if (!np_begin_prompt("Report Message", m->report_prompt_open != 0, 520)) return;
    ImGui::TextColored(im(t.text_dim), "Reporting a message from");
    ImGui::SameLine(0, 5);
    char shown[96];
    ImGui::TextUnformatted(np_shown(m->report_player, shown, sizeof shown));
    ImGui::Spacing();
    m->report_reason = reason_index(m->report_reason);
    ImGui::TextColored(im(t.text_dim), "Reason");
    ImGui::SetNextItemWidth(260);
    if (ImGui::BeginCombo("##report_reason", np_report_reason_label(m->report_reason))) {
        for (int i = 0; i < kReasonCount; ++i)
            if (ImGui::Selectable(kReasons[i].label, i == m->report_reason)) m->report_reason = i;
        ImGui::EndCombo();
    }
    ImGui::Spacing();
    ImGui::TextColored(im(t.text_dim), "Anything to add (optional)");
    ImGui::SetNextItemWidth(460);
    ImGui::InputTextWithHint("##report_note", "What happened, in a sentence", m->report_note, sizeof m->report_note);
    ImGui::Spacing();
    np_wrapped(t.text_dim,
               "The server already has the message and records its own copy, along with a little of the "
               "conversation around it. Nothing is sent from here except the reason and your note.",
               460);
    if (m->report_error[0] != '\0') {
        ImGui::Spacing();
        ImGui::TextColored(im(t.warn), "%s", m->report_error);
    }
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        m->report_prompt_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const QuarnLauncherCNetplayCallbacks* np = np_table(m);
    ImGui::BeginDisabled(np == nullptr || np->report_messages == nullptr || m->report_message_id[0] == '\0');
    const bool send = ImGui::Button("Send Report", ImVec2(150, 0));
    ImGui::EndDisabled();
    if (send && np_send_report(m)) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace tovaquarn
