// Blank memory-card images of the disc console: the 128 KiB raw card layout with an empty directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovaquarn {

constexpr size_t kDiscMemcardFrameBytes = 128;
constexpr size_t kDiscMemcardBlockBytes = 8192; // 64 frames
constexpr size_t kDiscMemcardBytes = 131072;    // 16 blocks; block 0 is the header block

// The bytes of a freshly formatted card: header frame "MC", fifteen free directory frames, twenty empty
// broken-frame entries, zero frames, the write-test copy of frame 0, and save blocks 1-15 filled with 0xFF.
std::vector<uint8_t> disc_memcard_blank_image();

// Writes a blank card to `path` (a narrow file path), replacing any file there. The image goes to a
// temporary file beside it that is synced and renamed over `path`, so a failure leaves an existing file
// as it was and no partial file. 0 on success, -1 on any failure (null or empty path, missing folder,
// short write).
int disc_memcard_format_file(const char* path);

} // namespace tovaquarn
