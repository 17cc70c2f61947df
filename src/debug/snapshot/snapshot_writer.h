// Append-only little-endian byte sink that every device uses to write its snapshot section body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovaquarn::debug {

// Growable byte vector; every multi-byte value is appended least significant byte first.
class SnapshotWriter {
  public:
    // Appends one byte.
    void u8(uint8_t value) { buffer_.push_back(value); }
    // Appends two bytes, low byte first.
    void u16(uint16_t value) { append_le(value, 2); }
    // Appends four bytes, least significant first.
    void u32(uint32_t value) { append_le(value, 4); }
    // Appends eight bytes, least significant first.
    void u64(uint64_t value) { append_le(value, 8); }
    // Appends `size` bytes from `data` unchanged (nothing when size is 0).
    void bytes(const void* data, size_t size);

    // The bytes appended so far.
    const std::vector<uint8_t>& data() const { return buffer_; }
    // Number of bytes appended so far.
    size_t size() const { return buffer_.size(); }
    // Hands the buffer over and leaves the writer empty.
    std::vector<uint8_t> take() { return std::move(buffer_); }

  private:
    void append_le(uint64_t value, int byte_count) {
        for (int i = 0; i < byte_count; ++i)
            buffer_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    std::vector<uint8_t> buffer_;
};

} // namespace tovaquarn::debug
