// The controller configuration page: its sections in page order, the binding tables of every console
// (the disc console's own keyboard and gamepad tables, the generic grid elsewhere) and the auto-map walk.
#include "launcher/screens/controller_config_view.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_binds_gamepads.h"
#include "launcher/launcher_binds_skesto.h"
#include "launcher/launcher_input.h"
#include "launcher/launcher_model_accessories.h"
#include "launcher/launcher_model_capture.h"
#include "launcher/launcher_model_input.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/binding_capture.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/fit_child.h"
#include "launcher/screens/hotkeys_panel.h"
#include "launcher/screens/save_panels.h"
#include "launcher/screens/widgets.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr const char* kMouseRows[] = {"Left click", "Right click", "Middle click"};
constexpr const char* kTovaButtons[] = {"Up", "Down", "Left", "Right", "A", "B", "L", "R", "Start", "Select"};
constexpr const char* kDiscButtons[] = {"Up",          "Down",          "Left",          "Right",
                                        "Triangle",    "Circle",        "Cross",         "Square",
                                        "L1",          "L2",            "R1",            "R2",
                                        "L3",          "R3",            "Start",         "Select",
                                        "L-Stick Up",  "L-Stick Down",  "L-Stick Left",  "L-Stick Right",
                                        "R-Stick Up",  "R-Stick Down",  "R-Stick Left",  "R-Stick Right"};
constexpr const char* kDrovanButtons[] = {"D-Pad Up",   "D-Pad Down", "D-Pad Left", "D-Pad Right", "A",      "B",
                                          "Z",          "Start",      "Stick Up",   "Stick Down",  "Stick Left",
                                          "Stick Right", "C-Up",      "C-Down",     "C-Left",      "C-Right", "L", "R"};
constexpr int kSkestoOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr int kDrovanOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// A console's fixed binding grid, filled column by column.
struct BindingGrid {
    const int* order;
    int columns;
    int rows;
};

int g_automap_i = -1;      // index of the next button the auto map captures; -1 idle
int g_automap_player = -1; // player being auto-mapped; -1 idle

// One console's gamepad rename dialog: its text and whether it is open.
struct RenameDialog {
    char text[64];
    bool open;
};
RenameDialog g_skesto_rename{}, g_drovan_rename{}, g_disc_rename{};
// "Input Profile Saved!" shows until these UI times (seconds): Drovan save, disc gamepad save, disc keyboard save.
double g_drovan_saved_until = 0, g_profile_saved_until = 0, g_kb_profile_saved_until = 0;
constexpr double kSavedNoticeSeconds = 2.5;

int player_of(const LauncherModel* m) {
    return std::clamp(m->current_player, 0, kLauncherMaxPlayers - 1);
}

// Name of button b of the model's console; "?" beyond its list.
const char* button_name(const LauncherModel* m, int b) {
    if (launcher_profile_is(m->profile, "tova")) return b >= 0 && b < 10 ? kTovaButtons[b] : "?";
    if (launcher_profile_is(m->profile, "disc")) return b >= 0 && b < 24 ? kDiscButtons[b] : "?";
    if (launcher_profile_is(m->profile, "drovan")) return b >= 0 && b < 18 ? kDrovanButtons[b] : "?";
    return launcher_button_name(b);
}

BindingGrid binding_grid(const LauncherModel* m) {
    if (launcher_profile_is(m->profile, "skesto")) return {kSkestoOrder, 3, 4};
    if (launcher_profile_is(m->profile, "drovan")) return {kDrovanOrder, 3, 6};
    return {nullptr, 0, 0};
}

// Consoles whose binding table also shows gamepad inputs for a gamepad player.
bool input_bindings(const LauncherModel* m) {
    return launcher_profile_is(m->profile, "skesto") || launcher_profile_is(m->profile, "drovan") || launcher_profile_is(m->profile, "cart16");
}

bool player_has_pad(const LauncherModel* m, int p) {
    return m->settings.player_source[p] == kSourceGamepad && m->settings.pad_guid[p][0] != '\0';
}

// Instance id of the player's pad (kept as id + 1), -1 for none.
int32_t player_device(const LauncherModel* m, int p) {
    return m->settings.pad_instance_plus1[p] > 0 ? m->settings.pad_instance_plus1[p] - 1 : -1;
}

// A binding button: `capturing` shows `prompt` in accent instead of `text`; `warn` colours the text.
bool binding_button(const char* text, bool capturing, const char* prompt, float width, const LauncherTheme& t,
                    bool warn = false) {
    const bool coloured = capturing || warn;
    if (coloured) ImGui::PushStyleColor(ImGuiCol_Text, im(capturing ? t.accent : t.warn));
    const bool pressed = ImGui::Button(capturing ? launcher_i18n_text(prompt) : text, ImVec2(width, 0));
    if (coloured) ImGui::PopStyleColor();
    return pressed;
}

// A full-width section of the page; the body runs only while the section is visible.
template <typename Body>
void section(const char* id, Body body) {
    if (begin_fit_child(id, 0, true)) body();
    end_fit_child();
}

// A profile button of the source row; `right` places it 130 wide at the right edge when there is room.
bool profile_button(const char* label, bool enabled, bool right, const char* tip) {
    if (right) {
        const float x = ImGui::GetWindowContentRegionMax().x - 130;
        ImGui::SameLine(x > ImGui::GetCursorPosX() ? x : 0.0f);
    } else {
        ImGui::SameLine();
    }
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label, ImVec2(right ? 130.0f : 0.0f, 0));
    ImGui::EndDisabled();
    if (enabled && tip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tip);
    return pressed && enabled;
}

void open_rename(RenameDialog& dialog, const char* name) {
    launcher_copy_text(dialog.text, name);
    dialog.open = true;
}

// The modal rename dialog of one console; `rename` stores a non-empty name for player p + 1.
void draw_rename_dialog(LauncherModel* m, RenameDialog& dialog, const char* title, const char* prompt, const char* id,
                        void (*rename)(LauncherModel*, int, const char*), int p) {
    if (dialog.open && !ImGui::IsPopupOpen(title)) {
        ImGui::OpenPopup(title);
        ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    }
    if (!ImGui::BeginPopupModal(title, &dialog.open, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(launcher_i18n_text(prompt));
    ImGui::SetNextItemWidth(320);
    const bool entered = ImGui::InputText(id, dialog.text, sizeof dialog.text, ImGuiInputTextFlags_EnterReturnsTrue);
    const bool empty = dialog.text[0] == '\0';
    if (ImGui::Button(launcher_i18n_text("Cancel"), ImVec2(120, 0))) {
        dialog.open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    ImGui::BeginDisabled(empty);
    const bool ok = ImGui::Button(launcher_i18n_text("OK"), ImVec2(120, 0));
    ImGui::EndDisabled();
    if ((entered || ok) && !empty) {
        rename(m, p + 1, dialog.text);
        dialog.open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// A dimmed, translated row label at text height, then the theme's gap and `width` pixels for the control after it.
void field_label(const LauncherTheme& t, const char* label, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text(label));
    ImGui::SameLine(0, t.gap);
    ImGui::SetNextItemWidth(width);
}

// The console's gamepad-profile buttons beside the input source, and their rename dialogs.
void draw_profile_buttons(LauncherModel* m, const LauncherTheme& t, int p) {
    const bool enabled = player_has_pad(m, p);
    constexpr const char* kSaveTip =
        "Store this controller's mapping, name and deadzone so it comes back next time it is selected";
    if (launcher_profile_is(m->profile, "skesto")) {
        if (profile_button("Save Profile", enabled, false, kSaveTip)) launcher_binds_save_skesto_gamepad(m, p + 1);
        if (profile_button("Rename", enabled, false, nullptr)) open_rename(g_skesto_rename, m->pad_name[p]);
        if (profile_button("Delete Profile", enabled, true,
                           "Forget this controller's saved profile. The mapping in use is not changed."))
            launcher_binds_delete_skesto_gamepad(m, p + 1);
        draw_rename_dialog(m, g_skesto_rename, "Rename Controller", "Display name for this controller:",
                           "##skesto_rename_pad", launcher_binds_rename_skesto_gamepad, p);
    } else if (launcher_profile_is(m->profile, "drovan")) {
        if (profile_button(launcher_i18n_text("Save Profile"), enabled, false, kSaveTip)) {
            launcher_binds_save_drovan_gamepad(m, p + 1);
            g_drovan_saved_until = ImGui::GetTime() + kSavedNoticeSeconds;
        }
        if (profile_button(launcher_i18n_text("Rename Gamepad"), enabled, false, nullptr))
            open_rename(g_drovan_rename, m->pad_name[p]);
        if (profile_button(launcher_i18n_text("Delete Gamepad"), enabled, true,
                           "Forget this controller's saved mapping, name and deadzone."))
            launcher_binds_delete_drovan_gamepad(m, p + 1);
        if (ImGui::GetTime() < g_drovan_saved_until)
            ImGui::TextColored(im(t.accent_text), "%s", launcher_i18n_text("Input Profile Saved!"));
        draw_rename_dialog(m, g_drovan_rename, "Rename Gamepad", "Display name for this gamepad:", "##drovan_rename_pad",
                           launcher_binds_rename_drovan_gamepad, p);
    } else if (launcher_profile_is(m->profile, "disc")) {
        if (profile_button(launcher_i18n_text("Rename Gamepad"), enabled, false, nullptr))
            open_rename(g_disc_rename, m->pad_name[p]);
        if (profile_button(launcher_i18n_text("Delete Gamepad"), enabled, true, nullptr))
            launcher_binds_delete_disc_gamepad(m, p + 1);
        draw_rename_dialog(m, g_disc_rename, "Rename Gamepad", "Display name for this gamepad:", "##rename_pad",
                           launcher_binds_rename_disc_gamepad, p);
    }
}

void draw_source_section(LauncherModel* m, const LauncherTheme& t, int p) {
    ImGui::TextColored(im(t.accent_text), "%s %d", launcher_i18n_text("CONTROLLER - PLAYER"), p + 1);
    field_label(t, "Input source", 200);
    if (ImGui::BeginCombo("##csrc", launcher_model_player_src_label(m, p))) {
        draw_source_selectables(m, p);
        ImGui::EndCombo();
    }
    draw_profile_buttons(m, t, p);
    field_label(t, "Deadzone", 240);
    int zone = m->settings.deadzone[p];
    if (ImGui::SliderInt("##dz", &zone, 0, deadzone_slider_max(zone), "%d%%", ImGuiSliderFlags_AlwaysClamp))
        launcher_model_set_deadzone(m, p, zone);
}

void draw_mouse_section(LauncherModel* m, const LauncherTheme& t) {
    eyebrow_tracked(launcher_i18n_text("MOUSE"));
    field_label(t, "Sensitivity", 200);
    float sensitivity = m->settings.mouse_sensitivity;
    if (ImGui::SliderFloat("##msens", &sensitivity, 0.01f, 0.5f, "%.2f"))
        launcher_model_set_mouse_sensitivity(m, sensitivity);
    bool invert_x = m->settings.mouse_invert_x != 0, invert_y = m->settings.mouse_invert_y != 0;
    if (ImGui::Checkbox(launcher_i18n_text("Invert X"), &invert_x)) launcher_model_toggle_mouse_invert_x(m);
    if (ImGui::Checkbox(launcher_i18n_text("Invert Y"), &invert_y)) launcher_model_toggle_mouse_invert_y(m);
    const int count = launcher_model_button_count(m);
    for (int row = 0; row < 3; ++row) {
        ImGui::PushID(row);
        field_label(t, kMouseRows[row], 200);
        const int bound = m->settings.mouse_binds[row];
        if (ImGui::BeginCombo("##mbtn", bound >= 0 && bound < count ? button_name(m, bound) : "None")) {
            if (ImGui::Selectable("None", bound < 0)) launcher_model_set_mouse_bind(m, row, -1);
            for (int j = 0; j < count; ++j) {
                ImGui::PushID(j);
                if (ImGui::Selectable(button_name(m, j), bound == j)) launcher_model_set_mouse_bind(m, row, j);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
}

void draw_motion_section(LauncherModel* m, const LauncherTheme& t) {
    eyebrow_tracked(launcher_i18n_text("MOTION"));
    field_label(t, "Gyro sensitivity", 200);
    float sensitivity = m->settings.gyro_sensitivity;
    if (ImGui::SliderFloat("##gyrosens", &sensitivity, 0.25f, 4.0f, "%.2fx"))
        launcher_model_set_gyro_sensitivity(m, sensitivity);

    const LauncherGamepadInfo* sensor = nullptr;
    if (m->settings.player_source[0] == kSourceGamepad) {
        const int32_t device = m->pad_instance[0];
        for (int i = 0; i < g_pad_count && sensor == nullptr; ++i) {
            const bool by_id = device != 0 && g_pads[i].instance_id == device;
            const bool by_guid = m->settings.pad_guid[0][0] != '\0' && std::strcmp(g_pads[i].guid, m->settings.pad_guid[0]) == 0;
            if (by_id || by_guid) sensor = &g_pads[i];
        }
    }
    float reading = 0, output = 0;
    const bool gyro = sensor != nullptr && sensor->gyro_present;
    const char* message = "No gyro controller detected";
    if (gyro) {
        reading = sensor->gyro;
        output = std::clamp(-128.0f * reading * m->settings.gyro_sensitivity, -1536.0f, 1536.0f);
        message = sensor->name;
    } else if (sensor != nullptr) {
        message = "Selected controller has no gyro sensor";
    }
    ImGui::Spacing();
    ImGui::TextUnformatted(message);
    const float w = std::min(ImGui::GetContentRegionAvail().x, 360.0f);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##gyro_meter", ImVec2(w, 26));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 q(p.x + w, p.y + 26);
    dl->AddRectFilled(p, q, im_u32(t.control), t.rounding);
    dl->AddRect(p, q, im_u32(t.border), t.rounding, 0, 1);
    const float centre = p.x + w / 2;
    for (int i = -2; i <= 2; ++i) {
        const float x = centre + static_cast<float>(i) * 0.2f * w;
        dl->AddLine(ImVec2(x, p.y + 7), ImVec2(x, q.y - 7), im_u32(i == 0 ? t.text_dim : t.border), i == 0 ? 2.0f : 1.0f);
    }
    const float needle = centre + w * (output / 1536.0f) / 2;
    if (output != 0)
        dl->AddRectFilled(ImVec2(std::min(centre, needle), p.y + 9), ImVec2(std::max(centre, needle), q.y - 9),
                          im_u32(t.accent), 3);
    dl->AddLine(ImVec2(needle, p.y + 3), ImVec2(needle, q.y - 3), im_u32(gyro ? t.ok : t.warn), 3);
    ImGui::Text("Output %+.0f / 1536   Sensor %+.2f rad/s", static_cast<double>(output), static_cast<double>(reading));
    ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
    ImGui::TextWrapped("%s", launcher_i18n_text("A compatible controller motion sensor is used automatically. Mouse "
                                                "drag remains available as a fallback."));
    ImGui::PopStyleColor();
}

// True while a capture of this button's key (slot) or pad input runs.
bool capturing_key(const LauncherModel* m, int b, int slot) {
    return m->capture_active && !m->capture_pad && !m->assist_capture && m->capture_button == b && m->capture_slot == slot;
}
bool capturing_pad(const LauncherModel* m, int b) {
    return m->capture_active && m->capture_pad && !m->assist_capture && m->capture_button == b;
}

// Starts a pad capture, first waiting for the pad to rest when it is still held.
void begin_pad_capture_waiting(LauncherModel* m, int b, int p) {
    m->map_all = 0;
    m->capture_wait_rest = 0;
    launcher_model_begin_pad_capture(m, b);
    const int32_t device = player_device(m, p);
    if (m->capture_active && device >= 0 && !launcher_input_gamepad_at_rest(device)) m->capture_wait_rest = 1;
}

// "Save Profile", 120 wide at the right edge of the row.
bool profile_button_at_right(const char* label) {
    const float x = ImGui::GetWindowContentRegionMax().x - 120;
    ImGui::SameLine(x > ImGui::GetCursorPosX() ? x : 0.0f);
    return ImGui::Button(label, ImVec2(120, 0));
}

void draw_disc_key_table(LauncherModel* m, const LauncherTheme& t, int p) {
    ImGui::TextColored(im(t.accent_text), launcher_i18n_text("KEYBOARD BINDINGS - PLAYER %d"), p + 1);
    ImGui::SameLine();
    ImGui::TextColored(im(t.text_dim), "%s",
                       launcher_i18n_text("  (click to rebind, right-click to clear; yellow = bound more than once)"));
    std::vector<std::string> primary, alternate, names;
    float widest = 0;
    for (int b = 0; b < 24; ++b) {
        primary.emplace_back(m->key_labels[p][b]);
        alternate.emplace_back(m->key2_labels[p][b]);
        names.emplace_back(button_name(m, b));
        widest = std::max(widest, ImGui::CalcTextSize(button_name(m, b)).x);
    }
    const float label = std::max(90.0f, widest + 20);
    if (ImGui::BeginTable("disc_key_binds", 3, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < 3; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, label + 224 + 6 + 16);
        for (int row = 0; row < 8; ++row) {
            ImGui::TableNextRow();
            for (int c = 0; c < 3; ++c) {
                ImGui::TableNextColumn();
                const int b = kDiscGamepadBindOrder[c * 8 + row];
                ImGui::PushID(b);
                ImGui::AlignTextToFramePadding();
                ImGui::TextColored(im(t.text_dim), "%s", names[b].c_str());
                ImGui::SameLine(0, std::max(label - ImGui::CalcTextSize(names[b].c_str()).x, 6.0f));
                for (int slot = 0; slot < 2; ++slot) {
                    if (slot == 1) ImGui::SameLine(0, 6);
                    ImGui::PushID(slot);
                    const std::string& text = slot == 0 ? primary[b] : alternate[b];
                    const bool bound = binding_text_bound(text.c_str());
                    const std::vector<std::string> others = binding_duplicates(primary, alternate, names, b, slot);
                    const char* shown = slot == 0 ? (text.empty() ? "(unbound)" : text.c_str()) : (bound ? text.c_str() : "-");
                    const bool capturing = capturing_key(m, b, slot);
                    if (slot == 1 && !bound && !capturing) ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
                    if (binding_button(shown, capturing, "[ press... ]", 112, t, !others.empty())) {
                        m->map_all = 0;
                        launcher_model_begin_capture_slot(m, b, slot);
                    }
                    if (slot == 1 && !bound && !capturing) ImGui::PopStyleColor();
                    if (bound && !m->capture_active && ImGui::IsItemHovered() &&
                        ImGui::IsMouseReleased(ImGuiMouseButton_Right))
                        launcher_binds_set_button_slot(m, p + 1, b, slot, 0);
                    if (!capturing && ImGui::IsItemHovered()) {
                        std::string list;
                        for (const std::string& o : others) list += (list.empty() ? "" : ", ") + o;
                        if (list.size() > 159) list.resize(159);
                        const char* kind = slot == 0 ? "Primary" : "Alternate";
                        if (others.empty()) {
                            ImGui::SetTooltip("%s bind: %s\nClick to rebind (key or mouse button), right-click to clear",
                                              kind, shown);
                        } else {
                            ImGui::SetTooltip("%s bind: %s\nAlso bound to: %s\nClick to rebind (key or mouse button), "
                                              "right-click to clear",
                                              kind, shown, list.c_str());
                        }
                    }
                    ImGui::PopID();
                }
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    if (ImGui::Button(launcher_i18n_text("Map All Bindings"))) launcher_model_begin_map_all(m);
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Reset to Defaults"))) launcher_binds_reset_player(m, p + 1);
    if (profile_button_at_right(launcher_i18n_text("Save Profile"))) {
        launcher_binds_save_disc_keyboard(m, p + 1);
        g_kb_profile_saved_until = ImGui::GetTime() + kSavedNoticeSeconds;
    }
    if (m->capture_active && !m->capture_pad && !m->assist_capture) {
        const int b = m->capture_button;
        ImGui::TextColored(im(t.warn), "Map %s to %s (Esc cancels, Backspace unbinds)%s",
                           b >= 0 && b < 24 ? button_name(m, b) : "?",
                           m->capture_slot == 1 ? "an alternate key / mouse button" : "a key",
                           m->map_all ? " \u2014 Map All" : "");
    }
    if (ImGui::GetTime() < g_kb_profile_saved_until)
        ImGui::TextColored(im(t.accent_text), "%s", launcher_i18n_text("Input Profile Saved!"));
}

void draw_disc_pad_table(LauncherModel* m, const LauncherTheme& t, int p) {
    ImGui::TextColored(im(t.accent_text), launcher_i18n_text("GAMEPAD BINDINGS - PLAYER %d"), p + 1);
    float widest = 0;
    for (int b = 0; b < 24; ++b) widest = std::max(widest, ImGui::CalcTextSize(button_name(m, b)).x);
    const float label = std::max(90.0f, widest + 20);
    if (ImGui::BeginTable("disc_pad_binds", 3, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < 3; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, label + 140 + 16);
        for (int row = 0; row < 8; ++row) {
            ImGui::TableNextRow();
            for (int c = 0; c < 3; ++c) {
                ImGui::TableNextColumn();
                const int b = kDiscGamepadBindOrder[c * 8 + row];
                ImGui::PushID(b);
                ImGui::AlignTextToFramePadding();
                ImGui::TextColored(im(t.text_dim), "%s", button_name(m, b));
                ImGui::SameLine(0, std::max(label - ImGui::CalcTextSize(button_name(m, b)).x, 6.0f));
                const char* text = m->pad_labels[p][b][0] != '\0' ? m->pad_labels[p][b] : "(unbound)";
                const char* prompt = m->capture_wait_rest ? "[ release button... ]" : "[ press a button... ]";
                if (binding_button(text, capturing_pad(m, b), prompt, 140, t)) begin_pad_capture_waiting(m, b, p);
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    if (ImGui::Button(launcher_i18n_text("Map All Bindings"))) {
        launcher_model_begin_map_all(m);
        const int32_t device = player_device(m, p);
        if (m->capture_active && device >= 0 && !launcher_input_gamepad_at_rest(device)) m->capture_wait_rest = 1;
    }
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Reset to Defaults"))) launcher_binds_reset_player(m, p + 1);
    if (profile_button_at_right(launcher_i18n_text("Save Profile"))) {
        launcher_binds_save_disc_gamepad(m, p + 1);
        g_profile_saved_until = ImGui::GetTime() + kSavedNoticeSeconds;
    }
    if (m->capture_active && m->capture_pad && !m->assist_capture) {
        const int b = m->capture_button;
        const char* suffix = m->map_all ? " \u2014 Map All" : "";
        if (m->capture_wait_rest) {
            ImGui::TextColored(im(t.warn), "Release Button (Esc cancels, Backspace unbinds)%s", suffix);
        } else {
            ImGui::TextColored(im(t.warn), "Map an input to %s (Esc cancels, Backspace unbinds)%s",
                               b >= 0 && b < 24 ? button_name(m, b) : "?", suffix);
        }
    }
    if (ImGui::GetTime() < g_profile_saved_until)
        ImGui::TextColored(im(t.accent_text), "%s", launcher_i18n_text("Input Profile Saved!"));
}

// The generic walk that captures every button of the table in turn, one capture per frame.
void run_auto_map(LauncherModel* m, const LauncherTheme& t, int p, bool pads, int total, const BindingGrid& grid) {
    const auto walk_button = [&](int k) { return grid.order != nullptr ? grid.order[k] : k; };
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true)) {
        g_automap_i = g_automap_player = -1;
        return;
    }
    const int32_t device = player_device(m, p);
    const bool waiting = pads && device >= 0 && !m->capture_active && !launcher_input_gamepad_at_rest(device);
    if (!m->capture_active && !waiting) {
        if (g_automap_i < total) {
            const int b = walk_button(g_automap_i);
            if (pads) {
                launcher_model_begin_pad_capture(m, b);
            } else {
                launcher_model_begin_capture(m, b);
            }
            ++g_automap_i;
        } else {
            g_automap_i = g_automap_player = -1;
            return;
        }
    }
    if (ImGui::Button(launcher_i18n_text("Cancel Auto Map"))) g_automap_i = g_automap_player = -1;
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Reset to Defaults"))) {
        if (m->binds_in_settings) {
            launcher_model_reset_player_bindings(m, p);
        } else {
            launcher_binds_reset_player(m, p + 1);
        }
    }
    if (waiting) {
        ImGui::TextColored(im(t.warn), "%s", launcher_i18n_text("Auto Map - release the controller to continue"));
        return;
    }
    const int current = g_automap_i - 1;
    const int b = walk_button(current >= 0 && current < total ? current : 0);
    ImGui::TextColored(im(t.accent), "Auto Map %d/%d - press %s%s", std::max(g_automap_i, 0), total, button_name(m, b),
                       pads ? " on the controller" : "");
}

void draw_generic_binds(LauncherModel* m, const LauncherTheme& t, int p) {
    const bool model_kept = m->binds_in_settings != 0;
    const int slots = model_kept ? 1 : std::max(binding_key_slots(m), 1);
    bool pads = false;
    const char* title = "KEYBOARD BINDINGS - PLAYER %d";
    if (model_kept) {
        pads = m->settings.player_source[p] == kSourceGamepad;
        title = "INPUT BINDINGS - PLAYER %d";
    } else if (input_bindings(m)) {
        pads = m->settings.player_source[p] == kSourceGamepad;
        title = "INPUT BINDINGS - PLAYER %d";
    }
    launcher_binds_refresh(m);
    ImGui::TextColored(im(t.accent_text), launcher_i18n_text(title), p + 1);
    ImGui::Spacing();
    const int n = launcher_model_active_button_count(m, p);
    float widest = 0;
    for (int b = 0; b < n; ++b) widest = std::max(widest, ImGui::CalcTextSize(button_name(m, b)).x);
    const float label = std::max(70.0f, widest + 20);
    const float button_w = slots == 1 ? 160 : 118;
    const float column = slots == 1 ? label + button_w + 16 : label + 118 + 6 + 118 + 16;
    const BindingGrid grid = binding_grid(m);
    const bool ordered = grid.order != nullptr && grid.columns > 0 && grid.rows > 0 && grid.columns * grid.rows == n;
    const int columns = ordered ? grid.columns : binding_table_columns(ImGui::GetContentRegionAvail().x, column);
    if (ImGui::BeginTable("binds", columns, ImGuiTableFlags_SizingFixedFit)) {
        for (int c = 0; c < columns; ++c) ImGui::TableSetupColumn(nullptr, ImGuiTableColumnFlags_WidthFixed, column);
        for (int k = 0; k < n; ++k) {
            ImGui::TableNextColumn();
            const int b = ordered ? grid.order[(k % grid.columns) * grid.rows + k / grid.columns] : k;
            ImGui::PushID(b);
            const char* name = button_name(m, b);
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(im(t.text_dim), "%s", name);
            ImGui::SameLine(0, std::max(label - ImGui::CalcTextSize(name).x, 6.0f));
            if (slots == 1 && pads) {
                ImGui::PushID("pad");
                char text[48];
                if (model_kept) {
                    settings_pad_label(m->settings.pad_binds[p * kLauncherMaxButtons + b], text, sizeof text);
                } else {
                    launcher_copy_text(text, m->pad_labels[p][b][0] != '\0' ? m->pad_labels[p][b] : "(unbound)");
                }
                if (binding_button(text, capturing_pad(m, b), "[ press a button... ]", button_w, t))
                    launcher_model_begin_pad_capture(m, b);
                ImGui::PopID();
            } else if (slots == 1) {
                char kept[32];
                launcher_binds_key_text(m->settings.key_binds[p * kLauncherMaxButtons + b], kept, sizeof kept);
                const char* text = model_kept ? kept : (m->key_labels[p][b][0] != '\0' ? m->key_labels[p][b] : "(unbound)");
                if (binding_button(text, capturing_key(m, b, 0), "[ press a key... ]", button_w, t))
                    launcher_model_begin_capture(m, b);
            } else {
                for (int slot = 0; slot < slots; ++slot) {
                    if (slot > 0) ImGui::SameLine(0, 6);
                    ImGui::PushID(slot);
                    const char* text = slot == 0 ? m->key_labels[p][b] : m->key2_labels[p][b];
                    const bool capturing = m->capture_active && !m->assist_capture && m->capture_button == b &&
                                           m->capture_slot == slot;
                    if (binding_button(text[0] != '\0' ? text : "(unbound)", capturing, "[ press a key... ]", 118, t))
                        launcher_model_begin_capture_slot(m, b, slot);
                    ImGui::PopID();
                }
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    const int total = ordered ? grid.columns * grid.rows : n;
    if (g_automap_i >= 0 && g_automap_player == p) {
        run_auto_map(m, t, p, pads, total, ordered ? grid : BindingGrid{nullptr, 0, 0});
        return;
    }
    if (ImGui::Button(launcher_i18n_text("Auto Map All"))) {
        g_automap_i = 0;
        g_automap_player = p;
    }
    ImGui::SameLine();
    if (ImGui::Button(launcher_i18n_text("Reset to Defaults"))) {
        if (model_kept) {
            launcher_model_reset_player_bindings(m, p);
        } else {
            launcher_binds_reset_player(m, p + 1);
        }
    }
    if (m->capture_active)
        ImGui::TextColored(im(t.warn), "%s", launcher_i18n_text("Listening... (Esc cancels, Backspace unbinds)"));
}

void draw_lumigun_section(LauncherModel* m, const LauncherTheme& t) {
    ImGui::TextColored(im(t.accent), "%s", launcher_i18n_text("LUMIGUN (LIGHT GUN)"));
    ImGui::Spacing();
    ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("The mouse is the Lumigun: move to aim, left-click to fire."));
    ImGui::Dummy(ImVec2(0, 4));
    bool mouse = m->lumigun_mouse_aim != 0, crosshair = m->lumigun_crosshair != 0;
    if (ImGui::Checkbox(launcher_i18n_text("Mouse acts as the Lumigun"), &mouse)) {
        m->lumigun_mouse_aim = mouse ? 1 : 0;
        launcher_binds_set_lumigun(m->lumigun_mouse_aim, m->lumigun_crosshair);
    }
    if (ImGui::Checkbox(launcher_i18n_text("Show crosshair (hides the OS cursor)"), &crosshair)) {
        m->lumigun_crosshair = crosshair ? 1 : 0;
        launcher_binds_set_lumigun(m->lumigun_mouse_aim, m->lumigun_crosshair);
    }
}

void draw_assist_section(LauncherModel* m, const LauncherTheme& t) {
    const bool offered = m->assist_offered != 0;
    ImGui::TextColored(im(t.accent_text), "%s", offered ? "ASSIST SHORTCUTS" : "HOST SHORTCUTS");
    ImGui::SameLine();
    ImGui::TextColored(im(t.text_dim), "%s", offered ? "(global; requires Assist Tools)" : "(keyboard and controller)");
    const bool pad_column = assist_pad_column_available(m);
    if (ImGui::BeginTable("controller_assist_binds", pad_column ? 3 : 2,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn(launcher_i18n_text("Action"), ImGuiTableColumnFlags_WidthStretch, 1.1f);
        ImGui::TableSetupColumn(launcher_i18n_text("Keyboard"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        if (pad_column) ImGui::TableSetupColumn(launcher_i18n_text("Controller"), ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        draw_assist_rows(m, t, pad_column, 0, "[ key... ]", "[ button... ]");
        ImGui::EndTable();
    }
    if (pad_column) {
        draw_assist_pad_chord_hint(m, t);
    } else {
        draw_assist_pad_hidden_line(m, t);
    }
    if (m->capture_active && m->assist_capture)
        ImGui::TextColored(im(t.warn), "%s", launcher_i18n_text("Listening... (Esc cancels, Backspace unbinds)"));
}

} // namespace

int deadzone_slider_max(int deadzone) {
    return deadzone > 50 ? 100 : 50;
}

int binding_table_columns(float available, float column_width) {
    if (!(column_width > 0)) return 1;
    return std::clamp(static_cast<int>(available / column_width), 1, 4);
}

bool binding_text_bound(const char* text) {
    return text != nullptr && text[0] != '\0' && std::strcmp(text, "(unbound)") != 0;
}

std::vector<std::string> binding_duplicates(const std::vector<std::string>& primary,
                                            const std::vector<std::string>& alternate,
                                            const std::vector<std::string>& names, int button, int slot) {
    std::vector<std::string> others;
    const std::vector<std::string>& own = slot == 0 ? primary : alternate;
    if (button < 0 || button >= static_cast<int>(own.size()) || !binding_text_bound(own[button].c_str())) return others;
    const std::string& text = own[button];
    const auto name_of = [&](size_t i) { return i < names.size() ? names[i] : std::string("?"); };
    for (size_t i = 0; i < primary.size(); ++i) {
        const bool self = slot == 0 && static_cast<int>(i) == button;
        if (!self && primary[i] == text) others.push_back(name_of(i));
    }
    for (size_t i = 0; i < alternate.size(); ++i) {
        const bool self = slot == 1 && static_cast<int>(i) == button;
        if (!self && alternate[i] == text) others.push_back(name_of(i));
    }
    return others;
}

void panel_controller_config_draw(LauncherModel* model, const LauncherTheme* theme) {
    draw_controller_config_view(model, *theme);
}

void draw_controller_config_view(LauncherModel* m, const LauncherTheme& t) {
    const int p = player_of(m);
    if (launcher_profile_is(m->profile, "disc") && player_has_pad(m, p) && m->pad_name[p][0] == '\0') launcher_binds_hydrate_disc_pad_names(m);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, im(t.panel));
    section("cfg_src", [&] { draw_source_section(m, t, p); });
    if (p < launcher_model_pak_ports(m)) {
        section("cfg_pak", [&] {
            eyebrow_tracked(launcher_i18n_text("STOWPAK"));
            ImGui::PushID(p);
            pak_kind_picker(m, p, ImGui::GetContentRegionAvail().x);
            // Only the "on" kind has a body: the transfer accessory's cartridge and save.
            if (launcher_model_rpak_enabled(m, p)) {
                ImGui::Dummy(ImVec2(0, 8));
                pak_body_transfer(m, t, p);
            }
            ImGui::PopID();
        });
    }
    if (m->mouse_offered && m->settings.player_source[p] == kSourceKeyboard) section("cfg_mouse", [&] { draw_mouse_section(m, t); });
    if (m->gyro_offered && p == 0) section("cfg_motion", [&] { draw_motion_section(m, t); });
    section("cfg_binds", [&] {
        if (!launcher_profile_is(m->profile, "disc")) {
            draw_generic_binds(m, t, p);
        } else if (player_has_pad(m, p)) {
            draw_disc_pad_table(m, t, p);
        } else {
            draw_disc_key_table(m, t, p);
        }
    });
    if (m->lumigun_offered) section("cfg_lumigun", [&] { draw_lumigun_section(m, t); });
    if (m->assist_count > 0 && m->assist_names != nullptr) section("cfg_assist_binds", [&] { draw_assist_section(m, t); });
    ImGui::PopStyleColor();
}

} // namespace tovaquarn
