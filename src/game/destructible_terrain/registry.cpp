// The registration array of the destructible-terrain subsystem.
#include <array>

#include "game/destructible_terrain/destructible_terrain.h"

namespace tovaquarn::game {

using namespace terrain;

namespace {

constexpr std::array kRoutines = {
    GuestRoutine{kBlockApplyClipdataAction, 1, gf_BlockApplyClipdataAction, "gf_BlockApplyClipdataAction",
                 kResumeApply},
    GuestRoutine{kBlockCheckClipdataAction, 1, gf_BlockCheckClipdataAction, "gf_BlockCheckClipdataAction",
                 kResumeCheck},
    GuestRoutine{kBlockDestroyNonReformBlock, 1, gf_BlockDestroyNonReformBlock, "gf_BlockDestroyNonReformBlock",
                 kResumeDestroyNonReform},
    GuestRoutine{kBlockDestroySingleBreakableBlock, 1, gf_BlockDestroySingleBreakableBlock,
                 "gf_BlockDestroySingleBreakableBlock", kResumeDestroySingle},
    GuestRoutine{kBlockDestroySquareBlock, 1, gf_BlockDestroySquareBlock, "gf_BlockDestroySquareBlock",
                 kResumeDestroySquare},
    GuestRoutine{kBlockDestroyBombChainBlock, 1, gf_BlockDestroyBombChainBlock, "gf_BlockDestroyBombChainBlock",
                 kResumeDestroyBombChain},
    GuestRoutine{kBlockCheckRevealOrDestroyNonBombBlock, 1, gf_BlockCheckRevealOrDestroyNonBombBlock,
                 "gf_BlockCheckRevealOrDestroyNonBombBlock", kResumeReveal},
    GuestRoutine{kBlockStoreRevealedBlock, 1, gf_BlockStoreRevealedBlock, "gf_BlockStoreRevealedBlock", {}},
    GuestRoutine{kBlockStoreBrokenReformBlock, 1, gf_BlockStoreBrokenReformBlock, "gf_BlockStoreBrokenReformBlock",
                 kResumeStoreReform},
    GuestRoutine{kBlockUpdateBrokenBlocks, 1, gf_BlockUpdateBrokenBlocks, "gf_BlockUpdateBrokenBlocks",
                 kResumeUpdateBroken},
    GuestRoutine{kBlockCheckRavikInReformingBlock, 1, gf_BlockCheckRavikInReformingBlock,
                 "gf_BlockCheckRavikInReformingBlock", {}},
    GuestRoutine{kBlockUpdateBrokenBlockAnimation, 1, gf_BlockUpdateBrokenBlockAnimation,
                 "gf_BlockUpdateBrokenBlockAnimation", {}},
    GuestRoutine{kBlockRedrawBrokenBlocks, 1, gf_BlockRedrawBrokenBlocks, "gf_BlockRedrawBrokenBlocks",
                 kResumeRedraw},
    GuestRoutine{kBlockStoreSingleNeverReformBlock, 1, gf_BlockStoreSingleNeverReformBlock,
                 "gf_BlockStoreSingleNeverReformBlock", {}},
    GuestRoutine{kBlockRemoveNeverReformBlocks, 1, gf_BlockRemoveNeverReformBlocks,
                 "gf_BlockRemoveNeverReformBlocks", {}},
    GuestRoutine{kBlockStoreBrokenNonReformBlock, 1, gf_BlockStoreBrokenNonReformBlock,
                 "gf_BlockStoreBrokenNonReformBlock", kResumeStoreNonReform},
    GuestRoutine{kBlockUpdateNonReformBlocksAnimation, 1, gf_BlockUpdateNonReformBlocksAnimation,
                 "gf_BlockUpdateNonReformBlocksAnimation", kResumeNonReformAnimation},
    GuestRoutine{kBlockStartBombChain, 1, gf_BlockStartBombChain, "gf_BlockStartBombChain", {}},
    GuestRoutine{kBlockUpdateBombChains, 1, gf_BlockUpdateBombChains, "gf_BlockUpdateBombChains", kResumeChains},
    GuestRoutine{kBlockCheckStartNewSubBombChain, 1, gf_BlockCheckStartNewSubBombChain,
                 "gf_BlockCheckStartNewSubBombChain", kResumeSubChain},
    GuestRoutine{kBlockApplySpeedBoosterVortexAttackDamage, 1, gf_BlockApplySpeedBoosterVortexAttackDamage,
                 "gf_BlockApplySpeedBoosterVortexAttackDamage", kResumeContact},
    GuestRoutine{kBlockUpdateMakeSolidBlock, 1, gf_BlockUpdateMakeSolidBlock, "gf_BlockUpdateMakeSolidBlock", {}},
    GuestRoutine{kDivedoHatchUpdate, 1, gf_DivedoHatchUpdate, "gf_DivedoHatchUpdate", {}},
    GuestRoutine{kPowerBombExplosionProcess, 1, gf_PowerBombExplosionProcess, "gf_PowerBombExplosionProcess",
                 kResumeProcess},
    GuestRoutine{kPowerBombExplosion, 1, gf_PowerBombExplosion, "gf_PowerBombExplosion", kResumeBlast},
    GuestRoutine{kPowerBombExplosionStart, 1, gf_PowerBombExplosionStart, "gf_PowerBombExplosionStart",
                 kResumeStart},
    GuestRoutine{kPowerBombExplosionSet0x12To0, 1, gf_PowerBombExplosionSet0x12To0,
                 "gf_PowerBombExplosionSet0x12To0", {}},
    GuestRoutine{kPowerBombExplosionBegin, 1, gf_PowerBombExplosionBegin, "gf_PowerBombExplosionBegin",
                 kResumeBegin},
    GuestRoutine{kPowerBombExplosionEnd, 1, gf_PowerBombExplosionEnd, "gf_PowerBombExplosionEnd", {}},
};

} // namespace

std::span<const GuestRoutine> destructible_terrain_routines() {
    return kRoutines;
}

std::span<const ChosenWord> destructible_terrain_chosen_words() {
    return terrain::kChosenWords;
}

} // namespace tovaquarn::game
