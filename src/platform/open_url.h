// Opening a web link in the desktop's browser without waiting for it.
#pragma once

#include <string>

namespace tovaquarn::platform {

// True for the texts open_web_link accepts: "http://" or "https://" followed by at least one character,
// without blanks or control characters.
bool web_link_openable(const std::string& url);

// Starts "xdg-open <url>" detached (argument vector, no shell, standard streams on /dev/null) when
// web_link_openable(url); false when the link was refused or no process could be started.
bool open_web_link(const std::string& url);

} // namespace tovaquarn::platform
