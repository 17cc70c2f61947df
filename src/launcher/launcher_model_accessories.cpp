// Memory cards, multitap, virtual stylus, cartridge-transfer ports and the small accessory settings of the
// launcher model.
#include "launcher/launcher_model_accessories.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_model_input.h"
#include "launcher/launcher_text.h"

#include "launcher/stores/disc_memcard.h"

#include <algorithm>
#include <cstring>

namespace tovaquarn {
namespace {

bool is_profile(const LauncherModel* model, const char* id) {
    return model->profile != nullptr && model->profile->id != nullptr && std::strcmp(model->profile->id, id) == 0;
}

bool slot_ok(const LauncherModel* model, int slot) { return model != nullptr && slot >= 0 && slot <= 1; }

bool port_ok(const LauncherModel* model, int port) {
    return model != nullptr && port >= 0 && port < launcher_model_pak_ports(model);
}

void clear_memcard_state(LauncherModel* model, int slot) {
    model->memcard_new[slot] = 0;
    model->memcard_inspected[slot] = 0;
    model->memcard_formatted[slot] = 0;
}

void inspect_memcard(LauncherModel* model, int slot) {
    const char* path = model->settings.memcard_path[slot];
    if (model->memcard_inspect_fn == nullptr || path[0] == '\0') return;
    uint16_t mask = 0;
    int32_t formatted = 0;
    if (model->memcard_inspect_fn(path, &mask, &formatted) == 0) return;
    model->memcard_used_mask[slot] = mask & 0x7FFF;
    model->memcard_formatted[slot] = formatted != 0 ? 1 : 0;
    model->memcard_inspected[slot] = 1;
}

} // namespace

void launcher_model_set_memcard_path(LauncherModel* model, int slot, const char* path) {
    if (!slot_ok(model, slot)) return;
    launcher_copy_text(model->settings.memcard_path[slot], path);
    clear_memcard_state(model, slot);
    inspect_memcard(model, slot);
}

bool launcher_model_new_memcard(LauncherModel* model, int slot, const char* path) {
    if (!slot_ok(model, slot) || path == nullptr || path[0] == '\0') return false;
    if (disc_memcard_format_file(path) != 0) return false;
    launcher_copy_text(model->settings.memcard_path[slot], path);
    clear_memcard_state(model, slot);
    inspect_memcard(model, slot);
    model->memcard_new[slot] = 1;
    return true;
}

void launcher_model_toggle_memcard(LauncherModel* model, int slot) {
    if (!slot_ok(model, slot)) return;
    model->settings.memcard_inserted[slot] = model->settings.memcard_inserted[slot] != 0 ? 0 : 1;
}

uint16_t launcher_model_memcard_blocks_used(LauncherModel* model, int slot) {
    if (!slot_ok(model, slot)) return 0;
    if (model->memcard_inspected[slot]) return model->memcard_used_mask[slot];
    if (model->memcard_new[slot] || model->memcard_inspect_fn != nullptr) return 0;
    if (model->profile != nullptr && model->profile->memcard_reader != nullptr &&
        model->profile->memcard_reader(model, slot))
        return model->memcard_used_mask[slot];
    return slot == 0 ? 37 : 9;
}

bool launcher_model_multitap_available(const LauncherModel* model) {
    return model != nullptr && is_profile(model, "disc") && model->player_count > 2;
}

bool launcher_model_multitap_enabled(const LauncherModel* model) {
    return launcher_model_multitap_available(model) && model->settings.multitap != 0;
}

void launcher_model_toggle_multitap(LauncherModel* model) {
    if (model == nullptr || model->player_count < 3 || !is_profile(model, "disc")) return;
    model->settings.multitap = model->settings.multitap != 0 ? 0 : 1;
    const int visible = launcher_model_visible_player_count(model);
    if (model->current_player >= visible) model->current_player = visible - 1;
}

bool launcher_model_multitap_analog_available(const LauncherModel* model) {
    // Controller types shared by all ports with the analog type as default leave nothing to choose.
    return launcher_model_multitap_available(model) && !(!model->per_port_pad_modes && model->default_pad_mode == 2);
}

bool launcher_model_multitap_analog_enabled(const LauncherModel* model) {
    return launcher_model_multitap_analog_available(model) && model->settings.multitap_analog != 0;
}

void launcher_model_toggle_multitap_analog(LauncherModel* model) {
    if (model == nullptr || model->player_count < 3 || !launcher_model_multitap_analog_available(model)) return;
    model->settings.multitap_analog = model->settings.multitap_analog != 0 ? 0 : 1;
}

bool launcher_model_virtual_stylus_available(const LauncherModel* model) {
    return model != nullptr && model->virtual_stylus_offered;
}

bool launcher_model_virtual_stylus_enabled(const LauncherModel* model) {
    return launcher_model_virtual_stylus_available(model) && model->settings.virtual_stylus >= 0;
}

void launcher_model_toggle_virtual_stylus(LauncherModel* model) {
    if (!launcher_model_virtual_stylus_available(model)) return;
    model->settings.virtual_stylus = model->settings.virtual_stylus >= 0 ? -1 : 1;
}

int launcher_model_pak_ports(const LauncherModel* model) {
    if (model == nullptr) return 0;
    int players = std::clamp(model->player_count, 1, kLauncherMaxPlayers);
    if (is_profile(model, "disc") && players > 2 && model->settings.multitap == 0) players = 2;
    if (model->profile != nullptr && model->profile->pak_ports_follow_players) return std::clamp(players, 0, 4);
    return std::clamp(std::min(players, model->pak_port_limit), 0, 4);
}

void lm_inspect_rpak(LauncherModel* model, int port) {
    if (model == nullptr || port < 0 || port > 3) return;
    std::memset(model->rpak_info[port], 0, sizeof model->rpak_info[port]);
    model->rpak_inspected[port] = 0;
    const char* rom = model->settings.rpak_rom[port];
    if (model->rpak_inspect_fn == nullptr || rom[0] == '\0') return;
    const char* save = model->settings.rpak_save[port][0] != '\0' ? model->settings.rpak_save[port] : nullptr;
    if (model->rpak_inspect_fn(rom, save, model->rpak_info[port]) != 0) model->rpak_inspected[port] = 1;
}

void launcher_model_set_rpak_rom(LauncherModel* model, int port, const char* path) {
    if (!port_ok(model, port)) return;
    launcher_copy_text(model->settings.rpak_rom[port], path);
    if (model->settings.rpak_rom[port][0] != '\0') model->settings.rpak_enabled[port] = 1;
    lm_inspect_rpak(model, port);
}

void launcher_model_set_rpak_save(LauncherModel* model, int port, const char* path) {
    if (!port_ok(model, port)) return;
    launcher_copy_text(model->settings.rpak_save[port], path);
    lm_inspect_rpak(model, port);
}

void launcher_model_clear_rpak(LauncherModel* model, int port) {
    if (!port_ok(model, port)) return;
    model->settings.rpak_rom[port][0] = '\0';
    model->settings.rpak_save[port][0] = '\0';
    model->settings.rpak_enabled[port] = 0;
    lm_inspect_rpak(model, port);
}

bool launcher_model_rpak_enabled(const LauncherModel* model, int port) {
    if (!port_ok(model, port)) return false;
    const int32_t setting = model->settings.rpak_enabled[port];
    if (setting != 0) return setting > 0;
    return model->settings.rpak_rom[port][0] != '\0';
}

void launcher_model_toggle_rpak(LauncherModel* model, int port) {
    if (!port_ok(model, port)) return;
    model->settings.rpak_enabled[port] = launcher_model_rpak_enabled(model, port) ? -1 : 1;
}

void launcher_model_set_audio_device(LauncherModel* model, const char* name) {
    if (model != nullptr) launcher_copy_text(model->settings.audio_device, name);
}

const char* launcher_model_audio_device_label(const LauncherModel* model) {
    if (model == nullptr || model->settings.audio_device[0] == '\0') return "(system default)";
    return model->settings.audio_device;
}

void launcher_model_toggle_stream_audio(LauncherModel* model) {
    if (model == nullptr || !model->stream_audio_offered) return;
    model->settings.stream_audio_enabled = model->settings.stream_audio_enabled != 0 ? 0 : 1;
}

void launcher_model_set_stream_audio_dir(LauncherModel* model, const char* path) {
    if (model != nullptr) launcher_copy_text(model->settings.stream_audio_dir, path);
}

void launcher_model_toggle_integer_scale(LauncherModel* model) {
    if (model != nullptr && model->integer_scale_offered)
        model->settings.integer_scale = model->settings.integer_scale != 0 ? 0 : 1;
}

void launcher_model_toggle_hdpack(LauncherModel* model) {
    if (model != nullptr && model->hdpack_offered)
        model->settings.hdpack_enabled = model->settings.hdpack_enabled != 0 ? 0 : 1;
}

void launcher_model_set_hdpack_dir(LauncherModel* model, const char* path) {
    if (model != nullptr) launcher_copy_text(model->settings.hdpack_dir, path);
}

void launcher_model_toggle_lumigun_mouse(LauncherModel* model) {
    if (model == nullptr || !model->lumigun_offered) return;
    model->lumigun_mouse_aim = model->lumigun_mouse_aim != 0 ? 0 : 1;
    launcher_binds_set_lumigun(model->lumigun_mouse_aim, model->lumigun_crosshair);
}

void launcher_model_toggle_lumigun_crosshair(LauncherModel* model) {
    if (model == nullptr || !model->lumigun_offered) return;
    model->lumigun_crosshair = model->lumigun_crosshair != 0 ? 0 : 1;
    launcher_binds_set_lumigun(model->lumigun_mouse_aim, model->lumigun_crosshair);
}

} // namespace tovaquarn
