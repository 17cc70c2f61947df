// The room's animated palette: one row cycled forward, backward or back and forth through rows in
// the cartridge, one step every few frames, and its set-up at room load, which follows the story
// state.
#include "game/common/guest_routine.h"
#include "game/palette_effects/dma3.h"
#include "game/palette_effects/palette_effects.h"
#include "game/palette_effects/resume_points.h"

namespace tovaquarn::game {

using namespace palette_effects;

void gf_AnimatedPaletteUpdate() {
    if (routine_entry(kAnimatedPaletteUpdate, true) == kModPerformed) return;
    const uint32_t palette_record = pool_word(0x0806FF00);
    const uint32_t timing = pool_word(0x0806FF04);
    const uint32_t number = load8(palette_record);
    cost(4);
    if (number == 0) return ret(lr(), true);
    const uint32_t timer = (load8(timing) + 1) & 0xFF;
    store8(timing, timer);
    const uint32_t entry = pool_word(0x0806FF08) + 8 * number;
    const uint32_t kind = load8(entry);
    cost(6);
    if (kind < 1 || kind > 3) return ret(lr(), true);
    const uint32_t delay = load8(entry + 1);
    cost(2);
    if (delay > timer) return ret(lr(), true);
    store8(timing, 0);
    const int32_t count = static_cast<int32_t>(load8(entry + 2));
    int32_t row = static_cast<int8_t>(load8(timing + 1));
    bool stop = false;
    cost(6);
    if (kind == 3) {
        row = static_cast<int8_t>((row - 1) & 0xFF);
        if (row < 0) row = static_cast<int8_t>((count - 1) & 0xFF);
    } else {
        row = static_cast<int8_t>((row + 1) & 0xFF);
        if (count <= row) {
            stop = load8(pool_word(kind == 1 ? 0x0806FF3C : 0x0806FF74)) != 0;
            row = kind == 1 ? 0 : static_cast<int8_t>(-(count - 1) & 0xFF);
        }
    }
    store8(timing + 1, static_cast<uint32_t>(row) & 0xFF);
    {
        const uint32_t shown = static_cast<uint32_t>(row < 0 ? -row : row);
        const uint32_t source = load32(entry + 4) + 32 * shown;
        const bool play = static_cast<int16_t>(load16(pool_word(0x0806FFC8))) == 2;
        const uint32_t block = pool_word(play ? 0x0806FFCC : 0x08070000);
        const uint32_t destination = pool_word(play ? 0x0806FFD0 : 0x08070004);
        const uint32_t control = pool_word(0x08070008);
        cost(10);
        dma3_step(block, source, destination, control);
    }
    if (stop) store8(palette_record, 0);
    ret(lr(), true);
}

void gf_AnimatedPaletteCheckDisableOnTransition() {
    switch (
        resume_case(kAnimatedSetUpResume, routine_entry(kAnimatedPaletteCheckDisableOnTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDisabledTest:
        goto after_test;
    default:
        resume_unknown(kAnimatedPaletteCheckDisableOnTransition);
        break;
    }
    push(kLr);
    {
        const uint32_t word = load32(pool_word(0x08070058));
        store32(pool_word(0x08070054), word);
        store32(pool_word(0x0807005C), word);
        store8(pool_word(0x08070060), 0);
        cost(8);
        if (!call(kAnimatedPaletteCheckDisabledFromEvent, kAnimatedSetUpResume[0].address)) return;
    }
after_test : {
    const uint32_t palette_record = pool_word(0x08070064);
    cost(2);
    if ((reg(0) & 0xFF) == 1) store8(palette_record, 0);
    const uint32_t number = load8(palette_record);
    if (number != 0) {
        const uint32_t entry = pool_word(0x0807006C) + 8 * number;
        const uint32_t source = load32(entry + 4);
        const uint32_t block = pool_word(0x08070068);
        const uint32_t destination = pool_word(0x08070070);
        const uint32_t control = pool_word(0x08070074);
        cost(8);
        dma3_step(block, source, destination, control);
    }
}
    ret(pop(kPc), false);
}

void gf_AnimatedPaletteCheckDisabledFromEvent() {
    if (routine_entry(kAnimatedPaletteCheckDisabledFromEvent, true) == kModPerformed) return;
    const uint32_t record = pool_word(0x08070094);
    uint32_t result = 0;
    cost(3);
    if (load8(record) == 42) {
        const uint32_t counter = load8(pool_word(0x08070098));
        result = ((counter - 58) & 0xFF) <= 2 ? 0 : 1;
    } else if (load8(record + 1) == 18) {
        const uint32_t counter = load8(pool_word(0x080700B8));
        result = ((counter - 70) & 0xFF) <= 3 ? 1 : 0;
    }
    cost(6);
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game
