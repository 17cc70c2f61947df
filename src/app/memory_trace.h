// The memory-write trace: every changed byte of the watched console memories, frame by frame, as JSON lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tovaquarn {

// One watched memory: guest start address, the live bytes (not owned) and a shadow copy that starts zero.
struct TraceRegion {
    uint32_t start = 0;
    const uint8_t* live = nullptr;
    std::vector<uint8_t> shadow;
};

class MemoryWriteTrace {
  public:
    // Opens `path` (truncating) and sets the inclusive address bounds; false (tracing off) when it cannot
    // be opened.
    bool open(const std::string& path, uint32_t low, uint32_t high);
    bool active() const { return file_ != nullptr; }
    // Keeps the region when it overlaps the bounds.
    void register_region(uint32_t start, const uint8_t* live, uint32_t size);
    // One pass: lines {"f":N,"adr":...,"old":...,"val":...} for changed bytes within the bounds (none on
    // the first pass, which only takes the baseline), then the shadow takes the live bytes.
    void trace_pass();
    size_t region_count() const { return regions_.size(); }

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    uint32_t low_ = 0, high_ = 0xFFFFFFFF;
    std::vector<TraceRegion> regions_;
    bool primed_ = false;
    uint64_t pass_ = 0;
};

} // namespace tovaquarn
