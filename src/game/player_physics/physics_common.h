// Helpers shared by the player physics routines: signed views of guest halfwords and the lookup of
// the current control mode's entry in a per-mode routine table.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/player_physics/player_physics.h"

namespace tovaquarn::game::player_physics {

inline int32_t sext16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

// The current control mode's entry of the table whose address the cartridge word `table_word_address`
// holds: the mode byte is read afresh at every lookup.
inline uint32_t mode_entry(uint32_t table_word_address) {
    const uint32_t table = pool_word(table_word_address);
    const uint32_t mode = load8(kRavikData + kRavikControlMode);
    cost(2);
    return table_word(table, mode);
}

// 1 when the player faces left (bit 0x10 of the direction clear), else 0.
inline uint32_t facing_left_flag() {
    cost(2);
    return (load16(kRavikData + kRavikDirection) & 0x10) ? 0 : 1;
}

} // namespace tovaquarn::game::player_physics
