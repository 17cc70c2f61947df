// HOTKEYS and INPUT panels, the assist tools page and the shortcut tables.
#include "launcher/screens/hotkeys_panel.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_model_accessories.h"
#include "launcher/launcher_model_capture.h"
#include "launcher/launcher_model_input.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/fit_child.h"
#include "launcher/screens/widgets.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr uint32_t kTovaHotkeyMask = 0x3F5;
constexpr uint32_t kDefaultHotkeyMask = 0x7FF;
constexpr uint32_t kSolarHotkeys = (1u << 11) | (1u << 12) | (1u << 13);
constexpr int kAssistSlots = 8;

// Text of a shortcut's pad code; single buttons and axes on the disc console fire with Select held.
void assist_pad_text(const LauncherModel* m, int32_t code, char* out, size_t size) {
    const bool with_select = launcher_profile_is(m->profile, "disc") && code >= 1 && code <= 999;
    const char* prefix = with_select ? "select + " : "";
    const size_t skip = std::min(std::strlen(prefix), size > 0 ? size - 1 : 0);
    launcher_copy_text(out, size, prefix);
    if (size > skip) settings_pad_label(code, out + skip, size - skip);
}

bool capture_button(const char* text, bool capturing, const char* prompt, float width, const LauncherTheme& t) {
    if (capturing) ImGui::PushStyleColor(ImGuiCol_Text, im(t.accent));
    const bool pressed = ImGui::Button(capturing ? launcher_i18n_text(prompt) : text, ImVec2(width, 0));
    if (capturing) ImGui::PopStyleColor();
    return pressed;
}

} // namespace

uint32_t shown_hotkey_mask(const LauncherModel* m) {
    uint32_t mask = m == nullptr || m->profile == nullptr ? kDefaultHotkeyMask
                    : launcher_profile_is(m->profile, "tova")                  ? kTovaHotkeyMask
                                                             : kDefaultHotkeyMask;
    if (m != nullptr && m->solar_sensor) mask |= kSolarHotkeys;
    return mask;
}

int hotkey_columns(float available) {
    return std::clamp(static_cast<int>(available / 280), 1, 3);
}

void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    if (begin_fit_child("hotkeys", 0, true)) {
        eyebrow_tracked(launcher_i18n_text("HOTKEYS"));
        const uint32_t mask = shown_hotkey_mask(m);
        float widest = 0;
        for (int h = 0; h < kLauncherHotkeyCount; ++h)
            if (mask & (1u << h)) widest = std::max(widest, ImGui::CalcTextSize(launcher_hotkey_name(h)).x);
        if (ImGui::BeginTable("hk", hotkey_columns(ImGui::GetContentRegionAvail().x))) {
            for (int h = 0; h < kLauncherHotkeyCount; ++h) {
                if ((mask & (1u << h)) == 0) continue;
                ImGui::TableNextColumn();
                ImGui::PushID(h);
                const char* name = launcher_hotkey_name(h);
                ImGui::AlignTextToFramePadding();
                ImGui::TextColored(im(t.text_dim), "%s", name);
                if (ImGui::IsItemClicked()) launcher_model_begin_hk_capture(m, h);
                ImGui::SameLine(0, widest + 16 - ImGui::CalcTextSize(name).x);
                const bool capturing = m->hotkey_capture && m->hotkey_index == h;
                if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, im(t.accent));
                const char* text = capturing                        ? launcher_i18n_text("[ press... ]")
                                   : m->hotkey_labels[h][0] != '\0' ? m->hotkey_labels[h]
                                                                    : launcher_i18n_text("(unbound)");
                if (ImGui::Button(text, ImVec2(130, 0))) launcher_model_begin_hk_capture(m, h);
                if (capturing) ImGui::PopStyleColor();
                ImGui::PopID();
            }
            ImGui::EndTable();
        }
    }
    end_fit_child();
}

bool input_panel_available(const LauncherModel* model) {
    return launcher_model_multitap_available(model) || launcher_model_multitap_analog_available(model) ||
           launcher_model_virtual_stylus_available(model);
}

void panel_input_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    if (begin_fit_child("input", 0, true)) {
        eyebrow_tracked(launcher_i18n_text("INPUT"));
        bool first = true;
        // One switch row: a gap between shown rows, the checkbox, its optional wrapped tooltip.
        const auto row = [&](const char* label, bool value, void (*toggle)(LauncherModel*), const char* tip) {
            if (!first) ImGui::Dummy(ImVec2(0, t.gap_s));
            first = false;
            bool checked = value;
            if (ImGui::Checkbox(label, &checked) && checked != value) toggle(m);
            if (tip != nullptr && ImGui::IsItemHovered()) {
                ImGui::BeginTooltip();
                ImGui::PushTextWrapPos(320);
                ImGui::TextUnformatted(tip);
                ImGui::PopTextWrapPos();
                ImGui::EndTooltip();
            }
        };
        if (launcher_model_multitap_available(m))
            row("Multitap", launcher_model_multitap_enabled(m), launcher_model_toggle_multitap,
                "Enable the multitap for 3+ player seats. Off limits Play Local to two native controller ports. "
                "Netplay lobbies with 3 or more players always use multitap.");
        if (launcher_model_multitap_analog_available(m))
            row("Multitap analog (hack)", launcher_model_multitap_analog_enabled(m), launcher_model_toggle_multitap_analog,
                "Allow analog sticks on multitap tap seats (not faithful \u2014 many titles expect digital taps). Saved to "
                "game.toml / settings. Netplay hosts can enforce this for the lobby.");
        if (launcher_model_virtual_stylus_available(m))
            row("Virtual Stylus", launcher_model_virtual_stylus_enabled(m), launcher_model_toggle_virtual_stylus, nullptr);
    }
    end_fit_child();
}

void draw_assist_tools(LauncherModel* m, const LauncherTheme& t) {
    if (begin_fit_child("assist_tools_page", 0, true)) {
        eyebrow_tracked(launcher_i18n_text("ASSIST TOOLS / CHEATS"));
        bool enabled = m->settings.assist_tools != 0;
        if (ImGui::Checkbox(launcher_i18n_text("Enable Assist Tools / Cheats"), &enabled))
            m->settings.assist_tools = enabled ? 1 : 0;
        ImGui::Dummy(ImVec2(0, 6));
        ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
        const bool described = m->assist_text != nullptr && m->assist_text[0] != '\0';
        ImGui::TextWrapped("%s", described ? m->assist_text
                                           : "This optional host mode enables game-specific convenience features. The "
                                             "game window should disclose when it is active.");
        ImGui::PopStyleColor();
        if (m->ff_multiplier_min < m->ff_multiplier_max) {
            ImGui::Dummy(ImVec2(0, 8));
            ImGui::TextColored(im(t.accent_text), "%s", launcher_i18n_text("FAST-FORWARD SPEED"));
            ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Target emulation speed while Fast-forward is held or latched."));
            ImGui::SetNextItemWidth(360);
            int speed = m->settings.ff_multiplier;
            if (ImGui::SliderInt("##assist_fast_forward_speed", &speed, m->ff_multiplier_min, m->ff_multiplier_max, "%dx",
                                 ImGuiSliderFlags_AlwaysClamp))
                m->settings.ff_multiplier = speed;
        }
        if (m->binds_in_settings && m->assist_count > 0 && m->assist_names != nullptr) {
            const bool offered = m->assist_offered != 0;
            ImGui::Dummy(ImVec2(0, 8));
            ImGui::TextColored(im(t.accent_text), "%s", offered ? "ASSIST CONTROLS" : "HOST SHORTCUTS");
            ImGui::TextColored(im(t.text_dim), "%s",
                               offered ? "Global controls; they only operate while Assist Tools is enabled."
                                       : "Press a controller button or chord.");
            const bool pad_column = assist_pad_column_available(m);
            if (ImGui::BeginTable("assist_binds", pad_column ? 3 : 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
                ImGui::TableSetupColumn(launcher_i18n_text("Action"), ImGuiTableColumnFlags_WidthFixed, 150);
                ImGui::TableSetupColumn(launcher_i18n_text("Keyboard"), ImGuiTableColumnFlags_WidthFixed, 180);
                if (pad_column) ImGui::TableSetupColumn(launcher_i18n_text("Controller"), ImGuiTableColumnFlags_WidthFixed, 180);
                ImGui::TableHeadersRow();
                draw_assist_rows(m, t, pad_column, 170, "[ press a key... ]", "[ press a button... ]");
                ImGui::EndTable();
            }
            if (pad_column) {
                draw_assist_pad_chord_hint(m, t);
            } else {
                draw_assist_pad_hidden_line(m, t);
            }
            if (ImGui::Button(offered ? "Reset Assist Controls" : "Reset Host Shortcuts"))
                launcher_model_reset_assist_bindings(m);
            if (m->capture_active && m->assist_capture)
                ImGui::TextColored(im(t.warn), "%s", launcher_i18n_text("Listening... (Esc cancels, Backspace unbinds)"));
        }
    }
    end_fit_child();
}

void draw_assist_rows(LauncherModel* m, const LauncherTheme& t, bool pad_column, float width, const char* key_prompt,
                      const char* pad_prompt) {
    const int count = std::min(m->assist_count, kAssistSlots);
    for (int i = 0; i < count; ++i) {
        ImGui::TableNextRow();
        ImGui::PushID(i);
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(m->assist_names[i] != nullptr ? m->assist_names[i] : "");
        ImGui::TableNextColumn();
        ImGui::PushID("key");
        const float w = width > 0 ? width : -1.0f;
        const bool key_capture = m->capture_active && m->assist_capture && !m->capture_pad && m->capture_button == i;
        char key[32];
        launcher_binds_key_text(m->settings.assist_keys[i], key, sizeof key);
        if (capture_button(key, key_capture, key_prompt, w, t))
            launcher_model_begin_assist_capture(m, i, 0);
        ImGui::PopID();
        if (pad_column) {
            ImGui::TableNextColumn();
            ImGui::PushID("pad");
            char text[96];
            assist_pad_text(m, m->settings.assist_pads[i], text, sizeof text);
            const bool pad_capture = m->capture_active && m->assist_capture && m->capture_pad && m->capture_button == i;
            if (capture_button(text, pad_capture, pad_prompt, w, t)) launcher_model_begin_assist_capture(m, i, 1);
            ImGui::PopID();
        }
        ImGui::PopID();
    }
}

bool assist_pad_column_available(const LauncherModel* m) {
    if (m == nullptr || !launcher_profile_is(m->profile, "disc")) return true;
    if (m->settings.player_source[0] != kSourceGamepad || g_pad_count <= 0) return false;
    for (int i = 0; i < g_pad_count; ++i) {
        if (g_pads[i].instance_id != 0 && g_pads[i].instance_id == m->pad_instance[0]) return true;
        const char* guid = m->settings.pad_guid[0];
        if (guid[0] != '\0' && g_pads[i].guid[0] != '\0' && std::strcmp(guid, g_pads[i].guid) == 0) return true;
    }
    return false;
}

void draw_assist_pad_chord_hint(const LauncherModel* m, const LauncherTheme& t) {
    if (m == nullptr || m->assist_count <= 0 || m->profile == nullptr || !launcher_profile_is(m->profile, "disc")) return;
    const int count = std::min(m->assist_count, kAssistSlots);
    for (int i = 0; i < count; ++i) {
        const int32_t code = m->settings.assist_pads[i];
        if (code >= 1 && code <= 999) {
            ImGui::TextColored(im(t.text_dim), "%s",
                               "Single-button shortcuts fire with Select held; capture two buttons together for a chord "
                               "without Select.");
            return;
        }
    }
}

void draw_assist_pad_hidden_line(const LauncherModel* m, const LauncherTheme& t) {
    ImGui::TextColored(im(t.text_dim), "%s",
                       m->settings.player_source[0] == kSourceGamepad
                           ? "Controller shortcuts hidden: Player 1's gamepad is not connected."
                           : "Controller shortcuts hidden: set Player 1's input source to a gamepad.");
}

} // namespace tovaquarn
