// Digests the launcher uses to identify game files and patches: CRC-32, SHA-256, SHA-1 and its text form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovaquarn {

// CRC-32 (reflected polynomial 0xEDB88320, initial 0xFFFFFFFF, complemented) of `size` bytes; 0 when empty.
uint32_t quarnui_crc32_compute(const void* data, size_t size);
// SHA-256 (FIPS 180-4) of `size` bytes into `out` (32 bytes, standard big-endian order).
void quarnui_sha256_compute(const void* data, size_t size, uint8_t out[32]);
// SHA-1 (FIPS 180-4) of `size` bytes into `out` (20 bytes, standard order).
void quarnui_sha1_compute(const void* data, size_t size, uint8_t out[20]);
// Writes the 40 lower-case hexadecimal digits of a SHA-1 digest and a terminating zero into `out` (41 bytes).
void quarnui_sha1_hex(const uint8_t digest[20], char out[41]);

} // namespace tovaquarn
