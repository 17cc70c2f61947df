// Steps shared by the line routines: the effect animation timers and the waved background offset.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game::scanline {

// Adds 1 to timer `n`'s counter (16-bit store); when the new counter, read as signed 16 bits, is
// above `limit` (or at least `limit` when `inclusive`), sets the timer's step flag to 1 and the
// counter to 0. Returns the step flag as stored (the caller cleared it before).
inline uint32_t step_timer(uint32_t animation, uint32_t n, int32_t limit, bool inclusive = false) {
    const uint32_t counter = (load16(animation + timer_counter(n)) + 1) & 0xFFFF;
    store16(animation + timer_counter(n), counter);
    const int32_t value = static_cast<int16_t>(counter);
    cost(5);
    if (inclusive ? value >= limit : value > limit) {
        store8(animation + timer_flag(n), 1);
        store16(animation + timer_counter(n), 0);
        cost(2);
    }
    return load8(animation + timer_flag(n));
}

// Adds `step` to the phase byte at `phase` (8-bit wrap).
inline void advance_phase(uint32_t phase, uint32_t step) {
    store8(phase, (load8(phase) + step) & 0xFF);
    cost(2);
}

// base + the wave byte at table[(vertical + line + phase) & mask], sign-extended, as 16 bits.
inline uint32_t waved(uint32_t base, uint32_t vertical, uint32_t line, uint32_t phase, uint32_t table,
                      uint32_t mask) {
    const uint32_t wave = load8(table + ((vertical + line + phase) & mask));
    cost(5);
    return (base + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(wave)))) & 0xFFFF;
}

} // namespace tovaquarn::game::scanline
