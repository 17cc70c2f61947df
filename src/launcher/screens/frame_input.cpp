// Event routing, mouse scaling and the key-release latch of the launcher's frame loop.
#include "launcher/screens/frame_input.h"

#include <algorithm>

namespace tovaquarn {
namespace {

bool is_key(uint32_t type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT;
}
bool is_mouse(uint32_t type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL;
}
bool is_controller(uint32_t type) {
    return (type >= SDL_JOYAXISMOTION && type <= SDL_JOYDEVICEREMOVED) ||
           (type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMAPPED);
}

} // namespace

EventRoute launcher_event_route(const SDL_Event& event, bool capture_active, bool hotkey_or_camera_active) {
    if (capture_active)
        return is_key(event.type) || is_mouse(event.type) || is_controller(event.type) ? EventRoute::Capture
                                                                                        : EventRoute::Drop;
    if (hotkey_or_camera_active) return event.type == SDL_KEYDOWN ? EventRoute::HotkeyCapture : EventRoute::Drop;
    return EventRoute::Ui;
}

EventRoute launcher_event_route(const SDL_Event& event, const LauncherModel& model) {
    return launcher_event_route(event, model.capture_active != 0,
                                model.hotkey_capture != 0 || model.camera_capture != 0);
}

void launcher_scale_mouse_event(SDL_Event* event, float input_scale) {
    if (event == nullptr || input_scale <= 0.0f || input_scale == 1.0f) return;
    auto scaled = [input_scale](int32_t v) { return static_cast<int32_t>(static_cast<float>(v) / input_scale); };
    if (event->type == SDL_MOUSEMOTION) {
        event->motion.x = scaled(event->motion.x);
        event->motion.y = scaled(event->motion.y);
        event->motion.xrel = scaled(event->motion.xrel);
        event->motion.yrel = scaled(event->motion.yrel);
    } else if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) {
        event->button.x = scaled(event->button.x);
        event->button.y = scaled(event->button.y);
    }
}

bool launcher_event_arms_pad_nav(const SDL_Event& event) {
    return event.type == SDL_JOYBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONDOWN;
}

bool launcher_event_is_focus_shortcut(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) return event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE && event.key.repeat == 0;
    if (event.type == SDL_CONTROLLERBUTTONDOWN)
        return event.cbutton.button == SDL_CONTROLLER_BUTTON_B || event.cbutton.button == SDL_CONTROLLER_BUTTON_START;
    return false;
}

std::vector<SDL_Event> KeyReleaseLatch::begin_frame() {
    pressed_.clear();
    std::vector<SDL_Event> out;
    out.swap(held_);
    return out;
}

bool KeyReleaseLatch::hold(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        pressed_.push_back(event.key.keysym.scancode);
        return false;
    }
    if (event.type != SDL_KEYUP) return false;
    if (std::find(pressed_.begin(), pressed_.end(), event.key.keysym.scancode) == pressed_.end()) return false;
    held_.push_back(event);
    return true;
}

} // namespace tovaquarn
