// Music selection: the track on the two music players (entries 0 and 1 of the player table), the
// current one named in the music-info record, fades of the current music, a track queued behind a
// fade-out, and the room track carried across a room transition.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

uint32_t song_header(uint32_t sounds, uint32_t track) {
    cost(3);
    return load32(sounds + track * kSoundEntrySize + kSoundEntryHeader);
}

// The current music player: entry 0 of the table when the music info names 0, else entry 1.
uint32_t current_player(uint32_t main_word, uint32_t second_word) {
    const uint32_t current = load8(kMusicInfo + kMiCurrentPlayer);
    cost(5);
    return current == 0 ? load32(pool_word(main_word)) : load32(pool_word(second_word) + kPlayerEntrySize);
}

// r0 = frames (u16). No frames: stop the current music player; otherwise fade it out over them.
// Neither takes the music-info lock. The two entries differ only in their pool words.
template <size_t N>
void fade_music(uint32_t entry, const ResumeLabel (&resume)[N], uint32_t info_word, uint32_t main_word,
                uint32_t second_word) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
    case kAfterResume:
        goto done;
    default:
        resume_unknown(entry);
        break;
    }
    push(kLr);
    {
        const uint32_t frames = reg(0) & 0xFFFF;
        const uint32_t info = pool_word(info_word);
        const uint32_t current = load8(info + kMiCurrentPlayer);
        cost(6);
        const uint32_t player =
            current == 0 ? load32(pool_word(main_word)) : load32(pool_word(second_word) + kPlayerEntrySize);
        reg(0) = player;
        if (frames == 0) {
            if (!call(kStopTrack, resume[0].address)) return;
        } else {
            reg(1) = frames;
            if (!call(kApplyMusicSoundFading, resume[1].address)) return;
        }
    }
done:
    ret(pop(kPc), false);
}

} // namespace

void gf_FadeMusic() {
    fade_music(kFadeMusic, kFadeMusicResume, kFadeMusicInfoWord, kFadeMusicMainWord, kFadeMusicSecondWord);
}

void gf_FadeMusic_2() {
    fade_music(kFadeMusic2, kFadeMusic2Resume, kFadeMusic2InfoWord, kFadeMusic2MainWord, kFadeMusic2SecondWord);
}

void gf_StopCurrentMusic() {
    switch (resume_case(kStopCurrentResume, routine_entry(kStopCurrentMusic, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto done;
    default:
        resume_unknown(kStopCurrentMusic);
        break;
    }
    push(kLr);
    reg(0) = current_player(kStopCurrentPlayersWord, kStopCurrentPlayersWord);
    if (!call(kStopTrack, kStopCurrentResume[0].address)) return;
done:
    ret(pop(kPc), false);
}

// r0 = frames (u16), r1 = track (u16), r2 = mode (u8). No frames: play the track at once. Otherwise
// the track and mode wait in the current player's queue (written without its lock) while it fades;
// a player that does not fade keeps them queued for a later fade-out's end.
void gf_FadeToMusic() {
    switch (resume_case(kFadeToMusicResume, routine_entry(kFadeToMusic, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
    case kAfterResume:
        goto done;
    default:
        resume_unknown(kFadeToMusic);
        break;
    }
    push(kLr);
    {
        const uint32_t frames = reg(0) & 0xFFFF;
        const uint32_t track = reg(1) & 0xFFFF;
        const uint32_t mode = reg(2) & 0xFF;
        cost(4);
        if (frames == 0) {
            reg(0) = track;
            reg(1) = mode;
            if (!call(kPlayMusic, kFadeToMusicResume[0].address)) return;
            goto done;
        }
        const uint32_t player = current_player(kFadeToMusicPlayersWord, kFadeToMusicPlayersWord);
        store16(player + kTdQueuedTrack, track);
        store8(player + kTdQueuedMode, mode);
        cost(3);
        reg(0) = player;
        reg(1) = frames;
        if (!call(kApplyMusicSoundFading, kFadeToMusicResume[1].address)) return;
    }
done:
    ret(pop(kPc), false);
}

// r0 = track (u16; 0 = the default room track). In room-music mode and under the music-info lock,
// fades the main music player out and queues the track when the track's song is not the main
// player's; track 12 is never queued. r4 = track across the fade.
void gf_CheckSetNewMusicTrack() {
    switch (resume_case(kCheckSetResume, routine_entry(kCheckSetNewMusicTrack, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto after_fade;
    default:
        resume_unknown(kCheckSetNewMusicTrack);
        break;
    }
    push(kR4 | kLr);
    reg(4) = reg(0) & 0xFFFF;
    cost(4);
    if (load8(kMusicInfo + kMiMusicMode) != 0 || reg(4) == kNoRoomTrack || load8(kMusicInfo + kMiLock) != 0) {
        cost(6);
        goto out;
    }
    store8(kMusicInfo + kMiLock, 1);
    if (reg(4) == 0) reg(4) = pool_word(kDefaultRoomTrackWord);
    {
        const uint32_t main = load32(pool_word(kCheckSetPlayersWord));
        const uint32_t header = song_header(pool_word(kCheckSetSoundsWord), reg(4));
        cost(8);
        if (header == load32(main + kTdSongHeader)) goto unlock;
        reg(0) = main;
        reg(1) = kRoomFadeFrames;
        if (!call(kApplyMusicSoundFading, kCheckSetResume[0].address)) return;
    }
after_fade:
    store16(kMusicInfo + kMiQueuedTrack, reg(4));
    cost(2);
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    ret(pop(kR4 | kPc), false);
}

// In room-music mode, starts the queued room track on the main music player and makes it current.
// Takes no lock and compares no songs; the queue is read again after the start.
void gf_CheckPlayNewMusicTrack() {
    switch (resume_case(kCheckPlayResume, routine_entry(kCheckPlayNewMusicTrack, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto after_start;
    default:
        resume_unknown(kCheckPlayNewMusicTrack);
        break;
    }
    push(kLr);
    {
        const uint32_t queued = load16(kMusicInfo + kMiQueuedTrack);
        cost(6);
        if (load8(kMusicInfo + kMiMusicMode) != 0 || queued == 0) goto out;
        reg(0) = load32(pool_word(kCheckPlayPlayersWord));
        reg(1) = song_header(pool_word(kCheckPlaySoundsWord), queued);
        if (!call(kInitTrack, kCheckPlayResume[0].address)) return;
    }
after_start:
    store8(kMusicInfo + kMiCurrentPlayer, 0);
    store16(kMusicInfo + kMiMainTrack, load16(kMusicInfo + kMiQueuedTrack));
    store16(kMusicInfo + kMiQueuedTrack, 0);
    cost(6);
out:
    ret(pop(kPc), false);
}

namespace {

// The routines' differences: where the arguments lie, the words they read, their resume list and
// how the target starts.
struct PlayMusicForm {
    uint32_t entry;
    std::span<const ResumeLabel> resume; // after the effect stop, the other stop, the start
    uint32_t players_word, sounds_word;
    bool fade_in; // r1 = frames, r2 = mode; no stop of an effect; start through the fade-in start
};

// Under the music-info lock: the mode is stored, the target music player chosen (mode 0: the main
// one; else the one not current, or the current one when the other carries an effect), an identical
// playing track or song left alone, the target made current with its track recorded, the other
// music player stopped when worth it, and the song started with the lock released (so a sound mode
// in the song's header can take effect). r4 = track, r5 = song header, r6 = target, r7 = other
// player across the calls; the fade-in form keeps its frames in a stack word.
void play_music(const PlayMusicForm& f) {
    // After the stop of an effect on the main music player the target is that player.
    bool target_is_main = true;
    switch (resume_case(f.resume, routine_entry(f.entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterEffectStop:
        goto after_effect_stop;
    case kAfterOtherStop:
        goto after_other_stop;
    case kAfterStart:
        goto after_start;
    default:
        resume_unknown(f.entry);
        break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= 4;
    {
        reg(4) = reg(0) & 0xFFFF;
        const uint32_t mode = (f.fade_in ? reg(2) : reg(1)) & 0xFF;
        store32(sp(), reg(1) & 0xFFFF);
        cost(6);
        if (load8(kMusicInfo + kMiLock) != 0) goto out;
        store8(kMusicInfo + kMiLock, 1);
        store8(kMusicInfo + kMiMusicMode, mode);
        const uint32_t players = pool_word(f.players_word);
        reg(5) = song_header(pool_word(f.sounds_word), reg(4));
        const uint32_t main = load32(players);
        const uint32_t second = load32(players + kPlayerEntrySize);
        cost(8);
        if (mode == 0) {
            reg(6) = main;
            reg(7) = second;
            if (reg(4) == load16(kMusicInfo + kMiMainTrack)) {
                cost(4);
                if (!f.fade_in && (load8(main + kPlFlags) & kPlayerTakenByEffect)) {
                    reg(0) = main;
                    if (!call(kStopTrack, f.resume[0].address)) return;
                    goto after_effect_stop;
                }
                if (load8(main + kPlStatus) & kStatusPlaying) goto unlock;
            }
        } else {
            const bool main_current = load8(kMusicInfo + kMiCurrentPlayer) == 0;
            const uint32_t current = main_current ? main : second;
            const uint32_t field = main_current ? kMiMainTrack : kMiSecondTrack;
            cost(8);
            if (reg(4) == load16(kMusicInfo + field) && (load8(current + kPlStatus) & kStatusPlaying)) goto unlock;
            const uint32_t not_current = main_current ? second : main;
            const bool taken = load8(not_current + kPlFlags) & kPlayerTakenByEffect;
            reg(6) = taken ? current : not_current;
            reg(7) = taken ? not_current : current;
            target_is_main = taken ? main_current : !main_current;
        }
    }
after_effect_stop:
    // The target already plays this song plainly (no fade running): nothing changes.
    cost(6);
    if ((load8(reg(6) + kPlStatus) & 0x1A) == kStatusPlaying && load32(reg(6) + kTdSongHeader) == reg(5))
        goto unlock;
    store8(kMusicInfo + kMiCurrentPlayer, target_is_main ? 0 : 1);
    store16(kMusicInfo + (target_is_main ? kMiMainTrack : kMiSecondTrack), reg(4));
    cost(6);
    if (load8(reg(7) + kPlStatus) > 1 && (load8(reg(7) + kPlFlags) & kPlayerTakenByEffect) == 0) {
        reg(0) = reg(7);
        if (!call(kStopTrack, f.resume[1].address)) return;
    }
after_other_stop:
    store8(kMusicInfo + kMiLock, 0);
    reg(0) = reg(6);
    reg(1) = reg(5);
    reg(2) = load32(sp());
    cost(5);
    if (!call(f.fade_in ? kInitFadingMusic : kInitTrack, f.resume[2].address)) return;
after_start:
unlock:
    store8(kMusicInfo + kMiLock, 0);
    cost(2);
out:
    sp() += 4;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace

// r0 = track (u16), r1 = mode (u8).
void gf_PlayMusic() {
    play_music({kPlayMusic, kPlayMusicResume, kPlayMusicPlayersWord, kPlayMusicSoundsWord, false});
}

// r0 = track (u16), r1 = frames (u16), r2 = mode (u8): as gf_PlayMusic, but the target starts with a
// fade-in, and in mode 0 a main music player taken by an effect is not stopped first.
void gf_PlayMusicWithFadeIn() {
    play_music({kPlayMusicWithFadeIn, kPlayMusicFadeInResume, kFadeInMusicPlayersWord, kFadeInMusicSoundsWord,
                true});
}

} // namespace tovaquarn::game
