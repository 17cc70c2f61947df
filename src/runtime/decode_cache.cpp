// A direct-mapped cache of decoded instructions, tagged by address, state and instruction word.
#include "runtime/decode_cache.h"

#include <array>
#include <memory>

#include "armv4t/arm_decoder.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn {

namespace {

struct Slot {
    armv4t::Instr instr;
    bool filled = false;
};

constexpr uint32_t kSlots = 8192; // a power of two

using Slots = std::array<Slot, kSlots>;

Slots& slots() {
    // Decoding is a pure function of the word, the address and the state, so one table serves
    // every session; it is only ever touched from the guest thread.
    static const std::unique_ptr<Slots> table = std::make_unique<Slots>();
    return *table;
}

} // namespace

const armv4t::Instr& decode_guest_instruction(armv4t::Bus& console, uint32_t pc, bool thumb) {
    const uint32_t word = thumb ? uint32_t{console.read16(pc)} : console.read32(pc);
    Slot& slot = slots()[(pc >> 1) & (kSlots - 1)];
    if (!slot.filled || slot.instr.addr != pc || slot.instr.thumb != thumb || slot.instr.raw != word) {
        slot.instr = thumb ? armv4t::ThumbDecoder::decode(static_cast<uint16_t>(word), pc)
                           : armv4t::ArmDecoder::decode(word, pc);
        slot.filled = true;
    }
    return slot.instr;
}

} // namespace tovaquarn
