// Display, video, audio, rewind and window options of the launcher model: togglers, cyclers, clamping
// setters and the label of each current value. Every operation ignores a null model; an option whose offer
// flag is off is left untouched. Label functions return constant text or text in one static buffer per
// function that the next call of the same function overwrites.
#pragma once

#include "launcher/launcher_model.h"

namespace tovaquarn {

// Window scale: 1 -> 2 -> ... -> 6 -> 1 (6 or more, or below 1, go to 1); returns the new value.
int launcher_model_cycle_scale(LauncherModel* model);
// Window scale := s clamped to 1..6.
void launcher_model_set_scale(LauncherModel* model, int s);
// "%dx" of the scale (below 1 shows as 1).
const char* launcher_model_scale_label(const LauncherModel* model);

// Flips bilinear scaling; switching it on clears the sharp filter when that is offered.
void launcher_model_toggle_filter(LauncherModel* model);
// Nearest -> Linear -> Sharp fractional -> Nearest (sharp filter offered).
void launcher_model_cycle_scaling_filter(LauncherModel* model);
// "Sharp fractional", "Linear" or "Nearest".
const char* launcher_model_scaling_filter_label(const LauncherModel* model);
void launcher_model_toggle_affine_filter(LauncherModel* model);
void launcher_model_toggle_frame_blend(LauncherModel* model);
// Run-ahead frames := n clamped to 0..4 (run-ahead offered).
void launcher_model_set_run_ahead(LauncherModel* model, int n);
void launcher_model_toggle_widescreen(LauncherModel* model);
void launcher_model_toggle_adaptive_view(LauncherModel* model);

// Steps through the view modes: configured aspect choices, the aspect mask or the fixed widescreen toggle,
// each followed by the adaptive view when that is offered.
void launcher_model_cycle_view_mode(LauncherModel* model);
// "Native", "Adaptive", a configured aspect label, "16:9 fixed" or a built-in aspect text.
const char* launcher_model_view_mode_label(const LauncherModel* model);
// Next display layout, wrapping (a layout list needed).
void launcher_model_cycle_display_layout(LauncherModel* model);
// The layout's label, or "Default" without a list.
const char* launcher_model_display_layout_label(const LauncherModel* model);
// Widescreen cells := (0 counts as 8) + d clamped to 1..16; returns it, or 0 when the profile has no
// adjustable cells.
int launcher_model_ws_cells_delta(LauncherModel* model, int d);
// "%d cells".
const char* launcher_model_ws_cells_label(const LauncherModel* model);
// Aspect i is offered: 0 always, 1 with mask bit 1, 2 with mask bit 2.
bool launcher_model_aspect_offered(const LauncherModel* model, int i);
// Next aspect choice (configured list, or 4:3/16:9/21:9 under the mask).
void launcher_model_cycle_aspect(LauncherModel* model);
// Configured aspect label or built-in aspect text.
const char* launcher_model_aspect_label(const LauncherModel* model);

// Sample rate: 32000 -> 44100 -> 48000 -> 32040 -> 32000 (others to 32000).
void launcher_model_cycle_freq(LauncherModel* model);
// "%d Hz".
const char* launcher_model_freq_label(const LauncherModel* model);
// Volume := volume + d clamped to 0..100.
void launcher_model_volume_delta(LauncherModel* model, int d);
// Window width: 960 -> 1280 -> 1600 -> 1920 -> 960 (others to 1280).
void launcher_model_cycle_window_size(LauncherModel* model);
// "%d × %d": width and a height from the aspect index.
const char* launcher_model_window_size_label(const LauncherModel* model);

// Renderer choices (identifiers, labels, both or neither).
void launcher_model_apply_renderer_settings(LauncherModel* model);
void launcher_model_toggle_renderer(LauncherModel* model);
void launcher_model_set_renderer(LauncherModel* model, int i);
void launcher_model_set_renderer_id(LauncherModel* model, const char* id);
int launcher_model_renderer_count(const LauncherModel* model);
bool launcher_model_renderer_offered(const LauncherModel* model);
const char* launcher_model_renderer_id(const LauncherModel* model);
const char* launcher_model_renderer_note(const LauncherModel* model);
const char* launcher_model_renderer_label_at(const LauncherModel* model, int i);
const char* launcher_model_renderer_label(const LauncherModel* model);

// Vsync mode 1 on, 2 off, 3 adaptive (vsync offered).
void launcher_model_set_vsync(LauncherModel* model, int v);
void launcher_model_cycle_vsync(LauncherModel* model);
void launcher_model_toggle_vsync(LauncherModel* model);
const char* launcher_model_vsync_label(const LauncherModel* model);

// Supersampling 1 -> 2 -> 3 -> 4 -> 1 (0 or less to 2, 5 or more to 1).
void launcher_model_cycle_supersampling(LauncherModel* model);
const char* launcher_model_supersampling_label(const LauncherModel* model);
// Antialiasing 0 -> 2 -> 4 -> 8 -> 0 (others to 0).
void launcher_model_cycle_aa(LauncherModel* model);
const char* launcher_model_aa_label(const LauncherModel* model);
void launcher_model_toggle_texture_filter(LauncherModel* model);
const char* launcher_model_texture_filter_label(const LauncherModel* model);
// Movie filter 1 -> 2 -> 3 -> 4 -> 1 (others to 1; offered only).
void launcher_model_cycle_fmv_filter(LauncherModel* model);
const char* launcher_model_fmv_filter_label(const LauncherModel* model);
// Shader preset path (511 characters); a non-empty path also selects output method 2 and renderer 1.
void launcher_model_set_shader_path(LauncherModel* model, const char* path);
void launcher_model_clear_shader_path(LauncherModel* model);
// Flips geometry correction; returns the new state.
bool launcher_model_toggle_geometry_correction(LauncherModel* model);
// True when geometry correction is on while supersampling is below 2.
bool launcher_model_geometry_correction_inert(const LauncherModel* model);
void launcher_model_toggle_perspective_texturing(LauncherModel* model);
// Next screen kind, wrapping; returns 1 when it wrapped to 0.
int launcher_model_cycle_screen_kind(LauncherModel* model);
const char* launcher_model_screen_kind_label(const LauncherModel* model);
// Flips scanlines; switching on with strength 0 sets 50 (scanlines offered).
void launcher_model_toggle_scanlines(LauncherModel* model);
// Scanline strength := v clamped to 1..100 (scanlines offered).
void launcher_model_set_scanline_strength_pct(LauncherModel* model, int v);
// The strength when it lies in 1..100, else 50.
int launcher_model_scanline_strength_pct(const LauncherModel* model);
// Flips frame interpolation; returns the new state.
bool launcher_model_toggle_frame_interp(LauncherModel* model);
// Interpolation rate 0 -> 90 -> 120 -> 144 -> 165 -> 240 -> 0 (others to 90).
void launcher_model_cycle_interp_fps(LauncherModel* model);
const char* launcher_model_interp_fps_label(const LauncherModel* model);
void launcher_model_toggle_spu_hq(LauncherModel* model);
void launcher_model_toggle_rewind_enabled(LauncherModel* model);
// Rewind depth 50 -> 100 -> 150 -> 200 -> 50 (others to 100; rewind offered).
void launcher_model_cycle_rewind_depth(LauncherModel* model);
const char* launcher_model_rewind_depth_label(const LauncherModel* model);
// Rewind interval 1 -> 4 -> 8 -> 12 -> 15 -> 30 -> 1 (others to 30; rewind offered).
void launcher_model_cycle_rewind_interval(LauncherModel* model);
const char* launcher_model_rewind_interval_label(const LauncherModel* model);
bool launcher_model_toggle_skip_fmv(LauncherModel* model);
bool launcher_model_toggle_turbo_loads(LauncherModel* model);
// Fullscreen 0 -> 1 -> 2 -> 0 (negative to 1, 3 or more to 0); returns the new value.
int launcher_model_cycle_fullscreen(LauncherModel* model);
const char* launcher_model_fullscreen_label(const LauncherModel* model);
void launcher_model_set_fullscreen(LauncherModel* model, int v);
// Fullscreen 0 -> 1, anything else -> 0; returns the new value.
int launcher_model_toggle_fullscreen(LauncherModel* model);
// Language index := (index + 1) modulo the language count (languages needed).
void launcher_model_cycle_language(LauncherModel* model);
const char* launcher_model_language_label(const LauncherModel* model);

// The next entry after `value` in `table` (wrapping), or `fallback` when `value` is not in it.
int lm_cycle_in_table(int value, const int* table, int count, int fallback);
// True when `value` is one of the `count` entries of `table`.
bool lm_in_table(int value, const int* table, int count);

} // namespace tovaquarn
