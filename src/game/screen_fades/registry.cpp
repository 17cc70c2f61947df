// The registration array of the fade routines.
#include <array>

#include "game/screen_fades/resume_points.h"
#include "game/screen_fades/screen_fades.h"

namespace tovaquarn::game {

using namespace screen_fades;

namespace {

constexpr auto kNoTransitionAddresses = resume_addresses(kNoTransitionResume);
constexpr auto kEscapeFailedUnusedAddresses = resume_addresses(kEscapeFailedUnusedResume);
constexpr auto kEscapeFailedAddresses = resume_addresses(kEscapeFailedResume);
constexpr auto kFinalEscapeAddresses = resume_addresses(kFinalEscapeResume);
constexpr auto kStartDefaultAddresses = resume_addresses(kStartDefaultResume);
constexpr auto kStartDoorAddresses = resume_addresses(kStartDoorResume);
constexpr auto kFinishAddresses = resume_addresses(kFinishResume);
constexpr auto kUpdateAddresses = resume_addresses(kUpdateResume);
constexpr auto kTransitionAddresses = resume_addresses(kTransitionResume);
constexpr auto kTransitionNoVexaAddresses = resume_addresses(kTransitionNoVexaResume);
constexpr auto kFillAddresses = resume_addresses(kFillResume);
constexpr auto kRevealAddresses = resume_addresses(kRevealResume);
constexpr auto kProcessAddresses = resume_addresses(kProcessResume);
constexpr auto kProcessDefaultAddresses = resume_addresses(kProcessDefaultResume);
constexpr auto kDoorOutAddresses = resume_addresses(kDoorOutResume);
constexpr auto kDoorInAddresses = resume_addresses(kDoorInResume);
constexpr auto kMonoAddresses = resume_addresses(kMonoResume);
constexpr auto kLabAddresses = resume_addresses(kLabResume);
constexpr auto kFailedAddresses = resume_addresses(kFailedResume);
constexpr auto kFinalAddresses = resume_addresses(kFinalResume);
constexpr auto kDemoAddresses = resume_addresses(kDemoResume);

#define FADE_ROUTINE(entry, fn, resume)                                                                      \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kRoutines = {
    FADE_ROUTINE(kUpdate, gf_ColorFadingUpdate, kUpdateAddresses),
    FADE_ROUTINE(kTransferPaletteOnTransition, gf_ColorFadingTransferPaletteOnTransition,
                 kTransitionAddresses),
    FADE_ROUTINE(kTransferPaletteOnTransitionNoVexaElevator,
                 gf_ColorFadingTransferPaletteOnTransition_NoVexaElevator, kTransitionNoVexaAddresses),
    FADE_ROUTINE(kFillAndTransferPalette, gf_ColorFadingFillAndTransferPalette, kFillAddresses),
    FADE_ROUTINE(kStartNoTransition, gf_ColorFadingStartNoTransition, kNoTransitionAddresses),
    FADE_ROUTINE(kStartEscapeFailedUnused, gf_ColorFadingStartEscapeFailed_Unused,
                 kEscapeFailedUnusedAddresses),
    FADE_ROUTINE(kStartEscapeFailed, gf_ColorFadingStartEscapeFailed, kEscapeFailedAddresses),
    FADE_ROUTINE(kStartFinalEscape, gf_ColorFadingStartFinalEscape, kFinalEscapeAddresses),
    FADE_ROUTINE(kExpandWindow, gf_ColorFadingExpandWindow, {}),
    FADE_ROUTINE(kCloseWindowOnRavik, gf_ColorFadingCloseWindowOnRavik, {}),
    FADE_ROUTINE(kStart, gf_ColorFadingStart, {}),
    FADE_ROUTINE(kStartDefault, gf_ColorFadingStartDefault, kStartDefaultAddresses),
    FADE_ROUTINE(kStartDoorTransition, gf_ColorFadingStartDoorTransition, kStartDoorAddresses),
    FADE_ROUTINE(kGradients, gf_ColorFadingGradients, {}),
    FADE_ROUTINE(kFinishDoorFade, gf_ColorFadingFinishDoorFade, kFinishAddresses),
    FADE_ROUTINE(kReveal, gf_ColorFadingReveal, kRevealAddresses),
    FADE_ROUTINE(kProcess, gf_ColorFadingProcess, kProcessAddresses),
    FADE_ROUTINE(kProcessDoorTransition, gf_ColorFadingProcess_DoorTransition, kDoorOutAddresses),
    FADE_ROUTINE(kProcessDefault, gf_ColorFadingProcess_Default, kProcessDefaultAddresses),
    FADE_ROUTINE(kProcessLabEscape, gf_ColorFadingProcess_LabEscape, kLabAddresses),
    FADE_ROUTINE(kProcessEscapeFailed, gf_ColorFadingProcess_EscapeFailed, kFailedAddresses),
    FADE_ROUTINE(kProcessFinalEscape, gf_ColorFadingProcess_FinalEscape, kFinalAddresses),
    FADE_ROUTINE(kProcessDemoEnd, gf_ColorFadingProcess_DemoEnd, kDemoAddresses),
    FADE_ROUTINE(kUpdateDoorTransition, gf_ColorFadingUpdate_DoorTransition, kDoorInAddresses),
    FADE_ROUTINE(kApplyMonochrome, gf_ColorFadingApplyMonochrome, kMonoAddresses),
};

#undef FADE_ROUTINE

} // namespace

std::span<const GuestRoutine> screen_fades_routines() {
    return kRoutines;
}
std::span<const ChosenWord> screen_fades_chosen_words() {
    return {};
}

} // namespace tovaquarn::game
