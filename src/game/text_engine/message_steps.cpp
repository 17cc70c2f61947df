// Banners and message boxes built in eight steps, one per call: steps 7 and 6 blank the two line
// buffers, 5 and 4 draw the text's two lines into them, 3 to 0 copy four blocks into the slot's
// tile area. The two routines differ only in their literal words and in how the text is chosen.
// The frame holds the fills' unit width (sp + 0) and the string-pointer variable (sp + 4).
#include <span>

#include "game/common/guest_routine.h"
#include "game/text_engine/resume_points.h"
#include "game/text_engine/text_dma.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

// One copy step's words: the channel, the source (0 for the first line buffer) and the base.
struct CopyWords {
    uint32_t channel, source, base;
};

struct StepWords {
    uint32_t entry;
    uint32_t outer, language;       // the per-language string tables and gLanguage
    uint32_t fill1_value;           // step 7
    uint32_t fill2_value, fill2_to; // step 6
    CopyWords copies[4];            // steps 3, 2, 1, 0
    uint32_t control;
    std::span<const ResumeLabel> resume; // fill 1, fill 2, first line, second line
};

constexpr StepWords kBanner{kTextDrawMessageBanner,
                            0x0807981C,
                            0x08079820,
                            0x08079824,
                            0x08079840,
                            0x08079844,
                            {{0x08079870, 0, 0x08079874},
                             {0x08079888, 0x0807988C, 0x08079890},
                             {0x080798A4, 0x080798A8, 0x080798AC},
                             {0x080798D0, 0x080798D4, 0x080798D8}},
                            0x080798DC,
                            kBannerResume};
constexpr StepWords kMessage{kTextDisplayMessage,
                             0x08079934,
                             0x08079938,
                             0x08079974,
                             0x08079990,
                             0x08079994,
                             {{0x080799C4, 0, 0x080799C8},
                              {0x080799DC, 0x080799E0, 0x080799E4},
                              {0x080799FC, 0x08079A00, 0x08079A04},
                              {0x08079A28, 0x08079A2C, 0x08079A30}},
                             0x08079A34,
                             kMessageResume};

// The message of a box: the highest key-table entry from 18 down to 1 that equals the key byte
// gives its record's message; else the fall-back byte 1 to 4 gives that byte - 1, any other 0.
uint32_t box_message() {
    const uint32_t key = load8(pool_word(0x0807992C));
    const uint32_t keys = pool_word(0x08079930);
    cost(4);
    for (uint32_t i = 18; i >= 1; --i) {
        cost(3);
        if (load8(keys + i) == key) return load8(pool_word(0x0807993C) + 8 * i + 4);
    }
    const uint32_t fallback = load8(pool_word(0x08079970) + 13);
    cost(4);
    return ((fallback - 1) & 0xFF) <= 3 ? fallback - 1 : 0;
}

[[nodiscard]] bool fill_line(uint32_t value, uint32_t destination, uint32_t return_address) {
    store32(sp(), 16);
    reg(0) = 3;
    reg(1) = value;
    reg(2) = destination;
    reg(3) = 0x800;
    cost(6);
    return call(kDmaFill, return_address);
}

// One step; `index` gives the text's entry in its language's table (called only for steps 5 and 4).
template <class Index> void run_step(const StepWords& w, uint32_t slot, uint32_t step, Index index) {
    switch (resume_case(w.resume, routine_entry(w.entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStepCall:
        goto done;
    default:
        resume_unknown(w.entry);
        break;
    }
    push(kLr);
    sp() -= 8;
    cost(4);
    if (step == 5 || step == 4) {
        const uint32_t language = load8(pool_word(w.language));
        const uint32_t strings = table_word(pool_word(w.outer), language);
        store32(sp() + 4, table_word(strings, index()));
        reg(0) = step == 5 ? 1 : 2;
        reg(1) = sp() + 4;
        cost(8);
        if (!call(kTextDrawString, w.resume[step == 5 ? 2 : 3].address)) return;
    } else if (step == 7) {
        if (!fill_line(pool_word(w.fill1_value), kFirstLineBuffer, w.resume[0].address)) return;
    } else if (step == 6) {
        if (!fill_line(pool_word(w.fill2_value), pool_word(w.fill2_to), w.resume[1].address)) return;
    } else if (step <= 3) {
        const CopyWords& c = w.copies[3 - step];
        const uint32_t channel = pool_word(c.channel);
        const uint32_t source = c.source == 0 ? kFirstLineBuffer : pool_word(c.source);
        program_channel(channel, source, pool_word(c.base) + (slot << kSlotShift), pool_word(w.control));
    }
done:
    sp() += 8;
    ret(pop(kPc), false);
}

} // namespace

void gf_TextDrawMessageBanner() {
    const uint32_t message = reg(0) & 0xFF;
    run_step(kBanner, reg(1) & 0xFF, reg(2) & 0xFF, [message] { return (message > 21 ? 21 : message) + 21; });
}

void gf_TextDisplayMessage() {
    run_step(kMessage, reg(0) & 0xFF, reg(1) & 0xFF, box_message);
}

} // namespace tovaquarn::game
