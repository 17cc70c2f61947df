// The dashboard's controllers panel with one card per visible player, the input-source list, the texts of
// pad binding codes, and the pad pictures the controller pages share (the connected gamepads are the frame
// loop's g_pads).
#pragma once

#include "launcher/launcher_image.h"
#include "launcher/launcher_input.h"
#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <cstddef>

namespace tovaquarn {

// The console's pad pictures (id 0 = none): the picture, its analog-mode and d-pad-mode variants.
extern LauncherTexture g_pad, g_pad_analog, g_pad_digital;

// Card grid of the controllers panel: `columns` cards per row (at least 1), each `card_width` wide.
struct ControllerGrid {
    int columns;
    float card_width;
};
// Grid for `visible` players in `available` pixels with `gap` between cards (cards at least 300 wide).
ControllerGrid controller_grid(float available, int visible, float gap);

// The controllers panel body (panel registry row "controller").
void panel_controller_draw(LauncherModel* model, const LauncherTheme* theme);
// One player's card (`player` 0-based, `width` pixels).
void draw_player_panel(LauncherModel* model, const LauncherTheme& theme, int player, float width);
// The items of an open input-source combo for `player` (0-based).
void draw_source_selectables(LauncherModel* model, int player);

// Writes the display text of pad binding code `code` (0 or less unbound, 1..99 button code-1, 100..999
// axis code/2-50 with '+' for odd codes, 1000 and up a chord of buttons) into `buffer` of `capacity` bytes;
// returns the length of the whole text.
int settings_pad_label(int code, char* buffer, size_t capacity);
// Display text of SDL game-controller button `button` ("select", "l1", "r1", "l3", "r3" for SDL's back,
// shoulders and stick clicks; "button" when SDL has no name).
const char* settings_pad_button_label(int button);

} // namespace tovaquarn
