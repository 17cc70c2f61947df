// File and folder requests of the screens: the request record, the native-dialog entry with its built-in
// fallback, and the game-file and firmware request builders.
#pragma once

#include "launcher/launcher_model.h"

#include <functional>
#include <string>
#include <vector>

namespace tovaquarn {

// Completion of a pick: the chosen UTF-8 path, or null when the user cancelled.
using PickDone = std::function<void(const char* path)>;

// One request for a file or folder; kind 0 open, 1 save, 2 folder.
struct PickRequest {
    int kind = 0;
    std::string title;                 // empty: the kind's default title
    std::vector<std::string> patterns; // such as "*.bin"; empty: every file
    std::string filter_label;
    std::string start_path;            // where the built-in browser starts; native dialogs ignore it
    bool in_wizard = false;
    PickDone on_done;
};

// Game-file patterns of the Tova profile and their label.
inline constexpr const char* kTovaRomPatterns[] = {"*.tova", "*.orvin", "*.bin"};
inline constexpr int kTovaRomPatternCount = 3;
inline constexpr const char* kTovaRomPatternLabel = "Tova ROM (.tova)";

// Set once a native dialog could not run; never cleared.
extern bool g_native_picker_failed;

// Shows a native dialog when one exists (the completion runs inside the call), else hands the request
// to the built-in browser (the completion runs on a later frame).
void ui_pick(LauncherModel* model, PickRequest request);
// Open-file request with no start path; null title or label count as empty.
void ui_pick_file(LauncherModel* model, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  PickDone on_done);
// Folder request.
void ui_pick_folder(LauncherModel* model, const char* title, PickDone on_done);

// A game-file request without completion: empty title -> "Select game file"; null patterns skipped; the
// start path is the chosen file (when it exists) or the file named by QUARN_DISC_HINT.
PickRequest rom_pick_request(LauncherModel* model, const char* title, const char* const* patterns, int count,
                             const char* label, bool in_wizard);
// rom_pick_request whose completion selects the chosen file, passed to ui_pick.
void request_rom_picker(LauncherModel* model, const char* title, const char* const* patterns, int count,
                        const char* label, bool in_wizard);
// A firmware request ("*.bin", "*.rom") whose completion stores the chosen path as the firmware file.
void request_bios_picker(LauncherModel* model, const char* title, bool in_wizard);

} // namespace tovaquarn
