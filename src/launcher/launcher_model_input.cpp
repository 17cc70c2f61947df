// Input sources, controller types, dead zones, mouse and gyro options of the launcher model.
#include "launcher/launcher_model_input.h"

#include "launcher/launcher_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

int clamp_player(int p) {
    return std::clamp(p, 0, kLauncherMaxPlayers - 1);
}

bool has_pad_mode_list(const LauncherModel* model) {
    return model->profile != nullptr && model->profile->pad_modes != nullptr && model->profile->pad_mode_count > 0;
}

void clear_pad_fields(LauncherModel* model, int p) {
    model->pad_instance[p] = 0;
    model->settings.pad_instance_plus1[p] = 0;
    model->pad_name[p][0] = '\0';
    model->settings.pad_guid[p][0] = '\0';
}

// With per-port controller types and no profile list, the controller type follows the source: 2 (d-pad)
// for a keyboard player, 1 (analog) for a gamepad player.
void pad_type_follow_up(LauncherModel* model, int p) {
    if (!model->pad_modes_offered || !model->per_port_pad_modes || has_pad_mode_list(model)) return;
    if (model->settings.player_source[p] == kSourceKeyboard) model->settings.pad_mode[p] = 2;
    if (model->settings.player_source[p] == kSourceGamepad) model->settings.pad_mode[p] = 1;
}

// Clamps a sensitivity; a value that is not a number keeps `current` (itself clamped).
float clamp_sensitivity(float value, float current, float low, float high) {
    return std::clamp(std::isnan(value) ? (std::isnan(current) ? low : current) : value, low, high);
}

} // namespace

int launcher_model_cycle_player_src(LauncherModel* model, int p) {
    if (model == nullptr) return 0;
    const int player = clamp_player(p);
    int32_t& source = model->settings.player_source[player];
    source = ((std::clamp(source, 0, 2)) + 1) % 3;
    pad_type_follow_up(model, player);
    return source;
}

void launcher_model_set_source(LauncherModel* model, int p, int kind, int instance, const char* name,
                               const char* guid) {
    if (model == nullptr) return;
    const int player = clamp_player(p);
    if (kind < 0) {
        model->settings.player_source[player] = kSourceNone;
        clear_pad_fields(model, player);
    } else {
        model->settings.player_source[player] = std::min(kind, 2);
        if (kind >= kSourceGamepad) {
            model->pad_instance[player] = instance;
            model->settings.pad_instance_plus1[player] = instance + 1;
            launcher_copy_text(model->pad_name[player], name != nullptr ? name : "Gamepad");
            launcher_copy_text(model->settings.pad_guid[player], guid);
        } else {
            clear_pad_fields(model, player);
        }
    }
    pad_type_follow_up(model, player);
}

int launcher_model_visible_player_count(const LauncherModel* model) {
    if (model == nullptr) return 1;
    const int count = std::clamp(model->player_count, 1, kLauncherMaxPlayers);
    if (launcher_profile_is(model->profile, "disc") && count > 2 && model->settings.multitap == 0) return 2;
    return count;
}

void launcher_model_set_mouse_source(LauncherModel* model, int flag) {
    if (model == nullptr || !model->mouse_offered) return;
    model->settings.player_source[0] = kSourceKeyboard;
    clear_pad_fields(model, 0);
    pad_type_follow_up(model, 0);
    model->settings.mouse_with_keyboard = flag != 0 ? 1 : 0;
}

const char* launcher_model_player_src_label(const LauncherModel* model, int p) {
    if (model == nullptr) return "None";
    const int player = clamp_player(p);
    const int32_t source = model->settings.player_source[player];
    if (source <= kSourceNone) return "None";
    if (source == kSourceKeyboard) {
        return model->mouse_offered && p <= 0 && model->settings.mouse_with_keyboard ? "Keyboard + Mouse"
                                                                                      : "Keyboard";
    }
    const char* name = model->pad_name[player];
    if (name[0] != '\0' && std::strcmp(name, "Gamepad") != 0) return name;
    if (model->settings.pad_guid[player][0] != '\0') return model->settings.pad_guid[player];
    return "Gamepad";
}

void launcher_model_set_pad_mode(LauncherModel* model, int port, int mode) {
    if (model == nullptr || !model->pad_modes_offered || !model->per_port_pad_modes) return;
    const int p = std::clamp(port, 0, 1);
    if (has_pad_mode_list(model)) {
        for (int i = 0; i < model->profile->pad_mode_count; ++i) {
            if (model->profile->pad_modes[i].id == mode) model->settings.pad_mode[p] = mode;
        }
        return;
    }
    if (model->settings.player_source[p] == kSourceKeyboard) {
        if (mode == 2) model->settings.pad_mode[p] = 2;
        return;
    }
    model->settings.pad_mode[p] = mode < 0 ? 1 : std::clamp(mode, 1, 2);
}

void launcher_model_set_deadzone(LauncherModel* model, int p, int v) {
    if (model == nullptr) return;
    model->settings.deadzone[clamp_player(p)] = std::clamp(v, 0, 100);
}

int launcher_model_deadzone_delta(LauncherModel* model, int p, int d) {
    if (model == nullptr) return 0;
    int32_t& zone = model->settings.deadzone[clamp_player(p)];
    zone = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(zone) + d, 0, 100));
    return 0;
}

int launcher_model_cycle_deadzone_pct(LauncherModel* model) {
    if (model == nullptr) return 0;
    int next = std::clamp(model->settings.deadzone[0], 0, 50) / 5 * 5 + 5;
    if (next > 50) next = 0;
    model->settings.deadzone[0] = next;
    model->settings.deadzone[1] = next;
    return next;
}

const char* launcher_model_deadzone_pct_label(const LauncherModel* model) {
    static char label[16];
    std::snprintf(label, sizeof label, "%d%%", model != nullptr ? std::clamp(model->settings.deadzone[0], 0, 50) : 0);
    return label;
}

float launcher_model_set_mouse_sensitivity(LauncherModel* model, float s) {
    if (model == nullptr) return clamp_sensitivity(s, 0.01f, 0.01f, 0.5f);
    model->settings.mouse_sensitivity = clamp_sensitivity(s, model->settings.mouse_sensitivity, 0.01f, 0.5f);
    return model->settings.mouse_sensitivity;
}

void launcher_model_toggle_mouse_invert_x(LauncherModel* model) {
    if (model != nullptr) model->settings.mouse_invert_x = model->settings.mouse_invert_x ? 0 : 1;
}

void launcher_model_toggle_mouse_invert_y(LauncherModel* model) {
    if (model != nullptr) model->settings.mouse_invert_y = model->settings.mouse_invert_y ? 0 : 1;
}

void launcher_model_set_mouse_bind(LauncherModel* model, int button, int action) {
    if (model == nullptr || button < 0 || button > 2) return;
    model->settings.mouse_binds[button] = action < 0 ? -1 : action;
}

void launcher_model_set_gyro_sensitivity(LauncherModel* model, float s) {
    if (model == nullptr || !model->gyro_offered) return;
    model->settings.gyro_sensitivity = clamp_sensitivity(s, model->settings.gyro_sensitivity, 0.25f, 4.0f);
}

} // namespace tovaquarn
