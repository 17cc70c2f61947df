// A direct-mapped cache of decoded instructions, tagged by address, state and instruction word.
#include "runtime/decode_cache.h"

#include <memory>

#include "armv4t/arm_decoder.h"
#include "armv4t/thumb_decoder.h"

namespace tovaquarn {

DecodeSlot* decode_slots() {
    static const std::unique_ptr<DecodeSlot[]> table = std::make_unique<DecodeSlot[]>(kDecodeSlots);
    return table.get();
}

void fill_decode_slot(DecodeSlot& slot, uint32_t word, uint32_t pc, bool thumb) {
    slot.instr = thumb ? armv4t::ThumbDecoder::decode(static_cast<uint16_t>(word), pc)
                       : armv4t::ArmDecoder::decode(word, pc);
    slot.filled = true;
}

} // namespace tovaquarn
