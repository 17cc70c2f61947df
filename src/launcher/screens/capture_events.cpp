// Input events handed to the binding captures by the frame loop: both kinds go through the capture protocol.
#include "launcher/screens/capture_events.h"

#include "launcher/screens/binding_capture.h"

namespace tovaquarn {

void launcher_capture_event(LauncherModel* model, const SDL_Event& event) {
    binding_capture_handle_event(model, event);
}

void launcher_hotkey_capture_event(LauncherModel* model, const SDL_Event& event) {
    binding_capture_handle_event(model, event);
}

} // namespace tovaquarn
