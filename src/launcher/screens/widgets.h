// Shared drawing helpers of the launcher pages (call-to-action button, marks, captions, elision, pictures)
// and the asset path lookup, plus the screens' module state.
#pragma once

#include "launcher/launcher_image.h"
#include "launcher/launcher_input.h"
#include "launcher/screens/launcher_theme.h"

#include <imgui.h>

#include <cstddef>
#include <string>

namespace tovaquarn {

// Module state of the screens: the theme of the run and the pictures the pages draw.
extern const LauncherTheme* g_th;
extern LauncherTexture g_boxart, g_brand, g_wordmark;
extern LauncherTexture g_verdict_ok, g_verdict_warn, g_verdict_bad, g_verdict_none;
extern bool g_game_fill_h;
// Connected game controllers, refreshed by the frame loop every frame.
extern LauncherGamepadInfo g_pads[kLauncherMaxGamepads];
extern int g_pad_count;
// Backspace, or the gamepad's right face button or Start, was pressed this frame: the footer moves the
// keyboard/gamepad focus to its main action.
extern bool g_focus_shortcut;

// Theme colour as a UI colour.
inline ImVec4 im(const ThemeColor& c) {
    return ImVec4(c.r, c.g, c.b, c.a);
}
// Packed UI colour with the alpha scaled by `alpha_scale`.
ImU32 im_u32(const ThemeColor& c, float alpha_scale = 1.0f);

// The glowing call-to-action button; true when enabled and clicked this frame.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool arrow);
// A check mark (`ok`) or cross (`warn`) one line high; reserves a line-height square.
void state_mark(bool ok, const LauncherTheme& theme);
// Gives the keyboard/gamepad focus (with its highlight) to the item drawn last.
void focus_last_item();
// Accent bar and letter-spaced caption.
void eyebrow_tracked(const char* caption);
// `text` when it fits `max_width`, else "…" and the longest fitting tail (leading bytes dropped).
void elide_left(const char* text, float max_width, char* out, size_t out_size);
// Draws the texture scaled to fit max_width x max_height; a missing texture reserves the box.
void image_fit(const LauncherTexture& texture, float max_width, float max_height);
// The path of an asset below the executable's folder; absolute names are returned with "/" separators.
std::string asset(const char* relative);

} // namespace tovaquarn
