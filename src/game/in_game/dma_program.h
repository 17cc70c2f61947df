// Programming one DMA channel the way the in-game routines do it: source, destination, then the
// count-and-control word, followed by one discarded read of the control word.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game::in_game {

// Count-and-control word of an immediate copy of `bytes` / 2 16-bit units (both addresses incrementing).
inline constexpr uint32_t halfword_copy_control(uint32_t bytes) {
    return 0x80000000u | (bytes >> 1);
}

// Writes the three words of the channel register block at `block` (+0 source, +4 destination,
// +8 count and control, 32-bit stores in that order) and reads +8 back once.
inline void dma_program(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    (void)load32(block + 8);
    cost(2);
}

} // namespace tovaquarn::game::in_game
