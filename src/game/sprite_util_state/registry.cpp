// The registration array of the sprite helpers.
#include <array>

#include "game/sprite_util_state/resume_points.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr auto kSlopeDirectionAddresses = resume_addresses(kSlopeDirectionResume);
constexpr auto kSlopeXFlipAddresses = resume_addresses(kSlopeXFlipResume);
constexpr auto kStandingAddresses = resume_addresses(kStandingResume);
constexpr auto kDeathAddresses = resume_addresses(kDeathResume);
constexpr auto kWideDeathAddresses = resume_addresses(kWideDeathResume);
constexpr auto kSingleAddresses = resume_addresses(kSingleResume);
constexpr auto kPartAddresses = resume_addresses(kPartResume);
constexpr auto kBoundAddresses = resume_addresses(kBoundResume);
constexpr auto kPassAddresses = resume_addresses(kPassResume);
constexpr auto kVortexAddresses = resume_addresses(kVortexResume);
constexpr auto kCrouchAddresses = resume_addresses(kCrouchResume);
constexpr auto kStopAddresses = resume_addresses(kStopResume);

#define SPRITE_HELPER(entry, fn, resume)                                                                     \
    GuestRoutine {                                                                                           \
        entry, 1, fn, #fn, resume                                                                            \
    }

constexpr std::array kRoutines = {
    SPRITE_HELPER(kChooseRandomXFlip, gf_SpriteUtilChooseRandomXFlip, {}),
    SPRITE_HELPER(kChooseRandomXDirection, gf_SpriteUtilChooseRandomXDirection, {}),
    SPRITE_HELPER(kChooseRandomXDirectionRoomSlot, gf_SpriteUtilChooseRandomXDirectionRoomSlot, {}),
    SPRITE_HELPER(kFaceRavikXFlip, gf_SpriteUtilMakeSpriteFaceRavikXFlip, {}),
    SPRITE_HELPER(kFaceRavikDirection, gf_SpriteUtilMakeSpriteFaceRavikDirection, {}),
    SPRITE_HELPER(kFaceAwayFromRavikXFlip, gf_SpriteUtilMakeSpriteFaceAwayFromRavikXFlip, {}),
    SPRITE_HELPER(kFaceAwayFromRavikDirection, gf_SpriteUtilMakeSpriteFaceAwayFromRavikDirection, {}),
    SPRITE_HELPER(kMoveForwardOnSlopeDirection, gf_SpriteUtilMoveXPosForwardOnSlopeDirection,
                  kSlopeDirectionAddresses),
    SPRITE_HELPER(kMoveForwardOnSlopeXFlip, gf_SpriteUtilMoveXPosForwardOnSlopeXFlip, kSlopeXFlipAddresses),
    SPRITE_HELPER(kRotateTowardsTarget, gf_SpriteUtilMakeSpriteRotateTowardsTarget, {}),
    SPRITE_HELPER(kHasCurrentAnimationEnded, gf_SpriteUtilHasCurrentAnimationEnded, {}),
    SPRITE_HELPER(kHasCurrentAnimationNearlyEnded, gf_SpriteUtilHasCurrentAnimationNearlyEnded, {}),
    SPRITE_HELPER(kHasAnimationEnded, gf_SpriteUtilHasAnimationEnded, {}),
    SPRITE_HELPER(kHasAnimationNearlyEnded, gf_SpriteUtilHasAnimationNearlyEnded, {}),
    SPRITE_HELPER(kHasSubSprite1AnimationEnded, gf_SpriteUtilHasSubSprite1AnimationEnded, {}),
    SPRITE_HELPER(kHasSubSprite1AnimationNearlyEnded, gf_SpriteUtilHasSubSprite1AnimationNearlyEnded, {}),
    SPRITE_HELPER(kHasSubSprite2AnimationEnded, gf_SpriteUtilHasSubSprite2AnimationEnded, {}),
    SPRITE_HELPER(kHasSubSprite2AnimationNearlyEnded, gf_SpriteUtilHasSubSprite2AnimationNearlyEnded, {}),
    SPRITE_HELPER(kNearLeftRight, gf_SpriteUtilCheckRavikNearSpriteLeftRight, {}),
    SPRITE_HELPER(kNearAboveBelow, gf_SpriteUtilCheckRavikNearSpriteAboveBelow, {}),
    SPRITE_HELPER(kNearFrontBehind, gf_SpriteUtilCheckRavikNearSpriteFrontBehind, {}),
    SPRITE_HELPER(kNearFrontBehindY, gf_SpriteUtilCheckRavikNearSpriteFrontBehindY, {}),
    SPRITE_HELPER(kNearAboveBelowSeparateRanges, gf_SpriteUtilCheckRavikNearSpriteAboveBelowSeparateRanges,
                  {}),
    SPRITE_HELPER(kRavikStandingOnSprite, gf_SpriteUtilRavikStandingOnSprite, kStandingAddresses),
    SPRITE_HELPER(kUpdateFreezeTimer, gf_SpriteUtilUpdateFreezeTimer, {}),
    SPRITE_HELPER(kUpdateSecondaryFreezeTimer, gf_SpriteUtilUpdateSecondarySpriteFreezeTimerOfCurrent, {}),
    SPRITE_HELPER(kUpdatePrimaryFreezeTimer, gf_SpriteUtilUpdatePrimarySpriteFreezeTimerOfCurrent, {}),
    SPRITE_HELPER(kUnfreezeSecondarySprites, gf_SpriteUtilUnfreezeSecondarySprites, {}),
    SPRITE_HELPER(kPlayDeathExplosions, gf_SpriteUtilPlayDeathExplosions, kDeathAddresses),
    SPRITE_HELPER(kPlayWideDeathExplosions, gf_SpriteUtilPlayWideDeathExplosions, kWideDeathAddresses),
    SPRITE_HELPER(kPlaySingleDeathExplosion, gf_SpriteUtilPlaySingleDeathExplosion, kSingleAddresses),
    SPRITE_HELPER(kPlayPartDeathExplosions, gf_SpriteUtilPlayPartDeathExplosions, kPartAddresses),
    SPRITE_HELPER(kPlayPartDeathExplosionsWithPrimary, gf_SpriteUtilPlayPartDeathExplosionsWithPrimary,
                  kBoundAddresses),
    SPRITE_HELPER(kSetLinkedSpriteOamPointer, gf_SpriteUtilSetLinkedSpriteOamPointer, {}),
    SPRITE_HELPER(kSetSecondarySpriteOamPointer, gf_SpriteUtilSetSecondarySpriteOamPointer, {}),
    SPRITE_HELPER(kSetEnergyAndAmmoToMax, gf_SpriteUtilSetEnergyAndAmmoToMax_Unused, {}),
    SPRITE_HELPER(kRefillEnergy, gf_SpriteUtilRefillEnergy, {}),
    SPRITE_HELPER(kRefillMissiles, gf_SpriteUtilRefillMissiles, {}),
    SPRITE_HELPER(kRefillPowerBombs, gf_SpriteUtilRefillPowerBombs, {}),
    SPRITE_HELPER(kRefillRavik, gf_SpriteUtilRefillRavik, {}),
    SPRITE_HELPER(kHealRavikOfOneTank, gf_SpriteUtilHealRavikOfOneTank, {}),
    SPRITE_HELPER(kCheckEnergyFullAndMissilesNotFull, gf_SpriteUtilCheckEnergyFullAndMissilesNotFull, {}),
    SPRITE_HELPER(kCheckMissilesFullAndEnergyNotFull, gf_SpriteUtilCheckMissilesFullAndEnergyNotFull, {}),
    SPRITE_HELPER(kCheckPassThroughSprite, gf_SpriteUtilCheckRavikPassThroughSprite, kPassAddresses),
    SPRITE_HELPER(kCheckCrouchingOrMorphed, gf_SpriteUtilCheckRavikCrouchingOrMorphed, kCrouchAddresses),
    SPRITE_HELPER(kCheckMorphed, gf_SpriteUtilCheckRavikMorphed, {}),
    SPRITE_HELPER(kCheckStopSpritesPose, gf_SpriteUtilCheckRavikStopSpritesPose, kStopAddresses),
    SPRITE_HELPER(kCheckDamagingPose, gf_SpriteUtilCheckRavikDamagingPose, {}),
    SPRITE_HELPER(kCheckPseudoVortex, gf_SpriteUtilCheckRavikPseudoVortex, kVortexAddresses),
    SPRITE_HELPER(kCheckHangingOnLedge, gf_SpriteUtilCheckRavikHangingOnLedge, {}),
    SPRITE_HELPER(kCheckOnCeilingLadder, gf_SpriteUtilCheckRavikOnCeilingLadder, {}),
    SPRITE_HELPER(kCheckPullingSelfUp, gf_SpriteUtilCheckRavikPullingSelfUp, {}),
    SPRITE_HELPER(kTrySetAbsorbXFlag, gf_SpriteUtilTrySetAbsorbXFlag, {}),
    SPRITE_HELPER(kCountSecondarySprites, gf_SpriteUtilCountSecondarySprites, {}),
    SPRITE_HELPER(kCountPrimarySprites, gf_SpriteUtilCountPrimarySprites, {}),
    SPRITE_HELPER(kFindPrimary, gf_SpriteUtilFindPrimary, {}),
    SPRITE_HELPER(kFindSecondary, gf_SpriteUtilFindSecondary, {}),
    SPRITE_HELPER(kFindSecondaryWithRamSlot, gf_SpriteUtilFindSecondaryWithRamSlot, {}),
};

#undef SPRITE_HELPER

} // namespace

std::span<const GuestRoutine> sprite_util_state_routines() {
    return kRoutines;
}

} // namespace tovaquarn::game
