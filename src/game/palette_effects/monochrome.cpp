// Grey palettes: a whole half converted with weighted channels into another image, the object
// palette from a given row on converted in place and sent to palette memory, and the background
// half of palette memory converted in place and copied into a work buffer. Each colour's grey
// level is its channel sum divided by 3 through the game's signed division.
#include "game/common/guest_routine.h"
#include "game/palette_effects/dma3.h"
#include "game/palette_effects/palette_effects.h"
#include "game/palette_effects/resume_points.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

uint32_t red_of(uint32_t c) {
    return c & 0x1F;
}
uint32_t green_of(uint32_t c) {
    return (c & 0x3E0) >> 5;
}
uint32_t blue_of(uint32_t c) {
    return (c & 0x7C00) >> 10;
}

// The grey colour of a quotient: capped at 31 (signed), then the same level in all three channels.
uint32_t grey_of(uint32_t quotient, bool keep_five_bits) {
    int32_t level = static_cast<int32_t>(quotient);
    if (level > 31) level = 31;
    uint32_t l = static_cast<uint32_t>(level);
    if (keep_five_bits) l &= 31;
    return (l | l << 5 | l << 10) & 0xFFFF;
}

// Starts the division of `sum` by 3 returning to `resume`; false when the host stack unwinds.
bool divide_by_three(uint32_t sum, uint32_t resume) {
    reg(0) = sum;
    reg(1) = 3;
    cost(2);
    return call(kDivideSigned, resume);
}

} // namespace

// r4 destination, r5 source, r6 counter (255 down to 0), r7 red weight, r8 green, r9 blue.
void gf_ColorEffectMakePaletteMonochrome() {
    switch (resume_case(kMonoResume, routine_entry(kMakePaletteMonochrome, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDivide:
        goto after_divide;
    default:
        resume_unknown(kMakePaletteMonochrome);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8 | kR9);
    {
        const uint32_t table = pool_word(0x0806D0E8);
        reg(7) = load32(table);
        reg(8) = load32(table + 4);
        reg(9) = load32(table + 8);
        reg(4) = pool_word(0x0806D0EC);
        reg(5) = pool_word(0x0806D0F0);
        reg(6) = 255;
        cost(8);
    }
    for (;;) {
        {
            const uint32_t colour = load16(reg(5));
            const uint32_t sum =
                reg(7) * red_of(colour) + reg(8) * green_of(colour) + reg(9) * blue_of(colour);
            cost(12);
            if (!divide_by_three(sum, kMonoResume[0].address)) return;
        }
    after_divide:
        store16(reg(4), grey_of(reg(0), true));
        reg(4) += 2;
        reg(5) += 2;
        reg(6) -= 1;
        cost(8);
        if (static_cast<int32_t>(reg(6)) < 0) break;
    }
    pop(kR8 | kR9);
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

// r4 colour address, r5 colour index, r6 first row, r7 the image's object half.
void gf_ColorEffectMakeObjPaletteMonochrome() {
    switch (resume_case(kObjMonoResume, routine_entry(kMakeObjPaletteMonochrome, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDivide:
        goto after_divide;
    default:
        resume_unknown(kMakeObjPaletteMonochrome);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(6) = reg(0) & 0xFF;
    reg(7) = pool_word(0x0806D8A4);
    reg(5) = 16 * reg(6);
    reg(4) = reg(7) + 32 * reg(6);
    cost(6);
    while (static_cast<int32_t>(reg(5)) <= 255) {
        {
            const uint32_t colour = load16(reg(4));
            cost(8);
            if (!divide_by_three(red_of(colour) + green_of(colour) + blue_of(colour),
                                 kObjMonoResume[0].address))
                return;
        }
    after_divide:
        store16(reg(4), grey_of(reg(0), false));
        reg(5) += 1;
        reg(4) += 2;
        cost(8);
    }
    // From row 16 on nothing was converted; the count the code would form (zero, the channel's
    // largest count, or a negative value spilling into the control bits) would move memory far
    // past the palette, so no transfer starts.
    if (reg(6) < 16) {
        const uint32_t block = pool_word(0x0806D8A8);
        const uint32_t destination = pool_word(0x0806D8AC) + 32 * reg(6);
        const uint32_t count = static_cast<uint32_t>(static_cast<int32_t>(512 - 32 * reg(6)) >> 1);
        cost(6);
        dma3_step(block, reg(7) + 32 * reg(6), destination, 0x80000000u | count);
    }
    pop(kR4 | kR5 | kR6 | kR7);
    ret(pop(kPc), false);
}

// r4 colour address in palette memory, r5 counter (255 down to 0).
void gf_ColorEffectMakeBgPaletteMonochrome() {
    switch (resume_case(kBgMonoResume, routine_entry(kMakeBgPaletteMonochrome, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDivide:
        goto after_divide;
    default:
        resume_unknown(kMakeBgPaletteMonochrome);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = kPaletteMemory;
    reg(5) = 255;
    cost(3);
    for (;;) {
        {
            const uint32_t colour = load16(reg(4));
            cost(8);
            if (!divide_by_three(red_of(colour) + green_of(colour) + blue_of(colour),
                                 kBgMonoResume[0].address))
                return;
        }
    after_divide:
        store16(reg(4), grey_of(reg(0), false));
        reg(4) += 2;
        reg(5) -= 1;
        cost(6);
        if (static_cast<int32_t>(reg(5)) < 0) break;
    }
    {
        const uint32_t block = pool_word(0x0806D9BC);
        const uint32_t destination = pool_word(0x0806D9C0);
        const uint32_t control = pool_word(0x0806D9C4);
        dma3_step(block, kPaletteMemory, destination, control);
    }
    pop(kR4 | kR5);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
