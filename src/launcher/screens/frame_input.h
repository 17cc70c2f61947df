// Event handling of the launcher's frame loop: where each SDL event goes (binding capture, hotkey capture,
// the UI or nowhere), mouse coordinates on scaled displays, and the UI library's one-frame key latch.
#pragma once

#include "launcher/launcher_model.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tovaquarn {

// Receiver of one event in this frame.
enum class EventRoute { Ui, Capture, HotkeyCapture, Drop };

// Binding captures come first: while a key/pad capture runs, key, mouse and controller events go to it and
// nothing reaches the UI; while only a hotkey or camera capture runs, key presses go to it and everything
// else is dropped; otherwise the UI gets the event.
EventRoute launcher_event_route(const SDL_Event& event, bool capture_active, bool hotkey_or_camera_active);
// The route for the model's current capture state.
EventRoute launcher_event_route(const SDL_Event& event, const LauncherModel& model);

// Divides mouse coordinates (motion: x, y, xrel, yrel; buttons: x, y) by `input_scale` (truncated), so that
// they are UI units; other events and a scale of 1 (or not above 0) are left as they are.
void launcher_scale_mouse_event(SDL_Event* event, float input_scale);

// True for the events that arm gamepad navigation (a joystick or game-controller button press).
bool launcher_event_arms_pad_nav(const SDL_Event& event);
// True for the presses that ask the footer to move focus to its main action: Backspace (not a repeat),
// or the gamepad's right face button or Start.
bool launcher_event_is_focus_shortcut(const SDL_Event& event);

// The UI library of this build samples key state once per frame, so a key pressed and released between two
// frames would never be seen. The latch holds such a release back until the next frame.
class KeyReleaseLatch {
  public:
    // Starts a frame: returns the releases held back in the previous one (to be handled first).
    std::vector<SDL_Event> begin_frame();
    // True when `event` is a release of a key pressed earlier in this frame; it is then kept for the next.
    bool hold(const SDL_Event& event);

  private:
    std::vector<SDL_Event> held_;
    std::vector<int32_t> pressed_; // scancodes pressed in this frame
};

} // namespace tovaquarn
