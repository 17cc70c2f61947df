// Start of a song on a player (under its lock and the priority rule) and the stop of a player.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

// r0 = player. r4 = player, r5 = channels left, r6 = current channel record, r7 = its tone record
// across the register clear. Not disabled and playing: status 1, +2 = 0, the taken bit cleared when
// set, and every channel's tone record and mixer list released in place. With `locked`, the
// player's lock is tested, taken and given back around the body.
template <size_t N>
void stop_track(uint32_t entry, const ResumeLabel (&resume)[N], bool locked) {
    uint32_t flags = 0;
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterClear:
        goto after_clear;
    default:
        resume_unknown(entry);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0);
    cost(3);
    if (locked) {
        cost(3);
        if (load8(reg(4) + music::kPlLock) != 0) goto out;
        store8(reg(4) + music::kPlLock, 1);
    }
    flags = load8(reg(4) + music::kPlFlags);
    cost(6);
    if ((flags & kPlDisabledBit) != 0) goto unlock;
    if ((load8(reg(4) + music::kPlStatus) & kPlayingBit) == 0) goto unlock;
    store8(reg(4) + music::kPlStatus, 1);
    store8(reg(4) + kPlHeaderByte1, 0);
    if ((flags & kPlTakenBit) != 0) store8(reg(4) + music::kPlFlags, flags & 0xFD);
    reg(5) = load8(reg(4) + music::kPlChannelCount);
    reg(6) = load32(reg(4) + music::kPlChannelArray);
    cost(8);
next_channel:
    if (reg(5) == 0) goto unlock;
    reg(7) = load32(reg(6) + music::kChToneRecord);
    cost(3);
    if (reg(7) == 0) goto mixers;
    reg(0) = reg(7);
    reg(1) = (load8(reg(6) + music::kChVoiceType) & 7) - 1;
    cost(4);
    if (!call(music::kClearRegistersForPsg, resume[0].address)) return;
after_clear:
    store8(reg(7) + kToneStatus, 0);
    store32(reg(7) + kToneOwner, 0);
    cost(3);
mixers:
    for (uint32_t m = load32(reg(6) + music::kChMixerHead); m != 0;) {
        const uint32_t next = load32(m + kMixerNext);
        store8(m + kMixerStatus, 0);
        store32(m + kMixerOwner, 0);
        store32(m + kMixerNext, 0);
        store32(m + kMixerPrevious, 0);
        cost(7);
        m = next;
    }
    store32(reg(6) + music::kChToneRecord, 0);
    store32(reg(6) + music::kChMixerHead, 0);
    reg(6) += kChannelRecordSize;
    reg(5) -= 1;
    cost(6);
    goto next_channel;
unlock:
    if (locked) store8(reg(4) + music::kPlLock, 0);
out:
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

}  // namespace

void gf_StopTrack() {
    stop_track(kStopTrack, kStopTrackResume, true);
}

void gf_StopTrackUnlocked() {
    stop_track(kStopTrackUnlocked, kStopTrackUnlockedResume, false);
}

// r0 = player, r1 = song header. r4 = player, r5 = header, r6 = channel count, r7 = channel array
// across the calls. Under the player's lock: a disabled player is left alone; an empty header stops
// the player and leaves it idle; a playing song is stopped first unless the priority check refuses
// the new one; then the player takes the header, the first n channel records are cleared and each
// channel is pointed at its sequence with full fade factor, centre pan and bend range 2.
void gf_InitTrack() {
    switch (resume_case(kInitTrackResume, routine_entry(kInitTrack, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterEmptyStop:
        goto after_empty_stop;
    case kAfterReplaceStop:
        goto start;
    case kAfterSoundAction:
        goto fill;
    case kAfterFill:
        goto after_fill;
    default:
        resume_unknown(kInitTrack);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0);
    reg(5) = reg(1);
    cost(5);
    if (load8(reg(4) + music::kPlLock) != 0) goto out;
    store8(reg(4) + music::kPlLock, 1);
    cost(5);
    if ((load8(reg(4) + music::kPlFlags) & kPlDisabledBit) != 0) goto unlock;
    reg(6) = load32(reg(5)) & 0xFF;
    cost(4);
    if (reg(6) == 0) {
        reg(0) = reg(4);
        if (!call(kStopTrackUnlocked, kInitTrackResume[0].address)) return;
        goto after_empty_stop;
    }
    cost(3);
    if ((load8(reg(4) + music::kPlStatus) & kPlayingBit) != 0) {
        cost(6);
        if (load8(reg(4) + kPlPriorityCheck) != 0 &&
            load8(reg(4) + music::kPlSongPriority) > load8(reg(5) + 2))
            goto unlock;
        reg(0) = reg(4);
        if (!call(kStopTrackUnlocked, kInitTrackResume[1].address)) return;
    }
start:
    store32(reg(4) + music::kPlStatus, (load32(reg(5)) << 8) | 2);
    store32(reg(4) + music::kPlVoiceTable, load32(reg(5) + 4));
    store32(reg(4) + kPlSongHeader, reg(5));
    store16(reg(4) + music::kPlTempoIncrement, 256);
    // A new song starts with none of its channels counted as ended: a count left by a song
    // stopped part-way would otherwise end the new song before its last channel does.
    store8(reg(4) + music::kPlEndedCount, 0);
    cost(12);
    if ((load8(reg(5) + 3) & 0x80) != 0) {
        reg(0) = load8(reg(5) + 3);
        if (!call(kDoSoundAction, kInitTrackResume[2].address)) return;
    }
fill:
    reg(6) = load8(reg(5));
    reg(7) = load32(reg(4) + music::kPlChannelArray);
    sp() -= 4;
    store32(sp(), 16);
    reg(0) = 3;
    reg(1) = 0;
    reg(2) = reg(7);
    reg(3) = kChannelRecordSize * reg(6);
    cost(9);
    if (!call(kDmaFill, kInitTrackResume[3].address)) return;
after_fill:
    sp() += 4;
    for (uint32_t i = 0; i < reg(6); ++i) {
        const uint32_t c = reg(7) + kChannelRecordSize * i;
        store8(c + music::kChFlags, 1);
        store16(c + kChBendRangeHalf, 0x0C02);
        store32(c + kChVolumeWord, 0x00404000);
        store32(c + music::kChReadPointer, load32(reg(5) + 8 + 4 * i));
        cost(10);
    }
    goto unlock;
after_empty_stop:
    store8(reg(4) + music::kPlStatus, 0);
    cost(2);
unlock:
    store8(reg(4) + music::kPlLock, 0);
out:
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

}  // namespace tovaquarn::game
