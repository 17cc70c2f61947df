// The binding facade's branches over the two-player keyboard store: the Tova profile (ten buttons) and the
// twelve-button fallback for any other or no profile (the Skesto row reuses the twelve-button operations).
#include "launcher/launcher_binds.h"

#include "launcher/launcher_binds_branch.h"
#include "launcher/stores/keybinds_store.h"

namespace tovaquarn {
namespace {

// The store rows a branch's launcher buttons map to.
struct KeyboardLayout {
    const int* rows;
    int count;
};

constexpr KeyboardLayout kTovaLayout = {kTovaKbIndex, 10};
constexpr KeyboardLayout kTwelveLayout = {kKbIndexSkesto, 12};

void reload_with(const KeyboardLayout& layout, LauncherModel* model, int player) {
    for (int i = 0; i < layout.count; ++i)
        launcher_binds_key_text(quarnui_keybinds_get_button(player, layout.rows[i]),
                                model->key_labels[player - 1][i], sizeof model->key_labels[player - 1][i]);
}

void set_with(const KeyboardLayout& layout, LauncherModel* model, int player, int button, int32_t code) {
    if (button < 0 || button >= layout.count) return;
    // keybinds.ini names keys; a code it cannot name (a mouse button, a nameless scancode) would be saved as
    // "None" while the screen showed it bound, so such a code is refused and the old binding stays.
    if (code != 0 && keybind_name(code) == "None") return;
    quarnui_keybinds_set_button(player, layout.rows[button], code);
    quarnui_keybinds_save();
    if (model != nullptr)
        launcher_binds_key_text(code, model->key_labels[player - 1][button],
                                sizeof model->key_labels[player - 1][button]);
}

void reload_tova(LauncherModel* model, int player) { reload_with(kTovaLayout, model, player); }

void set_tova(LauncherModel* model, int player, int button, int32_t code) {
    set_with(kTovaLayout, model, player, button, code);
}

} // namespace

void launcher_binds_keyboard_start(LauncherModel*, const char*) {
    // The two-player store keeps "keybinds.ini" in the working directory; the console's own key-store path
    // is not passed to it.
    quarnui_keybinds_init(nullptr);
}

void launcher_binds_keyboard_reload12(LauncherModel* model, int player) { reload_with(kTwelveLayout, model, player); }

void launcher_binds_keyboard_set12(LauncherModel* model, int player, int button, int32_t code) {
    set_with(kTwelveLayout, model, player, button, code);
}

void launcher_binds_keyboard_reset(LauncherModel*, int player) {
    quarnui_keybinds_reset_player(player);
    quarnui_keybinds_save();
}

const LauncherBindsBranch kBindsBranchTova = {
    "tova", 2, launcher_binds_keyboard_start, reload_tova, set_tova, nullptr, nullptr, nullptr,
    launcher_binds_keyboard_reset, nullptr, nullptr, nullptr};

const LauncherBindsBranch kBindsBranchKeyboard = {
    nullptr, 2, launcher_binds_keyboard_start, launcher_binds_keyboard_reload12, launcher_binds_keyboard_set12,
    nullptr, nullptr, nullptr, launcher_binds_keyboard_reset, nullptr, nullptr, nullptr};

} // namespace tovaquarn
