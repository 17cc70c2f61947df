// The launcher's frame loop and its entry: window, model and theme around one launcher run.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/launcher_platform.h"
#include "launcher/launcher_settings.h"
#include "launcher/screens/launcher_theme.h"

#include <cstddef>

namespace tovaquarn {

// Runs the screens until the model asks for an action or the window closes; returns 1 play, 2 quit,
// 3 relaunch. ZUR_SMOKE_FRAMES = N ends the run after N frames.
int launcher_backend_run(LauncherPlatform* platform, LauncherModel* model, const LauncherTheme* theme);
// "Dear ImGui".
const char* launcher_backend_name();
// Rebuilds the font atlas (the main font, or the built-in one when it cannot be loaded, with the Japanese
// and symbol fonts merged in when their files open) and the UI style for the theme at density `scale`
// (1 when not above 0). Null or empty paths skip that font.
void apply_scale(const LauncherTheme& theme, float scale, const char* main_font, const char* japanese_font = nullptr,
                 const char* symbols_font = nullptr);

// Result codes of the launcher entry.
enum LauncherRunResult : int { kLauncherRunPlay = 0, kLauncherRunQuit = 1, kLauncherRunUnavailable = 2,
                               kLauncherRunRelaunch = 3 };

// One launcher run: opens the 1100 x 880 window (null title: "Launcher"), builds the model from the settings
// and configuration (both may be null), runs the screens, copies the settings back and, for play, writes the
// chosen cartridge path into `out` (cut to `out_size`). Returns a LauncherRunResult.
int quarn_launcher_run_window(const char* title, QuarnLauncherCSettings* settings, const QuarnLauncherCConfig* config,
                              void* reserved, const char* initial_rom, char* out, size_t out_size);
// Keeps SDL initialised after the launcher closes when `preserve` is true.
void quarn_launcher_set_preserve_sdl(bool preserve);
// Copies the executable to relaunch (after result 3) into `buffer`; 1 when there was one, else 0.
int quarn_launcher_relaunch_exe(char* buffer, size_t size);

} // namespace tovaquarn
