// One-shot SHA-1 and CRC-32 digests over memory buffers, used to identify firmware and cartridge images.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tova {

// A SHA-1 digest: 20 bytes in the standard output order.
struct Sha1Digest {
    std::array<uint8_t, 20> bytes{};
    // Exactly 40 lower-case hexadecimal digits, two per byte in byte order.
    std::string hex() const;
};

// SHA-1 (FIPS 180-4) of `size` bytes at `data` (data may be null when size is 0).
Sha1Digest sha1(const void* data, size_t size);

// Standard reflected CRC-32 (polynomial 0xEDB88320, initial 0xFFFFFFFF, complemented) of `size` bytes;
// 0 for an empty input.
uint32_t crc32(const void* data, size_t size);

} // namespace tova
