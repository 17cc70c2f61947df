// The settings page: its two-column layout and the display, audio and system panels.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// The settings page's column decision of this frame (true: two columns), read by the settings panels.
extern bool g_settings_two_col;

// Panel drawing functions of the registry rows "video", "audio" and "system".
void panel_video_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_audio_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_system_draw(LauncherModel* model, const LauncherTheme* theme);

// True when the display panel has a row beyond scale, fullscreen and filtering (the page then lets its
// column grow with the content instead of the fixed 240 pixels).
bool launcher_display_column_tall(const LauncherModel& model);
// True when the audio panel has a row beyond sample rate and volume.
bool launcher_audio_column_tall(const LauncherModel& model);

} // namespace tovaquarn
