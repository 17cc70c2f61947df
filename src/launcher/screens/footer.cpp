// The footer below the page body: divider, the page's left control, the second action and the PLAY/RESUME
// call-to-action with its launch steps and the reason it is disabled.
#include "launcher/screens/footer.h"

#include "launcher/launcher_mods.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/launch_ops.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/pages.h"
#include "launcher/screens/widgets.h"

#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

const char* noun(const LauncherModel& m) {
    return m.media_noun != nullptr && m.media_noun[0] != '\0' ? m.media_noun : "ROM";
}

// The local pages' focus shortcut applies when no text field wants the keys, nothing is active and no
// popup is open.
bool focus_shortcut_applies() {
    return g_focus_shortcut && !ImGui::GetIO().WantTextInput && !ImGui::IsAnyItemActive() &&
           !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

// PLAY: the firmware prompt when the firmware blocks, else the patch step and the launch.
void press_play(LauncherModel* m) {
    if (launcher_model_bios_blocks_play(m)) {
        launcher_model_bios_play_prompt(m);
        return;
    }
    if (launcher_model_prepare_rom_patch(m)) {
        if (launcher_mod_launch_step(m)) m->exit_action = kExitPlay;
    } else if (m->rom_patch_offered && m->settings.rom_patch_enabled) {
        launcher_model_set_view(m, kViewMods);
    }
}

} // namespace

bool launcher_mod_launch_step(LauncherModel* m) {
    if (m == nullptr || m->mods == nullptr || m->mods->prepare_launch == nullptr) return true;
    if (m->mods->prepare_launch(m->mods->user_data, launcher_model_effective_rom_path(m)) != 0) return true;
    launcher_mod_report_failure(m);
    return false;
}

void launcher_play_blocked_tip(const LauncherModel& m, char* out, size_t size) {
    const char* format = "Select a valid %s first";
    if (m.bios_in_use && !m.bios_verified) {
        format = "Select a valid BIOS first (or Use OpenBIOS when this build allows it).";
    } else if (m.media_chosen && std::strcmp(m.rom_size_text, "--") != 0) {
        const bool disc = m.profile != nullptr && m.profile->media_is_disc;
        if (disc && (m.disc_verdict == 0 || m.disc_verdict == 3)) {
            format = "Select a verified %s first";
        } else if (m.job_running) {
            format = "Wait for the current setup job to finish";
        }
    }
    std::snprintf(out, size, format, noun(m));
}

void draw_footer(LauncherModel* m, const LauncherTheme& t) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float x0 = ImGui::GetCursorPosX();
    const float y = ImGui::GetCursorPosY();
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + 1.5f), im_u32(t.border, 0.2f),
                                                        im_u32(t.accent_text, 0.7f), im_u32(t.accent_text, 0.7f),
                                                        im_u32(t.border, 0.2f));
    const float yf = y + 23.75f;
    // The online pages' footers, and the NETPLAY button of the local pages when online play is offered.
    if (draw_netplay_footer(m, t, x0, yf, w)) return;
    if (m->view == kViewDashboard) {
        ImGui::SetCursorPos(ImVec2(x0, yf + (46 - ImGui::GetFrameHeight()) / 2));
        bool skip = m->settings.skip_launcher != 0;
        if (ImGui::Checkbox(launcher_i18n_text("Skip launcher on boot"), &skip)) launcher_model_request_skip_toggle(m);
    } else if (m->view == kViewSettings && launcher_model_can_restore_defaults(m)) {
        ImGui::SetCursorPos(ImVec2(x0, yf + 6));
        if (ImGui::Button("Restore Defaults", ImVec2(150, 34))) launcher_model_request_restore_defaults(m);
    }
    const bool shortcut = focus_shortcut_applies();
    bool focused = false;
    const bool resume = m->launch_on_close != 0;
    ImGui::SetCursorPos(ImVec2(x0 + w - 210 - 170 - 12, yf));
    if (resume) {
        if (ImGui::Button("QUIT GAME", ImVec2(170, 46))) m->exit_action = kExitQuit;
        if (shortcut) focus_last_item();
        focused = true;
    }

    ImGui::SetCursorPos(ImVec2(x0 + w - 210, yf));
    const bool enabled = launcher_model_can_launch(m) || launcher_model_bios_blocks_play(m);
    const char* label = launcher_i18n_text(resume ? "RESUME" : "PLAY");
    if (neon_cta("##play", label, ImVec2(210, 46), enabled, true)) press_play(m);
    if (shortcut && !focused) focus_last_item();
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        char tip[128];
        launcher_play_blocked_tip(*m, tip, sizeof tip);
        ImGui::SetTooltip("%s", tip);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && m->setup_wizard_offered) m->wizard_open = 1;
    }
    ImGui::SetItemDefaultFocus();
}

} // namespace tovaquarn
