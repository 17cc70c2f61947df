// The registration array of the palette routines.
#include <array>

#include "game/palette_effects/palette_effects.h"
#include "game/palette_effects/resume_points.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

constexpr auto kWaitAddresses = resume_addresses(kWaitResume);
constexpr auto kBothAddresses = resume_addresses(kBothCopiesResume);
constexpr auto kPal2Addresses = resume_addresses(kCopyPal2Resume);
constexpr auto kPal1Addresses = resume_addresses(kCopyPal1Resume);
constexpr auto k2To1Addresses = resume_addresses(kCopy2To1Resume);
constexpr auto k3To1Addresses = resume_addresses(kCopy3To1Resume);
constexpr auto kMixedAddresses = resume_addresses(kCopyMixedResume);
constexpr auto kMonoAddresses = resume_addresses(kMonoResume);
constexpr auto kObjMonoAddresses = resume_addresses(kObjMonoResume);
constexpr auto kBgMonoAddresses = resume_addresses(kBgMonoResume);
constexpr auto kAnimatedSetUpAddresses = resume_addresses(kAnimatedSetUpResume);

#define PALETTE_ROUTINE(entry, fn, resume)                                                                   \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kRoutines = {
    PALETTE_ROUTINE(kWaitForDma3, gf_WaitForDma3, kWaitAddresses),
    PALETTE_ROUTINE(kCopyPalramToEwramPal2And1, gf_ColorEffectCopyPalramToEwramPal2And1, kBothAddresses),
    PALETTE_ROUTINE(kCopyPalramToEwramPal2, gf_ColorEffectCopyPalramToEwramPal2, kPal2Addresses),
    PALETTE_ROUTINE(kCopyPalramToEwramPal1, gf_ColorEffectCopyPalramToEwramPal1, kPal1Addresses),
    PALETTE_ROUTINE(kCopyEwramPal2ToEwramPal1, gf_ColorEffectCopyEwramPal2ToEwramPal1, k2To1Addresses),
    PALETTE_ROUTINE(kCopyEwramPal3ToEwramPal1, gf_ColorEffectCopyEwramPal3ToEwramPal1, k3To1Addresses),
    PALETTE_ROUTINE(kCopyBgPal3AndObjPal2ToPal1, gf_ColorEffectCopyBgPal3AndObjPal2ToPal1, kMixedAddresses),
    PALETTE_ROUTINE(kMakePaletteMonochrome, gf_ColorEffectMakePaletteMonochrome, kMonoAddresses),
    PALETTE_ROUTINE(kTransferFadedPaletteAll, gf_ColorEffectCheckTransferFadedPalette_All, {}),
    PALETTE_ROUTINE(kTransferFadedPaletteSkipRavik, gf_ColorEffectCheckTransferFadedPalette_SkipRavik, {}),
    PALETTE_ROUTINE(kFadePaletteSkipHud, gf_ColorEffectFadePalette_SkipHud, {}),
    PALETTE_ROUTINE(kFadePaletteAll, gf_ColorEffectFadePalette_All, {}),
    PALETTE_ROUTINE(kFadePaletteSkipRavik, gf_ColorEffectFadePalette_SkipRavik, {}),
    PALETTE_ROUTINE(kMakeObjPaletteMonochrome, gf_ColorEffectMakeObjPaletteMonochrome, kObjMonoAddresses),
    PALETTE_ROUTINE(kMakeBgPaletteMonochrome, gf_ColorEffectMakeBgPaletteMonochrome, kBgMonoAddresses),
    PALETTE_ROUTINE(kUpdateBgCrossFade, gf_ColorEffectUpdateBgCrossFade, {}),
    PALETTE_ROUTINE(kPowerBombYellowTint, gf_ColorEffectPowerBombYellowTint, {}),
    PALETTE_ROUTINE(kBlendFromWhite, gf_ColorEffectBlendFromWhite, {}),
    PALETTE_ROUTINE(kBlendToWhite, gf_ColorEffectBlendToWhite, {}),
    PALETTE_ROUTINE(kBlendFromBlack, gf_ColorEffectBlendFromBlack, {}),
    PALETTE_ROUTINE(kBlendToBlack, gf_ColorEffectBlendToBlack, {}),
    PALETTE_ROUTINE(kAnimatedPaletteUpdate, gf_AnimatedPaletteUpdate, {}),
    PALETTE_ROUTINE(kAnimatedPaletteCheckDisableOnTransition, gf_AnimatedPaletteCheckDisableOnTransition,
                    kAnimatedSetUpAddresses),
    PALETTE_ROUTINE(kAnimatedPaletteCheckDisabledFromEvent, gf_AnimatedPaletteCheckDisabledFromEvent, {}),
};

#undef PALETTE_ROUTINE

} // namespace

std::span<const GuestRoutine> palette_effects_routines() {
    return kRoutines;
}
std::span<const ChosenWord> palette_effects_chosen_words() {
    return {};
}

} // namespace tovaquarn::game
