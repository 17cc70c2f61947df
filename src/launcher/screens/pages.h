// The launcher's page drawing: the whole frame (background, header, body, footer, prompts), the panel
// registry with the dashboard and settings layouts, and the individual panels.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

namespace tovaquarn {

// One registry row: a named panel, its page and column, its availability test and its drawing function.
struct LauncherPanel {
    const char* name; // null ends the table
    int page;         // 0 dashboard, 1 settings, 2 controller page
    int column;       // 0 left, 1 right, 2 full width
    bool (*available)(const LauncherModel*);
    void (*draw)(LauncherModel*, const LauncherTheme*);
};

// The registry, ending with a row whose name is null.
const LauncherPanel* launcher_panels_all();
// The row of exactly `name` (case-sensitive), or null.
const LauncherPanel* launcher_panel_find(const char* name);
// 1 when the panel exists and its test passes (or it has none), else 0.
int launcher_panel_available(const LauncherPanel* panel, const LauncherModel* model);
// The row of `name` when `names` (null-terminated) lists it and it is available, else null.
const LauncherPanel* find_composed(const char* const* names, const char* name, LauncherModel* model);

// Draws one whole launcher frame for a window `window_width` logical pixels wide.
void draw_ui(LauncherModel* model, const LauncherTheme& theme, int window_width);
void draw_dashboard(LauncherModel* model, const LauncherTheme& theme, int window_width);
void draw_settings(LauncherModel* model, const LauncherTheme& theme);
void draw_footer(LauncherModel* model, const LauncherTheme& theme);

} // namespace tovaquarn
