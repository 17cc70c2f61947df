// The features sub-page of the Mods page: list building and sorting, the grouped list, the detail pane
// and the all-or-nothing switch of every feature.
#include "launcher/screens/mod_features_page.h"

#include "launcher/launcher_text.h"
#include "launcher/screens/mod_widgets.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr const char* kExperimentalNote =
    "Works, but has not been validated on this game. Expect rough edges, and turn it off if something looks wrong.";
constexpr const char* kDeveloperNote =
    "A work-in-progress instrument rather than a player feature. Released builds do not include it -- you are "
    "seeing it because this is a local build.";

const char* package_title(const QuarnLauncherCModFeature& f) {
    return f.package_name[0] != '\0' ? f.package_name : f.package_id;
}

const char* stability_word(int32_t stability) {
    return stability == 1 ? "EXPERIMENTAL" : stability == 2 ? "DEVELOPER" : "";
}

ImVec4 stability_colour(int32_t stability, const LauncherTheme& t) {
    return im(stability == 1 ? t.warn : t.accent_text);
}

void set_feature(LauncherModel* m, const QuarnLauncherCModFeature& f, bool enable) {
    const QuarnLauncherCModCallbacks* mods = m->mods;
    if (mods->set_feature_enabled(mods->user_data, f.package_id, f.feature_id, enable) == 0)
        launcher_mod_report_failure(m);
}

void draw_feature_row(LauncherModel* m, const ModFeatureListItem& item, const LauncherTheme& t) {
    const QuarnLauncherCModFeature& f = item.feature;
    ImGui::PushID(f.package_id);
    ImGui::PushID(f.feature_id);
    bool enabled = f.enabled != 0;
    if (ImGui::Checkbox("##enabled", &enabled)) set_feature(m, f, enabled);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s %s", launcher_i18n_text(f.enabled != 0 ? "Disable" : "Enable"), f.name);
    if (f.has_warning != 0) {
        ImGui::SameLine();
        ImGui::TextColored(im(t.warn), "!");
        if (ImGui::IsItemHovered() && f.status[0] != '\0') ImGui::SetTooltip("%s", f.status);
    }
    if (f.stability == 1 || f.stability == 2) {
        ImGui::SameLine();
        ImGui::TextColored(stability_colour(f.stability, t), "%s", launcher_i18n_text(f.stability == 1 ? "EXP" : "DEV"));
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s\n%s", launcher_i18n_text(stability_word(f.stability)),
                              launcher_i18n_text(f.stability == 1 ? kExperimentalNote : kDeveloperNote));
    }
    ImGui::SameLine();
    char label[320];
    std::snprintf(label, sizeof label, "%s\n%s%s%s", f.name, package_title(f), f.package_version[0] != '\0' ? "  " : "",
                  f.package_version);
    if (ImGui::Selectable(label, item.index == m->mod_feature_selected, 0, ImVec2(0, 44)))
        m->mod_feature_selected = item.index;
    ImGui::PopID();
    ImGui::PopID();
}

void draw_feature_list(LauncherModel* m, const ModFeatureList& list, const LauncherTheme& t) {
    ImGui::BeginChild("##mod_feature_list", ImVec2(330, 0), true);
    size_t k = 0;
    while (k < list.items.size()) {
        const char* group = list.items[k].feature.group;
        size_t end = k;
        while (end < list.items.size() && std::strcmp(list.items[end].feature.group, group) == 0) ++end;
        ImGui::PushID(group[0] != '\0' ? group : "##general");
        if (m->mod_search[0] != '\0') ImGui::SetNextItemOpen(true);
        const bool open = ImGui::CollapsingHeader(group[0] != '\0' ? group : launcher_i18n_text("General"),
                                                  ImGuiTreeNodeFlags_DefaultOpen);
        if (open)
            for (size_t j = k; j < end; ++j) draw_feature_row(m, list.items[j], t);
        ImGui::PopID();
        k = end;
    }
    if (list.items.empty())
        ImGui::TextColored(im(t.text_dim), "%s",
                           launcher_i18n_text(list.listed == 0 ? "No mod features installed." : "No matching features."));
    ImGui::EndChild();
}

// Stores `path` (empty: clears) for a resource; completions keep their own copies of the ids.
void store_resource(LauncherModel* m, const std::string& package_id, const std::string& feature_id,
                    const std::string& resource_id, const std::string& label, const char* path) {
    const QuarnLauncherCModCallbacks* mods = m->mods;
    if (mods == nullptr || mods->set_resource == nullptr ||
        mods->set_resource(mods->user_data, package_id.c_str(), feature_id.c_str(), resource_id.c_str(), path) == 0) {
        launcher_mod_report_failure(m);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  path[0] != '\0' ? "%s verified. Changes apply on PLAY." : "%s selection cleared. Changes apply on PLAY.",
                  label.c_str());
    launcher_copy_text(m->status_text, text);
}

void draw_resources(LauncherModel* m, const QuarnLauncherCModFeature& f, const LauncherTheme& t) {
    const QuarnLauncherCModCallbacks* mods = m->mods;
    if (mods->resource_count == nullptr || mods->get_resource == nullptr || mods->set_resource == nullptr) return;
    const int32_t count = mods->resource_count(mods->user_data, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::TextColored(im(t.accent), "%s", launcher_i18n_text("Files"));
    for (int32_t i = 0; i < count; ++i) {
        QuarnLauncherCModResource r{};
        if (mods->get_resource(mods->user_data, f.package_id, f.feature_id, i, &r) == 0) continue;
        ImGui::PushID(r.id);
        if (r.required != 0)
            ImGui::TextUnformatted(r.label);
        else
            ImGui::Text("%s %s", r.label, launcher_i18n_text("(optional)"));
        if (r.description[0] != '\0') ImGui::TextWrapped("%s", r.description);
        const bool chosen = r.path[0] != '\0';
        const ImVec4 colour = r.verified != 0 ? im(t.accent_text) : (r.required != 0 || chosen) ? im(t.warn) : im(t.text_dim);
        ImGui::TextColored(colour, "%s", r.status[0] != '\0' ? r.status : launcher_i18n_text("Not selected"));
        if (chosen) {
            const char* slash = std::strrchr(r.path, '/');
            const char* backslash = std::strrchr(r.path, '\\');
            const char* cut = std::max(slash, backslash);
            ImGui::TextColored(im(t.text_dim), "%s", cut != nullptr ? cut + 1 : r.path);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", r.path);
        }
        const bool folder = std::strcmp(r.kind, "directory") == 0 || std::strcmp(r.kind, "folder") == 0;
        const char* button = folder ? (chosen ? "Change folder" : "Select folder") : (chosen ? "Change file" : "Select file");
        if (ImGui::Button(launcher_i18n_text(button))) {
            const std::string package_id = f.package_id, feature_id = f.feature_id, resource_id = r.id, label = r.label;
            PickDone done = [m, package_id, feature_id, resource_id, label](const char* path) {
                if (path != nullptr) store_resource(m, package_id, feature_id, resource_id, label, path);
            };
            if (folder)
                ui_pick_folder(m, r.label, std::move(done));
            else
                ui_pick_file(m, r.label, mod_filter_patterns(r.filters), r.filter_label, std::move(done));
        }
        if (r.required == 0 && chosen) {
            ImGui::SameLine();
            if (ImGui::Button(launcher_i18n_text("Clear selection")))
                store_resource(m, f.package_id, f.feature_id, r.id, r.label, "");
        }
        ImGui::Spacing();
        ImGui::PopID();
    }
}

void draw_validation(LauncherModel* m, const QuarnLauncherCModFeature& f, const LauncherTheme& t) {
    const QuarnLauncherCModCallbacks* mods = m->mods;
    if (mods->validation_count == nullptr || mods->get_validation == nullptr) return;
    const int32_t count = mods->validation_count(mods->user_data, f.package_id, f.feature_id);
    if (count <= 0) return;
    ImGui::Spacing();
    ImGui::TextColored(im(t.accent), "%s", "Validation");
    ImGui::Separator();
    for (int32_t i = 0; i < count; ++i) {
        QuarnLauncherCModDiagnostic d{};
        if (mods->get_validation(mods->user_data, f.package_id, f.feature_id, i, &d) == 0) continue;
        ImGui::PushID(i);
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(d.severity == 2 ? im(t.warn) : im(t.text_dim), "%s", d.message);
        ImGui::PopTextWrapPos();
        if (d.resource[0] != '\0') ImGui::TextColored(im(t.text_dim), "Resource: %s", d.resource);
        if (d.related_b[0] != '\0')
            ImGui::TextColored(im(t.text_dim), "Also involved: %s%s%s", d.related_a, d.related_a[0] != '\0' ? " / " : "",
                               d.related_b);
        ImGui::PopID();
    }
}

void draw_feature_options(LauncherModel* m, const QuarnLauncherCModFeature& f, const LauncherTheme& t) {
    if (f.option_count <= 0) return;
    const QuarnLauncherCModCallbacks* mods = m->mods;
    ImGui::Spacing();
    ImGui::Separator();
    bool any_drawn = false;
    std::string last_group;
    for (int32_t i = 0; i < f.option_count; ++i) {
        QuarnLauncherCModOption option{};
        if (mods->get_feature_option(mods->user_data, f.package_id, f.feature_id, i, &option) == 0) continue;
        if (!any_drawn || last_group != option.group) {
            ImGui::Spacing();
            ImGui::TextColored(im(t.accent), "%s",
                               option.group[0] != '\0' ? option.group : launcher_i18n_text("Configuration"));
            ImGui::Separator();
            last_group = option.group;
            any_drawn = true;
        }
        ModChoiceReader read_choice;
        if (mods->get_feature_option_choice != nullptr)
            read_choice = [mods, &f, &option](int32_t index, QuarnLauncherCModChoice* out) {
                return mods->get_feature_option_choice(mods->user_data, f.package_id, f.feature_id, &option, index,
                                                       out) != 0;
            };
        char value[128];
        if (!draw_mod_option_row(option, read_choice, option.read_only != 0, value)) continue;
        if (mods->set_feature_option(mods->user_data, f.package_id, f.feature_id, &option, value) == 0)
            launcher_mod_report_failure(m);
    }
}

void draw_feature_detail(LauncherModel* m, const ModFeatureList& list, const LauncherTheme& t) {
    ImGui::BeginChild("##mod_feature_detail", ImVec2(0, 0), true);
    const QuarnLauncherCModCallbacks* mods = m->mods;
    QuarnLauncherCModFeature f{};
    if (list.listed == 0 || mods->get_feature(mods->user_data, m->mod_feature_selected, &f) == 0 ||
        launcher_mod_feature_listed(mods, &f) == 0) {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Install or select a feature to configure it."));
        ImGui::EndChild();
        return;
    }
    const bool unstable = f.stability == 1 || f.stability == 2;
    ImGui::TextColored(im(t.accent_text), "%s", f.name);
    if (unstable) {
        ImGui::SameLine();
        ImGui::TextColored(stability_colour(f.stability, t), "%s", launcher_i18n_text(stability_word(f.stability)));
    }
    if (f.group[0] != '\0') {
        ImGui::SameLine();
        ImGui::TextColored(im(t.text_dim), "%s", f.group);
    }
    ImGui::TextColored(im(t.text_dim), "%s %s%s%s", launcher_i18n_text("From"), package_title(f),
                       f.package_version[0] != '\0' ? " " : "", f.package_version);
    if (f.author[0] != '\0') draw_linkified_mod_author(f.author, f.author_links, f.author_link_count, t);
    if (f.source_url[0] != '\0') {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Source: "));
        ImGui::SameLine(0, 0);
        draw_mod_link(f.source_label[0] != '\0' ? f.source_label : launcher_i18n_text("Project page"), f.source_url, t);
    }
    if (unstable) {
        ImGui::PushStyleColor(ImGuiCol_Text, stability_colour(f.stability, t));
        ImGui::TextWrapped("%s", launcher_i18n_text(f.stability == 1 ? kExperimentalNote : kDeveloperNote));
        ImGui::PopStyleColor();
        ImGui::Spacing();
    }
    if (f.description[0] != '\0') ImGui::TextWrapped("%s", f.description);
    ImGui::Spacing();
    if (f.camera_controls != 0) {
        ImGui::Separator();
        ImGui::Spacing();
        ImGui::TextColored(im(t.accent), "%s", launcher_i18n_text("3D camera controls"));
        ImGui::TextWrapped("%s", launcher_i18n_text(f.enabled != 0 ? "This mod adds live camera input. Review the current "
                                                                     "right-stick and keyboard bindings before playing."
                                                                   : "Enable this feature to expose its camera bindings "
                                                                     "on the Controller page."));
        if (f.enabled != 0 && ImGui::Button(launcher_i18n_text("Review Camera Bindings"))) launcher_model_open_config(m, 0);
        ImGui::Spacing();
    }
    draw_resources(m, f, t);
    if (f.status[0] != '\0') {
        ImGui::Spacing();
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(f.has_warning != 0 ? im(t.warn) : im(t.text_dim), "%s", f.status);
        ImGui::PopTextWrapPos();
    }
    draw_validation(m, f, t);
    draw_feature_options(m, f, t);
    ImGui::EndChild();
}

} // namespace

bool mod_feature_text_matches(const char* query, const QuarnLauncherCModFeature& f) {
    std::string haystack = std::string(f.name) + " " + f.feature_id + " " + f.group + " " + f.author + " " +
                           f.description + " " + f.package_name + " " + f.package_id + " " + f.status;
    if (f.stability == 1 || f.stability == 2) haystack += std::string(" ") + stability_word(f.stability);
    return mod_query_matches(query, haystack);
}

bool mod_feature_less(const ModFeatureListItem& a, const ModFeatureListItem& b) {
    const char* const left[] = {a.feature.group, a.feature.name, a.feature.package_id, a.feature.feature_id};
    const char* const right[] = {b.feature.group, b.feature.name, b.feature.package_id, b.feature.feature_id};
    for (size_t key = 0; key < 4; ++key) {
        const int order = std::strcmp(left[key], right[key]);
        if (order != 0) return order < 0;
    }
    return false;
}

std::vector<std::string> mod_filter_patterns(const char* filters) {
    std::vector<std::string> out;
    if (filters == nullptr) return out;
    std::string piece;
    for (const char* c = filters;; ++c) {
        if (*c == ',' || *c == '\0') {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
            if (*c == '\0') break;
        } else {
            piece += *c;
        }
    }
    return out;
}

ModFeatureList mod_build_feature_list(LauncherModel* m) {
    ModFeatureList list;
    const QuarnLauncherCModCallbacks* mods = m->mods;
    const int32_t count = mods->feature_count(mods->user_data);
    if (count < 1) {
        m->mod_feature_selected = 0;
        return list;
    }
    if (m->mod_feature_selected >= count) m->mod_feature_selected = count - 1;
    list.items.reserve(static_cast<size_t>(count));
    int first_listed = -1;
    bool selection_listed = false;
    for (int32_t i = 0; i < count; ++i) {
        ModFeatureListItem item{};
        item.index = i;
        if (mods->get_feature(mods->user_data, i, &item.feature) == 0) continue;
        if (launcher_mod_feature_listed(mods, &item.feature) == 0) continue;
        ++list.listed;
        if (first_listed < 0) first_listed = i;
        if (m->mod_feature_selected == i) selection_listed = true;
        if (mod_feature_text_matches(m->mod_search, item.feature)) list.items.push_back(item);
    }
    std::stable_sort(list.items.begin(), list.items.end(), mod_feature_less);
    if (list.listed > 0 && !selection_listed)
        m->mod_feature_selected = list.items.empty() ? first_listed : list.items.front().index;
    return list;
}

void set_all_mod_features(LauncherModel* m, bool enable) {
    if (m == nullptr || m->mods == nullptr || m->mods->feature_count == nullptr || m->mods->get_feature == nullptr ||
        m->mods->set_feature_enabled == nullptr)
        return;
    const QuarnLauncherCModCallbacks* mods = m->mods;
    const char* done_text = enable ? "All mod features enabled. Changes apply on PLAY."
                                   : "All mod features disabled. Changes apply on PLAY.";
    const int32_t count = mods->feature_count(mods->user_data);
    if (count < 1) {
        launcher_copy_text(m->status_text, done_text);
        return;
    }
    std::vector<QuarnLauncherCModFeature> snapshot(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        snapshot[static_cast<size_t>(i)] = QuarnLauncherCModFeature{};
        if (mods->get_feature(mods->user_data, i, &snapshot[static_cast<size_t>(i)]) == 0) {
            launcher_mod_report_failure(m);
            return;
        }
    }
    std::vector<const QuarnLauncherCModFeature*> changed;
    for (const QuarnLauncherCModFeature& f : snapshot) {
        if (launcher_mod_feature_concealed(mods, &f) != 0 || (f.enabled != 0) == enable) continue;
        if (mods->set_feature_enabled(mods->user_data, f.package_id, f.feature_id, enable) != 0) {
            changed.push_back(&f);
            continue;
        }
        char error[256] = "";
        if (mods->last_error != nullptr) launcher_copy_text(error, sizeof error, mods->last_error(mods->user_data));
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            mods->set_feature_enabled(mods->user_data, (*it)->package_id, (*it)->feature_id, (*it)->enabled != 0);
        if (error[0] != '\0')
            launcher_copy_text(m->status_text, error);
        else
            launcher_mod_report_failure(m);
        return;
    }
    launcher_copy_text(m->status_text, done_text);
}

void draw_mod_features(LauncherModel* m, const LauncherTheme& t) {
    if (m == nullptr || !launcher_mod_supports_features(m->mods)) return;
    const ModFeatureList list = mod_build_feature_list(m);
    draw_mod_install_button(m);
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Enable all"))) set_all_mod_features(m, true);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", launcher_i18n_text("Enable every installed mod feature"));
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Disable all"))) set_all_mod_features(m, false);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", launcher_i18n_text("Disable every installed mod feature"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(300);
    ImGui::InputTextWithHint("##mod_search", launcher_i18n_text("Search features, groups, packages..."), m->mod_search,
                             sizeof m->mod_search);
    if (m->status_text[0] != '\0') {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(im(t.warn), "%s", m->status_text);
        ImGui::PopTextWrapPos();
    }
    ImGui::Spacing();
    draw_feature_list(m, list, t);
    ImGui::SameLine();
    draw_feature_detail(m, list, t);
}

} // namespace tovaquarn
