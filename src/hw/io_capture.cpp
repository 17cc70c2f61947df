// The I/O write capture ring and the I/O unit's state digest and state line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "hw/io.h"
#include "hw/io_env.h"

namespace tova {

namespace {

// Process-wide capture state: the switch (decided once), the ring (allocated on the first capture) and the
// count of captured writes; entry k lives in slot k mod the ring size.
struct CaptureRing {
    bool enabled = env_switch_on(std::getenv("TOVAQUARN_MMIO_CAP")) || [] {
        const char* dump = std::getenv("TOVAQUARN_MMIO_DUMP");
        return dump != nullptr && dump[0] != '\0';
    }();
    std::vector<MmioCapEntry> ring;
    uint64_t total = 0;
};

CaptureRing& capture_ring() {
    static CaptureRing state;
    return state;
}

constexpr uint64_t kFnvOffset = 0x14650FB0739D0383ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

struct Fnv {
    uint64_t h = kFnvOffset;
    void byte(uint8_t b) { h = (h ^ b) * kFnvPrime; }
    void le(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            byte(static_cast<uint8_t>(value >> (8 * i)));
    }
};

} // namespace

bool tova_mmio_cap_enabled() {
    return capture_ring().enabled;
}

uint64_t tova_mmio_cap_total() {
    return capture_ring().total;
}

uint64_t tova_mmio_cap_oldest() {
    const CaptureRing& state = capture_ring();
    if (!state.enabled || state.total < kMmioCapRingSize) return 0;
    return state.total - kMmioCapRingSize;
}

uint64_t tova_mmio_cap_query(uint64_t start, uint64_t max, MmioCapEntry* out, uint64_t& out_start) {
    out_start = start;
    const CaptureRing& state = capture_ring();
    if (!state.enabled || state.ring.empty() || max == 0 || out == nullptr) return 0;
    const uint64_t first = std::max(start, tova_mmio_cap_oldest());
    out_start = first;
    if (first >= state.total) return 0;
    const uint64_t n = std::min(max, state.total - first);
    for (uint64_t i = 0; i < n; ++i)
        out[i] = state.ring[(first + i) % kMmioCapRingSize];
    return n;
}

void TovaIo::capture(uint32_t offset, uint32_t value, uint32_t size) const {
    CaptureRing& state = capture_ring();
    if (!state.enabled) return;
    if (state.ring.empty()) {
        try {
            state.ring.assign(kMmioCapRingSize, MmioCapEntry{});
        } catch (const std::bad_alloc&) {
            state.ring.clear();
            return; // skipped; the next capture tries again
        }
    }
    state.ring[state.total % kMmioCapRingSize] =
        MmioCapEntry{clock_now(), 0x04000000u + offset, value, size, pc_now()};
    ++state.total;
}

uint64_t TovaIo::cosim_hash() const {
    Fnv fnv;
    for (uint8_t b : regs)
        fnv.byte(b);
    fnv.byte(halted ? 1 : 0);
    for (uint16_t v : timer_reload)
        fnv.le(v, 2);
    for (uint16_t v : timer_counter)
        fnv.le(v, 2);
    for (uint16_t v : timer_control)
        fnv.le(v, 2);
    for (uint32_t v : timer_prescale_acc)
        fnv.le(v, 4);
    for (uint32_t v : dma_source)
        fnv.le(v, 4);
    for (uint32_t v : dma_dest)
        fnv.le(v, 4);
    return fnv.h;
}

int TovaIo::cosim_dump(char* buffer, int size) const {
    if (buffer == nullptr || size < 0) size = 0;
    // Appends one piece at the current length; past the end of the buffer it only counts.
    int length = 0;
    auto room = [&]() { return static_cast<size_t>(length < size ? size - length : 0); };
    auto at = [&]() { return length < size ? buffer + length : nullptr; };
    length += std::snprintf(at(), room(), "ie %04x if %04x ime %d dispstat %04x waitcnt %04x halted %d", ie(),
                            if_reg(), ime(), dispstat(), reg16(0x204), halted ? 1 : 0);
    for (int t = 0; t < 4 && length < size; ++t) {
        length += std::snprintf(at(), room(), " t%d_cnt %04x t%d_rld %04x t%d_ctl %04x t%d_acc %08x", t,
                                timer_counter[t], t, timer_reload[t], t, timer_control[t], t,
                                timer_prescale_acc[t]);
    }
    for (int d = 0; d < 4 && length < size; ++d) {
        length += std::snprintf(at(), room(), " d%d_src %08x d%d_dst %08x", d, dma_source[d], d, dma_dest[d]);
    }
    if (length < size) length += std::snprintf(at(), room(), "\n");
    return length;
}

} // namespace tova
