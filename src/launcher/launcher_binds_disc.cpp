// The binding facade's disc-console row: 24 buttons with two key slots for players 1 to 8 (the key store keeps
// five) in keybinds.ini, and each gamepad player's pad profile in input.ini beside it.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/launcher_binds_gamepads.h"
#include "launcher/stores/disc_binds_store.h"

namespace tovaquarn {
namespace {

const char* key_path() {
    return launcher_binds_key_path("keybinds.ini");
}

void start(LauncherModel* model, const char*) {
    qnui_disc_binds_init(key_path());
    qnui_disc_pad_binds_init(launcher_binds_disc_pad_path());
    launcher_binds_hydrate_disc_pad_names(model);
}

void reload_keys(LauncherModel* model, int player) {
    for (int row = 0; row < kDiscRows; ++row) {
        launcher_binds_key_text(qnui_disc_binds_get_slot(key_path(), player - 1, row, 0),
                                model->key_labels[player - 1][row], sizeof model->key_labels[player - 1][row]);
        launcher_binds_key_text(qnui_disc_binds_get_slot(key_path(), player - 1, row, 1),
                                model->key2_labels[player - 1][row], sizeof model->key2_labels[player - 1][row]);
    }
}

void reload_player(LauncherModel* model, int player) {
    reload_keys(model, player);
    const char* pad_path = launcher_binds_disc_pad_path();
    for (int row = 0; row < kDiscRows; ++row)
        qnui_disc_pad_binds_label(pad_path, model->settings.pad_guid[player - 1], row,
                                  model->pad_labels[player - 1][row], sizeof model->pad_labels[player - 1][row]);
}

void set_button_slot(LauncherModel* model, int player, int button, int slot, int32_t code) {
    if (button < 0 || button >= kDiscRows) return;
    qnui_disc_binds_set_slot(key_path(), player - 1, button, slot, code);
    if (model != nullptr) reload_keys(model, player);
}

void set_button(LauncherModel* model, int player, int button, int32_t code) {
    set_button_slot(model, player, button, 0, code);
}

void set_pad_button(LauncherModel* model, int player, int button, int type, int32_t code, int direction) {
    const char* guid = model->settings.pad_guid[player - 1];
    if (button < 0 || button >= kDiscRows || guid[0] == '\0') return;
    const char* pad_path = launcher_binds_disc_pad_path();
    qnui_disc_pad_binds_set(pad_path, guid, button, type, code, direction);
    qnui_disc_pad_binds_remember(pad_path, guid, model->pad_name[player - 1], -1);
    qnui_disc_pad_binds_label(pad_path, guid, button, model->pad_labels[player - 1][button],
                              sizeof model->pad_labels[player - 1][button]);
}

void reset_player(LauncherModel* model, int player) {
    // A gamepad player's reset restores the pad profile only; the key slots stay.
    if (model != nullptr && model->settings.pad_guid[player - 1][0] != '\0')
        qnui_disc_pad_binds_reset(launcher_binds_disc_pad_path(), model->settings.pad_guid[player - 1]);
    else
        qnui_disc_binds_reset(key_path(), player - 1);
}

} // namespace

const LauncherBindsBranch kBindsBranchDisc = {"disc",  8,              start,        reload_player, set_button, set_button_slot,
                                              nullptr, set_pad_button, reset_player, nullptr,       nullptr,    nullptr};

} // namespace tovaquarn
