// Touch records shared by the gesture recognizer, the touch hub, the on-screen pad and the touch commands:
// events, gestures, pointer snapshots, the recognizer's configuration and the names of their enumerations.
#pragma once

#include <cstdint>

namespace tovaquarn {

// Phase of a touch event; other values are ignored by the recognizer and named "unknown".
enum class TouchPhase : uint8_t { Down = 0, Move = 1, Up = 2, Cancel = 3 };
// Where a touch came from: a finger, the mouse (synthesised touch or mouse-button gesture), or a debug
// command or scripted step.
enum class TouchSource : uint8_t { Finger = 0, Mouse = 1, Tcp = 2 };
// Kinds of gesture; Back is never produced by the recognizer (the window and the commands submit it).
enum class GestureKind : uint8_t {
    Tap = 0,
    LongPress = 1,
    DragBegin = 2,
    DragMove = 3,
    DragEnd = 4,
    Swipe = 5,
    TwoFingerTap = 6,
    ThreeFingerTap = 7,
    Back = 8,
    Cancel = 9
};
// Direction of a swipe (screen y grows downwards).
enum class SwipeDirection : uint8_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

// One touch event. Times are touch-clock (or script-clock) milliseconds.
struct TouchEvent {
    uint64_t seq = 0;   // assigned by the hub, 0 when made
    uint32_t t_ms = 0;  // event time, ms
    uint64_t frame = 0; // video frame at which the game received it, stamped by the hub's drain
    int32_t pointer = 0;
    TouchPhase phase = TouchPhase::Down;
    TouchSource source = TouchSource::Finger;
    float dx = 0, dy = 0; // drawable pixels
    float vx = 0, vy = 0; // view pixels
    bool in_view = false; // (vx, vy) lies inside the view
};

// One gesture. Positions in view pixels unless named drawable; velocities in view pixels per second.
struct Gesture {
    uint64_t seq = 0; // assigned by the hub, 0 when made
    GestureKind kind = GestureKind::Tap;
    int32_t pointer = 0; // for a multi-finger tap, the pointer lifted last
    uint32_t t_ms = 0;
    uint64_t frame = 0; // stamped by the hub's drain
    float x = 0, y = 0;
    float start_x = 0, start_y = 0;
    float drawable_x = 0, drawable_y = 0;
    float drawable_start_x = 0, drawable_start_y = 0;
    float velocity_x = 0, velocity_y = 0; // non-zero only for drag end and swipe
    uint32_t duration_ms = 0;             // since the pointer's (or the first finger's) down, ms
    SwipeDirection swipe = SwipeDirection::None;
    uint8_t fingers = 1;
    bool start_in_view = false;
    TouchSource source = TouchSource::Finger;
};

// One active pointer as the recognizer sees it.
struct TouchPointSnapshot {
    int32_t id = 0;
    float x = 0, y = 0;             // view pixels, current
    float dx = 0, dy = 0;           // drawable pixels, current
    float start_x = 0, start_y = 0; // view pixels at the down
    uint32_t down_ms = 0;
    bool moved = false;
    bool long_press = false; // the long press has fired
};

// The recognizer's configuration.
struct GestureConfig {
    float px_per_mm = 6.0f;    // drawable pixels per millimetre (the hub keeps it at least 0.5)
    float view_per_px = 0.25f; // view pixels per drawable pixel
    float slop_mm = 2.5f;      // movement that makes a pointer "moved", mm
    uint32_t tap_ms = 350;     // carried, never consulted
    uint32_t long_press_ms = 450;
    float swipe_min_mm = 8.0f;
    float swipe_min_mm_per_s = 120.0f;
    uint32_t multi_join_ms = 200; // latest join of another finger after the first down, ms
    uint32_t multi_tap_ms = 450;  // longest first-down-to-last-up of a multi-finger tap, ms
};

// "down", "move", "up", "cancel"; "unknown" for other values.
const char* touch_phase_name(TouchPhase phase);
// "finger", "mouse", "tcp"; "unknown" for other values.
const char* touch_source_name(TouchSource source);
// "tap" ... "cancel" as the kinds are declared; "unknown" for other values.
const char* gesture_kind_name(GestureKind kind);
// "none", "left", "right", "up", "down"; "unknown" for other values.
const char* swipe_direction_name(SwipeDirection direction);

} // namespace tovaquarn
