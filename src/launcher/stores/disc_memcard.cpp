// Builds the blank disc-console memory card frame by frame and publishes it through replace_file.
#include "launcher/stores/disc_memcard.h"

#include "launcher/stores/replace_file.h"

#include <algorithm>
#include <string>

namespace tovaquarn {
namespace {

constexpr size_t kDirectoryFirst = 1, kDirectoryEnd = 16;   // one directory frame per save block
constexpr size_t kBrokenFirst = 16, kBrokenEnd = 36;        // twenty broken-frame entries
constexpr size_t kWriteTestFrame = 63;

void put_le32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Stores the XOR of the frame's first 127 bytes in its last byte.
void seal_frame(uint8_t* frame) {
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < kDiscMemcardFrameBytes; ++i) sum ^= frame[i];
    frame[kDiscMemcardFrameBytes - 1] = sum;
}

} // namespace

std::vector<uint8_t> disc_memcard_blank_image() {
    std::vector<uint8_t> image(kDiscMemcardBytes, 0xFF);
    uint8_t* block0 = image.data();
    for (size_t index = 0; index < kWriteTestFrame; ++index) {
        uint8_t* frame = block0 + index * kDiscMemcardFrameBytes;
        std::fill(frame, frame + kDiscMemcardFrameBytes, uint8_t{0});
        if (index == 0) {
            frame[0] = 'M';
            frame[1] = 'C';
        } else if (index >= kDirectoryFirst && index < kDirectoryEnd) {
            put_le32(frame, 0x000000A0); // block state: free
            put_le32(frame + 4, 0);      // file size
            frame[8] = frame[9] = 0xFF;  // no next block
        } else if (index >= kBrokenFirst && index < kBrokenEnd) {
            put_le32(frame, 0xFFFFFFFF); // no broken frame
            put_le32(frame + 4, 0);
            frame[8] = frame[9] = 0xFF;
        } else {
            continue; // replacement and spare frames stay zero, without a checksum
        }
        seal_frame(frame);
    }
    std::copy(block0, block0 + kDiscMemcardFrameBytes, block0 + kWriteTestFrame * kDiscMemcardFrameBytes);
    return image;
}

int disc_memcard_format_file(const char* path) {
    if (path == nullptr || path[0] == '\0') return -1;
    const std::vector<uint8_t> image = disc_memcard_blank_image();
    return replace_file(std::string(path), image.data(), image.size(), nullptr) ? 0 : -1;
}

} // namespace tovaquarn
