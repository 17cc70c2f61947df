// Starting, stopping and resuming one sound by its sound id: the sound table gives the song header
// and the player index, the player table the player record; the status and same-song tests are made
// here, without the player's lock, and the called service makes its own tests again under it.
#include "game/common/guest_routine.h"
#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
using namespace sound_control;

namespace {

struct Sound {
    uint32_t player;
    uint32_t header;
};

// Neither the id nor the player index is compared with its table's size: the game passes only ids
// that the table holds, and an id outside it reads whatever words lie there.
Sound look_up(uint32_t players_word, uint32_t sounds_word, uint32_t id) {
    const uint32_t players = pool_word(players_word);
    const uint32_t entry = pool_word(sounds_word) + (id & 0xFFFF) * kSoundEntrySize;
    const uint32_t header = load32(entry + kSoundEntryHeader);
    const uint32_t index = load16(entry + kSoundEntryPlayer);
    const uint32_t player = load32(players + index * kPlayerEntrySize + kPlayerEntryRecord);
    cost(9);
    return {player, header};
}

// What a routine does with the looked-up sound: the routine to call (0 = none) and which resume
// label follows that call.
struct Action {
    uint32_t target;
    size_t resume_index;
};

// The shared body: r0 = sound id. Looks the sound up, lets `decide` choose the call and makes it
// with r0 = player and r1 = header.
template <size_t N, class Decide>
void by_id(uint32_t entry, const ResumeLabel (&resume)[N], uint32_t players_word, uint32_t sounds_word,
           Decide decide) {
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
        const Sound s = look_up(players_word, sounds_word, reg(0));
        const uint32_t status = load8(s.player + kPlStatus);
        const bool same = load32(s.player + kTdSongHeader) == s.header;
        cost(6);
        const Action a = decide(status, same);
        if (a.target != 0) {
            reg(0) = s.player;
            reg(1) = s.header;
            if (!call(a.target, resume[a.resume_index].address)) return;
        }
    }
done:
    ret(pop(kPc), false);
}

constexpr Action kNone{0, 0};

} // namespace

void gf_SoundPlay() {
    by_id(kSoundPlay, kSoundPlayResume, kPlayPlayersWord, kPlaySoundsWord,
          [](uint32_t, bool) { return Action{kInitTrack, 0}; });
}

void gf_SoundStop() {
    by_id(kSoundStop, kSoundStopResume, kStopPlayersWord, kStopSoundsWord, [](uint32_t status, bool same) {
        return (status & kStatusPlaying) && same ? Action{kStopTrack, 0} : kNone;
    });
}

// A song that is fading out still counts as playing and is not restarted.
void gf_SoundPlayNotAlreadyPlaying() {
    by_id(kSoundPlayNotAlreadyPlaying, kNotPlayingResume, kNotPlayingPlayersWord, kNotPlayingSoundsWord,
          [](uint32_t status, bool same) {
              return (status & kStatusPlaying) && same ? kNone : Action{kInitTrack, 0};
          });
}

// A player whose status has neither the playing nor the stopped bit but another bit set is left alone.
void gf_SoundPlayOrResume() {
    by_id(kSoundPlayOrResume, kPlayOrResumeResume, kPlayOrResumePlayersWord, kPlayOrResumeSoundsWord,
          [](uint32_t status, bool same) {
              if (status & kStatusPlaying) return same ? kNone : Action{kInitTrack, 0};
              if (status & kStatusStopped) return same ? Action{kResumeTrack, 1} : Action{kInitTrack, 0};
              return status == 0 ? Action{kInitTrack, 0} : kNone;
          });
}

// Only the stopped bit is tested: a status with both bits resumes too (the resume then does its work).
void gf_SoundResume() {
    by_id(kSoundResume, kSoundResumeResume, kResumePlayersWord, kResumeSoundsWord, [](uint32_t status, bool same) {
        return (status & kStatusStopped) && same ? Action{kResumeTrack, 0} : kNone;
    });
}

} // namespace tovaquarn::game
