// The controller configuration page of one player: input source, dead zone, motion and mouse options, the
// button binding tables with capture and auto map, the light gun and the assist shortcuts.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <string>
#include <vector>

namespace tovaquarn {

// Panel registry row "controller_config": draws the view.
void panel_controller_config_draw(LauncherModel* model, const LauncherTheme* theme);
// The configuration page of the model's current player.
void draw_controller_config_view(LauncherModel* model, const LauncherTheme& theme);

// Upper end of the dead-zone slider: 50, or 100 while the stored value is above 50.
int deadzone_slider_max(int deadzone);
// Columns of the generic binding table for `available` pixels and columns `column_width` wide: 1..4.
int binding_table_columns(float available, float column_width);

// A key binding text that counts as bound (non-empty and not "(unbound)").
bool binding_text_bound(const char* text);
// The disc console's duplicate rule: for button `button` and `slot` (0 primary, 1 alternate), the names of
// the other actions holding the same bound text among `primary` and `alternate` (one entry per button,
// named by `names`); empty when the text is unbound or unique.
std::vector<std::string> binding_duplicates(const std::vector<std::string>& primary,
                                            const std::vector<std::string>& alternate,
                                            const std::vector<std::string>& names, int button, int slot);

} // namespace tovaquarn
