// The sprite helpers of the game: facing, forward movement on slopes, rotation toward a target,
// animation-end tests, player proximity tests, standing on a sprite, freeze timers, death
// explosion sequences, linked animations, refills, player-pose checks and slot search, as host
// functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace sprite_helpers {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kChooseRandomXFlip = 0x08011498;
inline constexpr uint32_t kChooseRandomXDirection = 0x080114D0;
inline constexpr uint32_t kChooseRandomXDirectionRoomSlot = 0x0801150C;
inline constexpr uint32_t kFaceRavikXFlip = 0x0801153C;
inline constexpr uint32_t kFaceRavikDirection = 0x0801156C;
inline constexpr uint32_t kFaceAwayFromRavikXFlip = 0x080115A0;
inline constexpr uint32_t kFaceAwayFromRavikDirection = 0x080115D0;
inline constexpr uint32_t kMoveForwardOnSlopeDirection = 0x08011604;
inline constexpr uint32_t kMoveForwardOnSlopeXFlip = 0x0801169C;
inline constexpr uint32_t kRotateTowardsTarget = 0x08011734;
inline constexpr uint32_t kHasCurrentAnimationEnded = 0x08011934;
inline constexpr uint32_t kHasCurrentAnimationNearlyEnded = 0x0801196C;
inline constexpr uint32_t kHasAnimationEnded = 0x080119A8;
inline constexpr uint32_t kHasAnimationNearlyEnded = 0x080119F0;
inline constexpr uint32_t kHasSubSprite1AnimationEnded = 0x08011A3C;
inline constexpr uint32_t kHasSubSprite1AnimationNearlyEnded = 0x08011A74;
inline constexpr uint32_t kHasSubSprite2AnimationEnded = 0x08011AB0;
inline constexpr uint32_t kHasSubSprite2AnimationNearlyEnded = 0x08011AE8;
inline constexpr uint32_t kNearLeftRight = 0x08011B24;
inline constexpr uint32_t kNearAboveBelow = 0x08011B84;
inline constexpr uint32_t kNearFrontBehind = 0x08011BE4;
inline constexpr uint32_t kNearFrontBehindY = 0x08011C8C;
inline constexpr uint32_t kNearAboveBelowSeparateRanges = 0x08011D38;
inline constexpr uint32_t kRavikStandingOnSprite = 0x08011D9C;
inline constexpr uint32_t kUpdateFreezeTimer = 0x08011E44;
inline constexpr uint32_t kUpdateSecondaryFreezeTimer = 0x08011EA4;
inline constexpr uint32_t kUpdatePrimaryFreezeTimer = 0x08011F40;
inline constexpr uint32_t kUnfreezeSecondarySprites = 0x08011FA0;
inline constexpr uint32_t kPlayDeathExplosions = 0x08012008;
inline constexpr uint32_t kPlayWideDeathExplosions = 0x080120AC;
inline constexpr uint32_t kPlaySingleDeathExplosion = 0x0801214C;
inline constexpr uint32_t kPlayPartDeathExplosions = 0x08012160;
inline constexpr uint32_t kPlayPartDeathExplosionsWithPrimary = 0x080121E0;
inline constexpr uint32_t kSetLinkedSpriteOamPointer = 0x080122D0;
inline constexpr uint32_t kSetSecondarySpriteOamPointer = 0x08012304;
inline constexpr uint32_t kSetEnergyAndAmmoToMax = 0x0801232C;
inline constexpr uint32_t kRefillEnergy = 0x08012340;
inline constexpr uint32_t kRefillMissiles = 0x0801236C;
inline constexpr uint32_t kRefillPowerBombs = 0x08012398;
inline constexpr uint32_t kRefillRavik = 0x080123C4;
inline constexpr uint32_t kHealRavikOfOneTank = 0x0801242C;
inline constexpr uint32_t kCheckEnergyFullAndMissilesNotFull = 0x080124A0;
inline constexpr uint32_t kCheckMissilesFullAndEnergyNotFull = 0x080124D0;
inline constexpr uint32_t kCheckPassThroughSprite = 0x08012500;
inline constexpr uint32_t kCheckCrouchingOrMorphed = 0x080125C4;
inline constexpr uint32_t kCheckMorphed = 0x08012620;
inline constexpr uint32_t kCheckStopSpritesPose = 0x08012644;
inline constexpr uint32_t kCheckDamagingPose = 0x080126F8;
inline constexpr uint32_t kCheckPseudoVortex = 0x0801271C;
inline constexpr uint32_t kCheckHangingOnLedge = 0x080127BC;
inline constexpr uint32_t kCheckOnCeilingLadder = 0x080127D8;
inline constexpr uint32_t kCheckPullingSelfUp = 0x080127F8;
inline constexpr uint32_t kTrySetAbsorbXFlag = 0x08012818;
inline constexpr uint32_t kCountSecondarySprites = 0x08012858;
inline constexpr uint32_t kCountPrimarySprites = 0x080128A8;
inline constexpr uint32_t kFindPrimary = 0x080128F8;
inline constexpr uint32_t kFindSecondary = 0x08012944;
inline constexpr uint32_t kFindSecondaryWithRamSlot = 0x08012990;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kSoundPlay = 0x0800270C;
inline constexpr uint32_t kCheckCollisionAtPosition = 0x08011390;
inline constexpr uint32_t kParticleSpawn = 0x080730E4;
inline constexpr uint32_t kProjectileGetSpriteWeakness = 0x08083044;
inline constexpr uint32_t kCallViaR1 = 0x080A3430;
inline constexpr uint32_t kDivideSigned = 0x080A3468;

// --- Guest variables reached at fixed addresses (the routines that use them name no word for them) ---
inline constexpr uint32_t kSpriteData = 0x03000140;
inline constexpr uint32_t kCurrentSprite = 0x030006BC;
inline constexpr uint32_t kPreviousCollisionCheck = 0x030007A5;
inline constexpr uint32_t kSpriteRandomNumber = 0x030007F0;
inline constexpr uint32_t kRavikData = 0x03001244;

inline constexpr uint32_t kSpriteSlots = 24;
inline constexpr uint32_t kSpriteRecordSize = 56;

// Sprite record fields used here.
enum Field : uint32_t {
    kStatus = 0x00,
    kY = 0x02,
    kX = 0x04,
    kHitboxTop = 0x0A,
    kHealth = 0x14,
    kAnimationFrame = 0x16,
    kAnimation = 0x18,
    kAnimationCounter = 0x1C,
    kSpriteId = 0x1D,
    kRoomSlot = 0x1E,
    kGfxSlot = 0x1F,
    kPaletteRow = 0x20,
    kPrimarySlot = 0x23,
    kPose = 0x24,
    kIgnoreContact = 0x26,
    kRoomEntryByte = 0x2A,
    kLinkedSlot = 0x2D,
    kSecondarySlot = 0x2F,
    kFreezeTimer = 0x32,
    kStandingContact = 0x33,
    kProperties = 0x34,
    kPaletteOffset = 0x35,
};

inline constexpr uint32_t kStatusExists = 0x0001, kStatusNotDrawn = 0x0004, kStatusDying = 0x0020,
                          kStatusXFlip = 0x0040, kStatusYFlip = 0x0100, kStatusFacingRight = 0x0200,
                          kStatusStoodOn = 0x1000, kStatusAbsorbCheck = 0x2000;
inline constexpr uint32_t kPropertyAbsorbX = 0x02, kPropertyKilled = 0x10, kPropertySecondary = 0x80;

// Player record fields used here.
enum RavikField : uint32_t {
    kRavikControlMode = 0x00,
    kRavikPose = 0x01,
    kRavikSpeedBoost = 0x06,
    kRavikCharge = 0x0C,
    kRavikX = 0x16,
    kRavikY = 0x18,
    kRavikStandingState = 0x20,
    kRavikHitboxTop = 0x26,
};

// Equipment record fields used here.
enum EquipmentField : uint32_t {
    kEnergy = 0,
    kMaxEnergy = 2,
    kMissiles = 4,
    kMaxMissiles = 6,
    kPowerBombs = 8,
    kMaxPowerBombs = 9,
    kAbilities = 11,
};

} // namespace sprite_helpers

void gf_SpriteUtilChooseRandomXFlip();
void gf_SpriteUtilChooseRandomXDirection();
void gf_SpriteUtilChooseRandomXDirectionRoomSlot();
void gf_SpriteUtilMakeSpriteFaceRavikXFlip();
void gf_SpriteUtilMakeSpriteFaceRavikDirection();
void gf_SpriteUtilMakeSpriteFaceAwayFromRavikXFlip();
void gf_SpriteUtilMakeSpriteFaceAwayFromRavikDirection();
void gf_SpriteUtilMoveXPosForwardOnSlopeDirection();
void gf_SpriteUtilMoveXPosForwardOnSlopeXFlip();
void gf_SpriteUtilMakeSpriteRotateTowardsTarget();
void gf_SpriteUtilHasCurrentAnimationEnded();
void gf_SpriteUtilHasCurrentAnimationNearlyEnded();
void gf_SpriteUtilHasAnimationEnded();
void gf_SpriteUtilHasAnimationNearlyEnded();
void gf_SpriteUtilHasSubSprite1AnimationEnded();
void gf_SpriteUtilHasSubSprite1AnimationNearlyEnded();
void gf_SpriteUtilHasSubSprite2AnimationEnded();
void gf_SpriteUtilHasSubSprite2AnimationNearlyEnded();
void gf_SpriteUtilCheckRavikNearSpriteLeftRight();
void gf_SpriteUtilCheckRavikNearSpriteAboveBelow();
void gf_SpriteUtilCheckRavikNearSpriteFrontBehind();
void gf_SpriteUtilCheckRavikNearSpriteFrontBehindY();
void gf_SpriteUtilCheckRavikNearSpriteAboveBelowSeparateRanges();
void gf_SpriteUtilRavikStandingOnSprite();
void gf_SpriteUtilUpdateFreezeTimer();
void gf_SpriteUtilUpdateSecondarySpriteFreezeTimerOfCurrent();
void gf_SpriteUtilUpdatePrimarySpriteFreezeTimerOfCurrent();
void gf_SpriteUtilUnfreezeSecondarySprites();
void gf_SpriteUtilPlayDeathExplosions();
void gf_SpriteUtilPlayWideDeathExplosions();
void gf_SpriteUtilPlaySingleDeathExplosion();
void gf_SpriteUtilPlayPartDeathExplosions();
void gf_SpriteUtilPlayPartDeathExplosionsWithPrimary();
void gf_SpriteUtilSetLinkedSpriteOamPointer();
void gf_SpriteUtilSetSecondarySpriteOamPointer();
void gf_SpriteUtilSetEnergyAndAmmoToMax_Unused();
void gf_SpriteUtilRefillEnergy();
void gf_SpriteUtilRefillMissiles();
void gf_SpriteUtilRefillPowerBombs();
void gf_SpriteUtilRefillRavik();
void gf_SpriteUtilHealRavikOfOneTank();
void gf_SpriteUtilCheckEnergyFullAndMissilesNotFull();
void gf_SpriteUtilCheckMissilesFullAndEnergyNotFull();
void gf_SpriteUtilCheckRavikPassThroughSprite();
void gf_SpriteUtilCheckRavikCrouchingOrMorphed();
void gf_SpriteUtilCheckRavikMorphed();
void gf_SpriteUtilCheckRavikStopSpritesPose();
void gf_SpriteUtilCheckRavikDamagingPose();
void gf_SpriteUtilCheckRavikPseudoVortex();
void gf_SpriteUtilCheckRavikHangingOnLedge();
void gf_SpriteUtilCheckRavikOnCeilingLadder();
void gf_SpriteUtilCheckRavikPullingSelfUp();
void gf_SpriteUtilTrySetAbsorbXFlag();
void gf_SpriteUtilCountSecondarySprites();
void gf_SpriteUtilCountPrimarySprites();
void gf_SpriteUtilFindPrimary();
void gf_SpriteUtilFindSecondary();
void gf_SpriteUtilFindSecondaryWithRamSlot();

// The registration array of the sprite helpers.
std::span<const GuestRoutine> sprite_util_state_routines();

} // namespace tovaquarn::game
