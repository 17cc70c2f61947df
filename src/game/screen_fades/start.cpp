// Fade start: the fade record's type with its counters cleared, the fixed-type starts, and the
// one-time set-ups of a fade-out (palette kept, display values backed up) and of a fade-in (the
// kept display values put back).
#include "game/screen_fades/fade_common.h"
#include "game/screen_fades/resume_points.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

// The escape starts: palette into the work buffers, the type, then the transition sub-mode.
template <size_t N>
void escape_start(uint32_t entry, uint32_t type, uint32_t sub_mode_word, const ResumeLabel (&resume)[N]) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCopy:
        goto after_copy;
    case kAfterStart:
        goto after_start;
    default:
        resume_unknown(entry);
        break;
    }
    push(kLr);
    if (!call(kCopyPalramToEwramPal2And1, resume[0].address)) return;
after_copy:
    reg(0) = type;
    cost(1);
    if (!call(kStart, resume[1].address)) return;
after_start:
    store16(pool_word(sub_mode_word), 3);
    cost(3);
    ret(pop(kPc), false);
}

// Background layer 3's resting position becomes the door panel's position.
void panel_to_rest(uint32_t positions) {
    store16(positions + kDoorTransitionY, load16(positions + kBg3Y));
    store16(positions + kDoorTransitionX, load16(positions + kBg3X));
    cost(4);
}

} // namespace

void gf_ColorFadingStart() {
    if (routine_entry(kStart, true) == kModPerformed) return;
    const uint32_t record = pool_word(0x0806E118);
    store8(record + kType, reg(0) & 0xFF);
    store8(record + kStage, 0);
    store8(record + kStepIndex, 0);
    store8(record + kTimer, 0);
    store8(record + kTransferRequest, 0);
    cost(6);
    ret(lr(), true);
}

void gf_ColorFadingStartNoTransition() {
    switch (resume_case(kNoTransitionResume, routine_entry(kStartNoTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStart:
        goto done;
    default:
        resume_unknown(kStartNoTransition);
        break;
    }
    push(kLr);
    reg(0) = 6;
    cost(1);
    if (!call(kStart, kNoTransitionResume[0].address)) return;
done:
    ret(pop(kPc), false);
}

void gf_ColorFadingStartEscapeFailed_Unused() {
    escape_start(kStartEscapeFailedUnused, 9, 0x0806DEE4, kEscapeFailedUnusedResume);
}
void gf_ColorFadingStartEscapeFailed() {
    escape_start(kStartEscapeFailed, 9, 0x0806DF00, kEscapeFailedResume);
}
void gf_ColorFadingStartFinalEscape() {
    escape_start(kStartFinalEscape, 18, 0x0806DF1C, kFinalEscapeResume);
}

// The frame keeps one word below the saved lr for the DMA copy's fifth argument.
void gf_ColorFadingStartDefault() {
    switch (resume_case(kStartDefaultResume, routine_entry(kStartDefault, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDefaultDma:
        goto after_dma;
    case kAfterLock:
        goto done;
    default:
        resume_unknown(kStartDefault);
        break;
    }
    push(kLr);
    sp() -= 4;
    {
        const uint32_t record = pool_word(0x0806E188);
        store8(record + kStage, (load8(record + kStage) + 1) & 0xFF);
        panel_to_rest(pool_word(0x0806E18C));
        const uint32_t source = pool_word(0x0806E190);
        const uint32_t destination = pool_word(0x0806E194);
        if (!copy_0x1000(source, destination, kStartDefaultResume[0].address)) return;
    }
after_dma : {
    const uint32_t backup = pool_word(0x0806E19C);
    const uint32_t p = pool_word(0x0806E198);
    store16(p, load16(backup + 16));
    store16(p + 6, load16(backup + 14));
    const uint32_t scanline = pool_word(0x0806E1A0);
    const uint32_t flags = load8(scanline + 7);
    if (flags & 0x7F) store8(scanline + 7, flags | 0x80);
    const uint32_t q = pool_word(0x0806E1A4);
    store16(q, load16(backup + 2));
    store16(q - 0x50, load16(backup + 0));
    const uint32_t request = load8(pool_word(0x0806E1A8));
    cost(14);
    if (request == 1 && !call(kRoomEffectCheckLockHatchesWithTimer, kStartDefaultResume[1].address)) return;
}
done:
    sp() += 4;
    ret(pop(kPc), false);
}

void gf_ColorFadingStartDoorTransition() {
    switch (resume_case(kStartDoorResume, routine_entry(kStartDoorTransition, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterDoorCopy:
        goto after_copy;
    default:
        resume_unknown(kStartDoorTransition);
        break;
    }
    push(kLr);
    panel_to_rest(pool_word(0x0806E22C));
    if (!call(kCopyPalramToEwramPal2And1, kStartDoorResume[0].address)) return;
after_copy : {
    const uint32_t backup = pool_word(0x0806E234);
    cost(3);
    if (load8(pool_word(0x0806E230)) == 6) {
        // The backup's fields in the order the game fills them.
        const uint32_t screen = pool_word(0x0806E238);
        store16(backup + 8, load16(screen));
        store16(backup + 16, load16(screen));
        store16(backup + 10, load16(pool_word(0x0806E23C)));
        store16(backup + 12, load16(pool_word(0x0806E240)));
        store16(backup + 14, load16(pool_word(0x0806E244)));
        store16(backup + 0, load16(kDisplayControl));
        store8(backup + 7, load8(pool_word(0x0806E248)));
        store8(backup + 6, load8(pool_word(0x0806E24C)));
        const uint32_t blend = load16(screen + 74);
        store8(backup + 4, blend & 0xFF);
        store8(backup + 5, blend >> 8);
        store16(backup + 2, load16(pool_word(0x0806E250)));
        cost(24);
        if (load8(pool_word(0x0806E254)) == 12) store8(pool_word(0x0806E258), 12);
    }
    store16(pool_word(0x0806E25C), load8(backup + 4));
    store16(pool_word(0x0806E260), load8(backup + 5));
    cost(6);
}
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
