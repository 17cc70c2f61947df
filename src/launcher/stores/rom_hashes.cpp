// The launcher's digest entry points, over the program's one digest module.
#include "launcher/stores/rom_hashes.h"

#include "hw/digest.h"

#include <cstring>

namespace tovaquarn {

uint32_t quarnui_crc32_compute(const void* data, size_t size) {
    return tova::crc32(data, size);
}

void quarnui_sha256_compute(const void* data, size_t size, uint8_t out[32]) {
    const tova::Sha256Digest digest = tova::sha256(data, size);
    std::memcpy(out, digest.bytes.data(), digest.bytes.size());
}

void quarnui_sha1_compute(const void* data, size_t size, uint8_t out[20]) {
    const tova::Sha1Digest digest = tova::sha1(data, size);
    std::memcpy(out, digest.bytes.data(), digest.bytes.size());
}

void quarnui_sha1_hex(const uint8_t digest[20], char out[41]) {
    const std::string text = tova::hex_digits(digest, 20);
    std::memcpy(out, text.c_str(), 41);
}

} // namespace tovaquarn
