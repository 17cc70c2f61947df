// The registration array of the camera.
#include <array>

#include "game/camera/backgrounds.h"
#include "game/camera/camera.h"
#include "game/camera/resume_points.h"

namespace tovaquarn::game {

namespace {

using namespace camera;

// No resume points: a callee that unwinds leaves the rest of its caller to the interpreter, which is
// correct; the camera's callees are short leaves that do not wait.
constexpr std::array kRoutines = {
    GuestRoutine{kScrollProcess, 1, gf_ScrollProcess, "gf_ScrollProcess", kProcessResumeAddresses},
    GuestRoutine{kScrollScreen, 1, gf_ScrollScreen, "gf_ScrollScreen", {}},
    GuestRoutine{kScrollProcessX, 1, gf_ScrollProcessX, "gf_ScrollProcessX", {}},
    GuestRoutine{kScrollProcessY, 1, gf_ScrollProcessY, "gf_ScrollProcessY", {}},
    GuestRoutine{kScrollLoad, 1, gf_ScrollLoad, "gf_ScrollLoad", {}},
    GuestRoutine{kScrollUpdateCurrent, 1, gf_ScrollUpdateCurrent, "gf_ScrollUpdateCurrent", {}},
    GuestRoutine{kScrollProcessGeneral, 1, gf_ScrollProcessGeneral, "gf_ScrollProcessGeneral", kDriverResumeAddresses},
    GuestRoutine{kScrollWithNoScrolls, 1, gf_ScrollWithNoScrolls, "gf_ScrollWithNoScrolls", kNoScrollsResumeAddresses},
    GuestRoutine{kScrollWithNoScrollsX, 1, gf_ScrollWithNoScrollsX, "gf_ScrollWithNoScrollsX", {}},
    GuestRoutine{kScrollAutoBg0, 1, gf_ScrollAutoBg0, "gf_ScrollAutoBg0", {}},
    GuestRoutine{kScrollGetBg3Scroll, 1, gf_ScrollGetBg3Scroll, "gf_ScrollGetBg3Scroll", {}},
    GuestRoutine{kScrollBg3, 1, gf_ScrollBg3, "gf_ScrollBg3", kScrollBg3Resume},
    GuestRoutine{kScrollSetInitialBg3Position, 1, gf_ScrollSetInitialBg3Position, "gf_ScrollSetInitialBg3Position",
                 kInitialBg3Resume},
    GuestRoutine{kScrollAutoBg3, 1, gf_ScrollAutoBg3, "gf_ScrollAutoBg3", {}},
    GuestRoutine{kScrollUpdateEffectAndHazePosition, 1, gf_ScrollUpdateEffectAndHazePosition,
                 "gf_ScrollUpdateEffectAndHazePosition", kEffectPositionResumeAddresses},
    GuestRoutine{kScrollUmbrathShadow, 1, gf_ScrollUmbrathShadow, "gf_ScrollUmbrathShadow", kShadowResumeAddresses},
    GuestRoutine{kScrollTharselPlanet, 1, gf_ScrollTharselPlanet, "gf_ScrollTharselPlanet", {}},
    GuestRoutine{kScrollNoClipUnlockedCamera, 1, gf_ScrollNoClipUnlockedCamera, "gf_ScrollNoClipUnlockedCamera", {}},
    GuestRoutine{kScrollFrontWideComputeBase, 1, gf_ScrollFrontWideComputeBase, "gf_ScrollFrontWideComputeBase", {}},
    GuestRoutine{
        kScrollFrontWideComputeTarget, 1, gf_ScrollFrontWideComputeTarget, "gf_ScrollFrontWideComputeTarget", {}},
    GuestRoutine{
        kScrollFrontWideApplyVelocity, 1, gf_ScrollFrontWideApplyVelocity, "gf_ScrollFrontWideApplyVelocity", {}},
};

} // namespace

std::span<const GuestRoutine> camera_routines() {
    return kRoutines;
}

std::span<const ChosenWord> camera_chosen_words() {
    return camera::kChosenWords;
}

} // namespace tovaquarn::game
