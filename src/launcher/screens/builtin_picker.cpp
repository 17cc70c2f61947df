// The built-in file browser: state, opening rules, pattern matching, listing and the confirm rules.
#include "launcher/screens/builtin_picker.h"

#include "launcher/launcher_text.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace tovaquarn {
namespace {

struct BuiltinPickerState {
    bool is_open = false;
    bool in_wizard = false;
    bool focus_name = false;
    int kind = 0;
    char title[96] = "Select file";
    char folder_field[1024] = {};
    char file_field[1024] = {};
    char warning[256] = {};
    bool overwrite_armed = false;
    std::vector<std::string> patterns;
    std::string filter_label;
    PickDone on_done;
};

BuiltinPickerState g_picker;

struct PickerEntry {
    fs::path path;
    bool is_dir;
    std::string key; // lower-cased UTF-8 name for sorting
};

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool exists_dir(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

bool exists_file(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

void set_field(char* field, size_t size, const std::string& text) {
    launcher_copy_text(field, size, text.c_str());
}

void change_folder(const std::string& folder) {
    set_field(g_picker.folder_field, sizeof g_picker.folder_field, folder);
    g_picker.file_field[0] = '\0';
    g_picker.warning[0] = '\0';
    g_picker.overwrite_armed = false;
}

// The folder's entries kept by the request's kind, folders first, then by lower-cased name.
std::vector<PickerEntry> list_folder() {
    std::vector<PickerEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(fs::path(g_picker.folder_field), ec);
    if (ec) {
        if (ec != std::errc::permission_denied && g_picker.warning[0] == '\0')
            launcher_copy_text(g_picker.warning, "Unable to open this folder.");
        return entries;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        std::error_code sec;
        fs::file_status status = entry.symlink_status(sec);
        if (sec) continue;
        if (status.type() == fs::file_type::symlink || status.type() == fs::file_type::unknown) {
            status = entry.status(sec);
            if (sec) continue;
        }
        const bool is_dir = status.type() == fs::file_type::directory;
        if (g_picker.kind == 2 && !is_dir) continue;
        const std::string path = entry.path().string();
        if (!is_dir && !builtin_picker_matches(path)) continue;
        entries.push_back({entry.path(), is_dir, lower_ascii(entry.path().filename().string())});
    }
    std::sort(entries.begin(), entries.end(), [](const PickerEntry& a, const PickerEntry& b) {
        if (a.is_dir != b.is_dir) return a.is_dir;
        return a.key < b.key;
    });
    return entries;
}

ImVec4 col(const ThemeColor& c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}

void confirm(bool in_popup) {
    const fs::path folder(g_picker.folder_field);
    if (g_picker.kind == 2) {
        if (exists_dir(folder)) {
            if (in_popup) ImGui::CloseCurrentPopup();
            builtin_picker_finish(g_picker.folder_field);
        } else {
            launcher_copy_text(g_picker.warning, "Open an existing folder first.");
        }
        return;
    }
    const fs::path file(g_picker.file_field);
    if (g_picker.kind == 1) {
        if (g_picker.file_field[0] == '\0' || !file.has_filename()) {
            launcher_copy_text(g_picker.warning, "Type a file name to save as.");
            return;
        }
        const fs::path target = file.has_root_name() || file.has_root_directory() ? file : folder / file;
        const fs::path parent = target.has_parent_path() ? target.parent_path() : folder;
        if (!exists_dir(parent)) {
            launcher_copy_text(g_picker.warning, "That folder does not exist.");
            return;
        }
        std::error_code ec;
        const bool exists = fs::exists(target, ec);
        if (!exists || ec || g_picker.overwrite_armed) {
            if (in_popup) ImGui::CloseCurrentPopup();
            const std::string text = target.string();
            builtin_picker_finish(text.c_str());
            return;
        }
        g_picker.overwrite_armed = true;
        launcher_copy_text(g_picker.warning, "That file already exists. Press Overwrite to replace it.");
        return;
    }
    if (exists_file(file) && builtin_picker_matches(g_picker.file_field)) {
        if (in_popup) ImGui::CloseCurrentPopup();
        const std::string text = g_picker.file_field;
        builtin_picker_finish(text.c_str());
        return;
    }
    if (g_picker.filter_label.empty()) {
        launcher_copy_text(g_picker.warning, "Select an existing file of the right type.");
    } else {
        std::snprintf(g_picker.warning, sizeof g_picker.warning, "Select an existing file matching: %s",
                      g_picker.filter_label.c_str());
    }
}

} // namespace

void open_builtin_picker(LauncherModel* model, PickRequest request) {
    g_picker = BuiltinPickerState{};
    g_picker.is_open = true;
    g_picker.in_wizard = request.in_wizard;
    g_picker.kind = request.kind;
    g_picker.patterns = std::move(request.patterns);
    g_picker.filter_label = std::move(request.filter_label);
    g_picker.on_done = std::move(request.on_done);
    const char* fallback = request.kind == 2 ? "Select folder" : request.kind == 1 ? "Save file" : "Select file";
    launcher_copy_text(g_picker.title, request.title.empty() ? fallback : request.title.c_str());

    std::error_code ec;
    fs::path start;
    if (!request.start_path.empty() && (exists_file(request.start_path) || exists_dir(request.start_path))) {
        start = request.start_path;
    } else if (model != nullptr && exists_file(model->rom_path)) {
        start = model->rom_path;
    } else if (const char* image = std::getenv("QUARN_APPIMAGE_PATH");
               image != nullptr && exists_dir(fs::path(image).parent_path())) {
        start = fs::path(image).parent_path();
    } else if (const char* home = std::getenv("HOME"); home != nullptr) {
        start = home;
    } else {
        start = fs::current_path(ec);
    }
    if (exists_file(start)) {
        if (g_picker.kind != 2) set_field(g_picker.file_field, sizeof g_picker.file_field, fs::absolute(start, ec).string());
        start = fs::absolute(start, ec).parent_path();
    }
    if (start.empty() || !exists_dir(start)) start = fs::current_path(ec);
    set_field(g_picker.folder_field, sizeof g_picker.folder_field, start.string());
    g_picker.focus_name = true;
}

bool builtin_picker_open() {
    return g_picker.is_open;
}

bool builtin_picker_in_wizard() {
    return g_picker.in_wizard;
}

bool builtin_picker_matches(const std::string& path) {
    if (g_picker.patterns.empty()) return true;
    const std::string name = lower_ascii(fs::path(path).filename().string());
    for (const std::string& raw : g_picker.patterns) {
        const std::string pattern = lower_ascii(raw);
        if (pattern.empty() || pattern == "*" || pattern == "*.*") return true;
        if (pattern[0] == '*') {
            const std::string tail = pattern.substr(1);
            if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        } else if (pattern == name) {
            return true;
        }
    }
    return false;
}

void builtin_picker_finish(const char* path) {
    PickDone done = std::move(g_picker.on_done);
    g_picker = BuiltinPickerState{};
    if (done) done(path);
}

void draw_builtin_rom_picker_contents(LauncherModel* /*model*/, const LauncherTheme& theme, bool in_popup) {
    ImGui::TextColored(col(theme.accent), "%s", g_picker.title);
    ImGui::TextColored(col(theme.text_dim), "%s", "Built-in browser (no desktop file-picker service required)");
    if (!g_picker.filter_label.empty())
        ImGui::TextColored(col(theme.text_dim), "Showing: %s", g_picker.filter_label.c_str());
    ImGui::Dummy(ImVec2(0, 6));

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(launcher_i18n_text("Folder"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(500);
    if (ImGui::InputText("##builtin_picker_directory", g_picker.folder_field, sizeof g_picker.folder_field,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (exists_dir(g_picker.folder_field)) {
            g_picker.warning[0] = '\0';
        } else {
            launcher_copy_text(g_picker.warning, "That folder does not exist or cannot be opened.");
        }
    }
    if (ImGui::IsItemEdited()) g_picker.overwrite_armed = false;

    if (ImGui::Button("Up", ImVec2(82, 30))) {
        const fs::path parent = fs::path(g_picker.folder_field).parent_path();
        if (!parent.empty()) change_folder(parent.string());
    }
    ImGui::SameLine();
    if (ImGui::Button("Home", ImVec2(82, 30))) {
        if (const char* home = std::getenv("HOME"); home != nullptr) change_folder(home);
    }

    ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, 300), true);
    for (const PickerEntry& entry : list_folder()) {
        const std::string full = entry.path.string();
        const std::string label =
            (entry.is_dir ? "[Folder] " : "") + entry.path.filename().string() + "##" + full;
        const bool selected = !entry.is_dir && full == g_picker.file_field;
        if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
            if (entry.is_dir) {
                change_folder(full);
            } else {
                set_field(g_picker.file_field, sizeof g_picker.file_field, full);
                g_picker.warning[0] = '\0';
                g_picker.overwrite_armed = false;
            }
        }
    }
    ImGui::EndChild();

    if (g_picker.kind != 2) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(g_picker.kind == 1 ? "Save as" : "File");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1);
        if (g_picker.focus_name) {
            ImGui::SetKeyboardFocusHere();
            g_picker.focus_name = false;
        }
        ImGui::InputText("##builtin_picker_selected", g_picker.file_field, sizeof g_picker.file_field);
        if (ImGui::IsItemEdited()) g_picker.overwrite_armed = false;
    }
    if (g_picker.warning[0] != '\0') ImGui::TextColored(col(theme.warn), "%s", g_picker.warning);
    ImGui::Dummy(ImVec2(0, 6));

    const char* confirm_label = g_picker.kind == 2   ? "Use this folder"
                                : g_picker.kind == 1 ? (g_picker.overwrite_armed ? "Overwrite" : "Save here")
                                                     : "Use selected file";
    if (ImGui::Button(confirm_label, ImVec2(180, 34))) {
        confirm(in_popup);
        return;
    }
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Cancel"), ImVec2(110, 34))) {
        if (in_popup) ImGui::CloseCurrentPopup();
        builtin_picker_finish(nullptr);
    }
}

const char* builtin_picker_folder() {
    return g_picker.folder_field;
}
const char* builtin_picker_file() {
    return g_picker.file_field;
}
const char* builtin_picker_warning() {
    return g_picker.warning;
}
const char* builtin_picker_title() {
    return g_picker.title;
}

} // namespace tovaquarn
