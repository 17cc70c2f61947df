// The dashboard's stored-data pieces: the save panel (battery save with import and clear, a password row,
// or the disc console's memory cards), the cartridge-transfer accessory panel and its kind picker.
#pragma once

#include "launcher/launcher_image.h"
#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"

#include <cstddef>

namespace tovaquarn {

// Pictures of these panels, loaded by the frame loop when present (a texture with zero id or size counts as
// missing and leaves its space empty): the memory card, the accessory, and the five cartridge icons.
extern LauncherTexture g_memcard, g_rpak, g_cart[5];
// Set by the dashboard while the save panel is the last panel of a fixed-height column: the cards may fill it.
extern bool g_save_fill_h;

// How the model's console keeps saves: 2 memory cards (the disc console), 1 on the cartridge (every other
// profile), 0 without a profile.
int launcher_save_kind(const LauncherModel* model);

// Registry tests: the save panel shows for memory cards, or for cartridge saves when a save file is named;
// the accessory panel when at least one port has the accessory on.
bool panel_save_available(const LauncherModel* model);
bool panel_rpak_available(const LauncherModel* model);
// Registry drawing functions.
void panel_save_draw(LauncherModel* model, const LauncherTheme* theme);
void panel_rpak_draw(LauncherModel* model, const LauncherTheme* theme);

// The password row (when a password file is configured) and the battery-save row with "Import" and "Clear".
void draw_save_row(LauncherModel* model, const LauncherTheme& theme);
// One memory-card card of slot 0..1: picture, inserted box, name, used blocks, block map, Browse and New.
void draw_memcard_slot(LauncherModel* model, const LauncherTheme& theme, int slot);
// The accessory card body of port 0..3: cartridge, its report, insert/change/remove, and its battery save.
void pak_body_transfer(LauncherModel* model, const LauncherTheme& theme, int port);
// A combo `width` wide choosing the port's accessory kind ("None" or "Rpak").
void pak_kind_picker(LauncherModel* model, int port, float width);

// The save file's name shown cut at the end to fit `room` pixels as measured by `text_width`: the whole name,
// else the longest "<head>…", else "…" alone. Used by the save row; exposed for tests.
void save_name_fit(const char* name, float room, float (*text_width)(const char*), char* out, size_t out_size);

} // namespace tovaquarn
