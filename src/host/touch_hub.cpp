// The touch hub: geometry, numbering and recording of events and gestures, host actions, scripts on the
// frame clock and the per-frame drain.
#include "host/touch_hub.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tovaquarn {
namespace {

bool mappable(const TouchPresentation& p) {
    return p.rect_w > 0 && p.rect_h > 0 && p.view_w > 0 && p.view_h > 0;
}

void set_if(float* out, float value) {
    if (out) *out = value;
}

// Keeps the newest `limit` entries, moving them to the front.
template <typename T> void keep_newest(std::vector<T>& list, size_t limit) {
    if (list.size() > limit)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

// Pending lists may grow to twice their limit between drains and are cut back to it in one move, so that a
// hub nobody drains does not move its whole list for every new entry; a drain hands over only the newest.
template <typename T> void trim_pending(std::vector<T>& list, size_t limit) {
    if (list.size() > 2 * limit) keep_newest(list, limit);
}

// elapsed frames of the script clock in ms, rounded, modulo 2^32 (the clock wraps like the touch clock).
uint32_t script_frames_ms(uint64_t elapsed) {
    const double ms = std::round(static_cast<double>(elapsed) * kScriptFrameMs);
    return static_cast<uint32_t>(static_cast<uint64_t>(std::fmod(ms, 4294967296.0)));
}

} // namespace

bool touch_drawable_to_view(const TouchPresentation& p, float x, float y, float* vx, float* vy) {
    if (!mappable(p)) {
        set_if(vx, 0);
        set_if(vy, 0);
        return false;
    }
    const float view_x =
        (x - static_cast<float>(p.rect_x)) * static_cast<float>(p.view_w) / static_cast<float>(p.rect_w);
    const float view_y =
        (y - static_cast<float>(p.rect_y)) * static_cast<float>(p.view_h) / static_cast<float>(p.rect_h);
    set_if(vx, view_x);
    set_if(vy, view_y);
    return view_x >= 0 && view_x < static_cast<float>(p.view_w) && view_y >= 0 &&
           view_y < static_cast<float>(p.view_h);
}

void touch_view_to_drawable(const TouchPresentation& p, float vx, float vy, float* x, float* y) {
    if (!mappable(p)) {
        set_if(x, 0);
        set_if(y, 0);
        return;
    }
    set_if(x,
           static_cast<float>(p.rect_w) * vx / static_cast<float>(p.view_w) + static_cast<float>(p.rect_x));
    set_if(y,
           static_cast<float>(p.rect_h) * vy / static_cast<float>(p.view_h) + static_cast<float>(p.rect_y));
}

TouchHub& TouchHub::instance() {
    static TouchHub hub;
    return hub;
}

TouchHub::TouchHub()
    : event_history_(kTouchEventHistory), gesture_history_(kGestureHistory),
      synth_history_(kKeySynthHistory) {
    update_config_locked();
}

void TouchHub::update_config_locked() {
    GestureConfig& c = recognizer_.config();
    c.px_per_mm = std::max(0.5f, presentation_.px_per_mm);
    c.view_per_px = presentation_.rect_w < 1
                        ? 0.25f
                        : static_cast<float>(presentation_.view_w) / static_cast<float>(presentation_.rect_w);
}

void TouchHub::set_presentation(const TouchPresentation& presentation) {
    std::lock_guard guard(lock_);
    presentation_ = presentation;
    update_config_locked();
}

TouchPresentation TouchHub::presentation() const {
    std::lock_guard guard(lock_);
    return presentation_;
}

void TouchHub::set_claims(uint32_t claims) {
    std::lock_guard guard(lock_);
    claims_ = claims;
}

uint32_t TouchHub::claims() const {
    std::lock_guard guard(lock_);
    return claims_;
}

void TouchHub::set_timing(uint32_t tap_ms, uint32_t long_press_ms) {
    std::lock_guard guard(lock_);
    recognizer_.config().tap_ms = tap_ms;
    recognizer_.config().long_press_ms = long_press_ms;
    update_config_locked();
}

GestureConfig TouchHub::gesture_config() const {
    std::lock_guard guard(lock_);
    return recognizer_.config();
}

std::vector<TouchPointSnapshot> TouchHub::points() const {
    std::lock_guard guard(lock_);
    std::vector<TouchPointSnapshot> out;
    recognizer_.snapshot(out);
    return out;
}

bool TouchHub::drawable_to_view(float x, float y, float* vx, float* vy) const {
    std::lock_guard guard(lock_);
    return touch_drawable_to_view(presentation_, x, y, vx, vy);
}

void TouchHub::view_to_drawable(float vx, float vy, float* x, float* y) const {
    std::lock_guard guard(lock_);
    touch_view_to_drawable(presentation_, vx, vy, x, y);
}

void TouchHub::submit(const TouchEvent& event) {
    std::lock_guard guard(lock_);
    submit_locked(event);
}

void TouchHub::submit_locked(TouchEvent event) {
    const uint64_t seq = next_event_seq_++;
    event.seq = seq;
    event_history_[(seq - 1) % kTouchEventHistory] = event;
    ++total_events_;
    pending_events_.push_back(event);
    trim_pending(pending_events_, kTouchEventHistory);
    std::vector<Gesture> gestures;
    recognizer_.on_event(event, gestures);
    push_gestures_locked(gestures);
}

void TouchHub::submit_gesture(const Gesture& gesture) {
    std::lock_guard guard(lock_);
    std::vector<Gesture> list{gesture};
    push_gestures_locked(list);
}

void TouchHub::push_gestures_locked(std::vector<Gesture>& list) {
    for (Gesture& g : list) {
        g.seq = next_gesture_seq_++;
        gesture_history_[(g.seq - 1) % kGestureHistory] = g;
        ++total_gestures_;
        pending_gestures_.push_back(g);
        const bool host = g.kind == GestureKind::ThreeFingerTap ||
                          (g.kind == GestureKind::LongPress && !(claims_ & kClaimLongPress)) ||
                          (g.kind == GestureKind::Back && !(claims_ & kClaimBack));
        if (host) host_actions_.push_back(g);
    }
    trim_pending(pending_gestures_, kGestureHistory);
    keep_newest(host_actions_, kHostActionLimit);
}

void TouchHub::advance(uint32_t now_ms) {
    std::lock_guard guard(lock_);
    if (script_clock_) return; // scripted pointers are timed by the script clock alone
    std::vector<Gesture> gestures;
    if (!recognizer_.multi()) recognizer_.advance(now_ms, gestures);
    push_gestures_locked(gestures);
}

void TouchHub::cancel_all(uint32_t now_ms) {
    std::lock_guard guard(lock_);
    std::vector<Gesture> gestures;
    recognizer_.cancel_all(now_ms, gestures);
    push_gestures_locked(gestures);
}

std::vector<Gesture> TouchHub::take_host_actions() {
    std::lock_guard guard(lock_);
    std::vector<Gesture> out;
    out.swap(host_actions_);
    return out;
}

bool TouchHub::script_active() const {
    std::lock_guard guard(lock_);
    return !script_.empty() || script_clock_;
}

void TouchHub::record_key_synth(const KeySynthSample& sample) {
    std::lock_guard guard(lock_);
    synth_history_[total_synth_ % kKeySynthHistory] = sample;
    ++total_synth_;
}

void TouchHub::queue_script(std::vector<TouchScriptStep> steps) {
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TouchScriptStep& a, const TouchScriptStep& b) { return a.frame < b.frame; });
    std::lock_guard guard(lock_);
    script_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    script_started_ = false;
}

uint32_t TouchHub::run_script_locked(uint64_t frame, uint32_t now_ms) {
    uint32_t clock = now_ms;
    if (script_.empty()) {
        if (script_clock_) {
            script_now_ms_ += 17;
            clock = script_now_ms_;
            if (recognizer_.active_count() == 0) script_clock_ = false; // host time takes over again
        }
        return clock;
    }
    uint64_t elapsed = 0;
    if (script_started_) {
        elapsed = frame - script_base_frame_;
        clock = script_base_ms_;
    } else {
        script_started_ = true;
        script_base_frame_ = frame;
        if (script_clock_) clock = script_now_ms_; // a new script continues the synthetic time
        script_base_ms_ = clock;
        script_clock_ = true;
    }
    clock += script_frames_ms(elapsed);
    script_now_ms_ = clock;
    while (!script_.empty() && elapsed >= script_.front().frame) {
        const TouchScriptStep step = script_.front();
        script_.pop_front();
        TouchEvent e;
        e.t_ms = clock;
        e.pointer = step.pointer;
        e.phase = step.phase;
        e.source = TouchSource::Tcp;
        if (step.drawable) {
            e.dx = step.x;
            e.dy = step.y;
            e.in_view = touch_drawable_to_view(presentation_, step.x, step.y, &e.vx, &e.vy);
        } else {
            e.vx = step.x;
            e.vy = step.y;
            touch_view_to_drawable(presentation_, step.x, step.y, &e.dx, &e.dy);
            e.in_view = step.x >= 0 && step.x < static_cast<float>(presentation_.view_w) && step.y >= 0 &&
                        step.y < static_cast<float>(presentation_.view_h);
        }
        submit_locked(e);
    }
    return clock;
}

TouchDrain TouchHub::drain(uint64_t frame, uint32_t now_ms) {
    std::lock_guard guard(lock_);
    const uint32_t clock = run_script_locked(frame, now_ms);
    std::vector<Gesture> gestures;
    if (!recognizer_.multi()) recognizer_.advance(clock, gestures);
    push_gestures_locked(gestures);
    keep_newest(pending_events_, kTouchEventHistory);
    keep_newest(pending_gestures_, kGestureHistory);

    for (TouchEvent& e : pending_events_) {
        e.frame = frame;
        TouchEvent& kept = event_history_[(e.seq - 1) % kTouchEventHistory];
        if (kept.seq == e.seq) kept.frame = frame;
    }
    for (Gesture& g : pending_gestures_) {
        g.frame = frame;
        Gesture& kept = gesture_history_[(g.seq - 1) % kGestureHistory];
        if (kept.seq == g.seq) kept.frame = frame;
    }
    TouchDrain out;
    out.events.swap(pending_events_);
    out.gestures.swap(pending_gestures_);
    recognizer_.snapshot(out.points);
    out.clock_ms = clock;
    return out;
}

void TouchHub::clear_locked() {
    std::vector<Gesture> discarded;
    recognizer_.cancel_all(0, discarded);
    next_event_seq_ = next_gesture_seq_ = 1;
    total_events_ = total_gestures_ = total_synth_ = 0;
    std::fill(event_history_.begin(), event_history_.end(), TouchEvent{});
    std::fill(gesture_history_.begin(), gesture_history_.end(), Gesture{});
    std::fill(synth_history_.begin(), synth_history_.end(), KeySynthSample{});
    pending_events_.clear();
    pending_gestures_.clear();
    host_actions_.clear();
    script_.clear();
    script_started_ = false;
    script_clock_ = false;
    script_base_frame_ = 0;
    script_base_ms_ = 0;
    script_now_ms_ = 0;
    claims_ = 0;
}

void TouchHub::reset_for_tests() {
    std::lock_guard guard(lock_);
    clear_locked();
}

} // namespace tovaquarn
