// Small steps the fade routines share: a stage that moves on, the timer that holds at 255, a
// directly programmed DMA transfer, the panel position, and the call of the game's DMA copy.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/screen_fades/screen_fades.h"

namespace tovaquarn::game::screen_fades {

// Reads the stage again from the record and stores it plus 1 (low eight bits).
inline void advance_stage(uint32_t record) {
    store8(record + kStage, (load8(record + kStage) + 1) & 0xFF);
    cost(2);
}

// Adds 1 to the record's timer unless it reads 255.
inline void count_timer(uint32_t record) {
    const uint32_t timer = load8(record + kTimer);
    cost(2);
    if (timer != 255) store8(record + kTimer, timer + 1);
}

// Source, destination and control written to the block whose address is the word at `block_word`,
// then the control word read back once.
inline void program_dma(uint32_t block_word, uint32_t source_word, uint32_t destination_word,
                        uint32_t control_word) {
    const uint32_t block = pool_word(block_word);
    const uint32_t source = pool_word(source_word);
    const uint32_t destination = pool_word(destination_word);
    const uint32_t control = pool_word(control_word);
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    (void)load32(block + 8);
    cost(4);
}

// 256 minus the distance in pixels from the camera's vertical position down to block row `y`.
inline uint32_t panel_position(uint32_t y, uint32_t camera_y) {
    const int32_t d = static_cast<int32_t>(y * 64) - static_cast<int32_t>(camera_y);
    return static_cast<uint32_t>(256 - (d >> 2)) & 0xFFFF;
}

// The game's DMA copy of 0x1000 bytes in 16-bit units on channel 3; the fifth argument lies in the
// word the caller reserved at the bottom of its frame.
[[nodiscard]] inline bool copy_0x1000(uint32_t source, uint32_t destination, uint32_t return_address) {
    store32(sp(), 16);
    reg(0) = 3;
    reg(1) = source;
    reg(2) = destination;
    reg(3) = 0x1000;
    cost(5);
    return call(kDmaTransfer, return_address);
}

// Write the display-control register ANDed with (or ORed with) a value, with 16-bit accesses.
inline void display_control_and(uint32_t mask) {
    store16(kDisplayControl, load16(kDisplayControl) & mask & 0xFFFF);
    cost(2);
}

} // namespace tovaquarn::game::screen_fades
