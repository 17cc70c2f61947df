// Gamepad matching: assigning connected pads (or stored profiles) to gamepad players, keeping their instance
// ids and display names current, and saving their profiles before a launch.
#include "launcher/launcher_pad_match.h"

#include "launcher/launcher_binds_gamepads.h"
#include "launcher/launcher_model_input.h"
#include "launcher/launcher_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

constexpr size_t kGuidSize = 40;
constexpr size_t kNameSize = 64;

bool usable_name(const char* name) {
    return name != nullptr && name[0] != '\0' && std::strcmp(name, "Gamepad") != 0;
}

bool is_gamepad_player(const LauncherModel* model, int k) {
    return model->settings.player_source[k] == kSourceGamepad;
}

// True when a gamepad player in first..last-1, other than `except`, holds `guid`.
bool held(const LauncherModel* model, const char* guid, int first, int last, int except) {
    if (guid == nullptr || guid[0] == '\0') return false;
    for (int k = first; k < last; ++k) {
        if (k == except || !is_gamepad_player(model, k)) continue;
        const char* own = model->settings.pad_guid[k];
        if (own[0] != '\0' && std::strcmp(own, guid) == 0) return true;
    }
    return false;
}

// The first connected pad with a GUID that no player in first..last-1 (other than `except`) holds; the
// first pad of the list when every pad is held or has no GUID.
const LauncherGamepadInfo& free_pad(const LauncherModel* model, const LauncherGamepadInfo* pads, int count, int first,
                                    int last, int except) {
    for (int i = 0; i < count; ++i) {
        if (pads[i].guid[0] != '\0' && !held(model, pads[i].guid, first, last, except)) return pads[i];
    }
    return pads[0];
}

const LauncherGamepadInfo* connected_pad(const LauncherGamepadInfo* pads, int count, const char* guid) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(pads[i].guid, guid) == 0) return &pads[i];
    return nullptr;
}

void stored_name(const PadProfileStore* store, const char* guid, char* out, size_t size) {
    out[0] = '\0';
    if (store != nullptr && store->name != nullptr) store->name(guid, out, size);
    out[size - 1] = '\0';
}

bool custom_name(const PadProfileStore* store, const char* guid) {
    return store != nullptr && store->name_is_custom != nullptr && store->name_is_custom(guid) != 0;
}

void set_instance(LauncherModel* model, int k, int32_t instance, bool connected) {
    model->pad_instance[k] = connected ? instance : 0;
    model->settings.pad_instance_plus1[k] = connected ? instance + 1 : 0;
}

// Step 1 of the per-frame matching for player i without GUID.
void assign_pad(LauncherModel* model, int i, const LauncherGamepadInfo* pads, int count, const PadProfileStore* store) {
    if (count > 0) {
        const LauncherGamepadInfo& pad = free_pad(model, pads, count, 0, kLauncherMaxPlayers, i);
        launcher_model_set_source(model, i, kSourceGamepad, pad.instance_id, pad.name, pad.guid);
        return;
    }
    if (store == nullptr || store->known_count == nullptr || store->known_at == nullptr) return;
    const int known = store->known_count();
    for (int j = 0; j < known; ++j) {
        char guid[kGuidSize] = {};
        char name[kNameSize] = {};
        if (store->known_at(j, guid, sizeof guid, name, sizeof name) == 0) continue;
        guid[kGuidSize - 1] = name[kNameSize - 1] = '\0';
        if (guid[0] == '\0' || held(model, guid, 0, kLauncherMaxPlayers, i)) continue;
        if (!usable_name(name)) launcher_pad_controller_label(guid, name, sizeof name);
        launcher_model_set_source(model, i, kSourceGamepad, 0, name, guid);
        return;
    }
}

// Step 2 of the per-frame matching for player i with a GUID.
void follow_pad(LauncherModel* model, int i, const LauncherGamepadInfo* pads, int count, const PadProfileStore* store) {
    const char* guid = model->settings.pad_guid[i];
    const LauncherGamepadInfo* pad = connected_pad(pads, count, guid);
    char name[kNameSize];
    if (pad != nullptr) {
        set_instance(model, i, pad->instance_id, true);
        if (custom_name(store, guid)) {
            stored_name(store, guid, name, sizeof name);
            if (name[0] != '\0') launcher_copy_text(model->pad_name[i], name);
        } else if (usable_name(pad->name)) {
            const bool changed = std::strncmp(model->pad_name[i], pad->name, kNameSize - 1) != 0;
            launcher_copy_text(model->pad_name[i], pad->name);
            if (changed && store != nullptr && store->remember != nullptr) store->remember(guid, pad->name, -1);
        }
        return;
    }
    set_instance(model, i, 0, false);
    stored_name(store, guid, name, sizeof name);
    if (usable_name(name)) {
        launcher_copy_text(model->pad_name[i], name);
    } else if (!usable_name(model->pad_name[i])) {
        launcher_pad_controller_label(guid, model->pad_name[i], sizeof model->pad_name[i]);
    }
}

} // namespace

void launcher_pad_controller_label(const char* guid, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    const size_t length = guid != nullptr ? std::strlen(guid) : 0;
    if (length == 0) {
        std::snprintf(out, size, "Controller");
    } else if (length < 8) {
        std::snprintf(out, size, "Controller %s", guid);
    } else {
        std::snprintf(out, size, "Controller \u2026%s", guid + length - 8);
    }
}

void launcher_pads_sync(LauncherModel* model, const LauncherGamepadInfo* pads, int count,
                        const PadProfileStore* store) {
    if (model == nullptr) return;
    if (pads == nullptr) count = 0;
    count = std::clamp(count, 0, kLauncherMaxGamepads);
    const int visible = launcher_model_visible_player_count(model);
    for (int i = 0; i < visible; ++i) {
        if (!is_gamepad_player(model, i)) continue;
        if (model->settings.pad_guid[i][0] == '\0') assign_pad(model, i, pads, count, store);
        if (model->settings.pad_guid[i][0] != '\0') follow_pad(model, i, pads, count, store);
    }
}

void launcher_pads_prepare_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count,
                                  const PadProfileStore* store) {
    if (model == nullptr) return;
    if (pads == nullptr) count = 0;
    count = std::clamp(count, 0, kLauncherMaxGamepads);
    for (int j = 0; j < kLauncherMaxPlayers; ++j) {
        if (!is_gamepad_player(model, j)) continue;
        if (model->settings.pad_guid[j][0] == '\0' && count > 0) {
            const LauncherGamepadInfo& pad = j == 0 ? pads[0] : free_pad(model, pads, count, 0, j, -1);
            launcher_model_set_source(model, j, kSourceGamepad, pad.instance_id, pad.name, pad.guid);
        }
        const char* guid = model->settings.pad_guid[j];
        if (guid[0] == '\0') continue;
        const bool custom = custom_name(store, guid);
        char name[kNameSize];
        if (custom) {
            stored_name(store, guid, name, sizeof name);
            if (name[0] == '\0') launcher_pad_controller_label(guid, name, sizeof name);
        } else {
            if (usable_name(model->pad_name[j])) {
                launcher_copy_text(name, model->pad_name[j]);
            } else {
                launcher_pad_controller_label(guid, name, sizeof name);
            }
            const LauncherGamepadInfo* pad = connected_pad(pads, count, guid);
            if (pad != nullptr && pad->name[0] != '\0') {
                launcher_copy_text(name, pad->name);
                launcher_copy_text(model->pad_name[j], pad->name);
                set_instance(model, j, pad->instance_id, true);
            }
        }
        if (store != nullptr && store->save_profile != nullptr)
            store->save_profile(guid, name, custom ? 1 : 0, std::clamp(model->settings.deadzone[j], 0, 100));
    }
}

void launcher_pads_hydrate_names(LauncherModel* model, const PadProfileStore* store) {
    if (model == nullptr) return;
    for (int k = 0; k < kLauncherMaxPlayers; ++k) {
        const char* guid = model->settings.pad_guid[k];
        if (!is_gamepad_player(model, k) || guid[0] == '\0' || usable_name(model->pad_name[k])) continue;
        char name[kNameSize];
        stored_name(store, guid, name, sizeof name);
        if (!usable_name(name)) launcher_pad_controller_label(guid, name, sizeof name);
        launcher_copy_text(model->pad_name[k], name);
    }
}

void launcher_binds_sync_pad_sources(LauncherModel* model, const LauncherGamepadInfo* pads, int count) {
    launcher_binds_sync_disc_pad_sources(model, pads, count);
    if (model == nullptr || model->profile == nullptr || std::strcmp(model->profile->id, "tova") != 0) return;
    launcher_pads_sync(model, pads, count, nullptr);
}

void launcher_binds_prepare_pad_launch(LauncherModel* model, const LauncherGamepadInfo* pads, int count) {
    launcher_binds_prepare_disc_launch(model, pads, count);
    if (model == nullptr || model->profile == nullptr || std::strcmp(model->profile->id, "tova") != 0) return;
    launcher_pads_prepare_launch(model, pads, count, nullptr);
}

} // namespace tovaquarn
