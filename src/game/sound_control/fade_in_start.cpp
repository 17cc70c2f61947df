// Starting a song with a fade-in, on a given player or on a sound id's own player.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

// r0 = player, r1 = song header, r2 = frames (u16). An empty song stops the player; a playing song
// of higher priority stays (equal priority gives way; the priority-check flag plays no part); then
// the song starts and, with frames and a free lock, fades in from silence.
// r4 = player, r5 = song header, r6 = frames across the calls.
void gf_InitFadingMusic() {
    switch (resume_case(kInitFadingResume, routine_entry(kInitFadingMusic, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterEmptyStop:
        goto out;
    case kAfterReplaceStop:
        goto start;
    case kAfterInit:
        goto after_init;
    case kAfterFadeDivide:
        goto after_divide;
    default:
        resume_unknown(kInitFadingMusic);
        break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    reg(4) = reg(0);
    reg(5) = reg(1);
    reg(6) = reg(2) & 0xFFFF;
    cost(5);
    if (load8(reg(5)) == 0) {
        reg(0) = reg(4);
        if (!call(kStopTrack, kInitFadingResume[0].address)) return;
        goto out;
    }
    cost(3);
    if (load8(reg(4) + kPlStatus) & kStatusPlaying) {
        cost(4);
        if (load8(reg(4) + kPlSongPriority) > load8(reg(5) + 2)) goto out;
        reg(0) = reg(4);
        if (!call(kStopTrack, kInitFadingResume[1].address)) return;
    }
start:
    reg(0) = reg(4);
    reg(1) = reg(5);
    if (!call(kInitTrack, kInitFadingResume[2].address)) return;
after_init:
    cost(4);
    if (reg(6) == 0 || load8(reg(4) + kPlLock) != 0) goto out;
    store8(reg(4) + kPlLock, 1);
    store8(reg(4) + kPlStatus, kStatusFadingIn);
    store16(reg(4) + kTdFadeLevel, 0);
    reg(0) = pool_word(kInitFadeInLevelWord);
    reg(1) = reg(6);
    cost(6);
    if (!call(kDivide, kInitFadingResume[3].address)) return;
after_divide:
    store16(reg(4) + kTdFadeStep, reg(0));
    store8(reg(4) + kPlLock, 0);
    cost(3);
out:
    ret(pop(kR4 | kR5 | kR6 | kPc), false);
}

// r0 = sound id (u16), r1 = frames (u16): the sound's song on its own player with a fade-in.
void gf_PlayFadingSound() {
    switch (resume_case(kPlayFadingResume, routine_entry(kPlayFadingSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto done;
    default:
        resume_unknown(kPlayFadingSound);
        break;
    }
    push(kLr);
    {
        const uint32_t entry = pool_word(kFadingSoundSoundsWord) + (reg(0) & 0xFFFF) * kSoundEntrySize;
        const uint32_t index = load16(entry + kSoundEntryPlayer);
        reg(2) = reg(1) & 0xFFFF;
        reg(1) = load32(entry + kSoundEntryHeader);
        reg(0) = load32(pool_word(kFadingSoundPlayersWord) + index * kPlayerEntrySize);
        cost(10);
        if (!call(kInitFadingMusic, kPlayFadingResume[0].address)) return;
    }
done:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
