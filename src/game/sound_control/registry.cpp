// The registration array of the sound control routines.
#include <array>

#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace sound_control;

namespace {

constexpr auto kSoundPlayAddresses = resume_addresses(kSoundPlayResume);
constexpr auto kSoundStopAddresses = resume_addresses(kSoundStopResume);
constexpr auto kStopAllAddresses = resume_addresses(kStopAllResume);
constexpr auto kStopEnabledAddresses = resume_addresses(kStopEnabledResume);
constexpr auto kNotPlayingAddresses = resume_addresses(kNotPlayingResume);
constexpr auto kPlayOrResumeAddresses = resume_addresses(kPlayOrResumeResume);
constexpr auto kSoundResumeAddresses = resume_addresses(kSoundResumeResume);
constexpr auto kResumeAllAddresses = resume_addresses(kResumeAllResume);
constexpr auto kCharacterAddresses = resume_addresses(kCharacterResume);

#define SOUND_ROUTINE(entry, fn, resume)                                                                     \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kSoundControlRoutines = {
    SOUND_ROUTINE(kSoundPlay, gf_SoundPlay, kSoundPlayAddresses),
    SOUND_ROUTINE(kSoundStop, gf_SoundStop, kSoundStopAddresses),
    SOUND_ROUTINE(kStopAllMusicAndSounds, gf_StopAllMusicAndSounds, kStopAllAddresses),
    SOUND_ROUTINE(kStopAllEnabledPlayers, gf_StopAllEnabledPlayers, kStopEnabledAddresses),
    SOUND_ROUTINE(kSoundPlayNotAlreadyPlaying, gf_SoundPlayNotAlreadyPlaying, kNotPlayingAddresses),
    SOUND_ROUTINE(kSoundPlayOrResume, gf_SoundPlayOrResume, kPlayOrResumeAddresses),
    SOUND_ROUTINE(kSoundResume, gf_SoundResume, kSoundResumeAddresses),
    SOUND_ROUTINE(kResumeTrack, gf_ResumeTrack, {}),
    SOUND_ROUTINE(kResumeAllMusicAndSounds, gf_ResumeAllMusicAndSounds, kResumeAllAddresses),
    SOUND_ROUTINE(kPlayCharacterAppearingSound, gf_PlayCharacterAppearingSound, kCharacterAddresses),
};

#undef SOUND_ROUTINE

// No word of these routines is chosen: every one they read has its address given.
constexpr std::array<ChosenWord, 0> kSoundControlChosenWords{};

} // namespace

std::span<const GuestRoutine> sound_control_routines() {
    return kSoundControlRoutines;
}

std::span<const ChosenWord> sound_control_chosen_words() {
    return kSoundControlChosenWords;
}

} // namespace tovaquarn::game
