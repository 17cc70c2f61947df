// Sounds on the music player that is not current (or the fall-back player), and the text engine's
// cues that start or stop music or a sound by one id.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

// The music player that is not current: entry 1 when the music info names 0, else entry 0.
uint32_t other_player(uint32_t players) {
    cost(5);
    return load8(kMusicInfo + kMiCurrentPlayer) == 0 ? load32(players + kPlayerEntrySize) : load32(players);
}

// r0 = id (u16), r1 = suppress flag (u8): one call chosen by `pick` (0 = none), then return.
template <class Pick>
void cue(uint32_t entry, const ResumeLabel (&resume)[1], Pick pick) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto done;
    default:
        resume_unknown(entry);
        break;
    }
    push(kLr);
    {
        const uint32_t id = reg(0) & 0xFFFF;
        const uint32_t flag = reg(1) & 0xFF;
        cost(6);
        const uint32_t target = pick(id, flag);
        if (target != 0) {
            reg(0) = id;
            reg(1) = kCueMusicMode;
            if (!call(target, resume[0].address)) return;
        }
    }
done:
    ret(pop(kPc), false);
}

} // namespace

// r0 = sound id (u16). Under the music-info lock (released for the start, so the song's sound mode
// can apply), starts the sound on the other music player and marks it taken by an effect, whether or
// not the start took place. r4 = player across the start.
void gf_SoundPlay_3b1c() {
    switch (resume_case(kOtherPlayerResume, routine_entry(kSoundPlayOnOtherPlayer, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto after_start;
    default:
        resume_unknown(kSoundPlayOnOtherPlayer);
        break;
    }
    push(kR4 | kLr);
    {
        const uint32_t id = reg(0) & 0xFFFF;
        cost(4);
        if (load8(kMusicInfo + kMiLock) != 0) goto out;
        store8(kMusicInfo + kMiLock, 1);
        reg(4) = other_player(pool_word(kOtherPlayerPlayersWord));
        const uint32_t header = load32(pool_word(kOtherPlayerSoundsWord) + id * kSoundEntrySize);
        store8(kMusicInfo + kMiLock, 0);
        cost(6);
        reg(0) = reg(4);
        reg(1) = header;
        if (!call(kInitTrack, kOtherPlayerResume[0].address)) return;
    }
after_start:
    store8(reg(4) + kPlFlags, load8(reg(4) + kPlFlags) | kPlayerTakenByEffect);
    store8(kMusicInfo + kMiLock, 0);
    cost(6);
out:
    ret(pop(kR4 | kPc), false);
}

// r0 = sound id (u16). As above, but a plainly playing other music player (status exactly 2) gives
// way to the fall-back player, and no player is marked.
void gf_SoundPlayOnSparePlayer() {
    switch (resume_case(kSparePlayerResume, routine_entry(kSoundPlayOnSparePlayer, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto after_start;
    default:
        resume_unknown(kSoundPlayOnSparePlayer);
        break;
    }
    push(kLr);
    {
        const uint32_t id = reg(0) & 0xFFFF;
        cost(4);
        if (load8(kMusicInfo + kMiLock) != 0) goto out;
        store8(kMusicInfo + kMiLock, 1);
        const uint32_t players = pool_word(kSparePlayerPlayersWord);
        uint32_t player = other_player(players);
        cost(4);
        if (load8(player + kPlStatus) == kStatusPlaying)
            player = load32(players + kFallbackPlayerIndex * kPlayerEntrySize);
        const uint32_t header = load32(pool_word(kSparePlayerSoundsWord) + id * kSoundEntrySize);
        store8(kMusicInfo + kMiLock, 0);
        cost(6);
        reg(0) = player;
        reg(1) = header;
        if (!call(kInitTrack, kSparePlayerResume[0].address)) return;
    }
after_start:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kPc), false);
}

// Ids 0-99 are music (mode 1), 170-179 songs for the other music player, the rest sounds; a set
// flag suppresses the cue.
void gf_PlayMusicOrSound() {
    cue(kPlayMusicOrSound, kPlayCueResume, [](uint32_t id, uint32_t flag) -> uint32_t {
        if (flag != 0) return 0;
        if (id <= kLastMusicCueId) return kPlayMusic;
        if (((id - kFirstOtherPlayerCueId) & 0xFFFF) < kOtherPlayerCueIds) return kSoundPlayOnOtherPlayer;
        return kSoundPlay;
    });
}

// The flag suppresses only music cues: a sound's stop cue always stops it.
void gf_StopMusicOrSound() {
    cue(kStopMusicOrSound, kStopCueResume, [](uint32_t id, uint32_t flag) -> uint32_t {
        if (id > kLastMusicCueId) return kSoundStop;
        return flag == 0 ? kStopCurrentMusic : 0;
    });
}

} // namespace tovaquarn::game
