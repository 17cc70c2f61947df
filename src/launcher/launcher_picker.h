// Native file pickers for the launcher (open, save, folder) with the picker's file-type check, and the
// picker self-test mode. Dialogs are modal and block the main thread until closed.
#pragma once

#include <cstddef>

namespace tovaquarn {

// Returned by the try_ pickers when no native dialog could be shown (no display, or neither zenity nor
// kdialog): the screens then offer their built-in browser.
constexpr int kLauncherPickUnavailable = -2;

// True when a native dialog can be shown: a display is reachable and zenity or kdialog is installed.
bool launcher_native_file_picker_available();

// True when the file name of `path` is accepted by one of the patterns: "*" or "*.*" accept anything, "*.ext"
// accepts a name whose last extension equals ".ext" ignoring case; no patterns accept everything.
bool launcher_picker_accepts(const char* path, const char* const* patterns, int pattern_count);

// Open-file dialog ("Select file" for a null title). 1 chosen (path cut into `out`), 0 cancelled or a file
// type the patterns reject (a warning is shown), -1 for a null `out` or size 0, kLauncherPickUnavailable.
int launcher_try_pick_file(const char* title, const char* const* patterns, int pattern_count, const char* description,
                           char* out, size_t out_size);
// 1 chosen, 0 otherwise.
int launcher_pick_file(const char* title, const char* const* patterns, int pattern_count, const char* description,
                       char* out, size_t out_size);
// Save-file dialog ("Save file"); the name is not checked against the patterns. Results as above.
int launcher_try_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                                const char* description, char* out, size_t out_size);
int launcher_pick_save_file(const char* title, const char* const* patterns, int pattern_count,
                            const char* description, char* out, size_t out_size);
// Folder dialog ("Select folder"). Results as above.
int launcher_try_pick_folder(const char* title, char* out, size_t out_size);
int launcher_pick_folder(const char* title, char* out, size_t out_size);
// "Select game file" without patterns; 1 chosen, 0 otherwise.
int launcher_pick_rom(char* out, size_t out_size);

// With QUARN_UI_PICKER_SELFTEST set (not empty, "0" or "false"): shows one open dialog, prints the
// "[picker-selftest]" lines to standard output and returns 1 (the launcher then reports itself unavailable);
// otherwise 0.
int launcher_file_picker_selftest();

} // namespace tovaquarn
