// A DMA transfer programmed directly into a channel's three registers: source, destination and the
// count-and-control word in that order, then the control register read back once.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game::text_engine {

inline void program_channel(uint32_t channel, uint32_t source, uint32_t destination, uint32_t control) {
    store32(channel, source);
    store32(channel + 4, destination);
    store32(channel + 8, control);
    (void)load32(channel + 8);
    cost(4);
}

} // namespace tovaquarn::game::text_engine
