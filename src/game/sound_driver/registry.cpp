// The registration array of the sound-driver routines.
#include <array>

#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

constexpr auto kUpdateAudioAddresses = resume_addresses(kUpdateAudioResume);

constexpr std::array kSoundDriverRoutines = {
    GuestRoutine{kUpdateAudio, 1, gf_UpdateAudio, "gf_UpdateAudio", kUpdateAudioAddresses},
    GuestRoutine{kTrackTempoStep, 1, gf_TrackTempoStep, "gf_TrackTempoStep", {}},
};

}  // namespace

std::span<const GuestRoutine> sound_driver_routines() {
    return kSoundDriverRoutines;
}

std::span<const ChosenWord> sound_driver_chosen_words() {
    return {};
}

}  // namespace tovaquarn::game
