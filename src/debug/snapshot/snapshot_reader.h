// Bounded little-endian cursor over one snapshot section; short reads zero-fill and clear the ok flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovaquarn::debug {

// Cursor over [cur, end). Never reads outside that range and never throws. A read that does not fit
// clears `ok` for good; a value cut short keeps the bytes that were present in its low end.
class SnapshotReader {
  public:
    // The empty reader: stands for an absent section; every read from it fails.
    SnapshotReader() = default;
    // A reader over `size` bytes at `data` (which the caller keeps alive).
    SnapshotReader(const uint8_t* data, size_t size) : cur_(data), end_(data + size) {}

    // The byte at the cursor, advancing by one; 0 and `ok` false when nothing is left.
    uint8_t u8();
    // Two, four or eight successive u8() reads, least significant byte first.
    uint16_t u16() { return static_cast<uint16_t>(read_le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(read_le(4)); }
    uint64_t u64() { return read_le(8); }
    // Copies `size` bytes to `dst` and advances; when fewer are left fills `dst` with zeros, stays put and
    // clears `ok`.
    void bytes(void* dst, size_t size);
    // Advances over `size` bytes when they are all there; otherwise stays put and clears `ok`.
    void skip(size_t size);

    // Whether every read so far fitted.
    bool ok() const { return ok_; }
    // Bytes left between the cursor and the end.
    size_t remaining() const { return static_cast<size_t>(end_ - cur_); }
    // True when the cursor stands at the end (also for the empty reader).
    bool at_end() const { return cur_ == end_; }
    // Raw cursor and end, for callers that inspect the payload without consuming it.
    const uint8_t* cur() const { return cur_; }
    const uint8_t* end() const { return end_; }

  private:
    uint64_t read_le(int byte_count);

    const uint8_t* cur_ = nullptr;
    const uint8_t* end_ = nullptr;
    bool ok_ = true;
};

// Outcome of loading one snapshot section into a device: success, or the reason the section was refused.
// A refused section has changed nothing.
class LoadResult {
  public:
    // A successful load.
    static LoadResult success() { return LoadResult(); }
    // A refused load with its message (a message should say which section and which field).
    static LoadResult failure(std::string message) {
        LoadResult result;
        result.error_ = message.empty() ? std::string("snapshot: section refused") : std::move(message);
        return result;
    }
    // True on success.
    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    // The refusal message; empty on success.
    const std::string& error() const { return error_; }

  private:
    std::string error_;
};

} // namespace tovaquarn::debug
