// Decoded guest instructions for the interpreted paths (the bridge and forced interpretation).
#pragma once

#include <cstdint>

#include "armv4t/bus.h"
#include "armv4t/instr.h"

namespace tovaquarn {

// The decoded instruction at `pc` in the given state. The instruction word is fetched through
// `console` every time (a fetch has the bus's side effects) and a cached decode is used only when
// its address, state and word match, so code that the guest rewrites is decoded anew.
const armv4t::Instr& decode_guest_instruction(armv4t::Bus& console, uint32_t pc, bool thumb);

} // namespace tovaquarn
