// The option row, text and integer controls, author links, search test and install button of the Mods page.
#include "launcher/screens/mod_widgets.h"

#include "launcher/launcher_model.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/widgets.h"
#include "platform/open_in_shell.h"

#include <imgui.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace tovaquarn {
namespace {

// The shared edit buffer of text options and the field being edited (0: none).
char g_text_edit[128];
ImGuiID g_text_editing = 0;

// Edit state of one integer field, by widget identity.
struct IntegerEdit {
    int64_t value = 0;
    std::string seed;
};
std::unordered_map<ImGuiID, IntegerEdit> g_integer_edits;

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void copy_value(char* out, const char* text) {
    launcher_copy_text(out, 128, text);
}

} // namespace

bool mod_query_matches(const char* query, const std::string& haystack) {
    if (query == nullptr || query[0] == '\0') return true;
    return lower_ascii(haystack).find(lower_ascii(query)) != std::string::npos;
}

bool mod_text_matches(const char* query, const QuarnLauncherCModPackage& package) {
    return mod_query_matches(query, std::string(package.name) + " " + package.id + " " + package.author + " " +
                                        package.description);
}

int64_t mod_integer_parse(const char* text, int64_t min) {
    if (text == nullptr || text[0] == '\0') return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno == ERANGE || end == text || *end != '\0') return min;
    return value;
}

int64_t mod_integer_commit(int64_t value, int64_t min, int64_t max, int64_t step) {
    if (value > max) value = max;
    if (value < min) value = min;
    if (step <= 0) step = 1;
    // The distance from min is computed unsigned: it never overflows, whatever the range.
    const uint64_t above = static_cast<uint64_t>(value) - static_cast<uint64_t>(min);
    return static_cast<int64_t>(static_cast<uint64_t>(value) - above % static_cast<uint64_t>(step));
}

std::vector<ModAuthorSegment> mod_author_segments(const char* author, const QuarnLauncherCModAuthorLink* links,
                                                  int link_count) {
    std::vector<ModAuthorSegment> out;
    if (author == nullptr || author[0] == '\0') return out;
    const std::string text = author;
    if (links == nullptr || link_count < 1) {
        out.push_back({text, ""});
        return out;
    }
    size_t position = 0;
    while (position < text.size()) {
        size_t best = std::string::npos;
        int best_link = -1;
        for (int i = 0; i < link_count; ++i) {
            if (links[i].label[0] == '\0' || links[i].url[0] == '\0') continue;
            const size_t at = text.find(links[i].label, position);
            if (at != std::string::npos && (best == std::string::npos || at < best)) {
                best = at;
                best_link = i;
            }
        }
        if (best_link < 0) {
            out.push_back({text.substr(position), ""});
            break;
        }
        if (best > position) out.push_back({text.substr(position, best - position), ""});
        out.push_back({links[best_link].label, links[best_link].url});
        position = best + std::strlen(links[best_link].label);
    }
    return out;
}

void draw_mod_link(const char* label, const char* url, const LauncherTheme& theme) {
    ImGui::TextColored(im(theme.accent_text), "%s", label);
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::GetWindowDrawList()->AddLine(ImVec2(a.x, b.y), b, im_u32(theme.accent_text));
        if (url != nullptr && url[0] != '\0') ImGui::SetTooltip("%s", url);
    }
    if (ImGui::IsItemClicked() && url != nullptr) platform::open_web_link(url);
}

void draw_linkified_mod_author(const char* author, const QuarnLauncherCModAuthorLink* links, int link_count,
                               const LauncherTheme& theme) {
    if (author == nullptr || author[0] == '\0') return;
    ImGui::TextColored(im(theme.text_dim), "%s", "by: ");
    int index = 0;
    for (const ModAuthorSegment& segment : mod_author_segments(author, links, link_count)) {
        ImGui::SameLine(0, 0);
        ImGui::PushID(index++);
        if (segment.url.empty())
            ImGui::TextColored(im(theme.text_dim), "%s", segment.text.c_str());
        else
            draw_mod_link(segment.text.c_str(), segment.url.c_str(), theme);
        ImGui::PopID();
    }
}

bool draw_mod_text_option(const QuarnLauncherCModOption& option, char* value_out) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(option.label);
    ImGui::SameLine(260);
    ImGui::SetNextItemWidth(230);
    const ImGuiID id = ImGui::GetID("##text");
    if (g_text_editing != id) launcher_copy_text(g_text_edit, sizeof g_text_edit, option.value);
    ImGui::InputText("##text", g_text_edit, sizeof g_text_edit);
    if (ImGui::IsItemActivated()) g_text_editing = id;
    bool committed = false;
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        copy_value(value_out, g_text_edit);
        committed = true;
    }
    if (ImGui::IsItemDeactivated() && g_text_editing == id) g_text_editing = 0;
    return committed;
}

bool draw_mod_integer_option(const QuarnLauncherCModOption& option, char* value_out) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(option.label);
    ImGui::SameLine(260);
    ImGui::SetNextItemWidth(230);
    const int64_t parsed = mod_integer_parse(option.value, option.min);
    IntegerEdit& edit = g_integer_edits[ImGui::GetID("##integer")];
    if (edit.seed != option.value) {
        int64_t seeded = parsed > option.max ? option.max : parsed;
        if (seeded < option.min) seeded = option.min;
        edit.value = seeded;
        edit.seed = option.value;
    }
    const int64_t step = option.step > 0 ? option.step : 1;
    const int64_t before = edit.value;
    ImGui::InputScalar("##integer", ImGuiDataType_S64, &edit.value, &step, nullptr);
    const bool commit = ImGui::IsItemDeactivatedAfterEdit() || (edit.value != before && !ImGui::IsItemActive());
    if (!commit) return false;
    const int64_t value = mod_integer_commit(edit.value, option.min, option.max, option.step);
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    edit.value = value;
    edit.seed = text;
    copy_value(value_out, text);
    return true;
}

bool draw_mod_option_row(const QuarnLauncherCModOption& option, const ModChoiceReader& read_choice, bool read_only,
                         char* value_out) {
    ImGui::PushID(option.id);
    if (read_only) ImGui::BeginDisabled(true);
    char value[128];
    launcher_copy_text(value, sizeof value, option.value);
    bool committed = false;
    switch (option.kind) {
    case kModOptionSwitch: {
        bool on = std::strcmp(value, "true") == 0;
        if (ImGui::Checkbox(option.label, &on)) {
            copy_value(value, on ? "true" : "false");
            committed = true;
        }
        break;
    }
    case kModOptionChoice: {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(option.label);
        ImGui::SameLine(260);
        ImGui::SetNextItemWidth(230);
        std::vector<QuarnLauncherCModChoice> choices;
        if (read_choice) {
            for (int32_t i = 0; i < option.choice_count; ++i) {
                QuarnLauncherCModChoice choice{};
                if (read_choice(i, &choice)) choices.push_back(choice);
            }
        }
        std::string preview = value;
        for (const QuarnLauncherCModChoice& choice : choices) {
            if (std::strcmp(choice.value, value) != 0) continue;
            preview = choice.label[0] != '\0' ? choice.label : choice.value;
            break;
        }
        if (ImGui::BeginCombo("##choice", preview.c_str())) {
            for (size_t i = 0; i < choices.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                const bool selected = std::strcmp(choices[i].value, option.value) == 0;
                // A choice without a label shows its value, so it stays pickable.
                const char* shown = choices[i].label[0] != '\0' ? choices[i].label : choices[i].value;
                if (ImGui::Selectable(shown, selected)) {
                    copy_value(value, choices[i].value);
                    committed = true;
                }
                if (selected) ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        break;
    }
    case kModOptionText:
        committed = draw_mod_text_option(option, value);
        break;
    default:
        committed = draw_mod_integer_option(option, value);
        break;
    }
    if (option.description[0] != '\0' && ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(420);
        ImGui::TextUnformatted(option.description);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    if (read_only) ImGui::EndDisabled();
    ImGui::PopID();
    if (!committed || read_only) return false;
    copy_value(value_out, value);
    return true;
}

void mod_install_package(LauncherModel* model, const char* path) {
    if (model == nullptr || path == nullptr) return;
    const QuarnLauncherCModCallbacks* mods = model->mods;
    if (mods != nullptr && mods->install_package != nullptr && mods->install_package(mods->user_data, path) != 0)
        launcher_copy_text(model->status_text, "Package installed. Changes apply when you press PLAY.");
    else
        launcher_mod_report_failure(model);
}

void draw_mod_install_button(LauncherModel* model) {
    const char* extension = launcher_mod_package_extension(model->mods);
    char label[96];
    std::snprintf(label, sizeof label, "%s %s", launcher_i18n_text("Install"), extension);
    if (!ImGui::Button(label)) return;
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "*%s", extension);
    ui_pick_file(model, launcher_i18n_text("Install Mod Package"), {pattern},
                 launcher_mod_package_filter_label(model->mods),
                 [model](const char* path) { mod_install_package(model, path); });
}

} // namespace tovaquarn
