// The settings page's HOTKEYS and INPUT panels, the assist tools page, and the shortcut-table helpers the
// controller configuration view shares with that page.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <cstdint>

namespace tovaquarn {

// Hotkeys shown for the model (bit h = hotkey h): the console's mask (0x3F5 for Tova, 0x7FF otherwise),
// plus the three solar hotkeys when a solar sensor is offered.
uint32_t shown_hotkey_mask(const LauncherModel* model);
// Columns of the hotkey table for `available` pixels: one per 280, 1..3.
int hotkey_columns(float available);

// Panel registry rows "hotkeys" and "input".
void panel_hotkeys_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_input_draw(LauncherModel* model, const LauncherTheme* theme);
// Availability of the INPUT panel: a multitap or virtual-stylus switch is offered.
bool input_panel_available(const LauncherModel* model);
// The assist tools page (view 5).
void draw_assist_tools(LauncherModel* model, const LauncherTheme& theme);

// Whether shortcut tables get a Controller column: always except on the disc console, where player 1 must
// use a connected gamepad.
bool assist_pad_column_available(const LauncherModel* model);
// The disc console's hint under a shortcut table that has a single-button pad shortcut; nothing elsewhere.
void draw_assist_pad_chord_hint(const LauncherModel* model, const LauncherTheme& theme);
// The line shown instead of the Controller column when it is hidden.
void draw_assist_pad_hidden_line(const LauncherModel* model, const LauncherTheme& theme);
// Rows of a shortcut table (Action, Keyboard and, with `pad_column`, Controller) with buttons `width` wide
// (0 = the cell's width) and the given capture prompts.
void draw_assist_rows(LauncherModel* model, const LauncherTheme& theme, bool pad_column, float width,
                      const char* key_prompt, const char* pad_prompt);

} // namespace tovaquarn
