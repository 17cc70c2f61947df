// The palette while the next room loads: the loaded palette saved into the second work buffer and
// palette memory (with a second half) filled with the fade type's colour, except the HUD rows the
// type keeps; type 13 only saves the palette.
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

// One variant's words: the record, the case table, the colours of types 1, 3 and 5.
struct TransitionWords {
    uint32_t entry, record, table, colour1, colour3, colour5;
};

constexpr TransitionWords kMain{
    kTransferPaletteOnTransition, 0x0806DD4C, 0x0806DD50, 0x0806DD8C, 0x0806DD98, 0x0806DDA0};
constexpr TransitionWords kNoVexa{
    kTransferPaletteOnTransitionNoVexaElevator, 0x0806DDD4, 0x0806DDD8, 0x0806DE14, 0x0806DE20, 0x0806DE28};

// The case bodies are known by the types that lead to them: types 1 to 6 and 13 each have a body
// of their own, and a type 7 to 12 runs the body of the first of those whose table word it shares
// (none: the switch's end).
uint32_t body_type(uint32_t table, uint32_t type) {
    const uint32_t body = table_word(table, type - 1) & ~1u;
    cost(2);
    if (type <= 6 || type == 13) return type;
    for (uint32_t t : {1u, 2u, 3u, 4u, 5u, 6u, 13u}) {
        cost(2);
        if ((table_word(table, t - 1) & ~1u) == body) return t;
    }
    return 0;
}

template <size_t N> void transfer_on_transition(const TransitionWords& w, const ResumeLabel (&resume)[N]) {
    switch (resume_case(resume, routine_entry(w.entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFill:
    case kAfterSave:
        goto done;
    default:
        resume_unknown(w.entry);
        break;
    }
    push(kLr);
    {
        const uint32_t type = load8(pool_word(w.record) + kType);
        cost(4);
        if (type - 1 > 12) goto done;
        uint32_t colour = 0, keep_row1 = 0, keep_rows36 = 0;
        switch (body_type(pool_word(w.table), type)) {
        case 1:
            colour = pool_word(w.colour1) & 0xFFFF;
            break;
        case 2:
            break;
        case 3:
            colour = pool_word(w.colour3) & 0xFFFF;
            keep_row1 = 1;
            keep_rows36 = 1;
            break;
        case 4:
            keep_row1 = 1;
            keep_rows36 = 1;
            break;
        case 5:
            colour = pool_word(w.colour5) & 0xFFFF;
            keep_rows36 = 1;
            break;
        case 6:
            keep_rows36 = 1;
            break;
        case 13:
            if (!call(kCopyPalramToEwramPal2, resume[1].address)) return;
            goto done;
        default:
            goto done;
        }
        reg(0) = colour;
        reg(1) = keep_row1;
        reg(2) = keep_rows36;
        cost(3);
        if (!call(kFillAndTransferPalette, resume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

} // namespace

void gf_ColorFadingTransferPaletteOnTransition() {
    transfer_on_transition(kMain, kTransitionResume);
}
void gf_ColorFadingTransferPaletteOnTransition_NoVexaElevator() {
    transfer_on_transition(kNoVexa, kTransitionNoVexaResume);
}

// r4 colour, r5 keep background row 1, r6 keep second-half rows 3 and 6.
void gf_ColorFadingFillAndTransferPalette() {
    switch (resume_case(kFillResume, routine_entry(kFillAndTransferPalette, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFillSave:
        goto after_save;
    default:
        resume_unknown(kFillAndTransferPalette);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    reg(5) = reg(1) & 0xFF;
    reg(6) = reg(2) & 0xFF;
    store8(pool_word(0x0806DEA8) + kStepIndex, 0);
    cost(5);
    if (!call(kCopyPalramToEwramPal2, kFillResume[0].address)) return;
after_save : {
    const uint32_t second = pool_word(0x0806DEAC);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t row = i >> 4;
        if (!(row == 1 && reg(5) != 0)) store16(kPaletteMemory + 2 * i, reg(4));
        if (!((row == 3 || row == 6) && reg(6) != 0)) store16(second + 2 * i, reg(4));
        cost(10);
    }
    const uint32_t block = pool_word(0x0806DEB0);
    const uint32_t destination = pool_word(0x0806DEB4);
    const uint32_t control = pool_word(0x0806DEB8);
    store32(block, kPaletteMemory);
    store32(block + 4, destination);
    store32(block + 8, control);
    (void)load32(block + 8);
    const uint32_t second_source = pool_word(0x0806DEAC);
    const uint32_t second_destination = pool_word(0x0806DEBC);
    store32(block, second_source);
    store32(block + 4, second_destination);
    store32(block + 8, control);
    (void)load32(block + 8);
    cost(10);
}
    pop(kR4 | kR5 | kR6);
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
