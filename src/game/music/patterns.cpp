// Pattern calls, pattern ends and repeats: each channel keeps a return stack of three slots
// (+40, +44, +48; 0 = free).
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kSlots[] = {kChReturnSlot0, kChReturnSlot1, kChReturnSlot2};

// The 32-bit little-endian address at `a`, read by the alignment of `a`: one word, two halfwords or
// four bytes, lowest first.
uint32_t read_address(uint32_t a) {
    if ((a & 3) == 0) return load32(a);
    if ((a & 1) == 0) {
        const uint32_t low = load16(a);
        const uint32_t high = load16(a + 2);
        return low | high << 16;
    }
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i) value |= load8(a + i) << (8 * i);
    return value;
}

} // namespace

// r0 = channel, read pointer on the command byte P. Continues at the address at P + 1 and keeps the
// return position P + 5 in the first free slot; with no free slot the jump keeps nothing.
void gf_TrackCallPattern() {
    if (routine_entry(kTrackCallPattern, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    const uint32_t a = load32(ch + kChReadPointer) + 1;
    const uint32_t target = read_address(a);
    store32(ch + kChReadPointer, target);
    cost(10);
    for (uint32_t slot : kSlots) {
        cost(3);
        if (load32(ch + slot) == 0) {
            store32(ch + slot, a + 4);
            break;
        }
    }
    ret(lr(), true);
}

// r0 = channel, read pointer on the command byte. Steps past it, then takes the highest occupied
// slot as the read pointer and frees it; with no occupied slot reading goes on after the byte.
void gf_AudioCommand_PatternEnd() {
    if (routine_entry(kCommandPatternEnd, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    store32(ch + kChReadPointer, load32(ch + kChReadPointer) + 1);
    cost(3);
    for (uint32_t i = 3; i-- > 0;) {
        const uint32_t position = load32(ch + kSlots[i]);
        cost(3);
        if (position != 0) {
            store32(ch + kChReadPointer, position);
            store32(ch + kSlots[i], 0);
            break;
        }
    }
    ret(lr(), true);
}

// r0 = channel, read pointer on the command byte P (count at P + 1, address at P + 2). The first
// meeting loads the counter and jumps; later meetings count down and jump while the counter stays
// non-zero, and the meeting that brings it to 0 returns through a pattern end. A count of 0 jumps on
// every meeting.
// Also described with the counter written after the read pointer on the first meeting; that order,
// from the more detailed text, is kept.
void gf_AudioCommand_Repeat() {
    switch (resume_case(kRepeatResume, routine_entry(kCommandRepeat, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFirstJump:
    case kAfterJump:
    case kAfterFallThrough:
        goto done;
    default:
        resume_unknown(kCommandRepeat);
        break;
    }
    push(kLr);
    {
        const uint32_t ch = reg(0);
        const uint32_t p = load32(ch + kChReadPointer);
        uint32_t counter = load8(ch + kChRepeatCounter);
        cost(4);
        if (counter == 0) {
            store32(ch + kChReadPointer, p + 1);
            store8(ch + kChRepeatCounter, load8(p + 1));
            cost(3);
            if (!call(kTrackCallPattern, kRepeatResume[0].address)) return;
            goto done;
        }
        counter = (counter - 1) & 0xFF;
        store8(ch + kChRepeatCounter, counter);
        cost(3);
        if (counter != 0) {
            store32(ch + kChReadPointer, p + 1);
            if (!call(kTrackCallPattern, kRepeatResume[1].address)) return;
            goto done;
        }
        if (!call(kCommandPatternEnd, kRepeatResume[2].address)) return;
    }
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
