// The registration array of the music routines.
#include <array>

#include "game/music/music.h"
#include "game/music/resume_points.h"

namespace tovaquarn::game {

using namespace music;

namespace {

constexpr auto kFineAddresses = resume_addresses(kFineResume);
constexpr auto kFineResumeAddresses = resume_addresses(kFineResumeResume);
constexpr auto kRepeatAddresses = resume_addresses(kRepeatResume);
constexpr auto kVoiceAddresses = resume_addresses(kVoiceResume);
constexpr auto kTrackAddresses = resume_addresses(kTrackResume);
constexpr auto kMixAddresses = resume_addresses(kMixResume);
constexpr auto kPsgAddresses = resume_addresses(kPsgResume);
constexpr auto kMixerModulationAddresses = resume_addresses(kMixerModulationResume);
constexpr auto kPsgModulationAddresses = resume_addresses(kPsgModulationResume);
constexpr auto kMixerFrequencyAddresses = resume_addresses(kMixerFrequencyResume);
constexpr auto kPsgFrequencyAddresses = resume_addresses(kPsgFrequencyResume);
constexpr auto kMixerAllocateAddresses = resume_addresses(kMixerAllocateResume);
constexpr auto kMixerAllocateLimitedAddresses = resume_addresses(kMixerAllocateLimitedResume);
constexpr auto kPsgAllocateAddresses = resume_addresses(kPsgAllocateResume);
constexpr auto kPsgAllocateFadingAddresses = resume_addresses(kPsgAllocateFadingResume);
constexpr auto kPsgNoteStartAddresses = resume_addresses(kPsgNoteStartResume);

#define MUSIC_ROUTINE(entry, fn, resume)                                                                     \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kMusicRoutines = {
    MUSIC_ROUTINE(kUpdateMusic, gf_UpdateMusic, kMixAddresses),
    MUSIC_ROUTINE(kUpdatePsgSounds, gf_UpdatePsgSounds, kPsgAddresses),
    MUSIC_ROUTINE(kUpdateTrack, gf_UpdateTrack, kTrackAddresses),
    MUSIC_ROUTINE(kMixerGateCountdown, gf_MixerGateCountdown, {}),
    MUSIC_ROUTINE(kPsgGateCountdown, gf_PsgGateCountdown, {}),
    MUSIC_ROUTINE(kMixerChannelAllocate, gf_MixerChannelAllocate, kMixerAllocateAddresses),
    MUSIC_ROUTINE(kMixerChannelAllocateLimited, gf_MixerChannelAllocateLimited, kMixerAllocateLimitedAddresses),
    MUSIC_ROUTINE(kPsgChannelAllocate, gf_PsgChannelAllocate, kPsgAllocateAddresses),
    MUSIC_ROUTINE(kPsgChannelAllocateFading, gf_PsgChannelAllocateFading, kPsgAllocateFadingAddresses),
    MUSIC_ROUTINE(kPsgNoteStart, gf_PsgNoteStart, kPsgNoteStartAddresses),
    MUSIC_ROUTINE(kMixerChannelUnlink, gf_MixerChannelUnlink, {}),
    MUSIC_ROUTINE(kGetNoteDelay, gf_GetNoteDelay, {}),
    MUSIC_ROUTINE(kMixerApplyModulation, gf_MixerApplyModulation, kMixerModulationAddresses),
    MUSIC_ROUTINE(kPsgApplyModulation, gf_PsgApplyModulation, kPsgModulationAddresses),
    MUSIC_ROUTINE(kMixerMarkVolumeChanged, gf_MixerMarkVolumeChanged, {}),
    MUSIC_ROUTINE(kMixerUpdateFrequency, gf_MixerUpdateFrequency, kMixerFrequencyAddresses),
    MUSIC_ROUTINE(kPsgMarkVolumeChanged, gf_PsgMarkVolumeChanged, {}),
    MUSIC_ROUTINE(kPsgUpdateFrequency, gf_PsgUpdateFrequency, kPsgFrequencyAddresses),
    MUSIC_ROUTINE(kCommandFine, gf_AudioCommand_Fine, kFineAddresses),
    MUSIC_ROUTINE(kCommandFineResume, gf_AudioCommand_FineResume, kFineResumeAddresses),
    MUSIC_ROUTINE(kCommandPatternEnd, gf_AudioCommand_PatternEnd, {}),
    MUSIC_ROUTINE(kCommandRepeat, gf_AudioCommand_Repeat, kRepeatAddresses),
    MUSIC_ROUTINE(kCommandPriority, gf_AudioCommand_Priority, {}),
    MUSIC_ROUTINE(kCommandKeyShift, gf_AudioCommand_KeyShift, {}),
    MUSIC_ROUTINE(kCommandVoice, gf_AudioCommand_Voice, kVoiceAddresses),
    MUSIC_ROUTINE(kCommandVolume, gf_AudioCommand_Volume, {}),
    MUSIC_ROUTINE(kCommandPanPot, gf_AudioCommand_PanPot, {}),
    MUSIC_ROUTINE(kCommandPitchBend, gf_AudioCommand_PitchBend, {}),
    MUSIC_ROUTINE(kCommandBendRange, gf_AudioCommand_BendRange, {}),
    MUSIC_ROUTINE(kCommandLfoSpeed, gf_AudioCommand_LfoSpeed, {}),
    MUSIC_ROUTINE(kCommandLfoDelay, gf_AudioCommand_LfoDelay, {}),
    MUSIC_ROUTINE(kCommandModulationDepth, gf_AudioCommand_ModulationDepth, {}),
    MUSIC_ROUTINE(kCommandModulationType, gf_AudioCommand_ModulationType, {}),
    MUSIC_ROUTINE(kCommandTune, gf_AudioCommand_Tune, {}),
    MUSIC_ROUTINE(kCommandExtend, gf_AudioCommand_ExtendCommand, {}),
    MUSIC_ROUTINE(kCommandEndOfTie, gf_AudioCommand_EndOfTie, {}),
    MUSIC_ROUTINE(kEmptyCommand, gf_Music_EmptyCommand, {}),
    MUSIC_ROUTINE(kCommandTempo, gf_AudioCommand_Tempo, {}),
    MUSIC_ROUTINE(kTrackCallPattern, gf_TrackCallPattern, {}),
};

#undef MUSIC_ROUTINE

} // namespace

std::span<const GuestRoutine> music_routines() {
    return kMusicRoutines;
}

std::span<const ChosenWord> music_chosen_words() {
    return {};
}

} // namespace tovaquarn::game
