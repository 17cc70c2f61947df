// The steps every event body is built from: the area and byte tests and the hand-over to one of the
// dispatcher's endings.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game::event_music {

// A far jump (BL inside the dispatcher) or branch to an ending or a shared block: never returned to.
inline void to_ending(uint32_t ending) {
    cost(1);
    jump(ending | 1);
}

// The byte at the address that the cartridge word `word` holds equals `value`.
inline bool byte_equals(uint32_t word, uint32_t value) {
    cost(4);
    return load8(pool_word(word)) == value;
}

// `gCurrentArea`, through r2 as the dispatcher's head left it, equals `area`.
inline bool area_is(uint32_t area) {
    cost(3);
    return load8(reg(2)) == area;
}

} // namespace tovaquarn::game::event_music
