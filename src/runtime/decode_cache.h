// Decoded guest instructions for the interpreted paths (the bridge and forced interpretation).
#pragma once

#include <cstdint>

#include "armv4t/bus.h"
#include "armv4t/instr.h"

namespace tovaquarn {

// One entry of the direct-mapped cache, tagged by the decode's address, state and instruction word.
struct DecodeSlot {
    armv4t::Instr instr;
    bool filled = false;
};

inline constexpr uint32_t kDecodeSlots = 8192; // a power of two

// The cache's entries (kDecodeSlots of them). Decoding is a pure function of the word, the address and
// the state, so one table serves every session; it is only ever touched from the guest thread.
DecodeSlot* decode_slots();
// Decodes `word` at `pc` into `slot`.
void fill_decode_slot(DecodeSlot& slot, uint32_t word, uint32_t pc, bool thumb);

// The decoded instruction at `pc` in the given state. The instruction word is fetched through
// `console` every time (a fetch has the bus's side effects) and a cached decode is used only when
// its address, state and word match, so code that the guest rewrites is decoded anew. The entry
// stays valid until the next call.
inline const armv4t::Instr& decode_guest_instruction(armv4t::Bus& console, uint32_t pc, bool thumb) {
    static DecodeSlot* const slots = decode_slots();
    const uint32_t word = thumb ? uint32_t{console.read16(pc)} : console.read32(pc);
    DecodeSlot& slot = slots[(pc >> 1) & (kDecodeSlots - 1)];
    if (!slot.filled || slot.instr.addr != pc || slot.instr.raw != word || slot.instr.thumb != thumb) [[unlikely]]
        fill_decode_slot(slot, word, pc, thumb);
    return slot.instr;
}

} // namespace tovaquarn
