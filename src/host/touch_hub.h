// The touch hub: the process-wide meeting point of touch input. It numbers and records events and gestures,
// runs the gesture recognizer, files host actions, replays frame-clocked scripts, maps drawable and view
// pixels, hands each video frame its touch activity and writes the JSON reports.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "host/gesture_recognizer.h"
#include "host/touch_types.h"

namespace tovaquarn {

// Geometry of the presented picture. Drawable pixels unless named otherwise.
struct TouchPresentation {
    int32_t drawable_w = 960, drawable_h = 640;
    int32_t rect_x = 0, rect_y = 0, rect_w = 960, rect_h = 640; // the game rectangle
    int32_t scale = 4;
    int32_t view_w = 240, view_h = 160; // view pixels (240 + margins by 160 + margins)
    std::array<uint32_t, 4> margins{};  // left, right, top, bottom extended-view margins, view pixels
    float px_per_mm = 6.0f;             // drawable pixels per millimetre
    std::array<int32_t, 4> insets{};    // left, top, right, bottom safe-area insets
};

// Keys of one video frame: keypad words, 10 bits, active low.
struct KeySynthSample {
    uint64_t frame = 0;
    uint16_t host = 0x3FF;     // from host input
    uint16_t synth = 0x3FF;    // synthesised from touch
    uint16_t composed = 0x3FF; // what the console sees (host AND synth)
};

// One step of a touch script.
struct TouchScriptStep {
    uint32_t frame = 0; // offset from the first drain after queueing, frames
    TouchPhase phase = TouchPhase::Down;
    int32_t pointer = 0;
    float x = 0, y = 0;
    bool drawable = false; // x, y are drawable pixels; otherwise view pixels
};

// One frame's hand-over.
struct TouchDrain {
    std::vector<TouchEvent> events;
    std::vector<Gesture> gestures;
    std::vector<TouchPointSnapshot> points;
    uint32_t clock_ms = 0; // the clock used for this drain, ms
};

// Ring and list sizes.
inline constexpr size_t kTouchEventHistory = 8192;
inline constexpr size_t kGestureHistory = 4096;
inline constexpr size_t kKeySynthHistory = 16384;
inline constexpr size_t kHostActionLimit = 64;
// Claim bits: the game takes long presses / the back gesture for itself.
inline constexpr uint32_t kClaimLongPress = 0x2;
inline constexpr uint32_t kClaimBack = 0x20;
// One video frame of the script clock, ms (59.7275 frames per second).
inline constexpr double kScriptFrameMs = 16.7427;

// Drawable to view pixels through a presentation; false (outputs 0) when the rectangle or view is empty,
// else whether the point lies inside the view. Null outputs are skipped.
bool touch_drawable_to_view(const TouchPresentation& p, float x, float y, float* vx, float* vy);
// View to drawable pixels through a presentation (outputs 0 when not mappable). Null outputs are skipped.
void touch_view_to_drawable(const TouchPresentation& p, float vx, float vy, float* x, float* y);

// The hub. Every operation takes the hub lock for its whole length (instance excepted); thread-safe.
class TouchHub {
  public:
    // The one hub of the process, constructed with the defaults on first use.
    static TouchHub& instance();
    TouchHub(const TouchHub&) = delete;
    TouchHub& operator=(const TouchHub&) = delete;

    // Stores the geometry and derives the recognizer's density and view scale from it.
    void set_presentation(const TouchPresentation& presentation);
    TouchPresentation presentation() const;
    void set_claims(uint32_t claims);
    uint32_t claims() const;
    // Tap and long-press times, ms.
    void set_timing(uint32_t tap_ms, uint32_t long_press_ms);
    GestureConfig gesture_config() const;
    // Snapshots of the active pointers, slot order.
    std::vector<TouchPointSnapshot> points() const;
    bool drawable_to_view(float x, float y, float* vx, float* vy) const;
    void view_to_drawable(float vx, float vy, float* x, float* y) const;

    // Numbers, records and recognises one event.
    void submit(const TouchEvent& event);
    // Numbers and files one ready-made gesture.
    void submit_gesture(const Gesture& gesture);
    // Fires due long presses at now_ms (nothing while the script clock runs).
    void advance(uint32_t now_ms);
    // Ends every pointer at now_ms.
    void cancel_all(uint32_t now_ms);
    // The gestures the host should act on since the last call (the newest 64).
    std::vector<Gesture> take_host_actions();
    // True while script steps are queued or the script clock runs.
    bool script_active() const;
    void record_key_synth(const KeySynthSample& sample);
    // Replaces any queued script with `steps`, sorted by frame (stable); it starts at the next drain.
    void queue_script(std::vector<TouchScriptStep> steps);
    // Everything since the previous drain, stamped with `frame`; now_ms is the host clock, ms.
    TouchDrain drain(uint64_t frame, uint32_t now_ms);

    std::string status_json() const;
    // Entries after sequence number `since`, at most `limit` (0: 512).
    std::string events_json(uint64_t since, uint64_t limit) const;
    std::string gestures_json(uint64_t since, uint64_t limit) const;
    // Retained samples with frame >= since_frame, oldest first, at most `limit` (0: 1024).
    std::string key_synth_json(uint64_t since_frame, uint64_t limit) const;
    std::string diagnostics_json() const;

    // Back to the constructed state, keeping the presentation and the recognizer's configuration.
    void reset_for_tests();

  private:
    TouchHub();
    void update_config_locked();
    void submit_locked(TouchEvent event);
    void push_gestures_locked(std::vector<Gesture>& list);
    void clear_locked();
    std::string status_json_locked() const;
    std::string events_json_locked(uint64_t since, uint64_t limit) const;
    std::string gestures_json_locked(uint64_t since, uint64_t limit) const;
    std::string key_synth_json_locked(uint64_t since_frame, uint64_t limit) const;
    // Runs the script for one drain; returns the drain's clock.
    uint32_t run_script_locked(uint64_t frame, uint32_t now_ms);

    mutable std::mutex lock_;
    GestureRecognizer recognizer_;
    TouchPresentation presentation_;
    uint32_t claims_ = 0;
    uint64_t next_event_seq_ = 1, next_gesture_seq_ = 1;
    uint64_t total_events_ = 0, total_gestures_ = 0, total_synth_ = 0;
    std::vector<TouchEvent> event_history_;
    std::vector<Gesture> gesture_history_;
    std::vector<KeySynthSample> synth_history_;
    std::vector<TouchEvent> pending_events_;
    std::vector<Gesture> pending_gestures_;
    std::vector<Gesture> host_actions_;
    std::deque<TouchScriptStep> script_;
    bool script_started_ = false;
    uint64_t script_base_frame_ = 0;
    uint32_t script_base_ms_ = 0;
    bool script_clock_ = false;
    uint32_t script_now_ms_ = 0;
};

} // namespace tovaquarn
