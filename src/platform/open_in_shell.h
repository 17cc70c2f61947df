// Opening a file, folder or web link with the desktop's default program.
#pragma once

#include <string>

namespace tovaquarn::platform {

// Starts the desktop opener ("xdg-open", found on PATH) with `target` as its one argument, without a shell,
// and returns at once (the child is reaped in the background). False, doing nothing, when there is no
// display (neither DISPLAY nor WAYLAND_DISPLAY set), the target is empty or the opener cannot be started.
bool open_in_shell(const std::string& target);

// True for the texts open_web_link accepts: "http://" or "https://" followed by at least one character,
// without blanks or control characters.
bool web_link_openable(const std::string& url);

// open_in_shell(url) when web_link_openable(url); false, doing nothing, for any other text.
bool open_web_link(const std::string& url);

} // namespace tovaquarn::platform
