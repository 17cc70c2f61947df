// The launcher's own file browser: one folder at a time, filtered by the request's patterns, drawn with the
// immediate-mode UI as a popup (or inside the setup page) until the user confirms or cancels.
#pragma once

#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/pick.h"

#include <string>

namespace tovaquarn {

// Replaces any pending request (its completion is dropped uncalled) and shows the browser for `request`.
void open_builtin_picker(LauncherModel* model, PickRequest request);
// True while the browser shows; `in_wizard` tells whether the setup page hosts it.
bool builtin_picker_open();
bool builtin_picker_in_wizard();
// Draws the browser into the current window and handles its buttons; `in_popup` closes the caller's popup
// when the pick ends.
void draw_builtin_rom_picker_contents(LauncherModel* model, const LauncherTheme& theme, bool in_popup);
// True when the file name of `path` matches a pattern of the open request (no patterns: every file).
bool builtin_picker_matches(const std::string& path);
// Ends the pick: resets the browser, then calls the completion with `path` (null for cancel).
void builtin_picker_finish(const char* path);

// Browser state exposed for tests: the Folder and File fields and the warning line.
const char* builtin_picker_folder();
const char* builtin_picker_file();
const char* builtin_picker_warning();
const char* builtin_picker_title();

} // namespace tovaquarn
