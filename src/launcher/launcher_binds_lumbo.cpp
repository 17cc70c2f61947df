// The binding facade's Lumbo and Lumboc rows: player 1's eight actions with two key slots each, in runtime_prefs.ini.
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/stores/lumbo_binds_store.h"

namespace tovaquarn {
namespace {

const char* key_path() {
    return launcher_binds_key_path("runtime_prefs.ini");
}

void start(LauncherModel*, const char*) {
    qnui_lumbo_binds_init(key_path());
}

void reload_player(LauncherModel* model, int player) {
    if (player != 1) return;
    for (int action = 0; action < kLumboActions; ++action) {
        launcher_binds_key_text(qnui_lumbo_binds_get_slot(key_path(), action, 0), model->key_labels[0][action],
                                sizeof model->key_labels[0][action]);
        launcher_binds_key_text(qnui_lumbo_binds_get_slot(key_path(), action, 1), model->key2_labels[0][action],
                                sizeof model->key2_labels[0][action]);
    }
}

void set_button_slot(LauncherModel* model, int player, int button, int slot, int32_t code) {
    if (player != 1 || button < 0 || button >= kLumboActions) return;
    qnui_lumbo_binds_set_slot(key_path(), button, slot, code);
    if (model != nullptr) reload_player(model, 1);
}

void set_button(LauncherModel* model, int player, int button, int32_t code) {
    set_button_slot(model, player, button, 0, code);
}

void reset_player(LauncherModel*, int player) {
    if (player == 1) qnui_lumbo_binds_reset(key_path());
}

} // namespace

const LauncherBindsBranch kBindsBranchLumbo = {"lumbo",   1,       start,   reload_player, set_button, set_button_slot,
                                               nullptr,   nullptr, reset_player, nullptr,  nullptr,    nullptr};
const LauncherBindsBranch kBindsBranchLumboc = {"lumboc", 1,       start,   reload_player, set_button, set_button_slot,
                                                nullptr,  nullptr, reset_player, nullptr,  nullptr,    nullptr};

} // namespace tovaquarn
