// The sprite contact utilities of the game: the player-versus-sprite contact pass with every contact
// kind's response, the damage and knockback dealt to the player, the box-overlap test, the
// location-text sprite, and the block probes and slope helpers that sprites move with, as host
// functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace sprite_contact {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kInitLocationText = 0x0800FD90;
inline constexpr uint32_t kTakeDamageFromSprite = 0x0800FE18;
inline constexpr uint32_t kTakeDamageFromIceBeam = 0x0800FF28;
inline constexpr uint32_t kTakeConstantDamageFromZodada = 0x0800FFC0;
inline constexpr uint32_t kTakeDamageFromOmegaSwiping = 0x08010028;
inline constexpr uint32_t kTakeDamageFromZavuroSlamming = 0x080100CC;
inline constexpr uint32_t kTakeConstantDamageFromZavuro = 0x08010118;
inline constexpr uint32_t kTakeKnockback = 0x080101B0;
inline constexpr uint32_t kCheckObjectsTouching = 0x080101D0;
inline constexpr uint32_t kRavikAndSpriteCollision = 0x08010220;
inline constexpr uint32_t kCheckVerticalCollision = 0x08011058;
inline constexpr uint32_t kCheckVerticalCollisionSlopes = 0x08011174;
inline constexpr uint32_t kAlignOnSlopeAtOrigin = 0x0801129C;
inline constexpr uint32_t kAlignOnSlopeAtHitboxBottom = 0x08011310;
inline constexpr uint32_t kCheckCollisionAtPosition = 0x08011390;
inline constexpr uint32_t kCurrentSpriteFall = 0x08011428;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kScSoundPlay = 0x0800270C;
inline constexpr uint32_t kScSoundPlayOrResume = 0x08002894;
inline constexpr uint32_t kScSpriteDebrisInit = 0x08014250;
inline constexpr uint32_t kScLocationTextCheckLoad = 0x08014754;
inline constexpr uint32_t kScCheckRavikPassThroughSprite = 0x08012500;
inline constexpr uint32_t kScCheckRavikMorphed = 0x08012620;
inline constexpr uint32_t kScCheckRavikDamagingPose = 0x080126F8;
inline constexpr uint32_t kScCheckRavikPseudoVortex = 0x0801271C;
inline constexpr uint32_t kScCollisionProbePairIsFreeA = 0x08059910;
inline constexpr uint32_t kScCollisionProbePairIsFreeB = 0x08059988;
inline constexpr uint32_t kScEventCheckAfterIceBeamRecovered = 0x08060B84;
inline constexpr uint32_t kScScreenShakeStartVertical = 0x0806258C;
inline constexpr uint32_t kScClipdataProcess = 0x08068BC0;
inline constexpr uint32_t kScCallViaR1 = 0x080A3430;
inline constexpr uint32_t kScDivideSigned = 0x080A3468;
inline constexpr uint32_t kScDivideUnsigned = 0x080A3614;

// --- Guest variables reached at fixed addresses (no cartridge word names them) ---
inline constexpr uint32_t kSpriteData = 0x03000140;
inline constexpr uint32_t kCurrentSprite = 0x030006BC;
inline constexpr uint32_t kPreviousVerticalCollisionCheck = 0x030007A4;
inline constexpr uint32_t kPreviousCollisionCheck = 0x030007A5;
inline constexpr uint32_t kIgnoreRavikAndSpriteCollision = 0x030007A6;
inline constexpr uint32_t kFrameCounter8Bit = 0x03000BE5;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kEquipment = 0x03001310;

// --- Records ---
inline constexpr uint32_t kSpriteSlots = 24, kSpriteRecordSize = 56;
enum SpriteField : uint32_t {
    kStatus = 0x00,
    kY = 0x02,
    kX = 0x04,
    kHitboxTop = 0x0A,
    kHitboxBottom = 0x0C,
    kHitboxLeft = 0x0E,
    kHitboxRight = 0x10,
    kHealth = 0x14,
    kSpriteId = 0x1D,
    kGfxSlot = 0x1F,
    kPaletteRow = 0x20,
    kPriority = 0x21,
    kDrawOrder = 0x22,
    kPrimarySlot = 0x23,
    kPose = 0x24,
    kContactKind = 0x25,
    kIgnoreContact = 0x26,
    kRoomEntryByte = 0x2A,
    kStunTimer = 0x2C,
    kWorkByte1 = 0x2D,
    kFallIndex = 0x31,
    kFreezeTimer = 0x32,
    kStandingOn = 0x33,
    kProperties = 0x34,
    kPaletteOffset = 0x35,
    kWorkByte6 = 0x36,
};
enum RavikField : uint32_t {
    kRavikMode = 0,
    kRavikPose = 1,
    kRavikHurtTimer = 5,
    kRavikDirection = 18,
    kRavikX = 22,
    kRavikY = 24,
    kRavikXVelocity = 26,
    kRavikYVelocity = 28,
    kRavikHitboxLeft = 36,
    kRavikHitboxTop = 38,
    kRavikHitboxRight = 40,
    kRavikHitboxBottom = 42,
};
enum EquipmentField : uint32_t { kEnergy = 0, kBeamBits = 10, kSuitBits = 12 };

// Set-pose requests and poses these routines ask for.
inline constexpr uint32_t kRequestKnockback = 249, kRequestHurt = 250, kRequestFrozen = 251;

// --- Resume points: the return addresses of calls whose callee may unwind. The routines' code
// layout is not pinned, so each is an address chosen inside its calling routine, clear of the
// routine's known literal words and case entries, and handled by the routine's entry switch. ---
inline constexpr ResumeLabel kResumeDamageList[] = {{0x0800FE18 + 0x60, 1}, {0x0800FE18 + 0x90, 2}};
inline constexpr ResumeLabel kResumeIceBeamList[] = {{0x0800FF28 + 0x40, 1}, {0x0800FF28 + 0x70, 2}};
inline constexpr ResumeLabel kResumeZodadaList[] = {{0x0800FFC0 + 0x1A, 1}, {0x0800FFC0 + 0x30, 2}};
inline constexpr ResumeLabel kResumeOmegaList[] = {
    {0x08010028 + 0x40, 1}, {0x08010028 + 0x48, 2}, {0x08010028 + 0x58, 3}};
inline constexpr ResumeLabel kResumeSlamList[] = {{0x080100CC + 0x30, 1}};
inline constexpr ResumeLabel kResumeZavuroList[] = {
    {0x08010118 + 0x20, 1}, {0x08010118 + 0x40, 2}, {0x08010118 + 0x58, 3}, {0x08010118 + 0x60, 4}};
inline constexpr ResumeLabel kResumeKnockbackList[] = {{0x080101B0 + 0x10, 1}};
inline constexpr ResumeLabel kResumeLocationList[] = {{0x0800FD90 + 0x08, 1}};
inline constexpr ResumeLabel kResumeProbeList[] = {{0x08011390 + 0x10, 1}};
inline constexpr ResumeLabel kResumeVerticalList[] = {{0x08011058 + 0x10, 1}};
inline constexpr ResumeLabel kResumeSlopesList[] = {{0x08011174 + 0x10, 1}};
inline constexpr ResumeLabel kResumeAlignOriginList[] = {{0x0801129C + 0x20, 1}};
inline constexpr ResumeLabel kResumeAlignBottomList[] = {{0x08011310 + 0x24, 1}};
inline constexpr ResumeLabel kResumeFallList[] = {{0x08011428 + 0x10, 1}};

// The contact pass: label = group << 4 | step; the address is the group's case body + 16 × step
// (the per-slot overlap test has its own).
enum ContactGroup : uint32_t {
    kGroupTouching = 1,
    kGroupSolid,
    kGroupHurt,
    kGroupKnockback,
    kGroupFixedPush,
    kGroupSwipe,
    kGroupBody,
    kGroupJump,
    kGroupConstantDamage,
    kGroupBarrier,
    kGroupShot,
    kGroupGrab,
    kGroupCatch,
    kGroupDrain,
    kGroupTrigger,
    kGroupPlatform,
    kGroupTouch,
};
inline constexpr uint32_t contact_label(uint32_t group, uint32_t step) {
    return group << 4 | step;
}
inline constexpr uint32_t kAfterTouching = 0x080102B0;
inline constexpr uint32_t kGroupBase[] = {0,          0,          0x08010368, 0x0801077A, 0x080106C2,
                                          0x08010854, 0x0801091C, 0x080109B4, 0x08010A20, 0x08010A7C,
                                          0x08010B2C, 0x08010CEC, 0x08010E10, 0x08010E4C, 0x08010F0C,
                                          0x08010F9C, 0x08010CB4, 0x08010C94};
inline constexpr uint32_t contact_resume(uint32_t group, uint32_t step) {
    return kGroupBase[group] + 16 * step;
}
#define TOVAQUARN_CONTACT(group, step)                                                                       \
    { contact_resume(group, step), contact_label(group, step) }
inline constexpr ResumeLabel kResumeContactList[] = {
    {kAfterTouching, contact_label(kGroupTouching, 1)},
    TOVAQUARN_CONTACT(kGroupSolid, 1),
    TOVAQUARN_CONTACT(kGroupSolid, 2),
    TOVAQUARN_CONTACT(kGroupSolid, 3),
    TOVAQUARN_CONTACT(kGroupSolid, 4),
    TOVAQUARN_CONTACT(kGroupSolid, 5),
    TOVAQUARN_CONTACT(kGroupSolid, 6),
    TOVAQUARN_CONTACT(kGroupHurt, 1),
    TOVAQUARN_CONTACT(kGroupHurt, 2),
    TOVAQUARN_CONTACT(kGroupHurt, 3),
    TOVAQUARN_CONTACT(kGroupKnockback, 1),
    TOVAQUARN_CONTACT(kGroupKnockback, 2),
    TOVAQUARN_CONTACT(kGroupKnockback, 3),
    TOVAQUARN_CONTACT(kGroupFixedPush, 1),
    TOVAQUARN_CONTACT(kGroupSwipe, 1),
    TOVAQUARN_CONTACT(kGroupSwipe, 2),
    TOVAQUARN_CONTACT(kGroupBody, 1),
    TOVAQUARN_CONTACT(kGroupBody, 2),
    TOVAQUARN_CONTACT(kGroupJump, 1),
    TOVAQUARN_CONTACT(kGroupConstantDamage, 1),
    TOVAQUARN_CONTACT(kGroupConstantDamage, 2),
    TOVAQUARN_CONTACT(kGroupConstantDamage, 3),
    TOVAQUARN_CONTACT(kGroupConstantDamage, 4),
    TOVAQUARN_CONTACT(kGroupConstantDamage, 5),
    TOVAQUARN_CONTACT(kGroupBarrier, 1),
    TOVAQUARN_CONTACT(kGroupBarrier, 2),
    TOVAQUARN_CONTACT(kGroupBarrier, 3),
    TOVAQUARN_CONTACT(kGroupBarrier, 4),
    TOVAQUARN_CONTACT(kGroupBarrier, 5),
    TOVAQUARN_CONTACT(kGroupBarrier, 6),
    TOVAQUARN_CONTACT(kGroupShot, 1),
    TOVAQUARN_CONTACT(kGroupShot, 2),
    TOVAQUARN_CONTACT(kGroupShot, 3),
    TOVAQUARN_CONTACT(kGroupShot, 4),
    TOVAQUARN_CONTACT(kGroupGrab, 1),
    TOVAQUARN_CONTACT(kGroupCatch, 1),
    TOVAQUARN_CONTACT(kGroupCatch, 2),
    TOVAQUARN_CONTACT(kGroupCatch, 3),
    TOVAQUARN_CONTACT(kGroupCatch, 4),
    TOVAQUARN_CONTACT(kGroupDrain, 1),
    TOVAQUARN_CONTACT(kGroupDrain, 2),
    TOVAQUARN_CONTACT(kGroupDrain, 3),
    TOVAQUARN_CONTACT(kGroupDrain, 4),
    TOVAQUARN_CONTACT(kGroupDrain, 5),
    TOVAQUARN_CONTACT(kGroupTrigger, 1),
};
#undef TOVAQUARN_CONTACT


// Cartridge words whose places in the routines' pools are chosen (the tables and constants are
// cartridge data; their addresses are words of the routines' own pools).
inline constexpr uint32_t kDamageSecondaryWord = 0x0800FF10, kDamagePrimaryWord = 0x0800FF14,
                          kDamageFactorWord = 0x0800FF18, kDamagePoseTableWord = 0x0800FF1C;
inline constexpr uint32_t kIceEntryWord = 0x0800FFA8, kIceFactorWord = 0x0800FFAC,
                          kIcePoseTableWord = 0x0800FFB0;
inline constexpr uint32_t kOmegaSecondaryWord = 0x080100B0, kOmegaPrimaryWord = 0x080100B4,
                          kOmegaSoundWord = 0x080100B8, kOmegaPoseTableWord = 0x080100BC;
inline constexpr uint32_t kSlamPrimaryWord = 0x0801010C, kSlamPoseTableWord = 0x08010110;
inline constexpr uint32_t kDrainPrimaryWord = 0x08010188, kDrainPoseTableWord = 0x0801018C;
inline constexpr uint32_t kKnockbackPoseTableWord = 0x080101C8;
// gf_SpriteUtilRavikAndSpriteCollision's pose tables of the drain and trigger kinds.
inline constexpr uint32_t kContactDrainPoseTableWord = 0x08010F98, kContactTriggerPoseTableWord = 0x08010FDC;
// gf_SpriteUtilCheckVerticalCollisionAtPositionSlopes's mask; gf_SpriteUtilCurrentSpriteFall's table
// and marker.
inline constexpr uint32_t kSlopesMaskWord = 0x08011290;
inline constexpr uint32_t kFallTableWord = 0x08011488, kFallMarkerWord = 0x0801148C;
// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kTakeDamageFromSprite, kDamageSecondaryWord},
    {kTakeDamageFromSprite, kDamagePrimaryWord},
    {kTakeDamageFromSprite, kDamageFactorWord},
    {kTakeDamageFromSprite, kDamagePoseTableWord},
    {kTakeDamageFromIceBeam, kIceEntryWord},
    {kTakeDamageFromIceBeam, kIceFactorWord},
    {kTakeDamageFromIceBeam, kIcePoseTableWord},
    {kTakeDamageFromOmegaSwiping, kOmegaSecondaryWord},
    {kTakeDamageFromOmegaSwiping, kOmegaPrimaryWord},
    {kTakeDamageFromOmegaSwiping, kOmegaSoundWord},
    {kTakeDamageFromOmegaSwiping, kOmegaPoseTableWord},
    {kTakeDamageFromZavuroSlamming, kSlamPrimaryWord},
    {kTakeDamageFromZavuroSlamming, kSlamPoseTableWord},
    {kTakeConstantDamageFromZavuro, kDrainPrimaryWord},
    {kTakeConstantDamageFromZavuro, kDrainPoseTableWord},
    {kTakeKnockback, kKnockbackPoseTableWord},
    {kRavikAndSpriteCollision, kContactDrainPoseTableWord},
    {kRavikAndSpriteCollision, kContactTriggerPoseTableWord},
    {kCheckVerticalCollisionSlopes, kSlopesMaskWord},
    {kCurrentSpriteFall, kFallTableWord},
    {kCurrentSpriteFall, kFallMarkerWord},
};
} // namespace sprite_contact

// --- Host functions ---
void gf_SpriteUtilInitLocationText();
void gf_SpriteUtilTakeDamageFromSprite();
void gf_SpriteUtilTakeDamageFromVexaIceBeamWithoutAegis();
void gf_SpriteUtilTakeConstantDamageFromZodada();
void gf_SpriteUtilTakeDamageFromOmegaVorbakSwiping();
void gf_SpriteUtilTakeDamageFromZavuroSlamming();
void gf_SpriteUtilTakeConstantDamageFromZavuro();
void gf_SpriteUtilTakeKnockback();
void gf_SpriteUtilCheckObjectsTouching();
void gf_SpriteUtilRavikAndSpriteCollision();
void gf_SpriteUtilCheckVerticalCollisionAtPosition();
void gf_SpriteUtilCheckVerticalCollisionAtPositionSlopes();
void gf_SpriteUtilAlignYPositionOnSlopeAtOrigin();
void gf_SpriteUtilAlignYPositionOnSlopeAtHitboxBottom();
void gf_SpriteUtilCheckCollisionAtPosition();
void gf_SpriteUtilCurrentSpriteFall();

// The registration array of this subsystem.
std::span<const GuestRoutine> sprite_util_contact_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> sprite_util_contact_chosen_words();

} // namespace tovaquarn::game
