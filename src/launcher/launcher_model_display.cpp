// Display, video, audio, rewind and window option cyclers, setters and labels (view modes and renderer
// choices live beside this file).
#include "launcher/launcher_model_display.h"

#include "launcher/launcher_text.h"

#include <algorithm>
#include <cstdio>

namespace tovaquarn {
namespace {

constexpr int kFreqTable[] = {32000, 44100, 48000, 32040};
constexpr int kWindowWidthTable[] = {960, 1280, 1600, 1920};
constexpr int kVsyncTable[] = {1, 2, 3};
constexpr int kAaTable[] = {0, 2, 4, 8};
constexpr int kFmvFilterTable[] = {1, 2, 3, 4};
constexpr int kInterpFpsTable[] = {0, 90, 120, 144, 165, 240};
constexpr int kRewindDepthTable[] = {50, 100, 150, 200};
constexpr int kRewindIntervalTable[] = {1, 4, 8, 12, 15, 30};
constexpr const char* kFullscreenNames[] = {"Off", "Borderless", "Exclusive"};
// Built-in screen kinds for a profile without its own names; the fourth is a neutral name of this project.
constexpr const char* kScreenKindNames[] = {"Raw", "CRT", "Composite", "Aperture Grille"};

template <size_t N>
int cycle(int value, const int (&table)[N], int fallback) {
    return lm_cycle_in_table(value, table, static_cast<int>(N), fallback);
}

template <size_t N>
bool in(int value, const int (&table)[N]) {
    return lm_in_table(value, table, static_cast<int>(N));
}

int flip(int32_t& field) {
    field = field != 0 ? 0 : 1;
    return field;
}

} // namespace

int lm_cycle_in_table(int value, const int* table, int count, int fallback) {
    for (int i = 0; i < count; ++i) {
        if (table[i] == value) return table[(i + 1) % count];
    }
    return fallback;
}

bool lm_in_table(int value, const int* table, int count) {
    return std::find(table, table + count, value) != table + count;
}

int launcher_model_cycle_scale(LauncherModel* model) {
    if (model == nullptr) return 0;
    int32_t& scale = model->settings.window_scale;
    scale = scale >= 6 || scale < 1 ? 1 : scale + 1;
    return scale;
}

void launcher_model_set_scale(LauncherModel* model, int s) {
    if (model != nullptr) model->settings.window_scale = std::clamp(s, 1, 6);
}

const char* launcher_model_scale_label(const LauncherModel* model) {
    static char text[16];
    const int scale = model != nullptr ? model->settings.window_scale : 1;
    std::snprintf(text, sizeof text, "%dx", std::max(scale, 1));
    return text;
}

void launcher_model_toggle_filter(LauncherModel* model) {
    if (model == nullptr) return;
    if (flip(model->settings.linear_filter) != 0 && model->sharp_filter_offered) model->settings.sharp_filter = 0;
}

void launcher_model_cycle_scaling_filter(LauncherModel* model) {
    if (model == nullptr || !model->sharp_filter_offered) return;
    QuarnLauncherCSettings& s = model->settings;
    if (s.sharp_filter != 0) {
        s.sharp_filter = 0;
        s.linear_filter = 0;
    } else if (s.linear_filter != 0) {
        s.linear_filter = 0;
        s.sharp_filter = 1;
    } else {
        s.linear_filter = 1;
    }
}

const char* launcher_model_scaling_filter_label(const LauncherModel* model) {
    if (model == nullptr) return "Nearest";
    if (model->settings.sharp_filter != 0) return "Sharp fractional";
    return model->settings.linear_filter != 0 ? "Linear" : "Nearest";
}

void launcher_model_toggle_affine_filter(LauncherModel* model) {
    if (model != nullptr && model->affine_filter_offered) flip(model->settings.affine_filter);
}

void launcher_model_toggle_frame_blend(LauncherModel* model) {
    if (model != nullptr && model->frame_blend_offered) flip(model->settings.frame_blend);
}

void launcher_model_set_run_ahead(LauncherModel* model, int n) {
    if (model != nullptr && model->run_ahead_offered) model->settings.run_ahead = std::clamp(n, 0, 4);
}

void launcher_model_toggle_widescreen(LauncherModel* model) {
    if (model != nullptr && model->widescreen_offered) flip(model->settings.widescreen);
}

void launcher_model_toggle_adaptive_view(LauncherModel* model) {
    if (model != nullptr && model->adaptive_view_offered) flip(model->settings.adaptive_view);
}

void launcher_model_cycle_display_layout(LauncherModel* model) {
    if (model == nullptr || model->layout_labels == nullptr || model->layout_count < 1) return;
    int32_t& index = model->settings.layout_index;
    index = index < 0 ? 1 % model->layout_count : (index + 1) % model->layout_count;
}

const char* launcher_model_display_layout_label(const LauncherModel* model) {
    if (model == nullptr || model->layout_labels == nullptr || model->layout_count < 1) return "Default";
    const int index = std::clamp(model->settings.layout_index, 0, model->layout_count - 1);
    return launcher_i18n_text(model->layout_labels[index]);
}

int launcher_model_ws_cells_delta(LauncherModel* model, int d) {
    if (model == nullptr || model->profile == nullptr || !model->profile->ws_cells_adjustable) return 0;
    const int cells = model->settings.ws_cells == 0 ? 8 : model->settings.ws_cells;
    model->settings.ws_cells = std::clamp(cells + d, 1, 16);
    return model->settings.ws_cells;
}

const char* launcher_model_ws_cells_label(const LauncherModel* model) {
    static char text[24];
    int cells = model != nullptr ? model->settings.ws_cells : 0;
    if (cells == 0) cells = 8;
    std::snprintf(text, sizeof text, "%d cells", std::clamp(cells, 1, 16));
    return text;
}

void launcher_model_cycle_freq(LauncherModel* model) {
    if (model != nullptr) model->settings.sample_rate = cycle(model->settings.sample_rate, kFreqTable, 32000);
}

const char* launcher_model_freq_label(const LauncherModel* model) {
    static char text[24];
    std::snprintf(text, sizeof text, "%d Hz", model != nullptr ? model->settings.sample_rate : 0);
    return text;
}

void launcher_model_volume_delta(LauncherModel* model, int d) {
    if (model != nullptr) model->settings.volume = std::clamp(model->settings.volume + d, 0, 100);
}

void launcher_model_cycle_window_size(LauncherModel* model) {
    if (model != nullptr) model->settings.window_width = cycle(model->settings.window_width, kWindowWidthTable, 1280);
}

const char* launcher_model_window_size_label(const LauncherModel* model) {
    static char text[48];
    int width = model != nullptr ? model->settings.window_width : 0;
    if (width <= 0) width = 960;
    const int index = model != nullptr ? model->settings.aspect_index : 0;
    const int height = index <= 0 ? width * 3 / 4 : index == 1 ? width * 9 / 16 : width * 9 / 21;
    std::snprintf(text, sizeof text, "%d \xC3\x97 %d", width, height);
    return text;
}

void launcher_model_set_vsync(LauncherModel* model, int v) {
    if (model != nullptr && model->vsync_offered && v >= 1 && v <= 3) model->settings.vsync_mode = v;
}

void launcher_model_cycle_vsync(LauncherModel* model) {
    if (model != nullptr && model->vsync_offered) model->settings.vsync_mode = cycle(model->settings.vsync_mode, kVsyncTable, 2);
}

void launcher_model_toggle_vsync(LauncherModel* model) {
    if (model != nullptr && model->vsync_offered) model->settings.vsync_mode = model->settings.vsync_mode == 2 ? 1 : 2;
}

const char* launcher_model_vsync_label(const LauncherModel* model) {
    const int mode = model != nullptr ? model->settings.vsync_mode : 1;
    return mode == 2 ? "Off" : mode == 3 ? "Adaptive" : "On";
}

void launcher_model_cycle_supersampling(LauncherModel* model) {
    if (model == nullptr) return;
    int32_t& factor = model->settings.supersampling;
    factor = factor <= 0 ? 2 : factor >= 4 ? 1 : factor + 1;
}

const char* launcher_model_supersampling_label(const LauncherModel* model) {
    static char text[24];
    const int factor = model != nullptr ? model->settings.supersampling : 1;
    if (factor <= 1) return "1x";
    std::snprintf(text, sizeof text, "%dx", std::min(factor, 4));
    return text;
}

void launcher_model_cycle_aa(LauncherModel* model) {
    if (model != nullptr) model->settings.antialiasing = cycle(model->settings.antialiasing, kAaTable, 0);
}

const char* launcher_model_aa_label(const LauncherModel* model) {
    switch (model != nullptr ? model->settings.antialiasing : 0) {
    case 0: return "Off";
    case 2: return "2x";
    case 4: return "4x";
    case 8: return "8x";
    default: return "On";
    }
}

void launcher_model_toggle_texture_filter(LauncherModel* model) {
    if (model != nullptr) flip(model->settings.texture_filter);
}

const char* launcher_model_texture_filter_label(const LauncherModel* model) {
    return model != nullptr && model->settings.texture_filter != 0 ? "Bilinear" : "Nearest";
}

void launcher_model_cycle_fmv_filter(LauncherModel* model) {
    if (model != nullptr && model->fmv_filter_offered) {
        model->settings.fmv_filter = cycle(model->settings.fmv_filter, kFmvFilterTable, 1);
    }
}

const char* launcher_model_fmv_filter_label(const LauncherModel* model) {
    switch (model != nullptr ? model->settings.fmv_filter : 0) {
    case 1: return "Nearest";
    case 2: return "Bilinear";
    case 3: return "Sharp";
    default: return "Bicubic";
    }
}

void launcher_model_set_shader_path(LauncherModel* model, const char* path) {
    if (model == nullptr || !model->shader_offered) return;
    launcher_copy_text(model->settings.shader_path, path);
    if (model->settings.shader_path[0] == '\0') return;
    model->settings.output_method = 2;
    model->settings.renderer_index = 1;
    const bool has_second = model->renderer_ids != nullptr && model->renderer_label_count >= 2;
    launcher_copy_text(model->settings.renderer_id, has_second ? model->renderer_ids[1] : "");
}

void launcher_model_clear_shader_path(LauncherModel* model) {
    if (model != nullptr && model->shader_offered) model->settings.shader_path[0] = '\0';
}

bool launcher_model_toggle_geometry_correction(LauncherModel* model) {
    return model != nullptr && flip(model->settings.geometry_correction) != 0;
}

bool launcher_model_geometry_correction_inert(const LauncherModel* model) {
    return model != nullptr && model->settings.geometry_correction != 0 && model->settings.supersampling < 2;
}

void launcher_model_toggle_perspective_texturing(LauncherModel* model) {
    if (model != nullptr) flip(model->settings.perspective_texturing);
}

namespace {

int screen_kind_count(const LauncherModel* model) {
    const LauncherSystemProfile* profile = model->profile;
    if (profile != nullptr && profile->screen_kinds != nullptr && profile->screen_kind_count > 0) {
        return profile->screen_kind_count;
    }
    return 4;
}

} // namespace

int launcher_model_cycle_screen_kind(LauncherModel* model) {
    if (model == nullptr) return 0;
    const int count = screen_kind_count(model);
    int32_t& kind = model->settings.screen_kind;
    kind = kind < 0 ? 1 % count : (kind + 1) % count;
    return kind == 0 ? 1 : 0;
}

const char* launcher_model_screen_kind_label(const LauncherModel* model) {
    if (model == nullptr) return kScreenKindNames[0];
    const int index = std::clamp(model->settings.screen_kind, 0, screen_kind_count(model) - 1);
    const LauncherSystemProfile* profile = model->profile;
    if (profile != nullptr && profile->screen_kinds != nullptr && profile->screen_kind_count > 0) {
        return launcher_i18n_text(profile->screen_kinds[index]);
    }
    return kScreenKindNames[index];
}

void launcher_model_toggle_scanlines(LauncherModel* model) {
    if (model == nullptr || !model->scanlines_offered) return;
    if (flip(model->settings.scanlines_enabled) != 0 && model->settings.scanline_strength == 0) {
        model->settings.scanline_strength = 50;
    }
}

void launcher_model_set_scanline_strength_pct(LauncherModel* model, int v) {
    if (model != nullptr && model->scanlines_offered) model->settings.scanline_strength = std::clamp(v, 1, 100);
}

int launcher_model_scanline_strength_pct(const LauncherModel* model) {
    if (model == nullptr) return 50;
    const int strength = model->settings.scanline_strength;
    return strength >= 1 && strength <= 100 ? strength : 50;
}

bool launcher_model_toggle_frame_interp(LauncherModel* model) {
    return model != nullptr && flip(model->settings.frame_interp) != 0;
}

void launcher_model_cycle_interp_fps(LauncherModel* model) {
    if (model != nullptr) model->settings.interp_fps = cycle(model->settings.interp_fps, kInterpFpsTable, 90);
}

const char* launcher_model_interp_fps_label(const LauncherModel* model) {
    static char text[24];
    const int fps = model != nullptr ? model->settings.interp_fps : 0;
    if (fps == 0) return "Display refresh";
    std::snprintf(text, sizeof text, "%d fps", fps);
    return text;
}

void launcher_model_toggle_spu_hq(LauncherModel* model) {
    if (model != nullptr) flip(model->settings.spu_hq);
}

void launcher_model_toggle_rewind_enabled(LauncherModel* model) {
    if (model != nullptr && model->rewind_offered) flip(model->settings.rewind_enabled);
}

void launcher_model_cycle_rewind_depth(LauncherModel* model) {
    if (model != nullptr && model->rewind_offered) {
        model->settings.rewind_depth = cycle(model->settings.rewind_depth, kRewindDepthTable, 100);
    }
}

const char* launcher_model_rewind_depth_label(const LauncherModel* model) {
    static char text[16];
    const int depth = model != nullptr ? model->settings.rewind_depth : 0;
    std::snprintf(text, sizeof text, "%d", in(depth, kRewindDepthTable) ? depth : 50);
    return text;
}

void launcher_model_cycle_rewind_interval(LauncherModel* model) {
    if (model != nullptr && model->rewind_offered) {
        model->settings.rewind_interval = cycle(model->settings.rewind_interval, kRewindIntervalTable, 30);
    }
}

const char* launcher_model_rewind_interval_label(const LauncherModel* model) {
    static char text[16];
    const int interval = model != nullptr ? model->settings.rewind_interval : 0;
    std::snprintf(text, sizeof text, "%d", in(interval, kRewindIntervalTable) ? interval : 15);
    return text;
}

bool launcher_model_toggle_skip_fmv(LauncherModel* model) {
    return model != nullptr && flip(model->settings.skip_fmv) != 0;
}

bool launcher_model_toggle_turbo_loads(LauncherModel* model) {
    return model != nullptr && flip(model->settings.turbo_loads) != 0;
}

int launcher_model_cycle_fullscreen(LauncherModel* model) {
    if (model == nullptr) return 0;
    int32_t& mode = model->settings.fullscreen;
    mode = mode < 0 ? 1 : mode >= 2 ? 0 : mode + 1;
    return mode;
}

const char* launcher_model_fullscreen_label(const LauncherModel* model) {
    return kFullscreenNames[std::clamp(model != nullptr ? model->settings.fullscreen : 0, 0, 2)];
}

void launcher_model_set_fullscreen(LauncherModel* model, int v) {
    if (model != nullptr) model->settings.fullscreen = std::clamp(v, 0, 2);
}

int launcher_model_toggle_fullscreen(LauncherModel* model) {
    if (model == nullptr) return 0;
    model->settings.fullscreen = model->settings.fullscreen == 0 ? 1 : 0;
    return model->settings.fullscreen;
}

void launcher_model_cycle_language(LauncherModel* model) {
    if (model == nullptr || model->language_labels == nullptr || model->language_count < 1) return;
    // A negative stored index restarts at the first language instead of staying negative.
    model->settings.language_index = (std::max(model->settings.language_index, -1) + 1) % model->language_count;
}

const char* launcher_model_language_label(const LauncherModel* model) {
    if (model == nullptr || model->language_labels == nullptr || model->language_count < 1) return "";
    const int index = std::clamp(model->settings.language_index, 0, model->language_count - 1);
    return launcher_i18n_text(model->language_labels[index]);
}

} // namespace tovaquarn
