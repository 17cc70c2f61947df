// Page switching and restoring the host's default settings.
#include "launcher/launcher_model.h"

#include <algorithm>

namespace tovaquarn {

void launcher_model_set_view(LauncherModel* model, int view) {
    if (model == nullptr || view < 0 || view > 9) return;
    if (model->view == kViewNetplay && view != kViewNetplay) model->netplay_opened_at_start = 0;
    model->view = view;
}

void launcher_model_open_config(LauncherModel* model, int player) {
    if (model == nullptr) return;
    model->current_player = std::clamp(player, 0, kLauncherMaxPlayers - 1);
    launcher_model_set_view(model, kViewController);
}

const char* launcher_view_name(int view) {
    static constexpr const char* kViewNames[] = {"Dashboard", "Settings", "Controller", "Netplay",
                                                 "Mods",      "Assist Tools", "Credits", "Lobby"};
    return view >= 0 && view < 8 ? kViewNames[view] : "?";
}

bool launcher_model_can_restore_defaults(const LauncherModel* model) {
    return model != nullptr && model->has_baseline != 0;
}

void launcher_model_request_restore_defaults(LauncherModel* model) {
    if (launcher_model_can_restore_defaults(model)) model->restore_confirm_open = 1;
}

void lm_normalize_rewind(QuarnLauncherCSettings* settings) {
    const int32_t depth = settings->rewind_depth;
    if (depth != 50 && depth != 100 && depth != 150 && depth != 200) settings->rewind_depth = 50;
    const int32_t interval = settings->rewind_interval;
    if (interval != 1 && interval != 4 && interval != 8 && interval != 12 && interval != 15 && interval != 30) {
        settings->rewind_interval = 15;
    }
}

void launcher_model_restore_defaults(LauncherModel* model) {
    if (!launcher_model_can_restore_defaults(model)) return;
    model->settings = model->baseline_settings;
    lm_normalize_rewind(&model->settings);
    model->settings.run_ahead = std::clamp(model->settings.run_ahead, 0, 4);
    model->restore_confirm_open = 0;
}

void launcher_model_cancel_restore_defaults(LauncherModel* model) {
    if (model != nullptr) model->restore_confirm_open = 0;
}

} // namespace tovaquarn
