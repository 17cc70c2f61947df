// Names of files that a remote client may read or write, resolved inside one folder and nowhere else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tovaquarn::platform {

// What the caller is going to do with the resolved file.
enum class PathUse {
    Read,  // the file must exist and be a regular file
    Write, // the file may be missing; when present it must be a regular file
};

// Resolves the relative `name` inside the folder `root` (created when missing) into *out, an absolute path
// whose every existing part lies inside `root` after symbolic links are followed. Refused, with the reason
// in *error: an empty name, a NUL byte, an absolute name, a ".." component, a name that leads out of the
// folder through a symbolic link, a missing parent folder, a missing file for Read, and anything that is
// not a regular file.
bool resolve_confined_path(const std::filesystem::path& root, std::string_view name, PathUse use,
                           std::filesystem::path* out, std::string* error);

// Removes `path` when it is a symbolic link or a regular file, so that a writer creating it afresh cannot be
// led elsewhere by a link planted under that name. True when nothing is left at `path`.
bool clear_temporary_name(const std::filesystem::path& path);

} // namespace tovaquarn::platform
