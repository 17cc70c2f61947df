// The block-to-tilemap-entries step of the streaming fills.
#include "game/tilemap_streaming/block_entries.h"

#include "game/common/guest_routine.h"

namespace tovaquarn::game::tilemap_streaming {

void copy_block_entries(uint32_t value, uint32_t special_table, uint32_t mask_word, uint32_t tilemap_pointers,
                        uint32_t dest) {
    cost(2);
    if (value & 0x8000u) {
        const uint32_t entry = special_table + 8 * (value & pool_word(mask_word));
        for (uint32_t i = 0; i < 4; ++i) store16(dest + 2 * i, load16(entry + 2 * i));
        cost(6);
        return;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t table = load32(tilemap_pointers);
        store16(dest + 2 * i, load16(table + 8 * value + 2 * i));
        cost(2);
    }
}

} // namespace tovaquarn::game::tilemap_streaming
