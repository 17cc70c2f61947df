// The per-frame sound driver and the tempo step.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

// No arguments. r4 = player table, r5 = entry index, r6 = music-info record, r7 = entry count
// across the calls. Steps the playing players (only the current music player in music mode 17,
// whose record is taken without a null test), then, when the busy byte is free, takes it and runs
// the tone-channel update and the mixing step. The busy byte is left at 0 on both paths.
void gf_UpdateAudio() {
    switch (resume_case(kUpdateAudioResume, routine_entry(kUpdateAudio, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSoloTrack:
        goto tone_and_mix;
    case kAfterTrack:
        goto next_entry;
    case kAfterPsg:
        goto after_psg;
    case kAfterMix:
        goto done;
    default:
        resume_unknown(kUpdateAudio);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = pool_word(kPlayerTableWord);
    reg(6) = pool_word(kMusicInfoWord);
    reg(7) = pool_word(kPlayerCountWord);
    reg(5) = 0;
    cost(6);
    if (load8(reg(6) + kMiMusicMode) == kSoloMusicMode) {
        const uint32_t entry = load8(reg(6) + kMiMusicSelector) == 0 ? 0 : 1;
        const uint32_t player = load32(reg(4) + kPlayerEntrySize * entry);
        cost(8);
        if ((load8(player + music::kPlStatus) & kPlayingBit) != 0) {
            reg(0) = player;
            if (!call(music::kUpdateTrack, kUpdateAudioResume[0].address)) return;
        }
        goto tone_and_mix;
    }
    for (;;) {
        {
            const uint32_t player = load32(reg(4) + kPlayerEntrySize * reg(5));
            cost(5);
            if (player != 0 && (load8(player + music::kPlStatus) & kPlayingBit) != 0) {
                reg(0) = player;
                if (!call(music::kUpdateTrack, kUpdateAudioResume[1].address)) return;
            }
        }
    next_entry:
        reg(5) = reg(5) + 1;
        cost(3);
        if (reg(5) >= reg(7)) break;
    }
tone_and_mix:
    cost(3);
    if (load8(reg(6) + kMiBusy) != 0) goto done;
    store8(reg(6) + kMiBusy, 1);
    if (!call(music::kUpdatePsgSounds, kUpdateAudioResume[2].address)) return;
after_psg:
    if (!call(music::kUpdateMusic, kUpdateAudioResume[3].address)) return;
done:
    store8(reg(6) + kMiBusy, 0);
    cost(3);
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

// r0 = player record. Adds the tempo increment to the accumulator (as halfwords, modulo 65,536),
// keeps the fraction below one tick and returns the whole ticks (0 to 255) in r0.
void gf_TrackTempoStep() {
    if (routine_entry(kTrackTempoStep, true) == kModPerformed) return;
    const uint32_t player = reg(0);
    const uint32_t sum = (load16(player + music::kPlTempoIncrement) + load16(player + music::kPlTempoAccumulator)) &
                         0xFFFFu;
    store16(player + music::kPlTempoAccumulator, sum & 0xFFu);
    reg(0) = sum >> 8;
    cost(9);
    ret(lr(), true);
}

}  // namespace tovaquarn::game
