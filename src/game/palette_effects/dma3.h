// The DMA channel 3 transfer step every palette copy performs: source, destination, then the
// count-and-control word (which starts the transfer with the first two in place), then one read of
// the control word back.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game::palette_effects {

inline void dma3_step(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    (void)load32(block + 8);
    cost(2);
}

} // namespace tovaquarn::game::palette_effects
