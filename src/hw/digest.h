// One-shot SHA-1, SHA-256 and CRC-32 digests over memory buffers: the one digest module of the program,
// used to identify firmware and cartridge images, to check patches and to vouch for cached overlay libraries.
// The hashes come from nettle and the CRC from zlib (both Debian packages).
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

// A SHA-256 digest: 32 bytes in the standard (big-endian) output order.
struct Sha256Digest {
    std::array<uint8_t, 32> bytes{};
    // Exactly 64 lower-case hexadecimal digits, two per byte in byte order.
    std::string hex() const;
};

// SHA-1 (FIPS 180-4) of `size` bytes at `data` (data may be null when size is 0).
Sha1Digest sha1(const void* data, size_t size);

// SHA-256 (FIPS 180-4) of `size` bytes at `data` (data may be null when size is 0).
Sha256Digest sha256(const void* data, size_t size);

// Standard reflected CRC-32 (polynomial 0xEDB88320, initial 0xFFFFFFFF, complemented) of `size` bytes;
// 0 for an empty input.
uint32_t crc32(const void* data, size_t size);

// Lower-case hexadecimal digits of `size` bytes, two per byte in byte order.
std::string hex_digits(const uint8_t* bytes, size_t size);

} // namespace tova
