// Where things are on the host: the running executable's directory, programs on the search path,
// and the tag that names this host in per-platform cache folders.
#pragma once

#include <string>

namespace tovaquarn::platform {

// Directory of the running executable (from /proc/self/exe), or empty when it cannot be read.
std::string executable_dir();

// Absolute path of the first executable regular file `name` found in the absolute directories of
// PATH (split on ':'; empty and relative entries are skipped, so the current directory is never
// searched); empty when `name` contains '/', PATH is unset, or nothing matches.
std::string find_in_path(const std::string& name);

// True when `path` names an existing regular file that this process may execute.
bool is_executable_file(const std::string& path);

// Operating system and processor of this build, e.g. "linux-x64".
const char* host_platform_tag();

} // namespace tovaquarn::platform
