// The console's 16 KiB boot firmware image, loaded from the user's dump and checked by size and SHA-1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tova {

// Size in bytes of the firmware image.
inline constexpr uint32_t kBiosSize = 16384;

// The firmware image. Reads return 0 until an image has been accepted.
class TovaBios {
  public:
    bool loaded = false;                   // an image has been read and accepted
    std::array<uint8_t, kBiosSize> data{}; // the image bytes
    std::string sha1_hex;                  // SHA-1 of the last image read, 40 lower-case digits

    // Reads the dump at `path` and accepts it when it is exactly 16,384 bytes and its SHA-1 equals
    // `expected_sha1_hex` (40 lower-case digits; empty accepts any). On false, *error (when not null)
    // says why and `loaded` is false.
    bool load_from_file(const std::string& path, const std::string& expected_sha1_hex, std::string* error);
    // Accepts an in-memory image of exactly 16,384 bytes under the same SHA-1 rule; false otherwise.
    bool load_from_bytes(const uint8_t* image, uint64_t size, const std::string& expected_sha1_hex,
                         std::string* error);

    // Little-endian byte, halfword or word at `offset`, unaligned; 0 when no image is accepted or the
    // value does not lie wholly inside the 16 KiB.
    uint8_t read8(uint32_t offset) const { return static_cast<uint8_t>(read_le(offset, 1)); }
    uint16_t read16(uint32_t offset) const { return static_cast<uint16_t>(read_le(offset, 2)); }
    uint32_t read32(uint32_t offset) const { return read_le(offset, 4); }

  private:
    uint32_t read_le(uint32_t offset, uint32_t width) const {
        if (!loaded || offset > kBiosSize - width) return 0;
        uint32_t value = 0;
        for (uint32_t i = 0; i < width; ++i)
            value |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
        return value;
    }
};

} // namespace tova
