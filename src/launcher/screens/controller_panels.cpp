// The controllers panel: the card grid, each player's card (title, pad picture, controller type, input
// source, Configure and status), the input-source list and the pad binding texts.
#include "launcher/screens/controller_panels.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_model_accessories.h"
#include "launcher/launcher_model_input.h"
#include "launcher/launcher_binds_gamepads.h"
#include "launcher/launcher_binds_skesto.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/fit_child.h"
#include "launcher/screens/save_panels.h"
#include "launcher/screens/widgets.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {

LauncherTexture g_pad, g_pad_analog, g_pad_digital;

namespace {

constexpr float kMinCardWidth = 300;
constexpr int kMaxCandidates = 32;
constexpr int kMaxShownModes = 8;
constexpr LauncherPadMode kDefaultModes[] = {{1, "Analog", 0}, {2, "D-Pad", 0}};

bool usable_name(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strcmp(name, "Gamepad") != 0;
}

// One entry of the gamepad part of the input-source list.
struct SourceCandidate {
    char key[40];
    char label[64];
    int32_t device;
    bool connected;
};

const LauncherGamepadInfo* connected_by_guid(const char* guid) {
    for (int i = 0; i < g_pad_count; ++i)
        if (guid[0] != '\0' && std::strcmp(g_pads[i].guid, guid) == 0) return &g_pads[i];
    return nullptr;
}

// Adds a candidate unless its key is empty, already listed, or the list is full.
void add_candidate(SourceCandidate* list, int& count, const char* key, const char* label, int32_t device,
                   bool connected) {
    if (key == nullptr || key[0] == '\0' || count >= kMaxCandidates) return;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(list[i].key, key) == 0) return;
    SourceCandidate& c = list[count++];
    launcher_copy_text(c.key, key);
    launcher_copy_text(c.label, label);
    c.device = device;
    c.connected = connected;
}

void kesto_pad_items(LauncherModel* m, int player) {
    if (g_pad_count == 0) {
        ImGui::Selectable("(no gamepad connected)", false, ImGuiSelectableFlags_Disabled);
        return;
    }
    for (int i = 0; i < g_pad_count; ++i) {
        const LauncherGamepadInfo& pad = g_pads[i];
        const int32_t plus1 = m->settings.pad_instance_plus1[player];
        const char* guid = m->settings.pad_guid[player];
        const bool selected = m->settings.player_source[player] == kSourceGamepad &&
                              (plus1 != 0 ? plus1 == pad.instance_id + 1
                                          : guid[0] != '\0' && pad.guid[0] != '\0' && std::strcmp(guid, pad.guid) == 0);
        ImGui::PushID(i);
        if (ImGui::Selectable(pad.name, selected))
            launcher_model_set_source(m, player, kSourceGamepad, pad.instance_id, pad.name, pad.guid);
        ImGui::PopID();
    }
}

// True when another visible player uses the gamepad `key`.
bool taken_by_other(const LauncherModel* m, int player, const char* key) {
    const int visible = launcher_model_visible_player_count(m);
    for (int k = 0; k < visible; ++k) {
        if (k == player || m->settings.player_source[k] != kSourceGamepad) continue;
        if (m->settings.pad_guid[k][0] != '\0' && std::strcmp(m->settings.pad_guid[k], key) == 0) return true;
    }
    return false;
}

void gamepad_items(LauncherModel* m, int player) {
    SourceCandidate list[kMaxCandidates];
    int count = 0;
    const bool disc = launcher_profile_is(m->profile, "disc");
    for (int j = 0; disc && j < launcher_binds_disc_known_count(); ++j) {
        char key[40] = {};
        char label[64] = {};
        if (launcher_binds_disc_known_at(j, key, sizeof key, label, sizeof label) == 0) continue;
        const LauncherGamepadInfo* pad = connected_by_guid(key);
        if (pad != nullptr && !launcher_binds_disc_name_is_custom(key) && usable_name(pad->name))
            launcher_copy_text(label, pad->name);
        add_candidate(list, count, key, label, pad != nullptr ? pad->instance_id : 0, pad != nullptr);
    }
    if (disc && m->settings.player_source[player] == kSourceGamepad && m->settings.pad_guid[player][0] != '\0') {
        const LauncherGamepadInfo* pad = connected_by_guid(m->settings.pad_guid[player]);
        add_candidate(list, count, m->settings.pad_guid[player], m->pad_name[player],
                      pad != nullptr ? pad->instance_id : m->pad_instance[player], pad != nullptr);
    }
    for (int i = 0; i < g_pad_count; ++i) add_candidate(list, count, g_pads[i].guid, g_pads[i].name, g_pads[i].instance_id, true);
    if (count == 0) {
        ImGui::Selectable("(no gamepad connected)", false, ImGuiSelectableFlags_Disabled);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const SourceCandidate& c = list[i];
        const char* label = usable_name(c.label) ? c.label : "Controller";
        char text[96];
        if (c.connected) {
            std::snprintf(text, sizeof text, "%s", label);
        } else {
            std::snprintf(text, sizeof text, "%s %s", label, "(disconnected)");
        }
        const bool selected = m->settings.player_source[player] == kSourceGamepad &&
                              m->settings.pad_guid[player][0] != '\0' && std::strcmp(m->settings.pad_guid[player], c.key) == 0;
        const bool taken = taken_by_other(m, player, c.key);
        ImGui::PushID(i);
        if (ImGui::Selectable(text, selected, taken ? ImGuiSelectableFlags_Disabled : 0) && !taken) {
            launcher_model_set_source(m, player, kSourceGamepad, c.device, label, c.key);
            if (disc) launcher_binds_apply_disc_pad_profile(m, player);
            if (launcher_profile_is(m->profile, "skesto")) launcher_binds_apply_skesto_pad_profile(m, player + 1);
            if (disc || launcher_profile_is(m->profile, "drovan") || launcher_profile_is(m->profile, "skesto")) launcher_binds_refresh(m);
        }
        ImGui::PopID();
    }
}

// The pad picture of a player's card: the d-pad or analog variant where the console has them.
const LauncherTexture& card_picture(const LauncherModel* m, int player) {
    if (g_pad_analog.id == 0) return g_pad;
    const bool list = m->profile != nullptr && m->profile->pad_modes != nullptr && m->profile->pad_mode_count > 0;
    if ((m->settings.player_source[player] == kSourceKeyboard && !list) || m->settings.pad_mode[player] == 2)
        return g_pad_digital;
    return g_pad_analog;
}

void draw_card_picture(const LauncherModel* m, int player, float available) {
    const LauncherTexture& picture = card_picture(m, player);
    float w = 120, h = 78;
    const bool shown = picture.id != 0 && picture.width > 0 && picture.height > 0;
    if (shown) {
        const float scale = std::min(120.0f / static_cast<float>(picture.width), 78.0f / static_cast<float>(picture.height));
        w = static_cast<float>(picture.width) * scale;
        h = static_cast<float>(picture.height) * scale;
    }
    if (available > w) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (available - w) / 2);
    if (shown) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(picture.id)), ImVec2(w, h), ImVec2(0, 0),
                     ImVec2(1, 1));
    } else {
        ImGui::Dummy(ImVec2(w, h));
    }
    ImGui::Dummy(ImVec2(0, 6));
}

void draw_pad_mode_row(LauncherModel* m, const LauncherTheme& t, int player, float available) {
    const bool list = m->profile != nullptr && m->profile->pad_modes != nullptr && m->profile->pad_mode_count > 0;
    const LauncherPadMode* modes = list ? m->profile->pad_modes : kDefaultModes;
    const int count = list ? std::min(m->profile->pad_mode_count, kMaxShownModes) : 2;
    const float width = (available - static_cast<float>(count - 1) * 4) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        if (i > 0) ImGui::SameLine(0, 4);
        ImGui::PushID(i);
        const bool disabled = !list && modes[i].id == 1 && m->settings.player_source[player] == kSourceKeyboard;
        const bool selected = modes[i].id == m->settings.pad_mode[player];
        const ThemeColor& normal = disabled ? t.control : selected ? t.accent : t.control;
        const ThemeColor& hovered = disabled ? t.control : selected ? t.accent : t.control_hover;
        ImGui::PushStyleColor(ImGuiCol_Button, im(normal));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, im(hovered));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, im(disabled ? t.control : t.accent));
        ImGui::PushStyleColor(ImGuiCol_Text, im(disabled ? t.text_dim : selected ? t.on_accent : t.text));
        ImGui::BeginDisabled(disabled);
        if (ImGui::Button(modes[i].label, ImVec2(width, 28))) launcher_model_set_pad_mode(m, player, modes[i].id);
        ImGui::EndDisabled();
        ImGui::PopStyleColor(4);
        ImGui::PopID();
    }
    ImGui::Dummy(ImVec2(0, 6));
}

void draw_status(const LauncherModel* m, const LauncherTheme& t, int player, float button_width) {
    const bool assigned = m->settings.player_source[player] != kSourceNone;
    const char* text = launcher_i18n_text(assigned ? "connected" : "not assigned");
    const float line = ImGui::GetTextLineHeight();
    const float text_w = ImGui::CalcTextSize(text).x;
    // Dot and text are drawn directly so both sit on the centre line of the 32-pixel button row.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 p(origin.x + std::max(0.0f, (button_width - (text_w + 18)) / 2), origin.y + (32 - line) / 2);
    const ThemeColor& colour = assigned ? t.ok : t.text_dim;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 centre(p.x + 5, p.y + line / 2);
    if (assigned) {
        dl->AddCircleFilled(centre, 5, im_u32(colour));
    } else {
        dl->AddCircle(centre, 5, im_u32(colour), 0, 1.5f);
    }
    dl->AddText(ImVec2(p.x + 18, p.y), im_u32(colour), text);
    ImGui::Dummy(ImVec2(button_width, 32));
}

} // namespace

ControllerGrid controller_grid(float available, int visible, float gap) {
    const int n = std::clamp(visible, 1, kLauncherMaxPlayers);
    const int fit = static_cast<int>((gap + available) / (kMinCardWidth + gap));
    ControllerGrid grid{std::clamp(fit, 1, n), available};
    if (fit > 0) {
        const int cols = std::min(fit, n);
        const float w = (available - static_cast<float>(cols - 1) * gap) / static_cast<float>(cols);
        grid.card_width = w < 1 ? available : w;
    }
    return grid;
}

void panel_controller_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    const int count = launcher_model_visible_player_count(m);
    const int n = std::clamp(count, 1, kLauncherMaxPlayers);
    const ControllerGrid grid = controller_grid(ImGui::GetContentRegionAvail().x, n, t.gap);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            if (i % grid.columns != 0) {
                ImGui::SameLine(0, t.gap);
            } else {
                ImGui::Dummy(ImVec2(0, t.gap));
            }
        }
        char id[16];
        std::snprintf(id, sizeof id, "pc%d", i);
        begin_fit_child(id, grid.card_width, false);
        draw_player_panel(m, t, i, grid.card_width);
        end_fit_child();
        if (count < 2) break;
    }
    ImGui::PopStyleColor();
}

void draw_player_panel(LauncherModel* m, const LauncherTheme& t, int player, float width) {
    char title[64];
    if (player == 0 && m->netplay_enabled) {
        // This build supplies no online host, so no seat can be asked for: the local seat is shown as 1.
        std::snprintf(title, sizeof title, "%s %d / %s", launcher_i18n_text("PLAYER"), 1, launcher_i18n_text("NETPLAY"));
    } else {
        std::snprintf(title, sizeof title, "%s %d", launcher_i18n_text("PLAYER"), player + 1);
    }
    char id[16];
    std::snprintf(id, sizeof id, "player%d", player);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, im(t.panel));
    if (begin_fit_child(id, width, true)) {
        ImGui::PushID(player);
        eyebrow_tracked(title);
        const float available = ImGui::GetContentRegionAvail().x;
        draw_card_picture(m, player, available);
        if (m->pad_modes_offered) draw_pad_mode_row(m, t, player, available);
        ImGui::SetNextItemWidth(available);
        if (ImGui::BeginCombo("##src", launcher_model_player_src_label(m, player))) {
            draw_source_selectables(m, player);
            ImGui::EndCombo();
        }
        ImGui::Dummy(ImVec2(0, 4));
        const float button_width = (available - t.gap_s) / 2;
        if (ImGui::Button(launcher_i18n_text("Configure"), ImVec2(button_width, 32))) launcher_model_open_config(m, player);
        ImGui::SameLine(0, t.gap_s);
        draw_status(m, t, player, button_width);
        if (player < launcher_model_pak_ports(m)) {
            ImGui::Dummy(ImVec2(0, 6));
            pak_kind_picker(m, player, available);
        }
        ImGui::PopID();
    }
    end_fit_child();
    ImGui::PopStyleColor();
}

void draw_source_selectables(LauncherModel* m, int player) {
    const bool disc = launcher_profile_is(m->profile, "disc");
    const int32_t source = m->settings.player_source[player];
    if (ImGui::Selectable(launcher_i18n_text("None"), source == kSourceNone)) {
        launcher_model_set_source(m, player, kSourceNone, 0, nullptr, nullptr);
        if (disc) launcher_binds_refresh(m);
    }
    if (player == 0 && m->mouse_offered) {
        const bool mouse = m->settings.mouse_with_keyboard != 0;
        if (ImGui::Selectable(launcher_i18n_text("Keyboard + Mouse"), source == kSourceKeyboard && mouse))
            launcher_model_set_mouse_source(m, 1);
        if (ImGui::Selectable(launcher_i18n_text("Keyboard"), source == kSourceKeyboard && !mouse))
            launcher_model_set_mouse_source(m, 0);
    } else if (ImGui::Selectable(launcher_i18n_text("Keyboard"), source == kSourceKeyboard)) {
        launcher_model_set_source(m, player, kSourceKeyboard, 0, nullptr, nullptr);
        if (disc) launcher_binds_refresh(m);
    }
    if (launcher_profile_is(m->profile, "kesto")) {
        kesto_pad_items(m, player);
    } else {
        gamepad_items(m, player);
    }
}

const char* settings_pad_button_label(int button) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    if (name == nullptr || name[0] == '\0') return "button";
    static constexpr struct {
        const char* sdl;
        const char* shown;
    } kRenames[] = {{"back", "select"}, {"leftstick", "l3"}, {"rightstick", "r3"}, {"leftshoulder", "l1"},
                    {"rightshoulder", "r1"}};
    for (const auto& r : kRenames)
        if (std::strcmp(name, r.sdl) == 0) return r.shown;
    return name;
}

int settings_pad_label(int code, char* buffer, size_t capacity) {
    char text[96] = "(unbound)";
    if (code >= 1 && code <= 99) {
        std::snprintf(text, sizeof text, "%s", settings_pad_button_label(code - 1));
    } else if (code >= 100 && code <= 999) {
        const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code / 2 - 50));
        std::snprintf(text, sizeof text, "%s%c", name != nullptr && name[0] != '\0' ? name : "axis",
                      code % 2 != 0 ? '+' : '-');
    } else if (code >= 1000) {
        const uint32_t mask = static_cast<uint32_t>(code - 1000);
        size_t length = 0;
        for (int bit = 0; bit < 32 && mask != 0; ++bit) {
            if ((mask & (1u << bit)) == 0) continue;
            const int wrote = std::snprintf(text + length, sizeof text - length, "%s%s", length > 0 ? " + " : "",
                                            settings_pad_button_label(bit));
            length = std::min(length + static_cast<size_t>(std::max(wrote, 0)), sizeof text - 1);
        }
        if (length == 0) std::snprintf(text, sizeof text, "(unbound)");
    }
    return std::snprintf(buffer, capacity, "%s", text);
}

} // namespace tovaquarn
