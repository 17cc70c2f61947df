// Disc and Drovan gamepad profiles of the launcher's players: the disc console's matching through the shared
// matcher, and the save, rename, delete and list operations of both consoles over their input.ini stores.
#include "launcher/launcher_binds_gamepads.h"

#include "launcher/launcher_binds.h"
#include "launcher/launcher_binds_branch.h"
#include "launcher/launcher_model_input.h"
#include "launcher/launcher_text.h"
#include "launcher/stores/disc_binds_store.h"
#include "launcher/stores/drovan_binds_store.h"
#include "launcher/stores/drovan_pad_binds.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr size_t kNameSize = 64;

char g_disc_pad_path[1024];
char g_drovan_pad_path[1024];

// One console's profile file as the save, rename and delete operations reach it.
struct GamepadConsole {
    const char* id;
    const PadBindSpec* spec;
    const char* (*path)();
    bool refresh_all; // after a save: every player's texts (else the saving player's)
};

const GamepadConsole kDiscPads = {"disc", &kDiscPadSpec, launcher_binds_disc_pad_path, false};
const GamepadConsole kDrovanPads = {"drovan", &kDrovanPadSpec, launcher_binds_drovan_pad_path, true};

bool on_profile(const LauncherModel* model, const char* id) {
    return model != nullptr && model->profile != nullptr && model->profile->id != nullptr &&
           std::strcmp(model->profile->id, id) == 0;
}

bool usable_name(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strcmp(name, "Gamepad") != 0;
}

int capacity(size_t size) {
    return static_cast<int>(std::min<size_t>(size, INT_MAX));
}

// The 0-based index of player p (1..8) of the console's profile that has a gamepad GUID, or -1.
int player_with_guid(const LauncherModel* model, const GamepadConsole& console, int player) {
    if (!on_profile(model, console.id) || player < 1 || player > kLauncherMaxPlayers) return -1;
    return model->settings.pad_guid[player - 1][0] != '\0' ? player - 1 : -1;
}

void reload(LauncherModel* model, int player) {
    const LauncherBindsBranch* branch = launcher_binds_branch(model);
    if (branch->reload_player != nullptr && player >= 1 && player <= branch->max_player)
        branch->reload_player(model, player);
}

void save_gamepad(LauncherModel* model, const GamepadConsole& console, int player) {
    const int k = player_with_guid(model, console, player);
    if (k < 0 || model->settings.player_source[k] != kSourceGamepad) return;
    const char* guid = model->settings.pad_guid[k];
    char name[kNameSize];
    if (usable_name(model->pad_name[k]))
        launcher_copy_text(name, model->pad_name[k]);
    else
        launcher_pad_controller_label(guid, name, sizeof name);
    const int custom = qnui_pad_binds_name_is_custom(console.spec, console.path(), guid);
    qnui_pad_binds_save_profile(console.spec, console.path(), guid, name, custom,
                                std::clamp(model->settings.deadzone[k], 0, 100));
    launcher_copy_text(model->pad_name[k], name);
    if (console.refresh_all)
        launcher_binds_refresh(model);
    else
        reload(model, player);
}

void rename_gamepad(LauncherModel* model, const GamepadConsole& console, int player, const char* name) {
    const int k = player_with_guid(model, console, player);
    if (k < 0 || name == nullptr || name[0] == '\0') return;
    qnui_pad_binds_rename(console.spec, console.path(), model->settings.pad_guid[k], name);
    launcher_copy_text(model->pad_name[k], name);
}

void delete_gamepad(LauncherModel* model, const GamepadConsole& console, int player) {
    const int k = player_with_guid(model, console, player);
    if (k < 0) return;
    char guid[sizeof model->settings.pad_guid[0]];
    launcher_copy_text(guid, model->settings.pad_guid[k]); // compared as it was before any player changes
    qnui_pad_binds_delete(console.spec, console.path(), guid);
    for (int other = 0; other < kLauncherMaxPlayers; ++other)
        if (model->settings.player_source[other] == kSourceGamepad && std::strcmp(model->settings.pad_guid[other], guid) == 0)
            launcher_model_set_source(model, other, kSourceKeyboard, 0, nullptr, nullptr);
    launcher_binds_refresh(model);
}

// The disc store as the shared matcher calls it.
int disc_known_count() {
    return qnui_disc_pad_binds_known_count(launcher_binds_disc_pad_path());
}
int disc_known_at(int index, char* guid, size_t guid_size, char* name, size_t name_size) {
    return qnui_disc_pad_binds_known_at(launcher_binds_disc_pad_path(), index, guid, capacity(guid_size), name,
                                        capacity(name_size));
}
int disc_name_is_custom(const char* guid) {
    return qnui_disc_pad_binds_name_is_custom(launcher_binds_disc_pad_path(), guid);
}
void disc_name(const char* guid, char* out, size_t size) {
    qnui_disc_pad_binds_name(launcher_binds_disc_pad_path(), guid, out, capacity(size));
}
void disc_remember(const char* guid, const char* name, int deadzone) {
    qnui_disc_pad_binds_remember(launcher_binds_disc_pad_path(), guid, name, deadzone);
}
void disc_save_profile(const char* guid, const char* name, int custom, int deadzone) {
    qnui_disc_pad_binds_save_profile(launcher_binds_disc_pad_path(), guid, name, custom, deadzone);
}

const PadProfileStore kDiscStore = {disc_known_count, disc_known_at,     disc_name_is_custom,
                                    disc_name,        disc_remember,     disc_save_profile};

} // namespace

const char* launcher_binds_disc_pad_path() {
    qnui_pad_binds_sibling_path(launcher_binds_key_path("keybinds.ini"), "input.ini", g_disc_pad_path,
                                sizeof g_disc_pad_path);
    return g_disc_pad_path;
}

const char* launcher_binds_drovan_pad_path() {
    qnui_drovan_pad_binds_path(launcher_binds_key_path("input.cfg"), g_drovan_pad_path, sizeof g_drovan_pad_path);
    return g_drovan_pad_path;
}

const PadProfileStore* launcher_binds_disc_pad_store() {
    return &kDiscStore;
}

void launcher_binds_sync_disc_pad_sources(LauncherModel* model, const LauncherGamepadInfo* pads, int count) {
    if (on_profile(model, "disc")) launcher_pads_sync(model, pads, count, &kDiscStore);
}

void launcher_binds_prepare_disc_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count) {
    if (on_profile(model, "disc")) launcher_pads_prepare_launch(model, pads, count, &kDiscStore);
}

void launcher_binds_hydrate_disc_pad_names(LauncherModel* model) {
    if (on_profile(model, "disc")) launcher_pads_hydrate_names(model, &kDiscStore);
}

void launcher_binds_apply_disc_pad_profile(LauncherModel* model, int index) {
    if (!on_profile(model, "disc")) return;
    const int k = std::clamp(index, 0, kLauncherMaxPlayers - 1);
    const char* guid = model->settings.pad_guid[k];
    if (model->settings.player_source[k] != kSourceGamepad || guid[0] == '\0') return;
    char name[kNameSize];
    disc_name(guid, name, sizeof name);
    if (usable_name(name)) launcher_copy_text(model->pad_name[k], name);
    model->settings.deadzone[k] = qnui_disc_pad_binds_deadzone(launcher_binds_disc_pad_path(), guid);
    reload(model, k + 1);
}

void launcher_binds_save_disc_gamepad(LauncherModel* model, int player) {
    save_gamepad(model, kDiscPads, player);
}

void launcher_binds_rename_disc_gamepad(LauncherModel* model, int player, const char* name) {
    rename_gamepad(model, kDiscPads, player, name);
}

void launcher_binds_delete_disc_gamepad(LauncherModel* model, int player) {
    delete_gamepad(model, kDiscPads, player);
}

void launcher_binds_save_disc_keyboard(LauncherModel* model, int player) {
    if (!on_profile(model, "disc") || player < 1 || player > kLauncherMaxPlayers) return;
    qnui_disc_binds_save(launcher_binds_key_path("keybinds.ini"));
    reload(model, player);
}

int launcher_binds_disc_known_count() {
    return disc_known_count();
}

int launcher_binds_disc_known_at(int index, char* guid, size_t guid_size, char* name, size_t name_size) {
    return disc_known_at(index, guid, guid_size, name, name_size);
}

int launcher_binds_disc_name_is_custom(const char* guid) {
    return guid != nullptr && guid[0] != '\0' ? disc_name_is_custom(guid) : 0;
}

void launcher_binds_save_drovan_gamepad(LauncherModel* model, int player) {
    save_gamepad(model, kDrovanPads, player);
}

void launcher_binds_rename_drovan_gamepad(LauncherModel* model, int player, const char* name) {
    rename_gamepad(model, kDrovanPads, player, name);
}

void launcher_binds_delete_drovan_gamepad(LauncherModel* model, int player) {
    delete_gamepad(model, kDrovanPads, player);
}

} // namespace tovaquarn
