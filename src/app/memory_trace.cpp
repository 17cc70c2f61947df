// MemoryWriteTrace: region bounds, shadow comparison and JSON-lines output.
#include "app/memory_trace.h"

namespace tovaquarn {

bool MemoryWriteTrace::open(const std::string& path, uint32_t low, uint32_t high) {
    file_.reset(std::fopen(path.c_str(), "w"));
    low_ = low;
    high_ = high;
    return file_ != nullptr;
}

void MemoryWriteTrace::register_region(uint32_t start, const uint8_t* live, uint32_t size) {
    const uint64_t end = uint64_t{start} + size;
    if (start > high_ || uint64_t{low_} >= end) return;
    regions_.push_back({start, live, std::vector<uint8_t>(size, 0)});
}

void MemoryWriteTrace::trace_pass() {
    if (!file_) return;
    for (TraceRegion& region : regions_) {
        for (size_t i = 0; i < region.shadow.size(); ++i) {
            const uint8_t now = region.live[i];
            if (now == region.shadow[i]) continue;
            const uint32_t address = region.start + static_cast<uint32_t>(i);
            if (primed_ && address >= low_ && address <= high_) {
                std::fprintf(file_.get(),
                             "{\"f\":%llu,\"adr\":\"0x%08x\",\"old\":\"0x%02x\",\"val\":\"0x%02x\"}\n",
                             static_cast<unsigned long long>(pass_), address, region.shadow[i], now);
            }
            region.shadow[i] = now;
        }
    }
    primed_ = true;
    ++pass_;
    std::fflush(file_.get());
}

} // namespace tovaquarn
