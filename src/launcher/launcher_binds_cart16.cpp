// The binding facade's cart16 row: players 1 and 2, twelve buttons, a key and a gamepad source each, in the
// [input.pN] sections of settings.ini.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/stores/cart16_binds_store.h"

namespace tovaquarn {
namespace {

const char* key_path() {
    return launcher_binds_key_path("settings.ini");
}

void start(LauncherModel*, const char*) {
    qnui_cart16_binds_init(key_path());
}

void reload_player(LauncherModel* model, int player) {
    for (int button = 0; button < kCart16Buttons; ++button) {
        launcher_binds_key_text(qnui_cart16_binds_get_key(key_path(), player - 1, button),
                                model->key_labels[player - 1][button], sizeof model->key_labels[player - 1][button]);
        int32_t type = 0, code = 0, direction = 0;
        qnui_cart16_binds_get_pad(key_path(), player - 1, button, &type, &code, &direction);
        launcher_binds_pad_text(type, code, direction, model->pad_labels[player - 1][button],
                                sizeof model->pad_labels[player - 1][button]);
    }
}

void set_button(LauncherModel* model, int player, int button, int32_t code) {
    if (button < 0 || button >= kCart16Buttons) return;
    qnui_cart16_binds_set_key(key_path(), player - 1, button, code);
    if (model != nullptr)
        launcher_binds_key_text(code, model->key_labels[player - 1][button], sizeof model->key_labels[player - 1][button]);
}

void set_pad_button(LauncherModel* model, int player, int button, int type, int32_t code, int direction) {
    if (button < 0 || button >= kCart16Buttons) return;
    qnui_cart16_binds_set_pad(key_path(), player - 1, button, type, code, direction);
    launcher_binds_pad_text(type, code, direction, model->pad_labels[player - 1][button],
                            sizeof model->pad_labels[player - 1][button]);
}

void reset_player(LauncherModel*, int player) {
    qnui_cart16_binds_reset(key_path(), player - 1);
}

} // namespace

const LauncherBindsBranch kBindsBranchCart16 = {"cart16", 2,       start,          reload_player, set_button, nullptr,
                                                nullptr,  set_pad_button, reset_player, nullptr, nullptr,   nullptr};

} // namespace tovaquarn
