// The sound unit's diagnostics: the per-sample capture ring, FIFO snapshots and the FIFO step trace.
#include <algorithm>
#include <cstdlib>

#include "hw/audio.h"

namespace tova {

size_t TovaAudio::query_capture(uint64_t first, size_t max_count, CapSample* out,
                                uint64_t* reported_start) const {
    const uint64_t generated = state_.samples_generated;
    if (max_count == 0 || out == nullptr) {
        if (reported_start) *reported_start = first;
        return 0;
    }
    const uint64_t oldest = generated < kCaptureRecords ? 0 : generated - kCaptureRecords;
    const uint64_t start = std::max(first, oldest);
    if (reported_start) *reported_start = start;
    if (start >= generated) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(max_count, generated - start));
    for (size_t i = 0; i < count; ++i)
        out[i] = capture_[(start + i) % kCaptureRecords];
    return count;
}

void TovaAudio::cap_push(const CapSample& record) {
    capture_[state_.samples_generated % kCaptureRecords] = record;
}

FifoDebugState TovaAudio::debug_fifo_state(int fifo) const {
    const DirectFifo& f = fifo == 0 ? state_.fifo_a : state_.fifo_b;
    FifoDebugState out;
    out.write = f.write;
    out.read = f.read;
    out.count = f.count;
    out.shift_word = f.current_word;
    out.bytes_remaining = f.bytes_remaining;
    std::copy(f.slots.begin(), f.slots.end(), out.samples);
    return out;
}

bool TovaAudio::debug_fifo_trace_enabled() {
    // Read once per process: the first FIFO step or the first query decides for the whole run.
    static const bool enabled = [] {
        const char* value = std::getenv("TOVAQUARN_AUDIO_FIFO_TRACE");
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }();
    return enabled;
}

FifoTraceEntry TovaAudio::debug_trace_entry(uint32_t i) const {
    if (trace_.empty() || i >= trace_count_) return FifoTraceEntry{};
    return trace_[(trace_write_ + kTraceEntries + i - trace_count_) % kTraceEntries];
}

} // namespace tova
