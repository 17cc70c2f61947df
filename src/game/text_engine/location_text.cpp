// A location name drawn in one call: the first line buffer filled with the background, the name
// drawn into it and the drawn tiles, then a second block, copied into the slot's tile area. The
// frame holds the fill value (sp + 0) and the string-pointer variable (sp + 4); r4 the slot.
#include "game/common/guest_routine.h"
#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_dma.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

void gf_DrawLocationText() {
    switch (resume_case(kLocationResume, routine_entry(kDrawLocationText, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterLocationDraw:
        goto copy_tiles;
    default:
        resume_unknown(kDrawLocationText);
        break;
    }
    {
        const uint32_t location = reg(0) & 0xFF;
        const uint32_t slot = reg(1) & 0xFF;
        push(kR4 | kLr);
        sp() -= 8;
        reg(4) = slot;
        store16(sp(), pool_word(0x080797AC) & 0xFFFF);
        program_channel(pool_word(0x080797B0), sp(), kFirstLineBuffer, pool_word(0x080797B4));
        const uint32_t language = load8(pool_word(0x080797BC));
        const uint32_t strings = table_word(pool_word(0x080797B8), language);
        store32(sp() + 4, table_word(strings, location));
        reg(0) = 1;
        reg(1) = sp() + 4;
        cost(12);
        if (!call(kTextDrawString, kLocationResume[0].address)) return;
    }
copy_tiles : {
    const uint32_t channel = pool_word(0x080797B0);
    const uint32_t offset = reg(4) << kSlotShift;
    program_channel(channel, kFirstLineBuffer, pool_word(0x080797C0) + offset, pool_word(0x080797C4));
    program_channel(channel, pool_word(0x080797C8), pool_word(0x080797CC) + offset, pool_word(0x080797C4));
    sp() += 8;
    cost(6);
    ret(pop(kR4 | kPc), false);
}
}

} // namespace tovaquarn::game
