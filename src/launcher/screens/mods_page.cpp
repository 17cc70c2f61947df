// Load failures, sub-page choice and routing to the features or packages page.
#include "launcher/screens/mods_page.h"

#include "launcher/launcher_mods.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/mod_features_page.h"
#include "launcher/screens/mod_packages_page.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <cstdio>

namespace tovaquarn {
namespace {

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
    if (m == nullptr || m->mods == nullptr) return;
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
