// The registration array of the camera.
#include <array>

#include "game/camera/camera.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

// No resume points: ScrollProcess calls only the hand-written routines of this file's subsystem.
constexpr std::array kRoutines = {
    GuestRoutine{kScrollProcess, 1, gf_ScrollProcess, "gf_ScrollProcess", {}},
    GuestRoutine{kScrollScreen, 1, gf_ScrollScreen, "gf_ScrollScreen", {}},
    GuestRoutine{kScrollProcessX, 1, gf_ScrollProcessX, "gf_ScrollProcessX", {}},
    GuestRoutine{kScrollProcessY, 1, gf_ScrollProcessY, "gf_ScrollProcessY", {}},
    GuestRoutine{kScrollLoad, 1, gf_ScrollLoad, "gf_ScrollLoad", {}},
    GuestRoutine{kScrollUpdateCurrent, 1, gf_ScrollUpdateCurrent, "gf_ScrollUpdateCurrent", {}},
};

} // namespace

std::span<const GuestRoutine> camera_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
