// The in-memory rewind history: snapshots taken every few frames, oldest first, bounded in count.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace tovaquarn {

// One rewind point: the video frame counter at the capture and the snapshot bytes of the machine.
struct RewindPoint {
    uint64_t frame = 0;
    std::vector<uint8_t> bytes;
};

// Frames a rewind request goes back, at least.
inline constexpr uint64_t kRewindStepFrames = 60;

// The rewind history with its capacity, capture interval (frames) and the frame of the next due capture.
class RewindRing {
  public:
    // `seconds` of history (0: none is ever kept) captured every `interval` frames (0 is taken as 1); the
    // first capture is due at `start_frame`.
    RewindRing(uint8_t seconds, uint8_t interval, uint64_t start_frame);

    // Points held at most: 0 without seconds, else (seconds x 60 + interval - 1) / interval + 1.
    static uint32_t capacity_for(uint8_t seconds, uint8_t interval);
    uint32_t capacity() const { return capacity_; }
    uint32_t interval() const { return interval_; }
    uint64_t next_due() const { return next_due_; }
    const std::deque<RewindPoint>& points() const { return points_; }

    // Whether a capture is due at `frame` (never with capacity 0).
    bool due(uint64_t frame) const { return capacity_ > 0 && frame >= next_due_; }
    // Appends a point captured at `frame`, drops the oldest beyond the capacity; next capture frame +
    // interval.
    void add(uint64_t frame, std::vector<uint8_t> bytes);
    // A capture at `frame` failed: the next one is due one interval later.
    void skip(uint64_t frame) { next_due_ = frame + interval_; }
    // The newest point at or below `current_frame` - 60 (0 when below 60); null when there is none.
    const RewindPoint* target(uint64_t current_frame) const;
    // After a rewind to `point` (one of ours): drops every newer point; next capture one interval after it.
    void keep_through(const RewindPoint* point);
    // Empties the history; the next capture is due at `frame`.
    void clear(uint64_t frame);

  private:
    uint32_t capacity_;
    uint32_t interval_;
    uint64_t next_due_;
    std::deque<RewindPoint> points_;
};

} // namespace tovaquarn
