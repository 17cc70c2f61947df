// Helpers shared by the player terrain routines: signed halfwords, the point probe's calling
// sequence over the caller's 12-byte frame, and the entry-label lookup of the routines.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/player_collision/player_collision.h"

namespace tovaquarn::game::player_collision {

inline int32_t sext16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

// The resume label of `pc` in `list` (0 for a normal entry, kResumeMod after a mod); an address the
// list does not hold is counted and runs the routine from its top.
template <size_t N> uint32_t entry_label(uint32_t entry, const ResumeLabel (&list)[N]) {
    const uint32_t label = resume_case(list, routine_entry(entry, true));
    if (label != kResumeUnknown) return label;
    resume_unknown(entry);
    return 0;
}

// Calls the point probe for (x, y) with the x result, y result and solidity kind in the caller's
// frame at sp (the fifth argument word at sp itself).
[[nodiscard]] inline bool probe_point(uint32_t x, uint32_t y, uint32_t return_address) {
    store32(sp(), sp() + kFrameSolid);
    reg(0) = x & 0xFFFF;
    reg(1) = y & 0xFFFF;
    reg(2) = sp() + kFrameX;
    reg(3) = sp() + kFrameY;
    cost(6);
    return call(kRavikCheckCollisionAtPosition, return_address);
}

// What the last point probe left in the frame.
inline uint32_t frame_x() {
    return load16(sp() + kFrameX);
}
inline uint32_t frame_y() {
    return load16(sp() + kFrameY);
}
inline uint32_t frame_solid() {
    return load16(sp() + kFrameSolid);
}

// Calls the edge probe with row `row`, the frame's x result and bottom offset `bottom`.
[[nodiscard]] inline bool probe_edge(uint32_t row, uint32_t bottom, uint32_t return_address) {
    reg(0) = row & 0xFF;
    reg(1) = sp() + kFrameX;
    reg(2) = bottom & 0xFFFF;
    cost(3);
    return call(kRavikProbeEdgePoints, return_address);
}

// Entry c of row r of a three-column hitbox edge table.
inline uint32_t edge(uint32_t table, uint32_t row, uint32_t column) {
    return load16(table + 6 * row + 2 * column);
}

} // namespace tovaquarn::game::player_collision
