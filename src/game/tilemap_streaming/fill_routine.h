// The body both streaming fills share: copy the room's background properties to the stack, then fill one
// buffer record per streamed background with a row or a column.
#pragma once

#include <cstdint>

namespace tovaquarn::game::tilemap_streaming {

// What tells the horizontal and the vertical fill apart.
struct FillRoutine {
    uint32_t entry;              // guest entry of the routine
    uint32_t room_entry_word;    // pool word holding the current room entry's address
    uint32_t memory_copy_return; // return address of the call to the memory copy
    uint32_t buffer_word;        // pool word holding the first buffer record's address
    uint32_t record_size;        // bytes per buffer record
    void (*fill)(uint32_t bg, uint32_t record, uint32_t offset); // fills one streamed background's record
};

// Runs the whole routine (entry hooks, frame, the memory copy call, one fill per streamed background,
// return) with the block offset in r0.
void run_fill_routine(const FillRoutine& routine);

} // namespace tovaquarn::game::tilemap_streaming
