// Stopping or resuming every player, last player-table entry first, and resuming one stopped player.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

// r4 = entries left (the next index is r4 - 1), r5 = the player table, across each call. Only the
// low 16 bits of the count word count; a count of 0 does nothing.
template <size_t N>
void each_player(uint32_t entry, const ResumeLabel (&resume)[N], uint32_t count_word, uint32_t players_word,
                 uint32_t target, bool skip_disabled) {
    switch (resume_case(resume, routine_entry(entry, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterCall:
        goto next;
    default:
        resume_unknown(entry);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = pool_word(count_word) & 0xFFFF;
    reg(5) = pool_word(players_word);
    cost(4);
    while (reg(4) != 0) {
        {
            const uint32_t player = load32(reg(5) + (reg(4) - 1) * kPlayerEntrySize + kPlayerEntryRecord);
            cost(5);
            if (!skip_disabled || (load8(player + kPlFlags) & kPlayerDisabled) == 0) {
                reg(0) = player;
                if (!call(target, resume[0].address)) return;
            }
        }
    next:
        reg(4) -= 1;
        cost(2);
    }
    ret(pop(kR4 | kR5 | kPc), false);
}

} // namespace

void gf_StopAllMusicAndSounds() {
    each_player(kStopAllMusicAndSounds, kStopAllResume, kStopAllCountWord, kStopAllPlayersWord, kStopTrack, false);
}

// The stop service itself leaves a disabled player alone; this loop does not even call it for one.
void gf_StopAllEnabledPlayers() {
    each_player(kStopAllEnabledPlayers, kStopEnabledResume, kStopEnabledCountWord, kStopEnabledPlayersWord,
                kStopTrack, true);
}

void gf_ResumeAllMusicAndSounds() {
    each_player(kResumeAllMusicAndSounds, kResumeAllResume, kResumeAllCountWord, kResumeAllPlayersWord,
                kResumeTrack, false);
}

// r0 = player. Under the player's lock, a stopped player becomes exactly playing and every channel of
// its song gets the full fade volume; the song goes on from where it stopped. A held lock, or a
// player that is not stopped, leaves everything as it is.
void gf_ResumeTrack() {
    if (routine_entry(kResumeTrack, true) == kModPerformed) return;
    const uint32_t player = reg(0);
    cost(3);
    if (load8(player + kPlLock) != 0) {
        ret(lr(), true);
        return;
    }
    store8(player + kPlLock, 1);
    cost(3);
    if (load8(player + kPlStatus) & kStatusStopped) {
        store8(player + kPlStatus, kStatusPlaying);
        const uint32_t channels = load32(player + kPlChannelArray);
        cost(5);
        // The count is read again before each comparison.
        for (uint32_t i = 0; i < load8(player + kPlChannelCount); ++i) {
            store8(channels + i * kTvSize + kTvFadeVolume, kFullFadeVolume);
            cost(6);
        }
    }
    store8(player + kPlLock, 0);
    cost(3);
    ret(lr(), true);
}

} // namespace tovaquarn::game
