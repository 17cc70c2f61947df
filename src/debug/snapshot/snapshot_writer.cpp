// Bulk append of the snapshot writer.
#include "debug/snapshot/snapshot_writer.h"

namespace tovaquarn::debug {

void SnapshotWriter::bytes(const void* data, size_t size) {
    if (size == 0) return;
    const auto* first = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), first, first + size);
}

} // namespace tovaquarn::debug
