// The remembered background sound, and the routine that does nothing.
#include "game/common/guest_routine.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace sound_control;

// Returns at once; no register but the program counter and no memory changes.
void gf_EmptySoundRoutine() {
    if (routine_entry(kEmptySoundRoutine, true) == kModPerformed) return;
    cost(1);
    ret(lr(), true);
}

// r0 = sound id (u16). Under the music-info lock (held through the start): remembers and starts it.
void gf_PlayAndRememberSound() {
    switch (resume_case(kRememberResume, routine_entry(kPlayAndRememberSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto unlock;
    default:
        resume_unknown(kPlayAndRememberSound);
        break;
    }
    push(kLr);
    reg(0) &= 0xFFFF;
    cost(4);
    if (load8(kMusicInfo + kMiLock) != 0) goto out;
    store8(kMusicInfo + kMiLock, 1);
    store16(kMusicInfo + kMiRememberedSound, reg(0));
    cost(4);
    if (!call(kSoundPlay, kRememberResume[0].address)) return;
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kPc), false);
}

// Under the music-info lock: forgets the remembered sound and fades the background-sound player out.
void gf_FadeRememberedSound() {
    switch (resume_case(kFadeRememberedResume, routine_entry(kFadeRememberedSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto unlock;
    default:
        resume_unknown(kFadeRememberedSound);
        break;
    }
    push(kLr);
    cost(3);
    if (load8(kMusicInfo + kMiLock) != 0) goto out;
    store8(kMusicInfo + kMiLock, 1);
    store16(kMusicInfo + kMiRememberedSound, 0);
    reg(0) = load32(pool_word(kFadeRememberedPlayersWord) + kBackgroundPlayerIndex * kPlayerEntrySize);
    reg(1) = kRememberedFadeFrames;
    cost(8);
    if (!call(kApplyMusicSoundFading, kFadeRememberedResume[0].address)) return;
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kPc), false);
}

// Under the music-info lock (released for the start): restarts the current music player's remembered
// track from its beginning; the current player number is written back as 0 or 1.
void gf_ReplayCurrentMusicTrack() {
    switch (resume_case(kReplayResume, routine_entry(kReplayCurrentMusicTrack, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto unlock;
    default:
        resume_unknown(kReplayCurrentMusicTrack);
        break;
    }
    push(kLr);
    cost(3);
    if (load8(kMusicInfo + kMiLock) != 0) goto out;
    store8(kMusicInfo + kMiLock, 1);
    {
        const uint32_t second = load8(kMusicInfo + kMiCurrentPlayer) != 0 ? 1 : 0;
        store8(kMusicInfo + kMiCurrentPlayer, second);
        const uint32_t track = load16(kMusicInfo + (second ? kMiSecondTrack : kMiMainTrack));
        reg(0) = load32(pool_word(kReplayPlayersWord) + second * kPlayerEntrySize);
        reg(1) = load32(pool_word(kReplaySoundsWord) + track * kSoundEntrySize + kSoundEntryHeader);
        store8(kMusicInfo + kMiLock, 0);
        cost(14);
    }
    if (!call(kInitTrack, kReplayResume[0].address)) return;
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kPc), false);
}

} // namespace tovaquarn::game
