// Helpers shared by the special pose routines: signed views of guest halfwords, the duration bytes of
// the two kinds of animation table, and the frame step that every pose animation is built on.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/player_poses_special/player_poses_special.h"

namespace tovaquarn::game::player_poses_special {

inline constexpr uint32_t kNoChange = 255;
inline constexpr uint32_t kMidAirRequest = 254;
inline constexpr uint32_t kSolidBit = 0x01000000;
inline constexpr uint32_t kKeyA = 0x001, kKeyRight = 0x010, kKeyLeft = 0x020, kKeyUp = 0x040,
                          kKeyDown = 0x080;
inline constexpr uint32_t kKeySides = 0x030;

inline int32_t sext16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

// Duration byte of frame `frame` of a body animation table (16-byte entries, duration at +12).
inline uint32_t body_duration(uint32_t table, uint32_t frame) {
    cost(2);
    return load8(table + 16 * frame + 12);
}
// Duration byte of frame `frame` of a second-animation table (8-byte entries, duration at +4).
inline uint32_t effect_duration(uint32_t table, uint32_t frame) {
    cost(2);
    return load8(table + 8 * frame + 4);
}
// A duration as the slowed animations use it in liquid: doubled and kept to 8 bits.
inline uint32_t slowed(uint32_t duration, bool in_liquid) {
    return in_liquid ? (duration * 2) & 0xFF : duration;
}

// The outcome of one frame step of a body animation.
enum class Step { kHeld, kAdvanced, kEnded };

// The frame step of the pose animations on the record at `ravik`: while the counter is below the
// current frame's duration (doubled in liquid when `in_liquid`) the frame is held; otherwise the
// counter becomes 0 and the frame advances, and the table has ended when the new frame's stored
// duration is 0. `frame` receives the frame index after the step.
inline Step step_body(uint32_t ravik, uint32_t table, bool in_liquid, uint32_t& frame) {
    frame = load8(ravik + kAnimFrame);
    const uint32_t duration = slowed(body_duration(table, frame), in_liquid);
    cost(3);
    if (load8(ravik + kAnimCounter) < duration) return Step::kHeld;
    store8(ravik + kAnimCounter, 0);
    frame = (frame + 1) & 0xFF;
    store8(ravik + kAnimFrame, frame);
    return body_duration(table, frame) == 0 ? Step::kEnded : Step::kAdvanced;
}

// The step of a second animation (gRavikAnimationInfo-style record at `info`): the counter is
// counted here, before the comparison; when it reaches the frame's duration (doubled in liquid when
// `in_liquid`) it becomes 0 and the frame advances. True when the new frame's duration is 0.
inline bool step_effect(uint32_t info, uint32_t table, bool in_liquid) {
    const uint32_t counter = (load8(info + kInfoCounter) + 1) & 0xFF;
    store8(info + kInfoCounter, counter);
    const uint32_t frame = load8(info + kInfoFrame);
    cost(3);
    if (counter < slowed(effect_duration(table, frame), in_liquid)) return false;
    store8(info + kInfoCounter, 0);
    store8(info + kInfoFrame, (frame + 1) & 0xFF);
    return effect_duration(table, (frame + 1) & 0xFF) == 0;
}

// Sets r0 to `result` and returns through lr (the leaf routines' BX lr).
inline void leaf_return(uint32_t result) {
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game::player_poses_special
