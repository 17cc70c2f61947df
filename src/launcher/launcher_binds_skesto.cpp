// The Skesto profile's gamepad layouts and saved gamepad profiles in the settings file, and its facade row
// (the two-player keyboard store for keys plus these layouts for the gamepad).
#include "launcher/launcher_binds_skesto.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_binds_branch.h"
#include "launcher/launcher_text.h"
#include "launcher/stores/ini_kv_write.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace tovaquarn {

const char* const kSkestoGamepadDefaultControls[12] = {"DpadUp", "DpadDown", "DpadLeft", "DpadRight",
                                                        "Back",   "Start",    "B",        "A",
                                                        "Y",      "X",        "Lb",       "Rb"};

namespace {

constexpr int kSkestoSourceGamepad = 2;
constexpr int kDefaultDeadzone = 10;

// Layout names of SDL game-controller buttons 0..14.
constexpr const char* kButtonNames[] = {"A",  "B",  "X",      "Y",        "Back",     "Guide",    "Start", "L3",
                                        "R3", "Lb", "Rb",     "DpadUp",   "DpadDown", "DpadLeft", "DpadRight"};
constexpr int kAxisTriggerLeft = 4;
constexpr int kAxisTriggerRight = 5;

struct LabelAlias {
    const char* name;
    const char* label;
};
constexpr LabelAlias kLabels[] = {{"L1", "L1"},     {"LB", "L1"},       {"R1", "R1"},       {"RB", "R1"},
                                  {"L2", "L2"},     {"R2", "R2"},       {"L3", "L3"},       {"R3", "R3"},
                                  {"Back", "Back"}, {"Guide", "Guide"}, {"Start", "Start"}, {"DpadUp", "D-Pad Up"},
                                  {"DpadDown", "D-Pad Down"}, {"DpadLeft", "D-Pad Left"}, {"DpadRight", "D-Pad Right"}};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string section_of(const char* guid) {
    char name[96];
    std::snprintf(name, sizeof name, "Controller.%s", guid);
    return name;
}

std::string joined(const SkestoGamepadLayout& layout) {
    std::string value;
    for (int i = 0; i < 12; ++i) {
        if (i > 0) value += ", ";
        value += layout.slot[i];
    }
    if (value.size() > 767) value.resize(767);
    return value;
}

// The GUID of a Skesto player 1 or 2, or null when the call has no effect.
const char* profile_guid(const LauncherModel* model, int player) {
    if (model == nullptr || model->profile == nullptr || model->profile->id == nullptr ||
        std::strcmp(model->profile->id, "skesto") != 0 || player < 1 || player > 2)
        return nullptr;
    const char* guid = model->settings.pad_guid[player - 1];
    return guid[0] != '\0' && std::memchr(guid, '\0', sizeof model->settings.pad_guid[0]) != nullptr ? guid : nullptr;
}

void write_profile(const char* guid, const char* key, const char* value) {
    launcher_ini_kv_write(launcher_binds_config_path(), section_of(guid).c_str(), key, value);
}

void reload_player(LauncherModel* model, int player) {
    launcher_binds_keyboard_reload12(model, player);
    SkestoGamepadLayout layout;
    skesto_gamepad_read_config_order(player - 1, &layout);
    for (int i = 0; i < 12; ++i) {
        const char* name = layout.slot[kSkestoUiToGamepadConfig[i]];
        if (name[0] == '\0')
            launcher_binds_set_label(model->pad_labels[player - 1][i], "(unbound)");
        else
            skesto_gamepad_label(name, model->pad_labels[player - 1][i], sizeof model->pad_labels[player - 1][i]);
    }
}

void set_pad_button(LauncherModel* model, int player, int button, int type, int32_t code, int direction) {
    skesto_gamepad_set_button(model, player - 1, button, type, code, direction);
}

void reset_player(LauncherModel* model, int player) {
    launcher_binds_keyboard_reset(model, player);
    skesto_gamepad_reset_player(player - 1);
}

// Gives player index `i` the gamepad `pad`, as choosing that pad on the controller page does.
void assign_pad(LauncherModel* model, int i, const LauncherGamepadInfo& pad) {
    model->settings.player_source[i] = kSkestoSourceGamepad;
    model->pad_instance[i] = pad.instance_id;
    launcher_copy_text(model->pad_name[i], pad.name[0] != '\0' ? pad.name : "Gamepad");
    launcher_copy_text(model->settings.pad_guid[i], pad.guid);
}

} // namespace

const LauncherBindsBranch kBindsBranchSkesto = {
    "skesto", 2, launcher_binds_keyboard_start, reload_player, launcher_binds_keyboard_set12, nullptr, nullptr,
    set_pad_button, reset_player, nullptr, nullptr, nullptr};

int skesto_profile_get(const char* guid, const char* key, char* out, size_t size) {
    if (out == nullptr || size == 0) return 0;
    out[0] = '\0';
    std::string text;
    if (guid == nullptr || guid[0] == '\0' || key == nullptr || !launcher_binds_read_config(&text)) return 0;
    const std::string section = section_of(guid);
    bool inside = false;
    for (const std::string_view line : launcher_binds_config_lines(text)) {
        if (line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::string_view name = line.substr(1);
            inside = launcher_binds_equal_ci(name.substr(0, name.find(']')), section);
            continue;
        }
        const size_t eq = line.find('=');
        if (!inside || eq == std::string_view::npos || !launcher_binds_equal_ci(trim(line.substr(0, eq)), key))
            continue;
        launcher_copy_text(out, size, std::string(trim(line.substr(eq + 1))).c_str());
        return out[0] != '\0' ? 1 : 0;
    }
    return 0;
}

void skesto_gamepad_read_config_order(int player_index, SkestoGamepadLayout* layout) {
    for (int i = 0; i < 12; ++i) launcher_copy_text(layout->slot[i], kSkestoGamepadDefaultControls[i]);
    std::string text;
    if (!launcher_binds_read_config(&text)) return;
    const char* key = player_index == 1 ? "ControlsP2" : "Controls";
    bool inside = false;
    for (const std::string_view line : launcher_binds_config_lines(text)) {
        if (line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view name = line.substr(1);
            inside = launcher_binds_equal_ci(name.substr(0, name.find(']')), "GamepadMap");
            continue;
        }
        const size_t eq = line.find('=');
        if (!inside || eq == std::string_view::npos || !launcher_binds_equal_ci(trim(line.substr(0, eq)), key))
            continue;
        std::string_view value = line.substr(eq + 1);
        value = value.substr(0, value.find('#'));
        for (int slot = 0; slot < 12; ++slot) {
            const size_t comma = value.find(',');
            const std::string piece(trim(value.substr(0, comma)).substr(0, 47));
            launcher_copy_text(layout->slot[slot], piece.c_str());
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
        return;
    }
}

bool skesto_gamepad_write_config_order(int player_index, const SkestoGamepadLayout& layout) {
    return launcher_ini_kv_write(launcher_binds_config_path(), "GamepadMap",
                                 player_index == 1 ? "ControlsP2" : "Controls", joined(layout).c_str());
}

void skesto_gamepad_reset_player(int player_index) {
    SkestoGamepadLayout layout;
    for (int i = 0; i < 12; ++i) launcher_copy_text(layout.slot[i], kSkestoGamepadDefaultControls[i]);
    skesto_gamepad_write_config_order(player_index, layout);
}

void skesto_gamepad_set_button(LauncherModel* model, int player_index, int button, int type, int32_t code,
                               int direction) {
    if (model == nullptr || player_index < 0 || player_index > 1 || button < 0 || button > 11) return;
    const char* name = nullptr;
    if (type == kPadBindNone) {
        name = "";
    } else if (type == kPadBindButton) {
        if (code >= 0 && code < static_cast<int32_t>(std::size(kButtonNames))) name = kButtonNames[code];
    } else if (type == kPadBindAxis && direction >= 0) {
        if (code == kAxisTriggerLeft) name = "L2";
        if (code == kAxisTriggerRight) name = "R2";
    }
    if (name == nullptr) return;
    SkestoGamepadLayout layout;
    skesto_gamepad_read_config_order(player_index, &layout);
    launcher_copy_text(layout.slot[kSkestoUiToGamepadConfig[button]], name);
    // The label follows the file: a layout that cannot be written keeps its old label.
    if (!skesto_gamepad_write_config_order(player_index, layout)) return;
    char (&label)[32] = model->pad_labels[player_index][button];
    if (name[0] == '\0')
        launcher_binds_set_label(label, "(unbound)");
    else
        skesto_gamepad_label(name, label, sizeof label);
}

void skesto_gamepad_label(const char* name, char* out, size_t size) {
    const size_t cap = size < 32 ? size : 32;
    if (name == nullptr) name = "";
    for (const LabelAlias& alias : kLabels) {
        if (launcher_binds_equal_ci(name, alias.name)) {
            launcher_copy_text(out, cap, alias.label);
            return;
        }
    }
    launcher_copy_text(out, cap, name);
}

int launcher_binds_skesto_profile_exists(const LauncherModel* model, int player) {
    const char* guid = profile_guid(model, player);
    if (guid == nullptr) return 0;
    char value[64];
    if (skesto_profile_get(guid, "Controls", value, sizeof value)) return 1;
    return skesto_profile_get(guid, "Name", value, sizeof value);
}

void launcher_binds_save_skesto_gamepad(LauncherModel* model, int player) {
    const char* guid = profile_guid(model, player);
    if (guid == nullptr) return;
    SkestoGamepadLayout layout;
    skesto_gamepad_read_config_order(player - 1, &layout);
    write_profile(guid, "Controls", joined(layout).c_str());
    int deadzone = model->settings.deadzone[player - 1];
    deadzone = deadzone < 0 ? 0 : deadzone > 100 ? 100 : deadzone;
    write_profile(guid, "Deadzone", std::to_string(deadzone).c_str());
    if (model->pad_name[player - 1][0] != '\0') write_profile(guid, "Name", model->pad_name[player - 1]);
}

void launcher_binds_rename_skesto_gamepad(LauncherModel* model, int player, const char* name) {
    const char* guid = profile_guid(model, player);
    if (guid == nullptr || name == nullptr || name[0] == '\0') return;
    write_profile(guid, "Name", name);
    write_profile(guid, "NameCustom", "1");
    launcher_copy_text(model->pad_name[player - 1], name);
}

void launcher_binds_delete_skesto_gamepad(LauncherModel* model, int player) {
    const char* guid = profile_guid(model, player);
    if (guid == nullptr) return;
    write_profile(guid, "Controls", "");
    write_profile(guid, "Name", "");
    write_profile(guid, "NameCustom", "0");
    write_profile(guid, "Deadzone", "");
}

void launcher_binds_apply_skesto_pad_profile(LauncherModel* model, int player) {
    const char* guid = profile_guid(model, player);
    if (guid == nullptr) return;
    char controls[768];
    if (skesto_profile_get(guid, "Controls", controls, sizeof controls))
        launcher_ini_kv_write(launcher_binds_config_path(), "GamepadMap", player == 2 ? "ControlsP2" : "Controls",
                              controls);
    char deadzone_text[32];
    int deadzone = kDefaultDeadzone;
    if (skesto_profile_get(guid, "Deadzone", deadzone_text, sizeof deadzone_text)) {
        char* end = nullptr;
        const long parsed = std::strtol(deadzone_text, &end, 10);
        if (end != deadzone_text) deadzone = parsed < 0 ? 0 : parsed > 100 ? 100 : static_cast<int>(parsed);
    }
    model->settings.deadzone[player - 1] = deadzone;
    char name[64];
    if (skesto_profile_get(guid, "Name", name, sizeof name)) launcher_copy_text(model->pad_name[player - 1], name);
    reload_player(model, player);
}

void launcher_binds_hydrate_skesto_pad_names(LauncherModel* model, const LauncherGamepadInfo* pads, int count) {
    if (model == nullptr || model->profile == nullptr || model->profile->id == nullptr ||
        std::strcmp(model->profile->id, "skesto") != 0)
        return;
    const auto is_pad_player = [&](int i) { return model->settings.player_source[i] == kSkestoSourceGamepad; };
    if (pads != nullptr && count >= 1) {
        for (int i = 0; i < 2; ++i) {
            if (!is_pad_player(i) || model->settings.pad_guid[i][0] != '\0') continue;
            const int other = 1 - i;
            for (int k = 0; k < count; ++k) {
                const LauncherGamepadInfo& pad = pads[k];
                if (pad.guid[0] == '\0') continue;
                if (is_pad_player(other) && std::strncmp(pad.guid, model->settings.pad_guid[other],
                                                         sizeof model->settings.pad_guid[other]) == 0)
                    continue;
                assign_pad(model, i, pad);
                launcher_binds_apply_skesto_pad_profile(model, i + 1);
                break;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const char* guid = profile_guid(model, i + 1);
        if (guid == nullptr || !is_pad_player(i)) continue;
        char name[64];
        if (skesto_profile_get(guid, "Name", name, sizeof name)) {
            launcher_copy_text(model->pad_name[i], name);
            continue;
        }
        for (int k = 0; pads != nullptr && k < count; ++k) {
            if (std::strncmp(pads[k].guid, guid, sizeof pads[k].guid) != 0) continue;
            launcher_copy_text(model->pad_name[i], pads[k].name);
            model->pad_instance[i] = pads[k].instance_id;
            break;
        }
    }
}

} // namespace tovaquarn
