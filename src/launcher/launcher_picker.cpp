// The launcher's pickers over the platform's native dialogs.
#include "launcher/launcher_picker.h"

#include "launcher/launcher_text.h"
#include "platform/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tovaquarn {
namespace {

constexpr const char* kRejectText = "That file type is not allowed for this picker.\nPlease choose a file matching the "
                                     "filter (for disc images, select the .cue sheet).";

std::vector<platform::FileFilter> make_filters(const char* const* patterns, int count, const char* description) {
    std::vector<platform::FileFilter> filters;
    if (patterns == nullptr || count <= 0) return filters;
    std::string joined;
    for (int i = 0; i < count; ++i) {
        if (patterns[i] == nullptr || patterns[i][0] == '\0') continue;
        if (!joined.empty()) joined += ';';
        joined += patterns[i];
    }
    if (!joined.empty()) filters.push_back({description != nullptr && description[0] != '\0' ? description : joined, joined});
    return filters;
}

// Shows the dialog and applies the file-type check to the whole chosen path (before it is cut to `out`).
int run_dialog(platform::DialogKind kind, const char* title, const char* const* patterns, int count,
               const char* description, bool check_type, char* out, size_t out_size) {
    if (out == nullptr || out_size == 0) return -1;
    out[0] = '\0';
    const platform::DialogOutcome outcome = platform::show_file_dialog(kind, title, make_filters(patterns, count, description));
    if (outcome.status == platform::DialogStatus::Unavailable) return kLauncherPickUnavailable;
    if (outcome.status != platform::DialogStatus::Chosen) return 0;
    if (check_type && !launcher_picker_accepts(outcome.path.c_str(), patterns, count)) {
        platform::message_box(title, kRejectText, platform::MessageIcon::Warning);
        return 0;
    }
    launcher_copy_text(out, out_size, outcome.path.c_str());
    return 1;
}

} // namespace

bool launcher_native_file_picker_available() {
    return platform::native_dialog_available();
}

bool launcher_picker_accepts(const char* path, const char* const* patterns, int pattern_count) {
    if (patterns == nullptr || pattern_count <= 0) return true;
    const char* name = path != nullptr ? path : "";
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    const char* extension = std::strrchr(name, '.');
    for (int i = 0; i < pattern_count; ++i) {
        const char* pattern = patterns[i];
        if (pattern == nullptr) continue;
        if (std::strcmp(pattern, "*") == 0 || std::strcmp(pattern, "*.*") == 0) return true;
        if (std::strncmp(pattern, "*.", 2) == 0 && pattern[2] != '\0' && extension != nullptr &&
            launcher_text_equal_ci(pattern + 1, extension)) {
            return true;
        }
    }
    return false;
}

int launcher_try_pick_file(const char* title, const char* const* patterns, int pattern_count, const char* description,
                           char* out, size_t out_size) {
    return run_dialog(platform::DialogKind::OpenFile, title != nullptr ? title : "Select file", patterns, pattern_count,
                      description, true, out, out_size);
}

int launcher_pick_file(const char* title, const char* const* patterns, int pattern_count, const char* description,
                       char* out, size_t out_size) {
    return launcher_try_pick_file(title, patterns, pattern_count, description, out, out_size) == 1 ? 1 : 0;
}

int launcher_try_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                                const char* description, char* out, size_t out_size) {
    return run_dialog(platform::DialogKind::SaveFile, title != nullptr ? title : "Save file", patterns, pattern_count,
                      description, false, out, out_size);
}

int launcher_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                            const char* description, char* out, size_t out_size) {
    return launcher_try_pick_save_file(title, patterns, pattern_count, description, out, out_size) == 1 ? 1 : 0;
}

int launcher_try_pick_folder(const char* title, char* out, size_t out_size) {
    return run_dialog(platform::DialogKind::Folder, title != nullptr ? title : "Select folder", nullptr, 0, nullptr,
                      false, out, out_size);
}

int launcher_pick_folder(const char* title, char* out, size_t out_size) {
    return launcher_try_pick_folder(title, out, out_size) == 1 ? 1 : 0;
}

int launcher_pick_rom(char* out, size_t out_size) {
    return launcher_pick_file("Select game file", nullptr, 0, nullptr, out, out_size);
}

int launcher_file_picker_selftest() {
    const char* value = std::getenv("QUARN_UI_PICKER_SELFTEST");
    if (value == nullptr || value[0] == '\0' || std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0) {
        return 0;
    }
    const bool available = launcher_native_file_picker_available();
    std::printf("[picker-selftest] native_available=%d\n", available ? 1 : 0);
    char path[1024] = {};
    const int result = launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path, sizeof path);
    std::printf("[picker-selftest] result=%d path=[%s]\n", result == 1 ? 1 : 0, result == 1 ? path : "");
    std::printf("[picker-selftest] builtin_fallback=%s\n", result == kLauncherPickUnavailable ? "yes" : "no");
    std::fflush(stdout);
    return 1;
}

} // namespace tovaquarn
