// The end of a sequence channel (commands 0xB1 and 0xB6) and the end of a tied note (0xCE).
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

// r0 = player, r1 = channel; r4 = player and r5 = channel across the stop of the player. Stops the
// channel's sampled notes and its tone note, counts the channel as ended and, with the last channel,
// stops the player and leaves it idle (0xB6 also signals the end in the end action). The channel's
// mixer-list head and tone-record link are cleared with its flags: the records they name are being
// freed and may go to another channel before a later stop of the player walks these links.
template <size_t N>
void end_channel(uint32_t entry, const ResumeLabel (&resume)[N], bool signal_end) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStop:
        goto after_stop;
    default:
        resume_unknown(entry);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = reg(0);
    reg(5) = reg(1);
    {
        const uint32_t pl = reg(4);
        const uint32_t ch = reg(5);
        for (uint32_t m = load32(ch + kChMixerHead); m != 0;) {
            store8(m + kMxStatus, kStateStop);
            store32(m + kMxOwner, 0);
            const uint32_t next = load32(m + kMxNext);
            store32(m + kMxNext, 0);
            store32(m + kMxPrevious, 0);
            cost(7);
            m = next;
        }
        const uint32_t tone = load32(ch + kChToneRecord);
        if (tone != 0) store8(tone + kPsStatus, kStateStop);
        const uint32_t ended = (load8(pl + kPlEndedCount) + 1) & 0xFF;
        store8(pl + kPlEndedCount, ended);
        cost(8);
        if (ended != load8(pl + kPlChannelCount)) goto channel_idle;
        reg(0) = pl;
        if (!call(kStopTrackUnlocked, resume[0].address)) return;
    }
after_stop:
    store8(reg(4) + kPlStatus, 0);
    store8(reg(4) + kPlEndedCount, 0);
    if (signal_end) store8(reg(4) + kPlEndAction, load8(reg(4) + kPlEndAction) | 0x02);
    cost(5);
channel_idle:
    store8(reg(5) + kChFlags, 0);
    store32(reg(5) + kChMixerHead, 0);
    store32(reg(5) + kChToneRecord, 0);
    cost(4);
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace

void gf_AudioCommand_Fine() {
    end_channel(kCommandFine, kFineResume, false);
}

// Also described under the name AudioCommand_FineSignalEnd; both texts agree on its steps.
void gf_AudioCommand_FineResume() {
    end_channel(kCommandFineResume, kFineResumeResume, true);
}

// r0 = channel. An operand below 0x80 is the key (stored and consumed); otherwise the channel's key
// is used and nothing is consumed. Releases the newest unreleased mixer note on that key and the
// channel's tone note on that key whatever its state.
void gf_AudioCommand_EndOfTie() {
    if (routine_entry(kCommandEndOfTie, true) == kModPerformed) return;
    const uint32_t ch = reg(0);
    const uint32_t pointer = load32(ch + kChReadPointer);
    uint32_t key = load8(pointer);
    cost(4);
    if (key < 0x80) {
        store8(ch + kChKey, key);
        store32(ch + kChReadPointer, pointer + 1);
    } else {
        key = load8(ch + kChKey);
    }
    for (uint32_t m = load32(ch + kChMixerHead); m != 0; m = load32(m + kMxNext)) {
        const uint32_t status = load8(m + kMxStatus);
        cost(5);
        if (((status - 1) & 0xFF) <= 3 && load8(m + kMxKey) == key) {
            store8(m + kMxStatus, kStateReleaseRequested);
            break;
        }
    }
    const uint32_t tone = load32(ch + kChToneRecord);
    cost(3);
    if (tone != 0 && load8(tone + kPsKey) == key) {
        store8(tone + kPsStatus, kStateReleaseRequested);
        store8(tone + kPsStepCounter, 0);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
