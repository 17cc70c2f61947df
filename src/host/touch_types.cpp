// Names of the touch phases, sources, gesture kinds and swipe directions.
#include "host/touch_types.h"

#include <array>
#include <cstddef>

namespace tovaquarn {
namespace {

template <std::size_t N> const char* name_of(const std::array<const char*, N>& names, uint8_t value) {
    return value < N ? names[value] : "unknown";
}

} // namespace

const char* touch_phase_name(TouchPhase phase) {
    static constexpr std::array<const char*, 4> kNames{"down", "move", "up", "cancel"};
    return name_of(kNames, static_cast<uint8_t>(phase));
}

const char* touch_source_name(TouchSource source) {
    static constexpr std::array<const char*, 3> kNames{"finger", "mouse", "tcp"};
    return name_of(kNames, static_cast<uint8_t>(source));
}

const char* gesture_kind_name(GestureKind kind) {
    static constexpr std::array<const char*, 10> kNames{
        "tap",   "long_press",     "drag_begin",       "drag_move", "drag_end",
        "swipe", "two_finger_tap", "three_finger_tap", "back",      "cancel"};
    return name_of(kNames, static_cast<uint8_t>(kind));
}

const char* swipe_direction_name(SwipeDirection direction) {
    static constexpr std::array<const char*, 5> kNames{"none", "left", "right", "up", "down"};
    return name_of(kNames, static_cast<uint8_t>(direction));
}

} // namespace tovaquarn
