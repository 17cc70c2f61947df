// Temporary music: a track that interrupts the music and is marked so that the sequencer hands the
// music back to the other music player when it ends.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

uint32_t music_player(uint32_t second) {
    cost(3);
    return load32(pool_word(kTemporaryPlayersWord) + second * kPlayerEntrySize);
}

} // namespace

// r0 = track (u16), r1 = mode (u8). Under the music-info lock (released for the start). Mode 0
// suspends the effect players and stops every enabled player first; mode 2 plays the track on the
// current music player; any other mode, 0 included, on the other one, which is made current and
// marked temporary. r4 = track, r5 = song header, r6 = mode then the player to start, r7 = former.
void gf_PlayTemporaryMusic() {
    switch (resume_case(kTemporaryResume, routine_entry(kPlayTemporaryMusic, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterSuspend:
        goto after_suspend;
    case kAfterStopAll:
        goto other_player;
    case kAfterCurrentStop:
    case kAfterFormerStop:
        goto start;
    case kAfterTemporaryStart:
        goto unlock;
    default:
        resume_unknown(kPlayTemporaryMusic);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    reg(6) = reg(1) & 0xFF;
    cost(5);
    if (load8(kMusicInfo + kMiLock) != 0) goto out;
    store8(kMusicInfo + kMiLock, 1);
    reg(5) = load32(pool_word(kTemporarySoundsWord) + reg(4) * kSoundEntrySize + kSoundEntryHeader);
    cost(6);
    if (reg(6) == 2) {
        const uint32_t second = load8(kMusicInfo + kMiCurrentPlayer) != 0 ? 1 : 0;
        store8(kMusicInfo + kMiCurrentPlayer, second);
        store16(kMusicInfo + (second ? kMiSecondTrack : kMiMainTrack), reg(4));
        reg(6) = music_player(second);
        cost(8);
        if (load8(reg(6) + kPlStatus) > 1) {
            reg(0) = reg(6);
            if (!call(kStopTrack, kTemporaryResume[2].address)) return;
        }
        goto start;
    }
    if (reg(6) == 0) {
        reg(0) = 1;
        if (!call(kSuspendEffectPlayers, kTemporaryResume[0].address)) return;
    after_suspend:
        if (!call(kStopAllEnabledPlayers, kTemporaryResume[1].address)) return;
    }
other_player: {
    const bool mode0 = reg(6) == 0;
    const uint32_t new_second = load8(kMusicInfo + kMiCurrentPlayer) != 0 ? 0 : 1;
    const uint32_t player = music_player(new_second);
    cost(8);
    if ((load8(player + kPlStatus) & 0x1A) == kStatusPlaying && load32(player + kTdSongHeader) == reg(5))
        goto unlock;
    store8(kMusicInfo + kMiCurrentPlayer, new_second);
    if (!mode0) store16(kMusicInfo + (new_second ? kMiSecondTrack : kMiMainTrack), reg(4));
    store8(player + kTdActionFlags, load8(player + kTdActionFlags) | kTemporaryMark);
    reg(7) = music_player(1 - new_second);
    reg(6) = player;
    cost(10);
    if (!mode0 && load8(reg(7) + kPlStatus) > 1) {
        reg(0) = reg(7);
        if (!call(kStopTrack, kTemporaryResume[3].address)) return;
    }
}
start:
    store8(kMusicInfo + kMiLock, 0);
    reg(0) = reg(6);
    reg(1) = reg(5);
    cost(4);
    if (!call(kInitTrack, kTemporaryResume[4].address)) return;
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

// Gives the music back to the other music player (at the end of a temporary track): under the
// music-info lock the effect players sound again, the other music player becomes current, the former
// one is stopped when worth it, the new one restarts its remembered track (lock released for the
// start), the remembered sound is replayed, and a lowered music keeps its lowered volume.
// r4 = the next lowered player (0-3) once the volumes are being set.
void gf_ResumeOtherMusicTrack() {
    const uint32_t label = resume_case(kHandBackResume, routine_entry(kResumeOtherMusicTrack, true));
    switch (label) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_effects;
    case 2:
        goto start;
    case 3:
        goto after_start;
    case 4:
        goto volumes;
    case 5:
    case 6:
    case 7:
        reg(4) = label - 4;
        goto next_volume;
    default:
        resume_unknown(kResumeOtherMusicTrack);
        break;
    }
    push(kR4 | kLr);
    cost(3);
    if (load8(kMusicInfo + kMiLock) != 0) goto out;
    store8(kMusicInfo + kMiLock, 1);
    reg(0) = 1;
    cost(3);
    if (!call(kResumeEffectPlayers, kHandBackResume[0].address)) return;
after_effects: {
    const uint32_t new_second = load8(kMusicInfo + kMiCurrentPlayer) != 0 ? 0 : 1;
    store8(kMusicInfo + kMiCurrentPlayer, new_second);
    const uint32_t players = pool_word(kHandBackPlayersWord);
    const uint32_t former = load32(players + (1 - new_second) * kPlayerEntrySize);
    cost(10);
    if (load8(former + kPlStatus) > 1) {
        reg(0) = former;
        if (!call(kStopTrack, kHandBackResume[1].address)) return;
    }
}
start: {
    const uint32_t new_second = load8(kMusicInfo + kMiCurrentPlayer) != 0 ? 1 : 0;
    const uint32_t track = load16(kMusicInfo + (new_second ? kMiSecondTrack : kMiMainTrack));
    reg(0) = load32(pool_word(kHandBackPlayersWord) + new_second * kPlayerEntrySize);
    reg(1) = load32(pool_word(kHandBackSoundsWord) + track * kSoundEntrySize + kSoundEntryHeader);
    store8(kMusicInfo + kMiLock, 0);
    cost(12);
    if (!call(kInitTrack, kHandBackResume[2].address)) return;
}
after_start:
    reg(0) = load16(kMusicInfo + kMiRememberedSound);
    cost(3);
    if (reg(0) != 0 && !call(kSoundPlay, kHandBackResume[3].address)) return;
volumes:
    cost(3);
    if ((load8(kMusicInfo + kMiVolumeFlags) & 0x80) == 0) goto unlock;
    reg(4) = 0;
next_volume:
    while (reg(4) < 3) {
        const uint32_t k = reg(4);
        reg(4) = k + 1;
        reg(0) = load32(pool_word(kHandBackPlayersWord) + kLoweredPlayers[k] * kPlayerEntrySize);
        reg(1) = pool_word(kHandBackMaskWord);
        reg(2) = kLoweredTrackVolume;
        cost(7);
        if (!call(kSetTrackVolume, kHandBackResume[4 + k].address)) return;
    }
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
