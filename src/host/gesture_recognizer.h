// The gesture recognizer: turns touch events of up to ten pointers into taps, long presses, drags, swipes,
// two- and three-finger taps and cancellations. It keeps no clock and no lock; every call brings the time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/touch_types.h"

namespace tovaquarn {

// Pointers tracked at once; further downs are ignored.
inline constexpr int kGesturePointers = 10;

class GestureRecognizer {
  public:
    // One tracked pointer. Positions: drawable pixels (`start`, `pos`) and view pixels (`*_view`).
    struct Pointer {
        bool active = false;
        int32_t id = 0;
        TouchSource source = TouchSource::Finger;
        float start_x = 0, start_y = 0, start_view_x = 0, start_view_y = 0;
        float pos_x = 0, pos_y = 0, pos_view_x = 0, pos_view_y = 0;
        bool start_in_view = false;
        uint32_t down_ms = 0, last_ms = 0;
        bool moved = false, dragging = false, long_pressed = false;
        // Movement history, drawable pixels and ms; hist_head indexes the newest of hist_count samples.
        std::array<float, 6> hist_x{}, hist_y{};
        std::array<uint32_t, 6> hist_t{};
        int hist_count = 0, hist_head = 0;
    };

    GestureConfig& config() { return config_; }
    const GestureConfig& config() const { return config_; }

    // Feeds one event; gestures it produces are appended to out in the order they arise.
    void on_event(const TouchEvent& e, std::vector<Gesture>& out);
    // Time step to now_ms: fires long presses (nothing while a multi-finger sequence runs).
    void advance(uint32_t now_ms, std::vector<Gesture>& out);
    // Ends every pointer; cancels for dragging or long-pressed pointers unless multi-finger.
    void cancel_all(uint32_t now_ms, std::vector<Gesture>& out);
    // The active slot with this id, or null.
    Pointer* find(int32_t id);
    // The active slot with this id, else the first inactive slot cleared and made active; null when full.
    Pointer* allocate(int32_t id);
    int active_count() const;
    // Clears out, then one snapshot per active slot in slot order.
    void snapshot(std::vector<TouchPointSnapshot>& out) const;
    // A gesture of `kind` at time t from slot p (duration t - down, one finger, no velocity or swipe).
    static Gesture make(const Pointer& p, GestureKind kind, uint32_t t);
    // True from the second simultaneous finger to the end of the sequence.
    bool multi() const { return multi_; }

  private:
    void on_down(const TouchEvent& e, std::vector<Gesture>& out);
    void on_move_or_up(const TouchEvent& e, std::vector<Gesture>& out);
    void on_cancel(const TouchEvent& e, std::vector<Gesture>& out);
    // Drag-end and swipe gestures of a dragging pointer going up.
    void finish_drag(const Pointer& p, uint32_t t, std::vector<Gesture>& out) const;
    // The pointer is released; a multi-finger tap when it was the last of a qualifying sequence.
    void release(Pointer& p, uint32_t t, std::vector<Gesture>& out);

    GestureConfig config_;
    std::array<Pointer, kGesturePointers> slots_{};
    bool seq_active_ = false;
    uint32_t seq_start_ms_ = 0;
    int32_t max_fingers_ = 0;
    bool multi_broken_ = false;
    bool multi_ = false;
};

} // namespace tovaquarn
