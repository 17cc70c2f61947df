// The ROM patch block, load failures, sub-page choice and routing to the features or packages page.
#include "launcher/screens/mods_page.h"

#include "launcher/launcher_model_patch.h"
#include "launcher/launcher_mods.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/mod_features_page.h"
#include "launcher/screens/mod_packages_page.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <cstdio>

namespace tovaquarn {
namespace {

// The ROM patch block: switch, patch file choice, the chosen path and the outcome of the last patch step.
void draw_rom_patch(LauncherModel* m, const LauncherTheme& t) {
    ImGui::BeginChild("##rom_patch", ImVec2(0, 170), true);
    eyebrow_tracked(launcher_i18n_text("ROM PATCH"));
    const float x0 = ImGui::GetCursorPosX();
    const float avail = ImGui::GetContentRegionAvail().x;
    bool enabled = m->settings.rom_patch_enabled != 0;
    if (ImGui::Checkbox(launcher_i18n_text("Enable ROM patch"), &enabled)) launcher_model_toggle_rom_patch(m);
    ImGui::SameLine(x0 + avail - 95 - 70 - 8);
    if (ImGui::Button(launcher_i18n_text("Browse..."), ImVec2(95, 28)))
        ui_pick_file(m, launcher_i18n_text("Select ROM patch"), {"*.ips", "*.ips32", "*.bps"},
                     launcher_i18n_text("ROM patches"), [m](const char* path) {
                         if (path != nullptr) launcher_model_set_rom_patch(m, path);
                     });
    ImGui::SameLine(0, 8);
    const bool has_path = m->settings.rom_patch_path[0] != '\0';
    ImGui::BeginDisabled(!has_path);
    if (ImGui::Button(launcher_i18n_text("Clear"), ImVec2(70, 28))) launcher_model_clear_rom_patch(m);
    ImGui::EndDisabled();
    char shown[384];
    if (has_path)
        elide_left(m->settings.rom_patch_path, ImGui::GetContentRegionAvail().x, shown, sizeof shown);
    else
        launcher_copy_text(shown, launcher_i18n_text("No patch selected"));
    ImGui::TextColored(im(t.text_dim), "%s", shown);
    if (has_path && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", m->settings.rom_patch_path);
    if (m->patch_status[0] != '\0') ImGui::TextColored(im(t.accent), "%s", m->patch_status);
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0, 8));
}

void draw_load_failures(const QuarnLauncherCModCallbacks* mods, const LauncherTheme& t) {
    if (mods->load_failure_count == nullptr || mods->get_load_failure == nullptr) return;
    const int32_t count = mods->load_failure_count(mods->user_data);
    if (count <= 0) return;
    char title[128];
    std::snprintf(title, sizeof title,
                  launcher_i18n_text(count == 1 ? "%d mod package could not be loaded"
                                                : "%d mod packages could not be loaded"),
                  count);
    if (ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::TextColored(im(t.text_dim), "%s",
                           launcher_i18n_text("These are not installed. Fix the manifest and restart, or run: "
                                              "derode validate <path>"));
        for (int32_t i = 0; i < count; ++i) {
            QuarnLauncherCModDiagnostic d{};
            if (mods->get_load_failure(mods->user_data, i, &d) == 0) continue;
            ImGui::PushID(i);
            ImGui::TextColored(im(t.warn), "%s", d.message);
            if (d.resource[0] != '\0') ImGui::TextWrapped("%s", d.resource);
            ImGui::PopID();
        }
    }
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
}

} // namespace

void draw_mods_page(LauncherModel* m, const LauncherTheme& t) {
    if (m == nullptr) return;
    if (m->rom_patch_offered != 0) draw_rom_patch(m, t);
    if (m->mods == nullptr) return;
    draw_load_failures(m->mods, t);
    if (!launcher_mod_supports_features(m->mods)) {
        m->mods_show_packages = 1;
        draw_mod_packages(m, t);
        return;
    }
    if (ImGui::RadioButton(launcher_i18n_text("Features"), m->mods_show_packages == 0)) m->mods_show_packages = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton(launcher_i18n_text("Installed packages"), m->mods_show_packages != 0))
        m->mods_show_packages = 1;
    ImGui::Spacing();
    if (m->mods_show_packages != 0)
        draw_mod_packages(m, t);
    else
        draw_mod_features(m, t);
}

} // namespace tovaquarn
