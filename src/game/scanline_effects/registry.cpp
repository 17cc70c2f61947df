// The registration array of the scanline-effect routines.
#include <array>

#include "game/scanline_effects/resume_points.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

constexpr auto kStartAddresses = resume_addresses(kStartResume);
constexpr auto kSetupAddresses = resume_addresses(kSetupResume);
constexpr auto kProcessAddresses = resume_addresses(kProcessResume);
constexpr auto kBuildAddresses = resume_addresses(kBuildResume);

#define SCANLINE_ROUTINE(entry, fn, resume)                                                                  \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kRoutines = {
    SCANLINE_ROUTINE(kSetupForRoom, gf_ScanlineEffectSetupForRoom, kSetupAddresses),
    SCANLINE_ROUTINE(kPickByThreshold, gf_ScanlineEffectPickByThreshold, {}),
    SCANLINE_ROUTINE(kStop, gf_ScanlineEffectStop, {}),
    SCANLINE_ROUTINE(kSuspend, gf_ScanlineEffectSuspend, {}),
    SCANLINE_ROUTINE(kStart, gf_ScanlineEffectStart, kStartAddresses),
    SCANLINE_ROUTINE(kResetAnimation, gf_ScanlineEffectResetAnimation, {}),
    SCANLINE_ROUTINE(kBuildTable, gf_ScanlineEffectBuildTable, kBuildAddresses),
    SCANLINE_ROUTINE(kProcess, gf_ScanlineEffectProcess, kProcessAddresses),
    SCANLINE_ROUTINE(kBg3SurfaceWave, gf_ScanlineEffectUpdateBg3SurfaceWave, {}),
    SCANLINE_ROUTINE(kBg3SplitWave, gf_ScanlineEffectUpdateBg3SplitWave, {}),
    SCANLINE_ROUTINE(kBg3Wave, gf_ScanlineEffectUpdateBg3Wave, {}),
    SCANLINE_ROUTINE(kBg23Wave, gf_ScanlineEffectUpdateBg23Wave, {}),
    SCANLINE_ROUTINE(kBg0RisingWave, gf_ScanlineEffectUpdateBg0RisingWave, {}),
    SCANLINE_ROUTINE(kBgWave, gf_ScanlineEffectUpdateBgWave, {}),
    SCANLINE_ROUTINE(kPowerBombGrow, gf_ScanlineEffectPowerBombGrow, {}),
    SCANLINE_ROUTINE(kPowerBombShrink, gf_ScanlineEffectPowerBombShrink, {}),
    SCANLINE_ROUTINE(kDualWave, gf_ScanlineEffectUpdateDualWave, {}),
};

#undef SCANLINE_ROUTINE

} // namespace

std::span<const GuestRoutine> scanline_effects_routines() { return kRoutines; }
std::span<const ChosenWord> scanline_effects_chosen_words() { return {}; }

} // namespace tovaquarn::game
