// Helpers shared by the story-event, connection, frame-service and demo routines: the guest frame
// that keeps a routine's state across its calls, and its return.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/story_events/story_events.h"

namespace tovaquarn::game::story_events {

// PUSH {r4-r7, lr}: r4-r7 carry a routine's state across its calls, so a resume label rebuilds it.
inline void enter_frame() {
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(1);
}

// POP {r4-r7}; POP {pc}.
inline void leave_frame() {
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

// r0 = result, then the frame's return.
inline void leave_frame_with(uint32_t result) {
    reg(0) = result;
    leave_frame();
}

// A plain return without a frame (BX lr).
inline void leave(uint32_t result) {
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game::story_events
