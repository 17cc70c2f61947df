// Reads of the bounded snapshot cursor.
#include "debug/snapshot/snapshot_reader.h"

#include <cstring>

namespace tovaquarn::debug {

uint8_t SnapshotReader::u8() {
    if (cur_ == end_) {
        ok_ = false;
        return 0;
    }
    return *cur_++;
}

uint64_t SnapshotReader::read_le(int byte_count) {
    uint64_t value = 0;
    for (int i = 0; i < byte_count; ++i)
        value |= static_cast<uint64_t>(u8()) << (8 * i);
    return value;
}

void SnapshotReader::bytes(void* dst, size_t size) {
    if (size == 0) return;
    if (remaining() < size) {
        std::memset(dst, 0, size);
        ok_ = false;
        return;
    }
    std::memcpy(dst, cur_, size);
    cur_ += size;
}

void SnapshotReader::skip(size_t size) {
    if (remaining() < size) {
        ok_ = false;
        return;
    }
    cur_ += size;
}

} // namespace tovaquarn::debug
