// The destructible terrain of the game: block actions and the block-type rules, destroying and
// revealing blocks, breaking and reforming blocks, never-reform blocks, bomb chains, the player's
// speed-booster and vortex-attack contact with the make-solid list, the eye-door guardian's hatch
// and the power-bomb explosion, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace terrain {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kPowerBombExplosionProcess = 0x080680E0;
inline constexpr uint32_t kPowerBombExplosion = 0x08068118;
inline constexpr uint32_t kPowerBombExplosionStart = 0x080683B4;
inline constexpr uint32_t kPowerBombExplosionSet0x12To0 = 0x080683FC;
inline constexpr uint32_t kPowerBombExplosionBegin = 0x08068408;
inline constexpr uint32_t kPowerBombExplosionEnd = 0x08068468;
inline constexpr uint32_t kDivedoHatchUpdate = 0x080685B4;
inline constexpr uint32_t kBlockCheckClipdataAction = 0x0806ACBC;
inline constexpr uint32_t kBlockDestroyNonReformBlock = 0x0806AEE0;
inline constexpr uint32_t kBlockDestroyBombChainBlock = 0x0806AF4C;
inline constexpr uint32_t kBlockDestroySingleBreakableBlock = 0x0806AFB8;
inline constexpr uint32_t kBlockDestroySquareBlock = 0x0806AFF0;
inline constexpr uint32_t kBlockStoreSingleNeverReformBlock = 0x0806B0AC;
inline constexpr uint32_t kBlockRemoveNeverReformBlocks = 0x0806B130;
inline constexpr uint32_t kBlockStoreBrokenNonReformBlock = 0x0806B20C;
inline constexpr uint32_t kBlockCheckRevealOrDestroyNonBombBlock = 0x0806B39C;
inline constexpr uint32_t kBlockApplyClipdataAction = 0x0806B424;
inline constexpr uint32_t kBlockUpdateMakeSolidBlock = 0x0806B588;
inline constexpr uint32_t kBlockApplySpeedBoosterVortexAttackDamage = 0x0806B644;
inline constexpr uint32_t kBlockUpdateBrokenBlocks = 0x0806B6FC;
inline constexpr uint32_t kBlockUpdateNonReformBlocksAnimation = 0x0806B814;
inline constexpr uint32_t kBlockRedrawBrokenBlocks = 0x0806B890;
inline constexpr uint32_t kBlockUpdateBrokenBlockAnimation = 0x0806B8C0;
inline constexpr uint32_t kBlockStoreBrokenReformBlock = 0x0806BA40;
inline constexpr uint32_t kBlockStoreRevealedBlock = 0x0806BB00;
inline constexpr uint32_t kBlockCheckRavikInReformingBlock = 0x0806BB90;
inline constexpr uint32_t kBlockStartBombChain = 0x0806BBEC;
inline constexpr uint32_t kBlockUpdateBombChains = 0x0806BC74;
inline constexpr uint32_t kBlockCheckStartNewSubBombChain = 0x0806BF14;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kTerSoundPlay = 0x0800270C;
inline constexpr uint32_t kTerSoundPlayNotAlreadyPlaying = 0x08002854;
inline constexpr uint32_t kTerScreenShakeStartHorizontal = 0x080625C0;
inline constexpr uint32_t kTerBgClipClearClipAndBg1BlockValue = 0x0806C570;
inline constexpr uint32_t kTerBgClipSetBg1BlockValue = 0x0806C614;
inline constexpr uint32_t kTerBgClipSetBg1BlockValueCommon = 0x0806C6E4;
inline constexpr uint32_t kTerBgClipSetClipdataBlockValue = 0x0806C82C;
inline constexpr uint32_t kTerBgClipCheckProjectileHitHatch = 0x0806CB44;
inline constexpr uint32_t kTerBgClipRevealHiddenTank = 0x0806CBF4;
inline constexpr uint32_t kTerScanlineEffectStart = 0x0806EF08;
inline constexpr uint32_t kTerCallViaR1 = 0x080A3430;
inline constexpr uint32_t kTerDoubleMultiply = 0x080A3C40;
inline constexpr uint32_t kTerIntToDouble = 0x080A4364;
inline constexpr uint32_t kTerDoubleToInt = 0x080A43E0;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kCurrentArea = 0x0300002C;
inline constexpr uint32_t kCurrentRoom = 0x0300002D;
inline constexpr uint32_t kNumberOfNeverReformBlocks = 0x03000033;
inline constexpr uint32_t kCurrentClipdataAffectingAction = 0x03000053;
inline constexpr uint32_t kBackgroundsData = 0x03000084;
inline constexpr uint32_t kCurrentPowerBomb = 0x03000110;
inline constexpr uint32_t kFrameCounter8Bit = 0x03000BE5;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kTilemapAndClipPointers = 0x03004DDC;
inline constexpr uint32_t kHatchData = 0x03004DEC;
inline constexpr uint32_t kBrokenReformBlocks = 0x03004E60;
inline constexpr uint32_t kBrokenNonReformBlocks = 0x03004EE0;
inline constexpr uint32_t kBrokenBlockBg1Values = 0x03004F60;
inline constexpr uint32_t kBombChains = 0x03004FA8;
inline constexpr uint32_t kActiveBombChainTypes = 0x03004FB8;
inline constexpr uint32_t kMakeSolidBlocks = 0x02035D20;

// --- Resume points: the return addresses of calls whose callee may unwind. The routines' code
// layout is not pinned beyond the case bodies and tables the game fixes, so each is an address
// inside its calling routine, clear of its literal words, handled by its entry switch. ---
inline constexpr ResumeLabel kResumeApplyList[] = {
    {0x0806B4D0, 1},  // hatch test of the beam shot
    {0x0806B4E0, 2},  // block rules of the plain hit
    {0x0806B4EC, 3},  // block rules of the speed booster
    {0x0806B4F4, 4},  // its sound
    {0x0806B500, 5},  // block rules of the vortex attack
    {0x0806B508, 6},  // its sound
    {0x0806B510, 7},  // block rules of the bomb chain
    {0x0806B518, 8},  // its sound
    {0x0806B526, 9},  // remove solid: the make-solid list
    {0x0806B52E, 10}, // remove solid: background 1
    {0x0806B538, 11}, // remove solid: clipdata
    {0x0806B542, 12}, // make solid: the make-solid list
    {0x0806B554, 13}, // make solid: clipdata
    {0x0806B564, 14}, // make solid for a growth: the make-solid list
    {0x0806B576, 15}, // make solid for a growth: clipdata
};
inline constexpr auto kResumeApply = resume_addresses(kResumeApplyList);
inline constexpr ResumeLabel kResumeCheckList[] = {
    {0x0806ADF4, 1}, // reveal test of type 6
    {0x0806ADFE, 2}, // reveal test of type 19
    {0x0806AE58, 3}, // destroy for good
    {0x0806AE6C, 4}, // break and reform
    {0x0806AE96, 5}, // hidden tank
    {0x0806AEC0, 6}, // chain start
    {0x0806AECA, 7}, // destroy after the chain start
};
inline constexpr auto kResumeCheck = resume_addresses(kResumeCheckList);
inline constexpr ResumeLabel kResumeDestroyNonReformList[] = {{0x0806AF24, 1}, {0x0806AF36, 2}};
inline constexpr auto kResumeDestroyNonReform = resume_addresses(kResumeDestroyNonReformList);
inline constexpr ResumeLabel kResumeDestroyBombChainList[] = {{0x0806AF80, 1}};
inline constexpr auto kResumeDestroyBombChain = resume_addresses(kResumeDestroyBombChainList);
inline constexpr ResumeLabel kResumeDestroySingleList[] = {{0x0806AFDC, 1}};
inline constexpr auto kResumeDestroySingle = resume_addresses(kResumeDestroySingleList);
inline constexpr ResumeLabel kResumeDestroySquareList[] = {
    {0x0806B010, 1}, {0x0806B034, 2}, {0x0806B058, 3}, {0x0806B07C, 4}};
inline constexpr auto kResumeDestroySquare = resume_addresses(kResumeDestroySquareList);
inline constexpr ResumeLabel kResumeRevealList[] = {{0x0806B3E0, 1}, {0x0806B3EE, 2}, {0x0806B3FA, 3}};
inline constexpr auto kResumeReveal = resume_addresses(kResumeRevealList);
inline constexpr ResumeLabel kResumeStoreNonReformList[] = {{0x0806B2F0, 1}, {0x0806B33C, 2}, {0x0806B370, 3}};
inline constexpr auto kResumeStoreNonReform = resume_addresses(kResumeStoreNonReformList);
inline constexpr ResumeLabel kResumeContactList[] = {{0x0806B6A0, 1}, {0x0806B6B8, 2}};
inline constexpr auto kResumeContact = resume_addresses(kResumeContactList);
inline constexpr ResumeLabel kResumeUpdateBrokenList[] = {
    {0x0806B750, 1}, // player test at the end of stage 13
    {0x0806B76A, 2}, // reform clipdata written
    {0x0806B784, 3}, // player test at the end of stage 7
    {0x0806B79C, 4}, // block cleared at the end of stage 1
    {0x0806B7C0, 5}, // new stage drawn
};
inline constexpr auto kResumeUpdateBroken = resume_addresses(kResumeUpdateBrokenList);
inline constexpr ResumeLabel kResumeNonReformAnimationList[] = {{0x0806B860, 1}};
inline constexpr auto kResumeNonReformAnimation = resume_addresses(kResumeNonReformAnimationList);
inline constexpr ResumeLabel kResumeRedrawList[] = {{0x0806B8AA, 1}};
inline constexpr auto kResumeRedraw = resume_addresses(kResumeRedrawList);
inline constexpr ResumeLabel kResumeStoreReformList[] = {{0x0806BAC0, 1}, {0x0806BACC, 2}};
inline constexpr auto kResumeStoreReform = resume_addresses(kResumeStoreReformList);
inline constexpr ResumeLabel kResumeChainsList[] = {
    {0x0806BD20, 1}, // minus direction destroyed
    {0x0806BD2C, 2}, // minus direction ended: chain action applied
    {0x0806BD70, 3}, // plus direction destroyed
    {0x0806BD7C, 4}, // plus direction ended: chain action applied
    {0x0806BEF8, 5}, // chain sound
};
inline constexpr auto kResumeChains = resume_addresses(kResumeChainsList);
inline constexpr ResumeLabel kResumeSubChainList[] = {{0x0806BF3C, 1}, {0x0806BF70, 2}, {0x0806BFA4, 3}};
inline constexpr auto kResumeSubChain = resume_addresses(kResumeSubChainList);
inline constexpr ResumeLabel kResumeProcessList[] = {
    {0x080680EA, 1}, {0x080680F2, 2}, {0x080680F8, 3}, {0x080680FE, 4}};
inline constexpr auto kResumeProcess = resume_addresses(kResumeProcessList);
inline constexpr ResumeLabel kResumeStartList[] = {{0x080683C8, 1}, {0x080683E2, 2}};
inline constexpr auto kResumeStart = resume_addresses(kResumeStartList);
inline constexpr ResumeLabel kResumeBeginList[] = {{0x0806842E, 1}, {0x08068446, 2}, {0x08068452, 3}};
inline constexpr auto kResumeBegin = resume_addresses(kResumeBeginList);
inline constexpr ResumeLabel kResumeBlastList[] = {
    {0x08068140, 1}, {0x0806814C, 2}, {0x08068154, 3}, // half-height
    {0x08068162, 4}, {0x0806816E, 5}, {0x08068176, 6}, // half-width
    {0x080682A0, 7},                                   // low-side visit
    {0x080682C0, 8},                                   // high-side visit
};
inline constexpr auto kResumeBlast = resume_addresses(kResumeBlastList);


// Cartridge words whose places in the routines' pools are chosen: the block-type table as each
// destroy routine reads it, the never-reform destroy table, the two reveal tables, the per-frame
// update's stage durations and reform values, the room-load redraw's list, and the drawing
// routine's frame, value, tilemap and scroll words.
inline constexpr uint32_t kNonReformTypesWord = 0x0806AF40, kDestroyRoutinesWord = 0x0806AF44;
inline constexpr uint32_t kBombChainTypesWord = 0x0806AFA8;
inline constexpr uint32_t kSingleTypesWord = 0x0806AFEC;
inline constexpr uint32_t kSquareTypesWord = 0x0806B0A8;
inline constexpr uint32_t kRevealTypesWord = 0x0806B414, kBreakingActionWord = 0x0806B418,
                          kRevealedValueWord = 0x0806B41C;
inline constexpr uint32_t kDurationsWord = 0x0806B808, kReformValuesWord = 0x0806B80C;
inline constexpr uint32_t kRedrawListWord = 0x0806B8BC;
inline constexpr uint32_t kBreakFramesWord = 0x0806BA10, kFixed1Word = 0x0806BA14, kFixed2Word = 0x0806BA18,
                          kFixed3Word = 0x0806BA1C, kFixed4Word = 0x0806BA20, kBrokenCommonTilemapWord = 0x0806BA24,
                          kBrokenCommonMaskWord = 0x0806BA28, kScreenBlock1Word = 0x0806BA2C,
                          kScreenBlock2Word = 0x0806BA30, kScrollYWord = 0x0806BA34, kScrollXWord = 0x0806BA38;
// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kBlockDestroyNonReformBlock, kNonReformTypesWord},
    {kBlockDestroyNonReformBlock, kDestroyRoutinesWord},
    {kBlockDestroyBombChainBlock, kBombChainTypesWord},
    {kBlockDestroySingleBreakableBlock, kSingleTypesWord},
    {kBlockDestroySquareBlock, kSquareTypesWord},
    {kBlockCheckRevealOrDestroyNonBombBlock, kRevealTypesWord},
    {kBlockCheckRevealOrDestroyNonBombBlock, kBreakingActionWord},
    {kBlockCheckRevealOrDestroyNonBombBlock, kRevealedValueWord},
    {kBlockUpdateBrokenBlocks, kDurationsWord},
    {kBlockUpdateBrokenBlocks, kReformValuesWord},
    {kBlockRedrawBrokenBlocks, kRedrawListWord},
    {kBlockUpdateBrokenBlockAnimation, kBreakFramesWord},
    {kBlockUpdateBrokenBlockAnimation, kFixed1Word},
    {kBlockUpdateBrokenBlockAnimation, kFixed2Word},
    {kBlockUpdateBrokenBlockAnimation, kFixed3Word},
    {kBlockUpdateBrokenBlockAnimation, kFixed4Word},
    {kBlockUpdateBrokenBlockAnimation, kBrokenCommonTilemapWord},
    {kBlockUpdateBrokenBlockAnimation, kBrokenCommonMaskWord},
    {kBlockUpdateBrokenBlockAnimation, kScreenBlock1Word},
    {kBlockUpdateBrokenBlockAnimation, kScreenBlock2Word},
    {kBlockUpdateBrokenBlockAnimation, kScrollYWord},
    {kBlockUpdateBrokenBlockAnimation, kScrollXWord},
};
} // namespace terrain

// --- Host functions ---
void gf_BlockApplyClipdataAction();
void gf_BlockCheckClipdataAction();
void gf_BlockDestroyNonReformBlock();
void gf_BlockDestroySingleBreakableBlock();
void gf_BlockDestroySquareBlock();
void gf_BlockDestroyBombChainBlock();
void gf_BlockCheckRevealOrDestroyNonBombBlock();
void gf_BlockStoreRevealedBlock();
void gf_BlockStoreBrokenReformBlock();
void gf_BlockUpdateBrokenBlocks();
void gf_BlockCheckRavikInReformingBlock();
void gf_BlockUpdateBrokenBlockAnimation();
void gf_BlockRedrawBrokenBlocks();
void gf_BlockStoreSingleNeverReformBlock();
void gf_BlockRemoveNeverReformBlocks();
void gf_BlockStoreBrokenNonReformBlock();
void gf_BlockUpdateNonReformBlocksAnimation();
void gf_BlockStartBombChain();
void gf_BlockUpdateBombChains();
void gf_BlockCheckStartNewSubBombChain();
void gf_BlockApplySpeedBoosterVortexAttackDamage();
void gf_BlockUpdateMakeSolidBlock();
void gf_DivedoHatchUpdate();
void gf_PowerBombExplosionProcess();
void gf_PowerBombExplosionStart();
void gf_PowerBombExplosionSet0x12To0();
void gf_PowerBombExplosionBegin();
void gf_PowerBombExplosionEnd();
void gf_PowerBombExplosion();

// The registration array of the destructible-terrain subsystem.
std::span<const GuestRoutine> destructible_terrain_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> destructible_terrain_chosen_words();

} // namespace tovaquarn::game
