// Selecting the cartridge image the launcher shows and reading the cached image path back from sidecars.
#pragma once

#include "launcher/launcher_model.h"

#include <cstddef>

namespace tovaquarn {

// Selects an image: a null or empty path deselects; otherwise the path (511 characters), its file-name part
// and its size text ("%.2f MB (%ld Mbit)", "--" for a missing or empty file) are stored and the checks are
// cleared until they run.
void launcher_model_set_rom(LauncherModel* model, const char* path);
// The selected image path; an empty text without model.
const char* launcher_model_rom_path(const LauncherModel* model);

// Reads the first line of the sidecar `name` (as given, then in the executable's folder); true and the path
// in `out` when that line names a file that opens for reading.
bool lm_try_cached_rom_name(const char* name, char* out, size_t out_size);

// True when `path` is non-empty and the file opens for reading.
bool lm_file_readable(const char* path);

} // namespace tovaquarn
