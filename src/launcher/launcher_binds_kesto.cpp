// The binding facade's Kesto row: eight keys per player (the store keeps players 1 to 4), twelve camera keys and
// the light-gun switches, all in the runner's keybinds.ini.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/stores/kesto_binds_store.h"

namespace tovaquarn {
namespace {

const char* key_path() {
    return launcher_binds_key_path("keybinds.ini");
}

void start(LauncherModel* model, const char*) {
    qnui_kesto_binds_init(key_path());
    if (model == nullptr) return;
    int mouse = 1, crosshair = 1;
    qnui_kesto_lumigun_get(key_path(), &mouse, &crosshair);
    model->lumigun_mouse_aim = mouse != 0 ? 1 : 0;
    model->lumigun_crosshair = crosshair != 0 ? 1 : 0;
}

void reload_player(LauncherModel* model, int player) {
    for (int button = 0; button < kKestoButtons; ++button)
        launcher_binds_key_text(qnui_kesto_binds_get(key_path(), player - 1, button),
                                model->key_labels[player - 1][button], sizeof model->key_labels[player - 1][button]);
}

void set_button(LauncherModel* model, int player, int button, int32_t code) {
    if (button < 0 || button >= kKestoButtons) return;
    qnui_kesto_binds_set(key_path(), player - 1, button, code);
    // Players 5 to 8 have no keys in the store: the text shows what the store holds, not the code offered.
    if (model != nullptr)
        launcher_binds_key_text(qnui_kesto_binds_get(key_path(), player - 1, button), model->key_labels[player - 1][button],
                                sizeof model->key_labels[player - 1][button]);
}

void reset_player(LauncherModel*, int player) {
    qnui_kesto_binds_reset(key_path(), player - 1);
}

void refresh_camera(LauncherModel* model) {
    for (int index = 0; index < kKestoCameraKeys; ++index)
        launcher_binds_key_text(qnui_kesto_camera_bind_get(key_path(), index), model->camera_labels[index],
                                sizeof model->camera_labels[index]);
}

void set_camera(LauncherModel* model, int index, int32_t code) {
    qnui_kesto_camera_bind_set(key_path(), index, code);
    launcher_binds_key_text(code, model->camera_labels[index], sizeof model->camera_labels[index]);
}

void reset_camera(LauncherModel*) {
    qnui_kesto_camera_bind_reset(key_path());
}

} // namespace

const LauncherBindsBranch kBindsBranchKesto = {"kesto",  8,       start,        reload_player,  set_button, nullptr,
                                               nullptr,  nullptr, reset_player, refresh_camera, set_camera, reset_camera};

void launcher_binds_kesto_store_lumigun(int mouse_aim, int crosshair) {
    qnui_kesto_lumigun_set(key_path(), mouse_aim, crosshair);
}

} // namespace tovaquarn
