// The palette work buffers and every transform of palette colours: DMA channel 3 copies between
// palette memory and the buffers, the once-a-frame transfer of the faded palette, fades toward
// white or black, monochrome palettes, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace palette_effects {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kWaitForDma3 = 0x080680C0;
inline constexpr uint32_t kCopyPalramToEwramPal2And1 = 0x0806CF0C;
inline constexpr uint32_t kCopyPalramToEwramPal2 = 0x0806CF20;
inline constexpr uint32_t kCopyPalramToEwramPal1 = 0x0806CF60;
inline constexpr uint32_t kCopyEwramPal2ToEwramPal1 = 0x0806CFA0;
inline constexpr uint32_t kCopyEwramPal3ToEwramPal1 = 0x0806CFE0;
inline constexpr uint32_t kCopyBgPal3AndObjPal2ToPal1 = 0x0806D020;
inline constexpr uint32_t kMakePaletteMonochrome = 0x0806D060;
inline constexpr uint32_t kTransferFadedPaletteAll = 0x0806D0F4;
inline constexpr uint32_t kTransferFadedPaletteSkipRavik = 0x0806D15C;
inline constexpr uint32_t kFadePaletteSkipHud = 0x0806D238;
inline constexpr uint32_t kFadePaletteAll = 0x0806D3E8;
inline constexpr uint32_t kFadePaletteSkipRavik = 0x0806D560;
inline constexpr uint32_t kMakeObjPaletteMonochrome = 0x0806D828;
inline constexpr uint32_t kMakeBgPaletteMonochrome = 0x0806D95C;
inline constexpr uint32_t kUpdateBgCrossFade = 0x0806D6B8;
inline constexpr uint32_t kPowerBombYellowTint = 0x0806D8B0;
inline constexpr uint32_t kBlendFromWhite = 0x0806D9C8;
inline constexpr uint32_t kBlendToWhite = 0x0806DA10;
inline constexpr uint32_t kBlendFromBlack = 0x0806DA54;
inline constexpr uint32_t kBlendToBlack = 0x0806DA8C;
inline constexpr uint32_t kAnimatedPaletteUpdate = 0x0806FEC8;
inline constexpr uint32_t kAnimatedPaletteCheckDisableOnTransition = 0x0807000C;
inline constexpr uint32_t kAnimatedPaletteCheckDisabledFromEvent = 0x08070078;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kDivideSigned = 0x080A3468;

// Fixed addresses the code builds from constants.
inline constexpr uint32_t kPaletteMemory = 0x05000000;

// The fade record's fields that these routines use.
enum FadeField : uint32_t { kFadeType = 0, kFadeTransferRequest = 4, kFadeFlags = 5 };

} // namespace palette_effects

// DMA channel 3 copies.
void gf_WaitForDma3();
void gf_ColorEffectCopyPalramToEwramPal2And1();
void gf_ColorEffectCopyPalramToEwramPal2();
void gf_ColorEffectCopyPalramToEwramPal1();
void gf_ColorEffectCopyEwramPal2ToEwramPal1();
void gf_ColorEffectCopyEwramPal3ToEwramPal1();
void gf_ColorEffectCopyBgPal3AndObjPal2ToPal1();

// Faded-palette transfer.
void gf_ColorEffectCheckTransferFadedPalette_All();
void gf_ColorEffectCheckTransferFadedPalette_SkipRavik();

// Fades toward white or black.
void gf_ColorEffectFadePalette_All();
void gf_ColorEffectFadePalette_SkipHud();
void gf_ColorEffectFadePalette_SkipRavik();

// Monochrome palettes.
void gf_ColorEffectMakePaletteMonochrome();
void gf_ColorEffectMakeObjPaletteMonochrome();
void gf_ColorEffectMakeBgPaletteMonochrome();

// Background cross-fade, power-bomb tint, single-colour blends.
void gf_ColorEffectUpdateBgCrossFade();
void gf_ColorEffectPowerBombYellowTint();
void gf_ColorEffectBlendFromWhite();
void gf_ColorEffectBlendToWhite();
void gf_ColorEffectBlendFromBlack();
void gf_ColorEffectBlendToBlack();

// Animated room palette.
void gf_AnimatedPaletteUpdate();
void gf_AnimatedPaletteCheckDisableOnTransition();
void gf_AnimatedPaletteCheckDisabledFromEvent();

// The registration array of this subsystem, and the words it chose in the cartridge.
std::span<const GuestRoutine> palette_effects_routines();
std::span<const ChosenWord> palette_effects_chosen_words();

} // namespace tovaquarn::game
