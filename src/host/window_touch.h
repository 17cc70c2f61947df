// The seam between the game window and touch input: the on-screen pad, touch routing and the touch hub
// are built by the touch layer and installed into an open window with HostWindow::set_touch_router.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/host_window.h"

namespace tovaquarn {

// Everything the window's pump and present ask of touch input. Main thread only.
class TouchRouter {
  public:
    virtual ~TouchRouter() = default;
    // True while touch controls, a game touch policy or touch emulation is on.
    virtual bool active(const HostWindow::Backend& backend) const = 0;
    // A finger down, up or motion; (x, y) is the normalised position times the last drawable size.
    virtual void on_finger(HostWindow::Backend& backend, const SDL_TouchFingerEvent& event, float x,
                           float y) = 0;
    // A mouse button down that SDL did not synthesise from touch (right and middle become tap gestures).
    virtual void on_mouse_button(HostWindow::Backend& backend, const SDL_MouseButtonEvent& event) = 0;
    // A key down (not a repeat); true when it was taken as the back gesture (AC Back, Backspace with
    // touch emulation), in which case the pump does not look at it further.
    virtual bool on_back_key(HostWindow::Backend& backend, const SDL_KeyboardEvent& event) = 0;
    // After each pump while active: advance the hub's gestures and discard its host actions.
    virtual void after_pump(HostWindow::Backend& backend, uint32_t now_ms) = 0;
    // Console button bits (1 = pressed, keypad order) that pad fingers hold now.
    virtual uint16_t pad_buttons(const HostWindow::Backend& backend) const = 0;
    // After the layout of a present; `changed` when the window logged a new presentation line.
    virtual void on_presentation(HostWindow::Backend& backend, bool changed) = 0;
    // Draws the pad and its toggle in the overlay pass, after the host overlay callback.
    virtual void draw(HostWindow::Backend& backend, HostOverlay& overlay) = 0;
    // The application went to the background: cancel every touch and release the pad.
    virtual void on_background(HostWindow::Backend& backend, uint32_t now_ms) = 0;
};

} // namespace tovaquarn
