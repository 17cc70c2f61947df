// Present-cadence diagnostics: a ring of per-present timings, a summary line every 360 presents and a
// CSV dump at close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn {

// One present.
struct CadenceRecord {
    uint64_t counter = 0;   // performance counter just before presenting
    uint64_t refresh = 0;   // display composition refresh count then, 0 when unavailable
    uint32_t block_us = 0;  // microseconds inside the present call (saturating)
    uint32_t gap_us = 0;    // microseconds since the previous present's counter (0 for the first)
    uint8_t fullscreen = 0; // 1 when not windowed
};

class PresentCadence {
  public:
    static constexpr size_t kRing = 16384;
    static constexpr uint64_t kSummaryEvery = 360;

    // `frequency` is the performance counter's ticks per second.
    PresentCadence(uint64_t frequency, std::string dump_path);

    // Records one present (counter before and after the present call). Returns the summary line
    // ("[present-cadence] n=..."), when one is due, else an empty string. refresh_hz is the composition
    // refresh rate (0 when unavailable).
    std::string record(uint64_t before, uint64_t after, uint64_t refresh, bool fullscreen, double refresh_hz);

    uint64_t count() const { return count_; }
    const std::string& dump_path() const { return dump_path_; }
    // CSV text of the last min(n, kRing) records, oldest first (header included).
    std::string csv() const;
    // Writes csv() to the dump path; fills `message` with the "[present-cadence] ..." result line.
    bool dump(std::string& message) const;

  private:
    std::string summary(double refresh_hz) const;

    std::vector<CadenceRecord> ring_;
    uint64_t count_ = 0;
    uint64_t frequency_;
    uint64_t previous_counter_ = 0;
    std::string dump_path_;
};

} // namespace tovaquarn
