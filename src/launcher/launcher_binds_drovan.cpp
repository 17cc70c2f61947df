// The binding facade's Drovan row: one keyboard layout of 18 fields shared by players 1 to 8 in input.cfg, the
// controller layout mirrored there, and each gamepad player's pad profile in input.ini beside it.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/launcher_binds_gamepads.h"
#include "launcher/launcher_model_input.h"
#include "launcher/stores/drovan_binds_store.h"
#include "launcher/stores/drovan_pad_binds.h"

namespace tovaquarn {
namespace {

const char* key_path() {
    return launcher_binds_key_path("input.cfg");
}

void start(LauncherModel*, const char*) {
    qnui_drovan_binds_init(key_path());
    qnui_drovan_pad_binds_init(launcher_binds_drovan_pad_path());
}

void reload_player(LauncherModel* model, int player) {
    const char* pad_path = launcher_binds_drovan_pad_path();
    for (int field = 0; field < kDrovanInputs; ++field) {
        int32_t kind = 0, value = -1;
        qnui_drovan_binds_get(key_path(), 0, field, 0, &kind, &value);
        qnui_drovan_binds_label(kind, value, model->key_labels[player - 1][field],
                                sizeof model->key_labels[player - 1][field]);
        qnui_drovan_pad_binds_source(pad_path, model->settings.pad_guid[player - 1], field,
                                     model->pad_labels[player - 1][field], sizeof model->pad_labels[player - 1][field]);
    }
}

void set_button(LauncherModel* model, int, int button, int32_t code) {
    if (button < 0 || button >= kDrovanInputs) return;
    qnui_drovan_binds_set(key_path(), 0, button, 0, 1, code);
    if (model != nullptr) launcher_binds_refresh(model);
}

void set_field(LauncherModel* model, int player, int field, int slot, int kind, int32_t value) {
    const int device = kind == 1 ? 0 : model->settings.player_source[player - 1] == kSourceGamepad ? 1 : 0;
    qnui_drovan_binds_set(key_path(), device, field, slot, kind, value);
    launcher_binds_refresh(model);
}

void set_pad_button(LauncherModel* model, int player, int button, int type, int32_t code, int direction) {
    const char* guid = model->settings.pad_guid[player - 1];
    if (button < 0 || button >= kDrovanInputs || guid[0] == '\0') return;
    const char* pad_path = launcher_binds_drovan_pad_path();
    qnui_drovan_pad_binds_set(pad_path, guid, button, type, code, direction);
    qnui_drovan_pad_binds_remember(pad_path, guid, model->pad_name[player - 1], -1);
    // input.cfg's controller device mirrors the source: a button, or the chosen half of an axis.
    int32_t kind = 0, value = -1;
    if (type == kPadBindButton) kind = 2, value = code;
    if (type == kPadBindAxis) kind = direction < 0 ? 4 : 3, value = code;
    qnui_drovan_binds_set(key_path(), 1, button, 0, kind, value);
    qnui_drovan_pad_binds_source(pad_path, guid, button, model->pad_labels[player - 1][button],
                                 sizeof model->pad_labels[player - 1][button]);
}

void reset_player(LauncherModel* model, int player) {
    const bool pad = model != nullptr && model->settings.player_source[player - 1] == kSourceGamepad &&
                     model->settings.pad_guid[player - 1][0] != '\0';
    if (pad) {
        qnui_drovan_pad_binds_reset(launcher_binds_drovan_pad_path(), model->settings.pad_guid[player - 1]);
        qnui_drovan_binds_reset_device(key_path(), 1);
    } else {
        qnui_drovan_binds_reset_device(key_path(), 0);
    }
    if (model != nullptr) launcher_binds_refresh(model);
}

} // namespace

const LauncherBindsBranch kBindsBranchDrovan = {"drovan",  8,              start,        reload_player, set_button, nullptr,
                                                set_field, set_pad_button, reset_player, nullptr,       nullptr,    nullptr};

} // namespace tovaquarn
