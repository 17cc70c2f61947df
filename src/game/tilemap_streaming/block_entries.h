// The step both streaming fills share: one block value turned into its four tilemap entries.
#pragma once

#include <cstdint>

namespace tovaquarn::game::tilemap_streaming {

// Stores the four 16-bit tilemap entries of block value `value` at `dest`, +2, +4, +6. A value with
// bit 15 set takes entry (value AND mask) of the table at `special_table`, the mask read from the
// cartridge word `mask_word`; any other value takes entry `value` of the room tileset's table, whose
// address is re-read from +0 of `tilemap_pointers` for each of the four entries. 8 bytes per entry.
void copy_block_entries(uint32_t value, uint32_t special_table, uint32_t mask_word, uint32_t tilemap_pointers,
                        uint32_t dest);


} // namespace tovaquarn::game::tilemap_streaming
