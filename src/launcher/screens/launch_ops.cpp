// The skip-launcher confirmation of the launcher model.
#include "launcher/screens/launch_ops.h"

namespace tovaquarn {

void launcher_model_request_skip_toggle(LauncherModel* model) {
    if (model == nullptr) return;
    if (model->settings.skip_launcher) {
        model->settings.skip_launcher = 0;
    } else {
        model->skip_prompt_open = 1;
    }
}

void launcher_model_skip_confirm(LauncherModel* model) {
    if (model == nullptr) return;
    model->settings.skip_launcher = 1;
    model->skip_prompt_open = 0;
}

void launcher_model_skip_cancel(LauncherModel* model) {
    if (model != nullptr) model->skip_prompt_open = 0;
}

} // namespace tovaquarn
