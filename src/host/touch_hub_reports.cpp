// The touch hub's JSON reports: status, event and gesture histories, key-synthesis samples, diagnostics.
#include <algorithm>
#include <cstdio>

#include "host/touch_hub.h"

namespace tovaquarn {
namespace {

// Appends printf-formatted text.
template <typename... Args> void append(std::string& out, const char* format, Args... args) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, args...);
    out.append(big.data(), static_cast<size_t>(n));
}

const char* boolean(bool value) {
    return value ? "true" : "false";
}

// The sequence numbers a history report lists: [first, newest], at most `limit` (0 = 512).
struct SeqWindow {
    uint64_t oldest = 0, newest = 0, first = 1, count = 0;
};

SeqWindow seq_window(uint64_t next_seq, size_t ring, uint64_t since, uint64_t limit) {
    SeqWindow w;
    w.newest = next_seq - 1;
    w.oldest = w.newest == 0 ? 0 : (w.newest < ring ? 1 : next_seq - ring);
    if (w.newest == 0 || since >= w.newest) return w; // nothing newer (also keeps since + 1 from wrapping)
    w.first = std::max(since + 1, w.oldest);
    w.count = std::min(w.newest - w.first + 1, limit == 0 ? 512 : limit);
    return w;
}

} // namespace

std::string TouchHub::status_json_locked() const {
    const TouchPresentation& p = presentation_;
    std::string out;
    append(out,
           "{\"ok\":true,\"claims\":%u,\"active_pointers\":%zu,\"script_pending\":%zu,\"script_clock\":%s,"
           "\"events\":%llu,\"gestures\":%llu,\"synth_frames\":%llu,\"drawable\":[%d,%d],\"layout\":[%d,%d,%"
           "d,%d],"
           "\"view\":[%d,%d],\"margins\":[%u,%u,%u,%u],\"px_per_mm\":%.3f,\"insets\":[%d,%d,%d,%d]}",
           claims_, static_cast<size_t>(recognizer_.active_count()), script_.size(), boolean(script_clock_),
           static_cast<unsigned long long>(total_events_), static_cast<unsigned long long>(total_gestures_),
           static_cast<unsigned long long>(total_synth_), p.drawable_w, p.drawable_h, p.rect_x, p.rect_y,
           p.rect_w, p.rect_h, p.view_w, p.view_h, p.margins[0], p.margins[1], p.margins[2], p.margins[3],
           static_cast<double>(p.px_per_mm), p.insets[0], p.insets[1], p.insets[2], p.insets[3]);
    return out;
}

std::string TouchHub::events_json_locked(uint64_t since, uint64_t limit) const {
    const SeqWindow w = seq_window(next_event_seq_, kTouchEventHistory, since, limit);
    std::string out;
    append(out, "{\"ok\":true,\"total\":%llu,\"oldest\":%llu,\"newest\":%llu,\"events\":[",
           static_cast<unsigned long long>(total_events_), static_cast<unsigned long long>(w.oldest),
           static_cast<unsigned long long>(w.newest));
    for (uint64_t i = 0; i < w.count; ++i) {
        const TouchEvent& e = event_history_[(w.first + i - 1) % kTouchEventHistory];
        append(out,
               "%s{\"seq\":%llu,\"t_ms\":%u,\"frame\":%llu,\"pointer\":%d,\"phase\":\"%s\",\"source\":\"%s\","
               "\"dx\":%.1f,\"dy\":%.1f,\"vx\":%.2f,\"vy\":%.2f,\"in_view\":%s}",
               i == 0 ? "" : ",", static_cast<unsigned long long>(e.seq), e.t_ms,
               static_cast<unsigned long long>(e.frame), e.pointer, touch_phase_name(e.phase),
               touch_source_name(e.source), static_cast<double>(e.dx), static_cast<double>(e.dy),
               static_cast<double>(e.vx), static_cast<double>(e.vy), boolean(e.in_view));
    }
    out += "]}";
    return out;
}

std::string TouchHub::gestures_json_locked(uint64_t since, uint64_t limit) const {
    const SeqWindow w = seq_window(next_gesture_seq_, kGestureHistory, since, limit);
    std::string out;
    append(out, "{\"ok\":true,\"total\":%llu,\"oldest\":%llu,\"newest\":%llu,\"gestures\":[",
           static_cast<unsigned long long>(total_gestures_), static_cast<unsigned long long>(w.oldest),
           static_cast<unsigned long long>(w.newest));
    for (uint64_t i = 0; i < w.count; ++i) {
        const Gesture& g = gesture_history_[(w.first + i - 1) % kGestureHistory];
        append(
            out,
            "%s{\"seq\":%llu,\"kind\":\"%s\",\"t_ms\":%u,\"frame\":%llu,\"pointer\":%d,\"x\":%.2f,\"y\":%.2f,"
            "\"start_x\":%.2f,\"start_y\":%.2f,\"velocity_x\":%.1f,\"velocity_y\":%.1f,\"duration_ms\":%u,"
            "\"swipe\":\"%s\",\"fingers\":%u,\"start_in_view\":%s,\"source\":\"%s\"}",
            i == 0 ? "" : ",", static_cast<unsigned long long>(g.seq), gesture_kind_name(g.kind), g.t_ms,
            static_cast<unsigned long long>(g.frame), g.pointer, static_cast<double>(g.x),
            static_cast<double>(g.y), static_cast<double>(g.start_x), static_cast<double>(g.start_y),
            static_cast<double>(g.velocity_x), static_cast<double>(g.velocity_y), g.duration_ms,
            swipe_direction_name(g.swipe), static_cast<unsigned>(g.fingers), boolean(g.start_in_view),
            touch_source_name(g.source));
    }
    out += "]}";
    return out;
}

std::string TouchHub::key_synth_json_locked(uint64_t since_frame, uint64_t limit) const {
    std::string out;
    append(out, "{\"ok\":true,\"total\":%llu,\"samples\":[", static_cast<unsigned long long>(total_synth_));
    const uint64_t cap = limit == 0 ? 1024 : limit;
    uint64_t written = 0;
    for (uint64_t n = total_synth_ - std::min<uint64_t>(total_synth_, kKeySynthHistory);
         n < total_synth_ && written < cap; ++n) {
        const KeySynthSample& s = synth_history_[n % kKeySynthHistory];
        if (s.frame < since_frame) continue;
        append(out, "%s{\"frame\":%llu,\"host\":%u,\"synth\":%u,\"composed\":%u}", written == 0 ? "" : ",",
               static_cast<unsigned long long>(s.frame), static_cast<unsigned>(s.host),
               static_cast<unsigned>(s.synth), static_cast<unsigned>(s.composed));
        ++written;
    }
    out += "]}";
    return out;
}

std::string TouchHub::status_json() const {
    std::lock_guard guard(lock_);
    return status_json_locked();
}

std::string TouchHub::events_json(uint64_t since, uint64_t limit) const {
    std::lock_guard guard(lock_);
    return events_json_locked(since, limit);
}

std::string TouchHub::gestures_json(uint64_t since, uint64_t limit) const {
    std::lock_guard guard(lock_);
    return gestures_json_locked(since, limit);
}

std::string TouchHub::key_synth_json(uint64_t since_frame, uint64_t limit) const {
    std::lock_guard guard(lock_);
    return key_synth_json_locked(since_frame, limit);
}

std::string TouchHub::diagnostics_json() const {
    std::lock_guard guard(lock_); // one lock for the whole report, so its parts agree
    return "{\"status\":" + status_json_locked() +
           ",\"events\":" + events_json_locked(0, kTouchEventHistory) +
           ",\"gestures\":" + gestures_json_locked(0, kGestureHistory) +
           ",\"key_synth\":" + key_synth_json_locked(0, kKeySynthHistory) + "}";
}

} // namespace tovaquarn
