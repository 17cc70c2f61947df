// The rewind history: capacity from the length and interval, captures, target search and trimming.
#include "app/rewind_ring.h"

namespace tovaquarn {

RewindRing::RewindRing(uint8_t seconds, uint8_t interval, uint64_t start_frame)
    : capacity_(capacity_for(seconds, interval)), interval_(interval == 0 ? 1u : interval),
      next_due_(start_frame) {}

uint32_t RewindRing::capacity_for(uint8_t seconds, uint8_t interval) {
    if (seconds == 0) return 0;
    const uint32_t step = interval == 0 ? 1u : interval;
    return (uint32_t{seconds} * 60 + step - 1) / step + 1;
}

void RewindRing::add(uint64_t frame, std::vector<uint8_t> bytes) {
    points_.push_back(RewindPoint{frame, std::move(bytes)});
    while (points_.size() > capacity_)
        points_.pop_front();
    next_due_ = frame + interval_;
}

const RewindPoint* RewindRing::target(uint64_t current_frame) const {
    const uint64_t wanted = current_frame < kRewindStepFrames ? 0 : current_frame - kRewindStepFrames;
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (it->frame <= wanted) return &*it;
    return nullptr;
}

void RewindRing::keep_through(const RewindPoint* point) {
    while (!points_.empty() && &points_.back() != point)
        points_.pop_back();
    if (!points_.empty()) next_due_ = points_.back().frame + interval_;
}

void RewindRing::clear(uint64_t frame) {
    points_.clear();
    next_due_ = frame;
}

} // namespace tovaquarn
