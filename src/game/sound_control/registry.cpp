// The registration array of the sound control routines.
#include <array>

#include "game/music/music.h"
#include "game/sound_control/resume_points.h"
#include "game/sound_control/sound_control.h"

namespace tovaquarn::game {

using namespace music;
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
constexpr auto kOtherPlayerAddresses = resume_addresses(kOtherPlayerResume);
constexpr auto kSparePlayerAddresses = resume_addresses(kSparePlayerResume);
constexpr auto kPlayCueAddresses = resume_addresses(kPlayCueResume);
constexpr auto kStopCueAddresses = resume_addresses(kStopCueResume);
constexpr auto kApplyFadeAddresses = resume_addresses(kApplyFadeResume);
constexpr auto kApplyRawFadeAddresses = resume_addresses(kApplyRawFadeResume);
constexpr auto kResumeFadeInAddresses = resume_addresses(kResumeFadeInResume);
constexpr auto kFadeOutStepAddresses = resume_addresses(kFadeOutStepResume);
constexpr auto kFadeAllAddresses = resume_addresses(kFadeAllResume);
constexpr auto kInitFadingAddresses = resume_addresses(kInitFadingResume);
constexpr auto kPlayFadingAddresses = resume_addresses(kPlayFadingResume);
constexpr auto kLowerAddresses = resume_addresses(kLowerResume);
constexpr auto kRestoreAddresses = resume_addresses(kRestoreResume);
constexpr auto kRememberAddresses = resume_addresses(kRememberResume);
constexpr auto kFadeRememberedAddresses = resume_addresses(kFadeRememberedResume);
constexpr auto kReplayAddresses = resume_addresses(kReplayResume);
constexpr auto kPlayMusicFadeInAddresses = resume_addresses(kPlayMusicFadeInResume);
constexpr auto kTemporaryAddresses = resume_addresses(kTemporaryResume);
constexpr auto kHandBackAddresses = resume_addresses(kHandBackResume);
constexpr auto kCheckSetAddresses = resume_addresses(kCheckSetResume);
constexpr auto kCheckPlayAddresses = resume_addresses(kCheckPlayResume);
constexpr auto kPlayMusicAddresses = resume_addresses(kPlayMusicResume);
constexpr auto kStopCurrentAddresses = resume_addresses(kStopCurrentResume);
constexpr auto kFadeMusicAddresses = resume_addresses(kFadeMusicResume);
constexpr auto kFadeMusic2Addresses = resume_addresses(kFadeMusic2Resume);
constexpr auto kFadeToMusicAddresses = resume_addresses(kFadeToMusicResume);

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
    SOUND_ROUTINE(kClearRegistersForPsg, gf_ClearRegistersForPsg, {}),
    SOUND_ROUTINE(kClearRegistersForPsgUnused, gf_ClearRegistersForPsg_Unused, {}),
    SOUND_ROUTINE(kSoundPlayOnOtherPlayer, gf_SoundPlay_3b1c, kOtherPlayerAddresses),
    SOUND_ROUTINE(kSoundPlayOnSparePlayer, gf_SoundPlayOnSparePlayer, kSparePlayerAddresses),
    SOUND_ROUTINE(kPlayMusicOrSound, gf_PlayMusicOrSound, kPlayCueAddresses),
    SOUND_ROUTINE(kStopMusicOrSound, gf_StopMusicOrSound, kStopCueAddresses),
    SOUND_ROUTINE(kApplyMusicSoundFading, gf_ApplyMusicSoundFading, kApplyFadeAddresses),
    SOUND_ROUTINE(kApplyRawMusicSoundFading, gf_ApplyRawMusicSoundFading, kApplyRawFadeAddresses),
    SOUND_ROUTINE(kTrackFadeOutStep, gf_TrackFadeOutStep, kFadeOutStepAddresses),
    SOUND_ROUTINE(kTrackFadeInStep, gf_TrackFadeInStep, {}),
    SOUND_ROUTINE(kResumeTrackWithFadeIn, gf_ResumeTrackWithFadeIn, kResumeFadeInAddresses),
    SOUND_ROUTINE(kFadeAllSounds, gf_FadeAllSounds, kFadeAllAddresses),
    SOUND_ROUTINE(kInitFadingMusic, gf_InitFadingMusic, kInitFadingAddresses),
    SOUND_ROUTINE(kPlayFadingSound, gf_PlayFadingSound, kPlayFadingAddresses),
    SOUND_ROUTINE(kDecreaseMusicVolume, gf_DecreaseMusicVolume, kLowerAddresses),
    SOUND_ROUTINE(kResetMusicVolume, gf_ResetMusicVolume, kRestoreAddresses),
    SOUND_ROUTINE(kSetTrackTempo, gf_SetTrackTempo, {}),
    SOUND_ROUTINE(kSetTrackVolume, gf_SetTrackVolume, {}),
    SOUND_ROUTINE(kSetTrackPitch, gf_SetTrackPitch, {}),
    SOUND_ROUTINE(kSetTrackPan, gf_SetTrackPan, {}),
    SOUND_ROUTINE(kSetTrackModulationDepth, gf_SetTrackModulationDepth, {}),
    SOUND_ROUTINE(kSetTrackLfoSpeed, gf_SetTrackLfoSpeed, {}),
    SOUND_ROUTINE(kEmptySoundRoutine, gf_EmptySoundRoutine, {}),
    SOUND_ROUTINE(kPlayAndRememberSound, gf_PlayAndRememberSound, kRememberAddresses),
    SOUND_ROUTINE(kFadeRememberedSound, gf_FadeRememberedSound, kFadeRememberedAddresses),
    SOUND_ROUTINE(kReplayCurrentMusicTrack, gf_ReplayCurrentMusicTrack, kReplayAddresses),
    SOUND_ROUTINE(kPlayMusicWithFadeIn, gf_PlayMusicWithFadeIn, kPlayMusicFadeInAddresses),
    SOUND_ROUTINE(kPlayTemporaryMusic, gf_PlayTemporaryMusic, kTemporaryAddresses),
    SOUND_ROUTINE(kResumeOtherMusicTrack, gf_ResumeOtherMusicTrack, kHandBackAddresses),
    SOUND_ROUTINE(kCheckSetNewMusicTrack, gf_CheckSetNewMusicTrack, kCheckSetAddresses),
    SOUND_ROUTINE(kCheckPlayNewMusicTrack, gf_CheckPlayNewMusicTrack, kCheckPlayAddresses),
    SOUND_ROUTINE(kPlayMusic, gf_PlayMusic, kPlayMusicAddresses),
    SOUND_ROUTINE(kStopCurrentMusic, gf_StopCurrentMusic, kStopCurrentAddresses),
    SOUND_ROUTINE(kFadeMusic, gf_FadeMusic, kFadeMusicAddresses),
    SOUND_ROUTINE(kFadeMusic2, gf_FadeMusic_2, kFadeMusic2Addresses),
    SOUND_ROUTINE(kFadeToMusic, gf_FadeToMusic, kFadeToMusicAddresses),
};

#undef SOUND_ROUTINE

// The words (registers of the simpler tone silencing, tables of the music routines) whose places the routines' descriptions leave open.
constexpr std::array kSoundControlChosenWords = {
    ChosenWord{kClearRegistersForPsgUnused, kPsgUnusedRegisterWords[0]},
    ChosenWord{kClearRegistersForPsgUnused, kPsgUnusedRegisterWords[1]},
    ChosenWord{kClearRegistersForPsgUnused, kPsgUnusedRegisterWords[2]},
    ChosenWord{kClearRegistersForPsgUnused, kPsgUnusedRegisterWords[3]},
    ChosenWord{kCheckSetNewMusicTrack, kCheckSetPlayersWord},
    ChosenWord{kCheckSetNewMusicTrack, kCheckSetSoundsWord},
    ChosenWord{kCheckPlayNewMusicTrack, kCheckPlayPlayersWord},
    ChosenWord{kCheckPlayNewMusicTrack, kCheckPlaySoundsWord},
    ChosenWord{kPlayMusic, kPlayMusicPlayersWord},
    ChosenWord{kPlayMusic, kPlayMusicSoundsWord},
    ChosenWord{kStopCurrentMusic, kStopCurrentPlayersWord},
    ChosenWord{kFadeToMusic, kFadeToMusicPlayersWord},
    ChosenWord{kFadeRememberedSound, kFadeRememberedPlayersWord},
    ChosenWord{kResumeOtherMusicTrack, kHandBackPlayersWord},
    ChosenWord{kResumeOtherMusicTrack, kHandBackSoundsWord},
    ChosenWord{kPlayTemporaryMusic, kTemporaryPlayersWord},
    ChosenWord{kPlayTemporaryMusic, kTemporarySoundsWord},
    ChosenWord{kPlayMusicWithFadeIn, kFadeInMusicPlayersWord},
    ChosenWord{kPlayMusicWithFadeIn, kFadeInMusicSoundsWord},
    ChosenWord{kReplayCurrentMusicTrack, kReplayPlayersWord},
    ChosenWord{kReplayCurrentMusicTrack, kReplaySoundsWord},
    ChosenWord{kSoundPlayOnOtherPlayer, kOtherPlayerPlayersWord},
    ChosenWord{kSoundPlayOnOtherPlayer, kOtherPlayerSoundsWord},
    ChosenWord{kSoundPlayOnSparePlayer, kSparePlayerPlayersWord},
    ChosenWord{kSoundPlayOnSparePlayer, kSparePlayerSoundsWord},
};

} // namespace

std::span<const GuestRoutine> sound_control_routines() {
    return kSoundControlRoutines;
}

std::span<const ChosenWord> sound_control_chosen_words() {
    return kSoundControlChosenWords;
}

} // namespace tovaquarn::game
