// One line of a text string drawn at once: the glyphs ANDed into a line buffer filled beforehand,
// with the advance and pen-position codes, up to the end or separator code. r4 holds the address
// of the string-pointer variable, r5 the line buffer, r6 the pen and r7 the current glyph's width
// across the two calls per character; the string pointer itself lives in the variable.
#include "game/common/guest_routine.h"
#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

bool ends_part(uint32_t unit) {
    return unit == kTextEnd || unit == kTextSeparator;
}

// The last tile column of a line that a glyph of `width` at `pen` writes.
uint32_t last_column(uint32_t pen, uint32_t width) {
    const uint32_t offset = pen & 7;
    const uint32_t extra = offset + width > 16 ? 2 : (offset > 0 || width > 8) ? 1 : 0;
    return (pen >> 3) + extra;
}

} // namespace

void gf_TextDrawString() {
    switch (resume_case(kDrawStringResume, routine_entry(kTextDrawString, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterWidth:
        goto after_width;
    case kAfterDraw:
        goto next_unit;
    default:
        resume_unknown(kTextDrawString);
        break;
    }
    {
        const uint32_t mode = reg(0) & 0xFF;
        const uint32_t variable = reg(1);
        cost(3);
        if (mode != 1 && mode != 2) return ret(lr(), true);
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        sp() -= 4;
        reg(4) = variable;
        if (mode == 1) {
            reg(5) = kFirstLineBuffer;
        } else {
            reg(5) = pool_word(0x080796D4);
            // Past the first separator at or after the current unit; the search stops at the end
            // code so a string without a separator is never read past its end.
            uint32_t pointer = load32(variable);
            for (;;) {
                const uint32_t unit = load16(pointer);
                cost(4);
                if (unit == kTextEnd) break;
                pointer += 2;
                if (unit == kTextSeparator) break;
            }
            store32(variable, pointer);
        }
        reg(6) = 0;
        cost(4);
        if (ends_part(load16(load32(reg(4))))) goto done;
    }
draw_unit : {
    const uint32_t unit = load16(load32(reg(4)));
    cost(4);
    if ((unit & 0xFF00) == kTextAdvance) {
        reg(7) = unit & 0xFF;
        goto next_unit;
    }
    if ((unit & 0xFF00) == kTextPenPosition) {
        reg(6) = unit & 0xFF;
        reg(7) = 0;
        goto next_unit;
    }
    reg(0) = unit;
    if (!call(kTextGetCharacterWidth, kDrawStringResume[0].address)) return;
}
after_width : {
    reg(7) = reg(0);
    const uint32_t width = reg(7) & 0xFF;
    const uint32_t pen = reg(6);
    cost(4);
    // Glyphs that would reach past the line's 32 tile columns are left out.
    if (last_column(pen, width) >= kLineTiles) goto next_unit;
    reg(0) = load16(load32(reg(4)));
    reg(1) = reg(5) + 32 * (pen >> 3);
    reg(2) = width;
    reg(3) = pen & 7;
    store32(sp(), 0);
    cost(7);
    if (!call(kTextDrawCharacterMasked, kDrawStringResume[1].address)) return;
}
next_unit : {
    const uint32_t pointer = load32(reg(4)) + 2;
    store32(reg(4), pointer);
    reg(6) += reg(7);
    cost(5);
    if (!ends_part(load16(pointer))) goto draw_unit;
}
done:
    sp() += 4;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
