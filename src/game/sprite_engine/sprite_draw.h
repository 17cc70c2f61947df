// Shared parts of the sprite drawing: the values the common set-up prepares, the fixed-point
// helpers and the two rotation and scaling steps that call out (internal to the sprite engine).
#pragma once

#include <cstdint>

namespace tovaquarn::game::sprite_engine {

// What the common set-up of the drawing prepares for the part writers.
struct DrawSetup {
    uint32_t first_entry; // S: the value of the next-free-entry index at the start
    uint32_t part_count;  // N
    uint32_t parts;       // address of part 0's attribute 0
    uint32_t screen_y, screen_x;
    uint32_t status;
    uint32_t priority; // the lowered priority; its two low bits are used
    uint32_t palette_addend, tile_addend;
};

// v / 256 truncated toward zero, v taken as a signed 32-bit value.
inline int32_t fixed_q(uint32_t v) {
    const int32_t s = static_cast<int32_t>(v);
    return (s < 0 ? s + 255 : s) >> 8;
}
inline int32_t s16(uint32_t v) {
    return static_cast<int16_t>(v & 0xFFFF);
}

// Attribute 2 of a part with the sprite's priority, palette and tile offsets: the high byte first
// (written as a byte), then the tile field with the masks of the words named.
void write_priority_palette_tile(uint32_t entry, uint32_t a2, const DrawSetup& d, uint32_t tile_mask_word,
                                 uint32_t rest_mask_word);

// The per-part rotation path from the start (the parts, then the shared groups), or the groups'
// rest from the resume address `resume`; false when a call unwound.
bool draw_rotated_parts(const DrawSetup& d);
bool rotated_groups(uint32_t resume);

} // namespace tovaquarn::game::sprite_engine
