// Files of a per-user cache: directories private to the user, temporary files created exclusively
// and renamed into place, small reads that never follow a symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn::platform {

// Makes sure `root` and root/levels[0]/levels[1]/... are usable as a private cache. `root` (created
// with its missing parents, mode 0700) must be a directory owned by this user; group and other write
// permission is taken from it. Each level below it is created with mode 0700 when missing, must be a real
// directory (not a symbolic link) owned by this user, and loses any group/other permission bits.
// With `create` false nothing is created or changed and a missing or loose directory is an error.
// Returns the full path of the last level; empty with *error (when not null) set on failure.
std::string private_directory_chain(const std::string& root, const std::vector<std::string>& levels,
                                    bool create, std::string* error);

// Creates a new empty file "<prefix>XXXXXX" (random suffix, mode 0600, exclusive creation) and
// returns its path; empty with *error (when not null) set on failure.
std::string create_exclusive_temp(const std::string& prefix, std::string* error);

// Writes `bytes` to `path` through an exclusively created temporary file in the same directory
// (mode 0600) that is renamed over `path`; false with *error (when not null) set on failure.
bool write_file_replacing(const std::string& path, const std::string& bytes, std::string* error);

// Reads the regular file `path` (never through a symbolic link) into `out` when it holds at most
// `max_bytes`; false otherwise.
bool read_small_file(const std::string& path, size_t max_bytes, std::string& out);

// Renames `from` to `to` in one step (an existing `to` is replaced); false with *error set on failure.
bool rename_file(const std::string& from, const std::string& to, std::string* error);

// Removes the file `path`; a missing file is not an error. Returns whether the file is gone.
bool remove_file(const std::string& path);

// True when `path` exists (a symbolic link counts, whatever it points to).
bool path_exists(const std::string& path);

// Names of the regular files (not symbolic links) directly in `dir`; empty when it cannot be read.
std::vector<std::string> regular_files_in(const std::string& dir);

} // namespace tovaquarn::platform
