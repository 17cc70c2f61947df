// Session reporting: the diagnostics JSON file, the exit-time dumps and the ring of per-frame phase timings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/run_options.h"

namespace tovaquarn {

// Per-frame phase durations, microseconds.
struct FramePhaseEntry {
    uint64_t frame = 0;
    uint32_t guest_us = 0, render_us = 0, present_us = 0, audio_us = 0, pump_us = 0, pacer_us = 0,
             compile_us = 0;
};

// Ring of the last 16,384 frames' phase timings; allocated once when switched on.
class FramePhaseRing {
  public:
    static constexpr uint64_t kCapacity = 16384;
    // Switches the ring on with the CSV output path (an empty path leaves it off).
    void enable(const std::string& path);
    bool enabled() const { return !path_.empty(); }
    uint64_t count() const { return count_; }
    // Records frame `frame` from six monotonic times in nanoseconds (start, after drawing, after presenting,
    // after audio, after the host pump, after pacing).
    void record(uint64_t frame, uint64_t t0, uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4, uint64_t t5);
    // Writes the CSV (header and the newest min(count, capacity) records, oldest first) and prints the
    // "[frame-phase]" line; nothing when off or empty or when the file cannot be opened.
    void dump() const;
    // The entry `age` records back from the newest (0 = newest); tests.
    const FramePhaseEntry& newest(uint64_t age = 0) const { return entries_[(count_ - 1 - age) % kCapacity]; }

  private:
    std::vector<FramePhaseEntry> entries_;
    uint64_t count_ = 0;
    uint64_t last_end_ = 0;
    std::string path_;
};

// Writes "diagnostics/session-<time>-<frame>-<reason>.json" when the run options carry a touch or game
// diagnostics callback and TOVAQUARN_SESSION_DIAGNOSTICS is on; keeps the eight newest files.
void write_session_diagnostics(const RunOptions& options, const std::string& reason, uint64_t frame);

// The exit-time dumps: the self-healing miss report and coverage document (named after the letters and
// digits of `game_code`, or TOVAQUARN_MISS_FRAG / TOVAQUARN_COVERAGE_JSON), then the fingerprint ring,
// interrupt and software-interrupt logs and internal work RAM, each when its TOVAQUARN_ variable is set.
// `iwram` points at the 32,768 bytes of internal work RAM.
void write_exit_dumps(const std::string& game_code, const uint8_t* iwram);

} // namespace tovaquarn
