// The [Touch] section of config.ini: the pad's visibility and the toggle button's place, loaded at start-up
// and rewritten at every visibility change and toggle drag.
#pragma once

#include <string>
#include <string_view>

#include "host/host_window.h"
#include "host/touch_pad_state.h"

namespace tovaquarn {

// Applies the [Touch] settings in `text` (config.ini's contents) to the pad state: "pad_visible" (shown
// only with touch controls; marks the visibility set either way), "toggle_x" and "toggle_y" (0..1).
void apply_touch_section(std::string_view text, bool touch_controls, bool& pad_visible, TouchPadState& state);
// config.ini's contents with every line of the old [Touch] section removed and the new one appended.
std::string rewrite_touch_section(std::string_view text, bool pad_visible, const TouchPadState& state);
// Rewrites config.ini in the window's touch folder through a temporary file and a rename; nothing when
// the folder is empty, and the file is left as it was when it cannot be read or written.
void save_touch_config(const HostWindow::Backend& backend);
// The path of config.ini in a folder ("config.ini" for an empty folder).
std::string touch_config_path(const std::string& dir);

} // namespace tovaquarn
