// Opening a file or folder in the desktop's file browser or default program.
#pragma once

#include <string>

namespace tovaquarn::platform {

// Starts the desktop opener ("xdg-open", found on PATH) with `path` as its one argument, without a shell,
// and returns at once (the child is reaped in the background). False, doing nothing, when there is no
// display (neither DISPLAY nor WAYLAND_DISPLAY set), the path is empty or the opener cannot be started.
bool open_in_shell(const std::string& path);

} // namespace tovaquarn::platform
