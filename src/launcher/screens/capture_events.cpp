// Input events handed to the binding captures by the frame loop.
#include "launcher/screens/capture_events.h"

#include "launcher/launcher_model_capture.h"

namespace tovaquarn {
namespace {

bool is_escape(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
}

} // namespace

void launcher_capture_event(LauncherModel* model, const SDL_Event& event) {
    if (model == nullptr || !is_escape(event)) return;
    model->capture_active = 0;
    model->capture_pad = 0;
}

void launcher_hotkey_capture_event(LauncherModel* model, const SDL_Event& event) {
    if (model == nullptr || !is_escape(event)) return;
    launcher_model_cancel_hk_capture(model);
    model->camera_capture = 0;
}

} // namespace tovaquarn
