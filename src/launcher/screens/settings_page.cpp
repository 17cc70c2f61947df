// The settings page: the column layout that adapts to the window width, and the display, audio and system
// panels. Every row reads the model's working settings and changes them only through model operations.
#include "launcher/screens/settings_page.h"

#include "launcher/launcher_model_accessories.h"
#include "launcher/launcher_model_display.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/fit_child.h"
#include "launcher/screens/launch_ops.h"
#include "launcher/screens/pages.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/shader_presets.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {

bool g_settings_two_col = true;

namespace {

// The settings page's panels in drawing order; every console of this build uses this list.
const char* const kSettingsPanels[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};

struct Choice {
    int value;
    const char* label;
};
const Choice kFullscreenChoices[] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
const Choice kScaleChoices[] = {{1, "1x"}, {2, "2x"}, {3, "3x"}, {4, "4x"}, {5, "5x"}, {6, "6x"}};
const Choice kRunAheadChoices[] = {{0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};
const Choice kVsync[] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}};

const char* tr(const char* text) {
    return launcher_i18n_text(text);
}

bool is_profile(const LauncherModel* m, const char* id) {
    return m->profile != nullptr && launcher_text_equal_ci(m->profile->id, id);
}

// The setting row: the label in text_dim, then the control `width` wide at the right edge, never closer
// than `gap` to the label.
void row_label(const char* label, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(g_th->text_dim), "%s", tr(label));
    ImGui::SameLine(0, 0);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(g_th->gap, ImGui::GetContentRegionAvail().x - width));
}

// A row whose control is one button showing `value`; true when pressed.
bool row_button(const char* label, const char* value, const char* scope, float width = 150) {
    row_label(label, width);
    ImGui::PushID(scope);
    const bool pressed = ImGui::Button(value != nullptr ? value : "", ImVec2(width, 30));
    ImGui::PopID();
    return pressed;
}

// A row whose control is a checkbox with a hidden id; true when clicked.
bool row_check(const char* label, bool value, const char* id) {
    row_label(label, ImGui::GetFrameHeight());
    return ImGui::Checkbox(id, &value);
}

void tooltip(const char* text, ImGuiHoveredFlags flags = 0) {
    if (ImGui::IsItemHovered(flags)) ImGui::SetTooltip("%s", text);
}

template <size_t N>
const char* choice_label(const Choice (&table)[N], int value) {
    for (const Choice& c : table)
        if (c.value == value) return c.label;
    return "";
}

// A combo over `table`; returns the value chosen this frame, or `current`.
template <size_t N>
int choice_combo(const char* id, const char* preview, const Choice (&table)[N], int current) {
    int chosen = current;
    ImGui::SetNextItemWidth(150);
    if (ImGui::BeginCombo(id, preview)) {
        for (const Choice& c : table) {
            if (ImGui::Selectable(tr(c.label), c.value == current)) chosen = c.value;
            if (c.value == current) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return chosen;
}

void row_window_scale(LauncherModel* m) {
    row_label("Window scale", 150);
    const int stored = m->settings.window_scale;
    const char* preview = stored < 2 ? "1x" : choice_label(kScaleChoices, stored);
    // The value is written back every frame, so a stored value out of range is clamped at once.
    launcher_model_set_scale(m, choice_combo("##window_scale", preview, kScaleChoices, stored <= 0 ? 1 : stored));
}

void row_fullscreen(LauncherModel* m) {
    row_label("Fullscreen", 150);
    const int stored = m->settings.fullscreen;
    launcher_model_set_fullscreen(
        m, choice_combo("##fullscreen", choice_label(kFullscreenChoices, stored), kFullscreenChoices, stored));
}

void row_run_ahead(LauncherModel* m) {
    row_label("Run-ahead", 150);
    const int stored = m->settings.run_ahead;
    const int chosen = choice_combo("##run_ahead", choice_label(kRunAheadChoices, stored), kRunAheadChoices, stored);
    tooltip("Emulate ahead and show a frame from the future, so\nthe game's own input lag is hidden. Each frame of "
            "depth\ncosts one extra emulated frame -- start at 1.\n\nLocal only: the runtime turns it off during "
            "netplay,\nwhere a peer's input cannot be predicted.");
    launcher_model_set_run_ahead(m, chosen);
}

bool aspect_offered(const LauncherModel* m) {
    return (m->aspect_labels != nullptr && m->aspect_label_count > 0) || m->aspect_mask != 0;
}

void row_aspect(LauncherModel* m) {
    if (!aspect_offered(m)) return;
    if (row_button("Aspect ratio", launcher_model_aspect_label(m), "aspect_ratio", 180)) launcher_model_cycle_aspect(m);
}

void row_screen_layout(LauncherModel* m) {
    if (m->layout_count <= 0) return;
    if (row_button("Screen layout", launcher_model_display_layout_label(m), "screen_layout", 180))
        launcher_model_cycle_display_layout(m);
}

// Rows of this build's own display features that the pre-boot may offer beside the shared ones.
void rows_view_extras(LauncherModel* m) {
    if (m->widescreen_offered && row_check("Widescreen", m->settings.widescreen != 0, "##widescreen"))
        launcher_model_toggle_widescreen(m);
    if (m->adaptive_view_offered && row_check("Adaptive view", m->settings.adaptive_view != 0, "##adaptive_view"))
        launcher_model_toggle_adaptive_view(m);
}

void row_integer_scale(LauncherModel* m) {
    if (m->integer_scale_offered && row_check("Integer scaling", m->settings.integer_scale != 0, "##intscale"))
        launcher_model_toggle_integer_scale(m);
}

void row_linear_filtering(LauncherModel* m) {
    if (row_check("Linear filtering", m->settings.linear_filter != 0, "##filter")) launcher_model_toggle_filter(m);
}

void row_affine(LauncherModel* m) {
    if (m->affine_filter_offered &&
        row_check("Affine background smoothing", m->settings.affine_filter != 0, "##affine_filter"))
        launcher_model_toggle_affine_filter(m);
}

void row_frame_blend(LauncherModel* m) {
    if (!m->frame_blend_offered) return;
    if (row_check("Frame blending", m->settings.frame_blend != 0, "##frame_blend")) launcher_model_toggle_frame_blend(m);
    tooltip("Average each frame with the previous one.\nSteadies alternate-frame flicker transparency\n(thrusters, "
            "explosions) as a CRT would; costs a\nlittle motion ghosting.");
}

// The folder of the high-definition texture pack shortened from the left into `out`.
void hdpack_folder(const LauncherModel* m, const char* fallback, bool last_component, float width, char* out,
                   size_t size) {
    const char* dir = m->settings.hdpack_dir;
    const char* shown = dir[0] != '\0' ? dir : fallback;
    if (last_component && dir[0] != '\0') {
        const char* cut = std::max(std::strrchr(dir, '/'), std::strrchr(dir, '\\'));
        if (cut != nullptr) shown = cut + 1;
    }
    elide_left(shown, width, out, size);
}

void draw_compact_layout(LauncherModel* m, const LauncherTheme& t) {
    row_window_scale(m);
    row_fullscreen(m);
    row_screen_layout(m);
    row_aspect(m);
    rows_view_extras(m);
    row_integer_scale(m);
    if (m->sharp_filter_offered) {
        if (row_button("Scaling filter", launcher_model_scaling_filter_label(m), "scaling_filter", 180))
            launcher_model_cycle_scaling_filter(m);
    } else {
        row_linear_filtering(m);
    }
    row_affine(m);
    row_frame_blend(m);
    if (m->run_ahead_offered) row_run_ahead(m);
    if (m->vsync_offered) {
        if (row_check("VSync", m->settings.vsync_mode != 2, "##vsync")) launcher_model_toggle_vsync(m);
        tooltip("On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately \xE2\x80\x94 lowest "
                "display latency, may tear.\n\nThe runtime still paces frames to the console's own rate either way, "
                "so Off does not run the game fast.");
    }
    draw_shader_row(m, t);
    if (m->hdpack_offered) {
        bool on = m->settings.hdpack_enabled != 0;
        if (ImGui::Checkbox(tr("HD texture pack"), &on)) launcher_model_toggle_hdpack(m);
        ImGui::SameLine(0, 14);
        char shown[192];
        hdpack_folder(m, "(not set)", false, std::max(50.0f, ImGui::GetContentRegionAvail().x - 78 - t.gap_s), shown,
                      sizeof shown);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(im(t.text_dim), "%s", shown);
        ImGui::SameLine(ImGui::GetContentRegionMax().x - 78);
        if (ImGui::Button(tr("Browse"), ImVec2(78, 30)))
            ui_pick_folder(m, "Select HD pack folder (contains hires.txt)", [m](const char* path) {
                if (path != nullptr) launcher_model_set_hdpack_dir(m, path);
            });
    }
}

void draw_full_layout(LauncherModel* m, const LauncherTheme& t) {
    if (m->window_size_offered) {
        if (row_button("Window size", launcher_model_window_size_label(m), "window_size"))
            launcher_model_cycle_window_size(m);
    } else {
        row_window_scale(m);
    }
    row_integer_scale(m);
    if (launcher_model_renderer_offered(m)) {
        row_label("Renderer", 150);
        ImGui::SetNextItemWidth(150);
        if (ImGui::BeginCombo("##renderer", launcher_model_renderer_label(m))) {
            for (int i = 0; i < launcher_model_renderer_count(m); ++i) {
                const char* label = launcher_model_renderer_label_at(m, i);
                if (label == nullptr || label[0] == '\0') continue;
                ImGui::PushID(i);
                if (ImGui::Selectable(label, i == m->settings.renderer_index)) launcher_model_set_renderer(m, i);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        tooltip(launcher_model_renderer_label(m));
        const char* note = launcher_model_renderer_note(m);
        if (note != nullptr && note[0] != '\0') ImGui::TextColored(im(t.text_dim), "%s", note);
    }
    if (m->supersampling_offered) {
        if (row_button("Supersampling", launcher_model_supersampling_label(m), "supersampling"))
            launcher_model_cycle_supersampling(m);
        tooltip("Internal-resolution SSAA.\nOffline: full software/GL supersampling.\nNetplay (OpenGL): present "
                "quality via GPU FBO;\nCPU VRAM authority stays at 1x for snaps/digests.");
    }
    row_fullscreen(m);
    row_screen_layout(m);
    row_aspect(m);
    rows_view_extras(m);
    if (m->sharp_filter_offered) {
        if (row_button("Scaling filter", launcher_model_scaling_filter_label(m), "scaling_filter"))
            launcher_model_cycle_scaling_filter(m);
    } else if (m->texture_filter_offered) {
        if (row_button("Texture filtering", launcher_model_texture_filter_label(m), "texture_filter"))
            launcher_model_toggle_texture_filter(m);
    } else {
        row_linear_filtering(m);
    }
    row_frame_blend(m);
    // No configuration of this build offers antialiasing, so movie filtering always cycles.
    if (m->fmv_filter_offered && row_button("FMV filtering", launcher_model_fmv_filter_label(m), "fmv_filter"))
        launcher_model_cycle_fmv_filter(m);
    row_affine(m);
    draw_shader_row(m, t);
    if (m->screen_kind_offered &&
        row_button("Screen model", launcher_model_screen_kind_label(m), "screen_model", 220))
        launcher_model_cycle_screen_kind(m);
    if (m->scanlines_offered) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(im(t.text_dim), "%s", tr("Scanlines"));
        ImGui::SameLine(0, t.gap);
        bool on = m->settings.scanlines_enabled != 0;
        if (ImGui::Checkbox("##scanlines", &on)) launcher_model_toggle_scanlines(m);
        tooltip("Darkens the gaps between display lines for a CRT look.\nApplied at the console's own scanline pitch; "
                "cleanest when the\nwindow is at least twice the console's line count tall.");
        if (m->settings.scanlines_enabled != 0) {
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(im(t.text_dim), "%s", tr("Scanline strength"));
            ImGui::SameLine(0, t.gap);
            ImGui::PushID("scanline_strength");
            int pct = launcher_model_scanline_strength_pct(m);
            ImGui::SetNextItemWidth(150);
            if (ImGui::SliderInt("##scanline_strength", &pct, 1, 100, "%d%%"))
                launcher_model_set_scanline_strength_pct(m, pct);
            ImGui::PopID();
        }
    }
    if (m->interp_offered && m->settings.renderer_index != 0) {
        if (row_check("Frame interpolation", m->settings.frame_interp != 0, "##fi")) launcher_model_toggle_frame_interp(m);
        if (m->settings.frame_interp != 0 &&
            row_button("Presentation target", launcher_model_interp_fps_label(m), "interp_fps"))
            launcher_model_cycle_interp_fps(m);
    }
    if (m->vsync_offered) {
        row_label("VSync", 150);
        ImGui::SetNextItemWidth(150);
        if (ImGui::BeginCombo("##vsync_mode", launcher_model_vsync_label(m))) {
            for (const Choice& c : kVsync)
                if (ImGui::Selectable(tr(c.label), c.value == m->settings.vsync_mode)) launcher_model_set_vsync(m, c.value);
            ImGui::EndCombo();
        }
        tooltip("On: the swap waits for the panel \xE2\x80\x94 no tearing.\nOff: swap immediately \xE2\x80\x94 lowest "
                "display latency, may tear.\nAdaptive: vsync while the game keeps up, immediate when it drops below "
                "the refresh rate.\n\nThe runtime still paces frames to the console's own rate either way, so Off "
                "does not run the game fast.");
    }
    if (m->rewind_offered) {
        if (row_check("Rewind", m->settings.rewind_enabled != 0, "##rewind_enabled"))
            launcher_model_toggle_rewind_enabled(m);
        tooltip("Rewind the last few seconds of play (F8, or Select+R3).\nOff by default: it keeps whole-machine "
                "snapshots in memory,\nwhich costs hundreds of MB and a capture every few frames.\nTurning it off "
                "frees that immediately.");
        ImGui::BeginDisabled(m->settings.rewind_enabled == 0);
        if (row_button("Rewind buffer", launcher_model_rewind_depth_label(m), "rewind_depth"))
            launcher_model_cycle_rewind_depth(m);
        tooltip("How many local rewind snapshots to keep (50 / 100 / 150 / 200).\nEach one is a few MB of machine "
                "state.\nTakes effect on the next launch.");
        if (row_button("Rewind interval", launcher_model_rewind_interval_label(m), "rewind_interval"))
            launcher_model_cycle_rewind_interval(m);
        tooltip("Frames between rewind snapshots (1 / 4 / 8 / 12 / 15).\nFMV still densifies toward 4 when this is "
                "sparser.\nTakes effect on the next launch.");
        ImGui::EndDisabled();
    }
    if (m->run_ahead_offered) row_run_ahead(m);
    if (m->hdpack_offered) {
        bool on = m->settings.hdpack_enabled != 0;
        if (ImGui::Checkbox(tr("HD textures"), &on)) launcher_model_toggle_hdpack(m);
        ImGui::SameLine(0, 14);
        char shown[192];
        hdpack_folder(m, "(none selected)", true, ImGui::GetContentRegionAvail().x, shown, sizeof shown);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(im(t.text_dim), "%s", shown);
        if (m->settings.hdpack_dir[0] != '\0') tooltip(m->settings.hdpack_dir);
    }
}

// The compact layout serves consoles that offer none of the bigger display features.
bool display_compact(const LauncherModel& m) {
    return !(m.window_size_offered || launcher_model_renderer_offered(&m) || m.supersampling_offered ||
             m.texture_filter_offered || m.screen_kind_offered || m.scanlines_offered || m.fmv_filter_offered ||
             m.interp_offered || m.rewind_offered);
}

void draw_display_controls(LauncherModel* m, const LauncherTheme& t) {
    eyebrow_tracked(tr("DISPLAY"));
    if (display_compact(*m)) {
        draw_compact_layout(m, t);
    } else {
        draw_full_layout(m, t);
    }
}

void draw_audio_controls(LauncherModel* m, const LauncherTheme& t) {
    eyebrow_tracked(tr("AUDIO"));
    // No console of this build has a fixed output rate, so the rate is always offered.
    if (row_button("Sample rate", launcher_model_freq_label(m), "sample_rate")) launcher_model_cycle_freq(m);
    row_label("Volume", 150);
    ImGui::PushID("vol");
    const bool minus = ImGui::Button("-", ImVec2(32, 30));
    ImGui::SameLine(0, 6);
    const float cell = ImGui::GetCursorPosX();
    char volume[16];
    std::snprintf(volume, sizeof volume, "%d%s", m->settings.volume, "%");
    ImGui::SetCursorPosX(cell + (74 - ImGui::CalcTextSize(volume).x) / 2);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(volume);
    ImGui::SameLine(cell + 74 + 6);
    const bool plus = ImGui::Button("+", ImVec2(32, 30));
    ImGui::PopID();
    if (plus) {
        launcher_model_volume_delta(m, 5);
    } else if (minus) {
        launcher_model_volume_delta(m, -5);
    }
    if (m->language_count >= 1) {
        ImGui::Dummy(ImVec2(0, 6));
        eyebrow_tracked(tr("LOCALIZATION"));
        if (row_button("Language", launcher_model_language_label(m), "language")) launcher_model_cycle_language(m);
    }
    (void)t;
}

void draw_system_controls(LauncherModel* m, const LauncherTheme& t) {
    eyebrow_tracked(tr("SYSTEM"));
    const bool tova = is_profile(m, "tova");
    const bool disc = is_profile(m, "disc");
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14, 8));
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(t.text_dim), "%s", tr("BIOS"));
    ImGui::SameLine(0, t.gap);
    const float value_x = ImGui::GetCursorPosX();
    const float w = std::max(50.0f, ImGui::GetContentRegionAvail().x - 96 - t.gap_s);
    const bool chosen = m->settings.bios_path[0] != '\0';
    char shown[192];
    elide_left(chosen ? m->settings.bios_path : tr(tova ? "Retail Tova BIOS required" : "OpenBIOS"), w, shown,
               sizeof shown);
    ImGui::TextColored(im(chosen ? t.text : t.text_dim), "%s", shown);
    ImGui::SameLine(ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX() - 96);
    if (ImGui::Button(tr("Browse"), ImVec2(96, 34)))
        request_bios_picker(m, tova ? "Select Tova BIOS (tova_bios.bin)" : "Select BIOS file", false);
    if (disc) {
        ImGui::SetCursorPosX(value_x);
        ImGui::BeginDisabled(!chosen);
        if (ImGui::Button(tr("Use OpenBIOS"), ImVec2(0, 34))) launcher_model_request_bios_path(m, "");
        ImGui::EndDisabled();
        tooltip(chosen ? "Switch to bundled OpenBIOS (no rebuild)." : "OpenBIOS is already selected.",
                ImGuiHoveredFlags_AllowWhenDisabled);
    } else if (chosen) {
        ImGui::SetCursorPosX(value_x);
        if (ImGui::Button(tr("Clear"), ImVec2(0, 34))) launcher_model_request_bios_path(m, "");
        tooltip(tova ? "Remove this selection. A retail Tova BIOS is required before the game can launch."
                     : "Stop using this BIOS and go back to the one included with this build.");
    }
    ImGui::PopStyleVar();
}

// A fixed-height child keeps its place in the two-column page; a growing one follows its content.
void panel_child(const char* id, bool grow, void (*draw)(LauncherModel*, const LauncherTheme&), LauncherModel* m,
                 const LauncherTheme& t) {
    if (grow) {
        if (begin_fit_child(id, 0, true)) draw(m, t);
        end_fit_child();
        return;
    }
    if (ImGui::BeginChild(id, ImVec2(0, 0), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
        draw(m, t);
    ImGui::EndChild();
}

// Begins a transparent column child: fixed `height`, or (0) as tall as its content.
void begin_column(const char* id, float width, float height) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    if (height > 0) {
        ImGui::BeginChild(id, ImVec2(width, height), false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    } else {
        begin_fit_child(id, width, false);
    }
    ImGui::PopStyleColor();
}
void end_column(float height) {
    if (height > 0) {
        ImGui::EndChild();
    } else {
        end_fit_child();
    }
}

// Draws `panel` in a column child and returns the child's bottom edge (window coordinates).
float draw_in_column(const char* id, float width, float height, const LauncherPanel* panel, LauncherModel* m,
                     const LauncherTheme& t) {
    begin_column(id, width, height);
    if (panel != nullptr && panel->draw != nullptr) panel->draw(m, &t);
    end_column(height);
    return ImGui::GetItemRectMax().y - ImGui::GetWindowPos().y + ImGui::GetScrollY();
}

} // namespace

bool launcher_display_column_tall(const LauncherModel& m) {
    return !display_compact(m) || aspect_offered(&m) || m.shader_offered || m.sharp_filter_offered ||
           m.affine_filter_offered || m.frame_blend_offered || m.vsync_offered || m.run_ahead_offered ||
           m.integer_scale_offered || m.hdpack_offered || m.layout_count > 0;
}

bool launcher_audio_column_tall(const LauncherModel& m) {
    return m.language_count >= 1;
}

void panel_video_draw(LauncherModel* m, const LauncherTheme* t) {
    const bool plain = !launcher_display_column_tall(*m) && !m->widescreen_offered && !m->adaptive_view_offered;
    panel_child("disp", !(plain && g_settings_two_col), draw_display_controls, m, *t);
}

void panel_audio_draw(LauncherModel* m, const LauncherTheme* t) {
    panel_child("audio", launcher_audio_column_tall(*m) || !g_settings_two_col, draw_audio_controls, m, *t);
}

void panel_system_draw(LauncherModel* m, const LauncherTheme* t) {
    panel_child("system", true, draw_system_controls, m, *t);
}

void draw_settings(LauncherModel* m, const LauncherTheme& t) {
    const float gap = t.gap;
    if (m->is_skesto) {
        ImGui::TextColored(im(t.text_dim), "%s", "Changes are saved when you press Play or close the launcher.");
        ImGui::Spacing();
    }
    const float avail = ImGui::GetContentRegionAvail().x;
    const float half = (avail - gap) / 2;
    const float need = ImGui::CalcTextSize("Affine background smoothing").x + 150 + 3 * gap;
    g_settings_two_col = need <= half;
    const bool two = g_settings_two_col;
    const float width = two ? half : avail;
    const bool tall_video = launcher_display_column_tall(*m) || m->widescreen_offered || m->adaptive_view_offered;
    const bool tall_audio = launcher_audio_column_tall(*m);
    const bool disc = is_profile(m, "disc");

    const LauncherPanel* video = find_composed(kSettingsPanels, "video", m);
    const LauncherPanel* audio = find_composed(kSettingsPanels, "audio", m);
    const ImVec2 start = ImGui::GetCursorPos();
    float left_bottom = start.y;
    if (video != nullptr) left_bottom = draw_in_column("set_l", width, two && !tall_video ? 240 : 0, video, m, t);
    float right_x = start.x;
    float right_bottom = start.y;
    if (audio != nullptr) {
        if (two) {
            right_x = video != nullptr ? start.x + width + gap : start.x;
            ImGui::SetCursorPos(ImVec2(right_x, start.y));
        } else {
            ImGui::SetCursorPos(ImVec2(start.x, left_bottom + gap));
        }
        right_bottom = draw_in_column("set_r", width, two && !tall_audio ? 240 : 0, audio, m, t);
    }

    bool drew_more = false;
    for (const char* const* n = kSettingsPanels; *n != nullptr; ++n) {
        if ((*n)[0] == '\0' || std::strcmp(*n, "video") == 0 || std::strcmp(*n, "audio") == 0) continue;
        const LauncherPanel* panel = find_composed(kSettingsPanels, *n, m);
        if (panel == nullptr || panel->draw == nullptr) continue;
        if (panel->column != 1 && !(disc && std::strcmp(*n, "hotkeys") == 0)) continue;
        drew_more = true;
        if (audio == nullptr) {
            panel->draw(m, &t);
            continue;
        }
        char id[48];
        std::snprintf(id, sizeof id, "set_r_%s", *n);
        ImGui::SetCursorPos(ImVec2(right_x, right_bottom + gap));
        right_bottom = draw_in_column(id, width, 0, panel, m, t);
    }
    if (drew_more && audio != nullptr)
        ImGui::SetCursorPos(ImVec2(start.x, std::max(left_bottom, right_bottom) + gap));
    if (!disc) {
        const LauncherPanel* hotkeys = find_composed(kSettingsPanels, "hotkeys", m);
        if (hotkeys != nullptr && hotkeys->draw != nullptr) hotkeys->draw(m, &t);
    }
}

} // namespace tovaquarn
