// Helpers shared by the player pose routines: signed views of guest halfwords and the common
// return of the routines that pop their return address into r0 and branch there.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/player_pose/player_pose.h"

namespace tovaquarn::game::player_pose {

inline int32_t sext16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

// POP {r0} (after popping `saved`), BX r0: r0 holds the return address afterwards.
inline void pop_return_r0(uint32_t saved) {
    if (saved != 0) pop(saved);
    pop(kR0);
    ret(reg(0), true);
}

// The index into a cartridge jump table for key `key` from `first` with `count` entries, or -1 when
// the key lies outside (the guest's unsigned compare of key - first).
inline int64_t table_index(uint32_t key, uint32_t first, uint32_t count) {
    const uint32_t index = (key - first) & 0xFF;
    cost(2);
    return index < count ? static_cast<int64_t>(index) : -1;
}

} // namespace tovaquarn::game::player_pose
