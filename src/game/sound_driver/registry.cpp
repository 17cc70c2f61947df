// The registration array of the sound-driver routines.
#include <array>

#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

constexpr auto kLoadNoteVoiceAddresses = resume_addresses(kLoadNoteVoiceResume);
constexpr auto kStartNoteAddresses = resume_addresses(kStartNoteResume);
constexpr auto kRestartAddresses = resume_addresses(kRestartResume);
constexpr auto kUpdateAudioAddresses = resume_addresses(kUpdateAudioResume);
constexpr auto kInitTrackAddresses = resume_addresses(kInitTrackResume);
constexpr auto kStopTrackAddresses = resume_addresses(kStopTrackResume);
constexpr auto kStopTrackUnlockedAddresses = resume_addresses(kStopTrackUnlockedResume);

constexpr std::array kSoundDriverRoutines = {
    GuestRoutine{kUpdateAudio, 1, gf_UpdateAudio, "gf_UpdateAudio", kUpdateAudioAddresses},
    GuestRoutine{kTrackTempoStep, 1, gf_TrackTempoStep, "gf_TrackTempoStep", {}},
    GuestRoutine{kMixChannelSamples, 1, gf_MixChannelSamples, "gf_MixChannelSamples", {}},
    GuestRoutine{kSeedMixBuffer, 1, gf_SeedMixBuffer, "gf_SeedMixBuffer", {}},
    GuestRoutine{kConvertMixBuffer, 1, gf_ConvertMixBuffer, "gf_ConvertMixBuffer", {}},
    GuestRoutine{kPsgWriteChannelRegisters, 1, gf_PsgWriteChannelRegisters, "gf_PsgWriteChannelRegisters", {}},
    GuestRoutine{kPsgLoadWaveRam, 1, gf_PsgLoadWaveRam, "gf_PsgLoadWaveRam", {}},
    GuestRoutine{kTrackLoadNoteVoice, 1, gf_TrackLoadNoteVoice, "gf_TrackLoadNoteVoice", kLoadNoteVoiceAddresses},
    GuestRoutine{kTrackComputePitch, 1, gf_TrackComputePitch, "gf_TrackComputePitch", {}},
    GuestRoutine{kComputeChannelVolumePan, 1, gf_ComputeChannelVolumePan, "gf_ComputeChannelVolumePan", {}},
    GuestRoutine{kMixerChannelStartNote, 1, gf_MixerChannelStartNote, "gf_MixerChannelStartNote", kStartNoteAddresses},
    GuestRoutine{kUMulShift18, 1, gf_UMulShift18, "gf_UMulShift18", {}},
    GuestRoutine{kUMulShift18Body, 0, gf_UMulShift18Body, "gf_UMulShift18Body", {}},
    GuestRoutine{kDma2IntrCode, 1, gf_Dma2IntrCode, "gf_Dma2IntrCode", {}},
    GuestRoutine{kRestartSound, 1, gf_RestartSound, "gf_RestartSound", kRestartAddresses},
    GuestRoutine{kInitTrack, 1, gf_InitTrack, "gf_InitTrack", kInitTrackAddresses},
    GuestRoutine{kStopTrack, 1, gf_StopTrack, "gf_StopTrack", kStopTrackAddresses},
    GuestRoutine{kStopTrackUnlocked, 1, gf_StopTrackUnlocked, "gf_StopTrackUnlocked", kStopTrackUnlockedAddresses},
};

}  // namespace

std::span<const GuestRoutine> sound_driver_routines() {
    return kSoundDriverRoutines;
}

std::span<const ChosenWord> sound_driver_chosen_words() {
    return kChosenWords;
}

}  // namespace tovaquarn::game
