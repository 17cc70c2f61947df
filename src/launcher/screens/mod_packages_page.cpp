// The installed-packages sub-page of the Mods page.
#include "launcher/screens/mod_packages_page.h"

#include "launcher/launcher_mods.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/mod_widgets.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace tovaquarn {
namespace {

// The package list; corrects mod_package_selected to the first listed package when it names none.
void draw_package_list(LauncherModel* m, const QuarnLauncherCModCallbacks* mods, bool feature_mode,
                       const LauncherTheme& t) {
    ImGui::BeginChild("##mod_list", ImVec2(300, 0), true);
    const int32_t count = mods->package_count != nullptr ? mods->package_count(mods->user_data) : 0;
    if (count < 1) {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("No matching packages."));
        ImGui::EndChild();
        return;
    }
    int first_listed = -1;
    bool selection_listed = false;
    bool drew = false;
    for (int32_t i = 0; i < count; ++i) {
        QuarnLauncherCModPackage package{};
        if (mods->get_package(mods->user_data, i, &package) == 0) continue;
        if (launcher_mod_package_listed(mods, package.id) == 0) continue;
        if (first_listed < 0) first_listed = i;
        if (m->mod_package_selected == i) selection_listed = true;
        if (!mod_text_matches(m->mod_search, package)) continue;
        drew = true;
        char label[196];
        if (feature_mode)
            std::snprintf(label, sizeof label, "%s\n%s", package.name, package.version);
        else
            std::snprintf(label, sizeof label, "%s\n%s  %s", package.name, package.version,
                          package.enabled != 0 ? "[enabled]" : "[disabled]");
        ImGui::PushID(i);
        if (ImGui::Selectable(label, m->mod_package_selected == i, 0, ImVec2(0, 52))) m->mod_package_selected = i;
        if (package.has_warning != 0) ImGui::TextColored(im(t.warn), "%s", package.warning);
        ImGui::PopID();
    }
    if (!drew) ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("No matching packages."));
    if (first_listed >= 0 && !selection_listed) m->mod_package_selected = first_listed;
    ImGui::EndChild();
}

void draw_version_combo(LauncherModel* m, const QuarnLauncherCModCallbacks* mods,
                        const QuarnLauncherCModPackage& package) {
    if (mods->package_version_count == nullptr || mods->get_package_version == nullptr ||
        mods->select_package_version == nullptr)
        return;
    const int32_t versions = mods->package_version_count(mods->user_data, package.id);
    if (versions <= 1) return;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(170);
    if (ImGui::BeginCombo("##mod_version", package.version)) {
        for (int32_t i = 0; i < versions; ++i) {
            QuarnLauncherCModVersion version{};
            if (mods->get_package_version(mods->user_data, package.id, i, &version) == 0) continue;
            ImGui::PushID(i);
            if (ImGui::Selectable(version.version, version.current != 0) &&
                mods->select_package_version(mods->user_data, package.id, &version) == 0)
                launcher_mod_report_failure(m);
            if (version.current != 0) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Select an installed version (rollback)");
}

void draw_remove(LauncherModel* m, const QuarnLauncherCModPackage& package) {
    ImGui::SameLine();
    if (ImGui::Button("Remove")) ImGui::OpenPopup("Remove mod package?");
    if (!ImGui::BeginPopupModal("Remove mod package?", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420);
    ImGui::TextWrapped("Remove %s %s from this installation?", package.name, package.version);
    ImGui::PopTextWrapPos();
    if (ImGui::Button(launcher_i18n_text("Cancel"), ImVec2(110, 0))) ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (ImGui::Button("Remove", ImVec2(110, 0))) {
        mod_remove_package(m, package.id, package.version);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void draw_package_options(LauncherModel* m, const QuarnLauncherCModCallbacks* mods,
                          const QuarnLauncherCModPackage& package, const LauncherTheme& t) {
    if (mods->get_package_option == nullptr) return;
    bool any_drawn = false;
    std::string last_group;
    for (int32_t i = 0; i < package.option_count; ++i) {
        QuarnLauncherCModOption option{};
        if (mods->get_package_option(mods->user_data, package.id, i, &option) == 0) continue;
        if (m->mod_search[0] != '\0') {
            QuarnLauncherCModPackage probe = package;
            launcher_copy_text(probe.name, option.label);
            const std::string about = std::string(option.description) + " " + option.group;
            launcher_copy_text(probe.description, about.c_str());
            if (!mod_text_matches(m->mod_search, probe)) continue;
        }
        if (!any_drawn || last_group != option.group) {
            ImGui::Spacing();
            ImGui::TextColored(im(t.accent), "%s",
                               option.group[0] != '\0' ? option.group : launcher_i18n_text("General"));
            ImGui::Separator();
            last_group = option.group;
            any_drawn = true;
        }
        ModChoiceReader read_choice;
        if (mods->get_package_option_choice != nullptr)
            read_choice = [mods, &package, &option](int32_t index, QuarnLauncherCModChoice* out) {
                return mods->get_package_option_choice(mods->user_data, package.id, &option, index, out) != 0;
            };
        char value[128];
        if (!draw_mod_option_row(option, read_choice, false, value)) continue;
        if (mods->set_package_option == nullptr ||
            mods->set_package_option(mods->user_data, package.id, &option, value) == 0)
            launcher_mod_report_failure(m);
    }
}

void draw_package_detail(LauncherModel* m, const QuarnLauncherCModCallbacks* mods, bool feature_mode,
                         const LauncherTheme& t) {
    ImGui::BeginChild("##mod_detail", ImVec2(0, 0), true);
    QuarnLauncherCModPackage package{};
    if (mods->get_package(mods->user_data, m->mod_package_selected, &package) == 0 ||
        launcher_mod_package_listed(mods, package.id) == 0) {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Install or select a package to configure it."));
        ImGui::EndChild();
        return;
    }
    ImGui::TextColored(im(t.accent_text), "%s", package.name);
    ImGui::SameLine();
    ImGui::TextColored(im(t.text_dim), "%s", package.version);
    if (package.author[0] != '\0')
        draw_linkified_mod_author(package.author, package.author_links, package.author_link_count, t);
    if (package.description[0] != '\0') ImGui::TextWrapped("%s", package.description);
    if (package.source_url[0] != '\0') {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Source: "));
        ImGui::SameLine(0, 0);
        draw_mod_link(package.source_label[0] != '\0' ? package.source_label : launcher_i18n_text("Project page"),
                      package.source_url, t);
    }
    if (package.license[0] != '\0') ImGui::TextColored(im(t.text_dim), "License: %s", package.license);
    ImGui::Spacing();
    if (!feature_mode) {
        bool enabled = package.enabled != 0;
        if (ImGui::Checkbox(launcher_i18n_text("Enabled"), &enabled) &&
            (mods->set_package_enabled == nullptr ||
             mods->set_package_enabled(mods->user_data, package.id, enabled) == 0))
            launcher_mod_report_failure(m);
    }
    draw_version_combo(m, mods, package);
    if (package.removable != 0) draw_remove(m, package);
    ImGui::Separator();
    if (!feature_mode) draw_package_options(m, mods, package, t);
    ImGui::EndChild();
}

} // namespace

void mod_remove_package(LauncherModel* m, const char* package_id, const char* version) {
    const QuarnLauncherCModCallbacks* mods = m->mods;
    if (mods != nullptr && mods->remove_package != nullptr &&
        mods->remove_package(mods->user_data, package_id, version) != 0) {
        if (m->mod_package_selected > 0) --m->mod_package_selected;
    } else {
        launcher_mod_report_failure(m);
    }
}

void draw_mod_packages(LauncherModel* m, const LauncherTheme& t) {
    if (m == nullptr || m->mods == nullptr || m->mods->package_count == nullptr || m->mods->get_package == nullptr)
        return;
    const QuarnLauncherCModCallbacks* mods = m->mods;
    const bool feature_mode = launcher_mod_supports_features(mods);
    draw_mod_install_button(m);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(300);
    ImGui::InputTextWithHint("##mod_search", "Search mods and options...", m->mod_search, sizeof m->mod_search);
    if (m->status_text[0] != '\0') {
        ImGui::SameLine();
        ImGui::TextColored(im(t.warn), "%s", m->status_text);
    }
    ImGui::Spacing();
    draw_package_list(m, mods, feature_mode, t);
    ImGui::SameLine();
    draw_package_detail(m, mods, feature_mode, t);
}

} // namespace tovaquarn
