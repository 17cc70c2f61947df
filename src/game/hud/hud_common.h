// Steps the HUD, escape and particle routines share: the label of an entry and a DMA start as the
// game makes it (source, destination, control, then the control word read back).
#pragma once

#include <cstdint>
#include <span>

#include "game/common/guest_routine.h"
#include "game/hud/hud.h"

namespace tovaquarn::game::hud {

inline uint32_t label_of(std::span<const ResumeLabel> list, uint32_t entry) {
    uint32_t label = resume_case(list, routine_entry(entry, true));
    if (label == kResumeUnknown) {
        resume_unknown(entry);
        label = 0;
    }
    return label;
}
inline uint32_t address_of(std::span<const ResumeLabel> list, uint32_t label) {
    for (const ResumeLabel& r : list)
        if (r.label == label) return r.address;
    return 0;
}

// Three 32-bit stores into a DMA channel's registers at `block`, then one read of its control word.
inline void dma_start(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    (void)load32(block + 8);
    cost(2);
}
// The same with each of the four values taken from its own literal word.
inline void dma_words(uint32_t block_word, uint32_t source_word, uint32_t destination_word,
                      uint32_t control_word) {
    const uint32_t block = pool_word(block_word);
    const uint32_t source = pool_word(source_word);
    const uint32_t destination = pool_word(destination_word);
    const uint32_t control = pool_word(control_word);
    dma_start(block, source, destination, control);
}

} // namespace tovaquarn::game::hud
