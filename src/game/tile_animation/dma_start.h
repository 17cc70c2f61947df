// The game's way of starting a DMA copy: source, destination and control into a channel's three
// registers, then one read of the control register.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game::tile_animation {

// Starts the copy on the channel whose register block is at `registers`.
inline void dma_start(uint32_t registers, uint32_t source, uint32_t destination, uint32_t control) {
    store32(registers, source);
    store32(registers + 4, destination);
    store32(registers + 8, control);
    load32(registers + 8);
    cost(4);
}

} // namespace tovaquarn::game::tile_animation
