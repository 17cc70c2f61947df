// Frame dump writers: an RGB888 frame (rows top to bottom, no padding) to a BMP or PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn {

// Writes a 24-bit bottom-up Windows bitmap. False when the file cannot be opened or written, when pixels
// is null for a non-empty image, or when the image is too large for the format's 32-bit sizes. A partly
// written file stays on disk.
bool write_bmp(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height);

// Writes an 8-bit truecolour PNG whose zlib stream holds stored (uncompressed) deflate blocks. False as
// for write_bmp (the PNG limit is 2^31 - 1 bytes per chunk).
bool write_png(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height);

// The PNG file image that write_png writes, or an empty vector when the image is too large.
std::vector<uint8_t> encode_png(const uint8_t* pixels, uint32_t width, uint32_t height);

} // namespace tovaquarn
