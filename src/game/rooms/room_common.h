// Small helpers shared by the room routines: record sizes and the room-record copy.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"

namespace tovaquarn::game {

inline constexpr uint32_t kRomRoomEntrySize = 60;

// The 32-bit element `index` of the cartridge table at `base`.
inline uint32_t table_word_at(uint32_t base, uint32_t index) { return table_word(base, index); }

// Copies the current room's 60-byte cartridge record (area table and the area and room variables
// reached through the three cartridge words) to guest `frame` with the runtime library's copy,
// called with `return_address`. Returns 0 when the call unwound (return at once).
uint32_t copy_room_record(uint32_t table_word, uint32_t area_word, uint32_t room_word, uint32_t frame,
                          uint32_t return_address);

// A guest call of a routine without arguments; false: return at once (the host stack unwinds).
[[nodiscard]] inline bool call0(uint32_t target, uint32_t return_address) { return call(target, return_address); }

// Programs DMA channel registers at `block` with source, destination and control, then reads the
// control word back once.
inline void dma_start(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    load32(block + 8);
}

}  // namespace tovaquarn::game
