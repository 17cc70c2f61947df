// The on-screen touch pad behind the window's touch seam: finger, mouse-button and back-key routing to the
// pad and the touch hub, the pad's keypad contribution, its drawing and the hub's presentation geometry.
#pragma once

#include <memory>

#include "host/host_overlay.h"
#include "host/touch_hub.h"
#include "host/window_touch.h"

namespace tovaquarn {

// The router the window installs at open.
std::unique_ptr<TouchRouter> make_touch_pad_router();
// The hub's geometry for the window's last presentation (drawable size, game rectangle, view, margins,
// touch density, insets).
TouchPresentation touch_presentation_of(const HostWindow::Backend& backend);
// Shows or hides the pad (only with touch controls), releases pad fingers, saves [Touch] and logs; nothing
// when the visibility is already set to this value.
void set_pad_visible(HostWindow::Backend& backend, bool visible);
// Draws the pad and the toggle button in drawable pixels (as far as the touch modes call for them).
void draw_touch_pad(const HostWindow::Backend& backend, HostOverlay& overlay);

} // namespace tovaquarn
