// A child region that takes the height of its content: the UI library of this build has no auto-resizing
// child flag, so the height measured at the end of one frame sizes the child in the next.
#pragma once

#include <imgui.h>

namespace tovaquarn {

// Begins child `id` of `width` (0 = the available width) as tall as its content was last frame; returns
// whether it is visible. Always pair with end_fit_child.
bool begin_fit_child(const char* id, float width, bool border, ImGuiWindowFlags flags = 0);
// Ends the child begun last and remembers its content height for the next frame.
void end_fit_child();

} // namespace tovaquarn
