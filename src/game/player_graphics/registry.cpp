// The registration array of the player graphics subsystem.
#include <array>

#include "game/player_graphics/player_graphics.h"

namespace tovaquarn::game {

using namespace player_graphics;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kRavikUpdateGraphics, 1, gf_RavikUpdateGraphics, "gf_RavikUpdateGraphics", kResumeGraphics},
    GuestRoutine{kRavikCheckPlayLowHealthSound, 1, gf_RavikCheckPlayLowHealthSound,
                 "gf_RavikCheckPlayLowHealthSound", kResumeLowHealth},
    GuestRoutine{kRavikUpdateDrawDistanceAndStandingStatus,
                 1,
                 gf_RavikUpdateDrawDistanceAndStandingStatus,
                 "gf_RavikUpdateDrawDistanceAndStandingStatus",
                 {}},
    GuestRoutine{
        kRavikUpdateArmCannonOffset, 1, gf_RavikUpdateArmCannonOffset, "gf_RavikUpdateArmCannonOffset", {}},
    GuestRoutine{kRavikInit, 1, gf_RavikInit, "gf_RavikInit", kResumeInit},
    GuestRoutine{kRavikDraw, 1, gf_RavikDraw, "gf_RavikDraw", {}},
};

} // namespace

std::span<const GuestRoutine> player_graphics_routines() {
    return kRoutines;
}

std::span<const ChosenWord> player_graphics_chosen_words() {
    return player_graphics::kChosenWords;
}

} // namespace tovaquarn::game
