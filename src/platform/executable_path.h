// Where the running program's own file lives.
#pragma once

#include <string>

namespace tovaquarn::platform {

// The folder of the running executable without a trailing slash, or an empty text when it cannot be had.
std::string executable_directory();

} // namespace tovaquarn::platform
