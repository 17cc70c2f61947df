// Note start: the choice of a mixer channel or of the voice's tone channel by note priority, the
// note budget of a cross-fading player, the tone note start, the removal of a mixer channel from its
// owner's list and the per-tick note-length countdowns.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr uint32_t kCrossFadeBits = 0xC0;

// Song priority + channel priority, at most 255.
uint32_t note_priority(uint32_t pl, uint32_t ch) {
    const uint32_t p = load8(ch + kChPriority) + load8(pl + kPlSongPriority);
    cost(3);
    return p > 255 ? 255 : p;
}

bool releasing(uint32_t status) {
    return status == 5 || status == 6 || status == 8;
}

// The tone-channel choice shared by both entries: the voice's tone record is taken when it is free,
// or holds a weaker note, or an equal one of a channel at the same or a higher address. A voice type
// outside the four tone channels would name RAM past the tone records and is dropped.
template <size_t N>
void psg_allocate(uint32_t entry, uint32_t base_word, const ResumeLabel (&resume)[N]) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStart:
        goto done;
    default:
        resume_unknown(entry);
        break;
    }
    push(kLr);
    {
        const uint32_t pl = reg(0);
        const uint32_t ch = reg(1);
        const uint32_t p = note_priority(pl, ch);
        const uint32_t n = load8(ch + kChVoiceType) & 7;
        cost(3);
        if (n < 1 || n > 4) goto done;
        const uint32_t t = pool_word(base_word) + kPsgSoundSize * n;
        if (load8(t + kPsStatus) != 0) {
            const uint32_t q = load8(t + kPsPriority);
            cost(4);
            if (p < q) goto done;
            if (p == q && ch > load32(t + kPsOwner)) goto done;
        }
        reg(0) = t;
        reg(1) = ch;
        reg(2) = p;
        cost(3);
        if (!call(kPsgNoteStart, resume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

} // namespace

// r0 = player, r1 = channel. The first free mixer channel wins at once; else the first releasing one
// (status 5, 6 or 8) is taken without comparison and later releasing ones only when weaker; with no
// releasing channel a sounding one is taken only when weaker than the note. Weaker: lower priority,
// or equal priority and an owner at the same or a higher address; the later channel wins full ties.
void gf_MixerChannelAllocate() {
    switch (resume_case(kMixerAllocateResume, routine_entry(kMixerChannelAllocate, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStart:
        goto done;
    default:
        resume_unknown(kMixerChannelAllocate);
        break;
    }
    push(kLr);
    {
        const uint32_t pl = reg(0);
        const uint32_t ch = reg(1);
        const uint32_t p = note_priority(pl, ch);
        const uint32_t info = pool_word(kAllocInfoWord);
        const uint32_t count = load8(info + 5);
        uint32_t best_priority = p;
        uint32_t best_owner = ch;
        uint32_t chosen = 0;
        bool released_found = false;
        cost(8);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t status = load8(info + pool_word(kAllocStatusOffsetWord) + kMixerChannelSize * i);
            cost(5);
            if (status == 0) {
                chosen = pool_word(kAllocFirstInfoWord) + pool_word(kAllocFirstOffsetWord) + kMixerChannelSize * i;
                break;
            }
            bool take = false;
            if (releasing(status) && !released_found) {
                released_found = true;
                take = true;
            } else if (!releasing(status) && released_found) {
                continue;
            }
            const uint32_t q =
                load8(pool_word(kAllocInfoWord2) + pool_word(kAllocPriorityOffsetWord) + kMixerChannelSize * i);
            const uint32_t o = load32(info + pool_word(kAllocOwnerOffsetWord) + kMixerChannelSize * i);
            cost(6);
            if (!take) take = q < best_priority || (q == best_priority && o >= best_owner);
            if (take) {
                best_priority = q;
                best_owner = o;
                chosen = pool_word(kAllocFirstMixerWord) + kMixerChannelSize * i;
            }
        }
        if (chosen == 0) goto done;
        reg(0) = chosen;
        reg(1) = ch;
        reg(2) = p;
        cost(3);
        if (!call(kMixerChannelStartNote, kMixerAllocateResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

// r0 = player, r1 = channel. A cross-fading player counts every sampled note of the frame and drops
// those beyond its note budget; a player that is not cross-fading starts none here.
void gf_MixerChannelAllocateLimited() {
    switch (resume_case(kMixerAllocateLimitedResume, routine_entry(kMixerChannelAllocateLimited, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStart:
        goto done;
    default:
        resume_unknown(kMixerChannelAllocateLimited);
        break;
    }
    push(kLr);
    {
        const uint32_t pl = reg(0);
        cost(3);
        if ((load8(pl + kPlStatus) & kCrossFadeBits) == 0) goto done;
        const uint32_t notes = (load8(pl + kPlNotesThisFrame) + 1) & 0xFF;
        store8(pl + kPlNotesThisFrame, notes);
        cost(4);
        if (notes > load8(pl + kPlNoteBudget)) goto done;
        if (!call(kMixerChannelAllocate, kMixerAllocateLimitedResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_PsgChannelAllocate() {
    psg_allocate(kPsgChannelAllocate, kPsgBaseWord, kPsgAllocateResume);
}

// A second entry with the same behaviour and its own base word.
void gf_PsgChannelAllocateFading() {
    psg_allocate(kPsgChannelAllocateFading, kPsgBaseFadingWord, kPsgAllocateFadingResume);
}

// r0 = tone record, r1 = channel, r2 = note priority; r4 = record and r5 = channel across the lookup.
void gf_PsgNoteStart() {
    switch (resume_case(kPsgNoteStartResume, routine_entry(kPsgNoteStart, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterFrequency:
        goto after_frequency;
    default:
        resume_unknown(kPsgNoteStart);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    reg(5) = reg(1);
    {
        const uint32_t t = reg(4);
        const uint32_t ch = reg(5);
        store8(t + kPsPriority, reg(2));
        store8(t + kPsVoiceType, load8(ch + kChVoiceType));
        store8(t + kPsPan, load8(ch + kChPan));
        store8(t + kPsKey, load8(ch + kChKey));
        const uint32_t played = (load8(ch + kChFlags) & 0xF0) == 0x80 ? load8(ch + kChDrumKey) : load8(ch + kChKey);
        store8(t + kPsPlayedKey, played);
        int32_t key = static_cast<int32_t>(load8(t + kPsPlayedKey)) + static_cast<int8_t>(load8(ch + kChPitchOffset));
        key = key < 0 ? 0 : key > 127 ? 127 : key;
        reg(0) = ch;
        reg(1) = static_cast<uint32_t>(key);
        reg(2) = load8(ch + kChPitchFraction);
        cost(16);
        if (!call(kGetNoteDelay, kPsgNoteStartResume[0].address)) return;
    }
after_frequency:
    {
        const uint32_t t = reg(4);
        const uint32_t ch = reg(5);
        store16(t + kPsFrequency, reg(0));
        const uint32_t owner = load32(t + kPsOwner);
        if (owner != 0) store32(owner + kChToneRecord, 0);
        store32(t + kPsOwner, ch);
        store8(t + kPsChangeFlags, load8(t + kPsChangeFlags) | 0x02);
        store8(t + kPsStatus, 1);
        store32(ch + kChToneRecord, t);
        cost(10);
    }
    ret(pop(kR4 | kR5 | kPc), false);
}

// r0 = mixer channel. Takes it out of its owner's list; a channel without owner is left alone. Its
// own links keep their values.
void gf_MixerChannelUnlink() {
    if (routine_entry(kMixerChannelUnlink, true) == kModPerformed) return;
    const uint32_t m = reg(0);
    const uint32_t owner = load32(m + kMxOwner);
    cost(2);
    if (owner != 0) {
        const uint32_t next = load32(m + kMxNext);
        if (next != 0) store32(next + kMxPrevious, load32(m + kMxPrevious));
        const uint32_t previous = load32(m + kMxPrevious);
        if (previous != 0) {
            store32(previous + kMxNext, load32(m + kMxNext));
        } else {
            store32(owner + kChMixerHead, load32(m + kMxNext));
        }
        store32(m + kMxOwner, 0);
        cost(10);
    }
    ret(lr(), true);
}

// r0 = channel. Each mixer note of the list counts its own length down; one reaching 0 is put into
// release requested whatever its state.
void gf_MixerGateCountdown() {
    if (routine_entry(kMixerGateCountdown, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    for (uint32_t m = load32(ch + kChMixerHead); m != 0; m = load32(m + kMxNext)) {
        const uint32_t length = load8(m + kMxNoteLength);
        cost(5);
        if (length == 0) continue;
        store8(m + kMxNoteLength, length - 1);
        if (length == 1) store8(m + kMxStatus, kStateReleaseRequested);
    }
    ret(lr(), true);
}

// r0 = channel. The tone note's length is the channel's own byte; when it runs out the tone record
// is put into release requested and its envelope step counter cleared.
void gf_PsgGateCountdown() {
    if (routine_entry(kPsgGateCountdown, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    const uint32_t t = load32(ch + kChToneRecord);
    const uint32_t length = load8(ch + kChNoteLength);
    cost(4);
    if (length != 0) {
        store8(ch + kChNoteLength, length - 1);
        if (length == 1) {
            store8(t + kPsStatus, kStateReleaseRequested);
            store8(t + kPsStepCounter, 0);
        }
        cost(4);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
