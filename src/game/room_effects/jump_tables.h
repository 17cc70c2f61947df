// The switch tables of the room-effect routines: some entries have code of their own, the others
// name (in the cartridge's table) the code of one of those entries or the switch's exit.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/guest_routine.h"

namespace tovaquarn::game::room_effects {

// The case that entry `index` of the table at `table` runs: its own when `index + first` is listed
// in `own`, else the listed case whose table word equals the entry's, else 0 (the exit).
inline uint32_t case_of(uint32_t table, uint32_t index, uint32_t first, std::span<const uint32_t> own) {
    const uint32_t number = index + first;
    for (uint32_t n : own)
        if (n == number) return n;
    const uint32_t target = table_word(table, index);
    for (uint32_t n : own) {
        cost(3);
        if (table_word(table, n - first) == target) return n;
    }
    return 0;
}

} // namespace tovaquarn::game::room_effects
