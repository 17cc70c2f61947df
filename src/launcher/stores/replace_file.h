// Publishing a launcher file through a temporary file and a rename, so readers never see a half-written file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovaquarn {

// Writes `size` bytes to `path` + ".tmp", syncs it and renames it over `path`. False with a one-line reason
// in *error (when not null) when either step fails; the temporary file is removed then and `path` is unchanged.
bool replace_file(const std::string& path, const uint8_t* data, size_t size, std::string* error);

// replace_file for text.
bool replace_file(const std::string& path, const std::string& text, std::string* error);

} // namespace tovaquarn
