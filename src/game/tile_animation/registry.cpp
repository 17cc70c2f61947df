// The registration array of tile animation.
#include <array>

#include "game/tile_animation/tile_animation.h"

namespace tovaquarn::game {

namespace {

using namespace tile_animation;

// No resume points: these routines call nothing.
constexpr std::array kRoutines = {
    GuestRoutine{kAnimatedGraphicsTransfer, 1, gf_AnimatedGraphicsTransfer, "gf_AnimatedGraphicsTransfer", {}},
    GuestRoutine{kAnimatedGraphicsUpdate, 1, gf_AnimatedGraphicsUpdate, "gf_AnimatedGraphicsUpdate", {}},
    GuestRoutine{kAnimatedGraphicsLoad, 1, gf_AnimatedGraphicsLoad, "gf_AnimatedGraphicsLoad", {}},
    GuestRoutine{kAnimatedGraphicsResetTanks, 1, gf_AnimatedGraphicsResetTanks, "gf_AnimatedGraphicsResetTanks", {}},
    GuestRoutine{
        kAnimatedGraphicsUpdateTanks, 1, gf_AnimatedGraphicsUpdateTanks, "gf_AnimatedGraphicsUpdateTanks", {}},
};

} // namespace

std::span<const GuestRoutine> tile_animation_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
