// Whole-file readers: the asset reader and start-up's reader, both size-checked before reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn {

// Largest file either reader loads, bytes; larger files are refused before any allocation.
inline constexpr uint64_t kMaxReadFileBytes = 256ull * 1024 * 1024;

// Asset reader: the whole file, or an empty vector with "open failed: ", "ftell failed: ",
// "short read: " or "file too large: " + path in *error (when error is not null). An empty file gives an
// empty vector and leaves *error unchanged.
std::vector<uint8_t> read_file(const std::string& path, std::string* error);

// Start-up's reader: true with the whole file in out, or false with "could not open ", "could not stat ",
// "could not read " or "file too large: " + path in *error (when error is not null).
bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string* error);

} // namespace tovaquarn
