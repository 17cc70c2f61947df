// The player's per-frame physics and weapons: the per-mode routine tables' callers, the physics
// constants and collision bookkeeping of each frame, the record saved at a pose change, slope
// velocity and x acceleration, the bomb bounce and the palette buffer writer, as host functions of
// guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

// Entries, resume points and addresses live in their own namespace, apart from the same names other
// subsystems declare.
namespace player_physics {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRavikCopyData = 0x08004D60;
inline constexpr uint32_t kRavikChangeVelocityOnSlope = 0x08004DC8;
inline constexpr uint32_t kRavikSetPalette = 0x08004E24;
inline constexpr uint32_t kRavikUpdatePhysics = 0x08004E68;
inline constexpr uint32_t kRavikUpdateCollisionData = 0x08004FEC;
inline constexpr uint32_t kRavikCallUpdateGraphics = 0x080050A4;
inline constexpr uint32_t kRavikCheckSetNewEnvironmentEffect = 0x080051B4;
inline constexpr uint32_t kRavikUpdateEnvironmentEffect = 0x080055D4;
inline constexpr uint32_t kRavikCallCheckPlayLowHealthSound = 0x080050E8;
inline constexpr uint32_t kRavikCheckUpdateArmCannonOffset = 0x08005108;
inline constexpr uint32_t kRavikBombBounce = 0x08005138;
inline constexpr uint32_t kRavikApplyXAcceleration = 0x08006240;
inline constexpr uint32_t kRavikAimCannonStanding = 0x08005A74;
inline constexpr uint32_t kRavikAimCannonMidAir = 0x08005AE0;
inline constexpr uint32_t kRavikAimCannonRunning = 0x08005B94;
inline constexpr uint32_t kRavikAimCannonHorizontalLadder = 0x08005C28;
inline constexpr uint32_t kRavikCheckShooting = 0x08005C84;
inline constexpr uint32_t kRavikUpdateHighlightedWeaponsAndCharge = 0x08005FAC;
inline constexpr uint32_t kRavikSetSpinningPose = 0x08006170;
inline constexpr uint32_t kRavikHazardDamage = 0x08006290;
inline constexpr uint32_t kRavikCheckNewProjectile = 0x08005D44;
inline constexpr uint32_t kRavikCheckStandingOnDropThroughClipdata = 0x08005EEC;
inline constexpr uint32_t kRavikSetForcedMovementForJumpingOrDropping = 0x08005F60;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kPhyCallViaR0 = 0x080A342C;
inline constexpr uint32_t kPhyCallViaR1 = 0x080A3430;
inline constexpr uint32_t kPhyDivideSigned = 0x080A3468;
inline constexpr uint32_t kPhyClipdataCheckCurrentAffectingAtPosition = 0x08068E70;
inline constexpr uint32_t kPhyRavikUpdateEnvironmentEffect = 0x080055D4;
inline constexpr uint32_t kPhyClipdataProcessForRavik = 0x08068B1C;
inline constexpr uint32_t kPhyClipdataGetGroundEffect = 0x08069100;
inline constexpr uint32_t kPhySoundPlay = 0x0800270C;
inline constexpr uint32_t kPhySoundPlayOnSparePlayer = 0x08003B78;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kSubGameMode1 = 0x03000BE0;
inline constexpr uint32_t kButtonInput = 0x030011E8;
inline constexpr uint32_t kChangedInput = 0x030011EC;
inline constexpr uint32_t kButtonAssignments = 0x03001450;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kRavikDataCopy = 0x03001270;
inline constexpr uint32_t kRavikAnimationInfo = 0x030012D8;
inline constexpr uint32_t kEquipment = 0x03001310;
inline constexpr uint32_t kRavikCollisionData = 0x03001320;
inline constexpr uint32_t kRavikPhysics = 0x03001330;
inline constexpr uint32_t kPreviousRavikField0 = 0x03001340;
inline constexpr uint32_t kPreviousXPosition = 0x03001342;
inline constexpr uint32_t kPreviousYPosition = 0x03001344;
inline constexpr uint32_t kRavikUnderwaterFlag = 0x03001346;
inline constexpr uint32_t kEffectYPosition = 0x03000044;
inline constexpr uint32_t kRavikEnvironmentalEffects = 0x030012F0;

// Fields of gRavikData (RavikData, 44 bytes).
inline constexpr uint32_t kRavikSize = 44;
inline constexpr uint32_t kRavikAim = 7, kRavikHighlight = 8, kRavikRequest = 9, kRavikCooldown = 10,
                          kRavikCharge = 12, kRavikDiagonal = 13, kRavikAimHold = 14,
                          kRavikShotThisFrame = 35;
inline constexpr uint32_t kRavikControlMode = 0, kRavikPose = 1, kRavikTurnRequest = 2,
                          kRavikForcedMovement = 3, kRavikSpeedBoost = 6, kRavikDirection = 18, kRavikX = 22,
                          kRavikY = 24, kRavikVelocityX = 26, kRavikVelocityY = 28, kRavikSlope = 30,
                          kRavikStanding = 32, kRavikAnimationTimer = 33;

// --- Cartridge words ---
// The four per-mode tables of the physics step (update, set pose, two post-pose steps).
inline constexpr uint32_t kPhysicsUpdateTableWord = 0x08004FDC, kPhysicsSetPoseTableWord = 0x08004FE0,
                          kPhysicsPostPose1TableWord = 0x08004FE4, kPhysicsPostPose2TableWord = 0x08004FE8;
// The second flag byte that the physics step clears (a word of its pool, its variable unnamed).
inline constexpr uint32_t kPhysicsSecondFlagWord = 0x08004FD8;
// The right-side wall corrections (moving right; standing still facing right) and the two collision tables.
inline constexpr uint32_t kCollisionRightMovingWord = 0x08005030, kCollisionRightFacingWord = 0x0800504C;
inline constexpr uint32_t kCollisionTable1Word = 0x0800509C, kCollisionTable2Word = 0x080050A0;
// The byte variable that the collision bookkeeping clears (a word of its pool, its variable unnamed).
inline constexpr uint32_t kCollisionFlagWord = 0x08005098;
// The graphics, low-health-sound and arm-cannon-offset tables: each routine's own pool word.
inline constexpr uint32_t kGraphicsTableWord = 0x080050E0, kLowHealthTableWord = 0x08005104,
                          kArmCannonTableWord = 0x08005134;
// The lower bound returned for fast velocities away from the slope.
inline constexpr uint32_t kSlopeLowerBoundWord = 0x08004E20;
// The bomb bounce's blocking flag and its set-pose table.
inline constexpr uint32_t kBounceFlagWord = 0x08005168, kBounceSetPoseTableWord = 0x080051B0;
// The palette buffers: the player's (select 0) and the double's (any other select).
inline constexpr uint32_t kPlayerPaletteWord = 0x08004E48, kDoublePaletteWord = 0x08004E4C;

// The shot-blocking mask, the per-pose weapon action table (61 words) with its bodies and exit,
// and the bomb action's button word.
inline constexpr uint32_t kShotMaskWord = 0x08005CB8;
inline constexpr uint32_t kWeaponActionTable = 0x08005D6C, kWeaponActionCount = 61;
inline constexpr uint32_t kActionShooting = 0x08005E60, kActionChargeOnly = 0x08005E70,
                          kActionBombs = 0x08005EAA, kActionNoWeapon = 0x08005EE4, kActionExit = 0x08005EE8;
inline constexpr uint32_t kBombButtonWord = 0x08005ED8;

// The highlight routine's pose jump table (52 words from pose 13) and its three bodies; the
// diffusion counter's record (one word per body) and the two halfwords of each arm-weapon test.
inline constexpr uint32_t kHighlightTableWord = 0x08005FCC, kHighlightTableCount = 52;
inline constexpr uint32_t kHighlightPowerBombBody = 0x080060A0, kHighlightResetBody = 0x080060D8,
                          kHighlightMissileBody = 0x080060E8;
inline constexpr uint32_t kPowerBombHeldWord = 0x080060C8, kPowerBombButtonWord = 0x080060CC,
                          kPowerBombCounterWord = 0x080060D0, kResetCounterWord = 0x080060E4,
                          kMissileHeldWord = 0x08006134, kMissileButtonWord = 0x08006138,
                          kMissileCounterWord = 0x0800613C;
// The hazard counters' record (four words, one per step that reaches it), the equipment (the
// suit bits' word and two energy words).
inline constexpr uint32_t kHazardTimerWord = 0x080062DC, kHazardSuitWord = 0x080062E0,
                          kHazardExposureWord = 0x0800637C, kHazardEnergyDamageWord = 0x08006380,
                          kHazardClearWord = 0x080063A0, kHazardEnergyResultWord = 0x080063E4,
                          kHazardSoundTimerWord = 0x080063E8;

// The landing sound's record (its halfword +16 picks 117 over 116) and the two surface masks.
inline constexpr uint32_t kLandingRecordWord = 0x080053F0, kSurfaceUpMaskWord = 0x0800554C,
                          kSurfaceDownMaskWord = 0x08005558;
// The effect update's pose table (49 words from pose 3) and its continuations; its kind table
// (14 words from kind 1), the animation pointer table's word.
inline constexpr uint32_t kEffectPoseTable = 0x08005604, kEffectPoseCount = 49;
inline constexpr uint32_t kEffectPoseTrigger4 = 0x080056EA, kEffectPoseTrigger3 = 0x080056C8,
                          kEffectPoseNone = 0x08005710;
inline constexpr uint32_t kEffectKindTable = 0x08005830, kEffectKindCount = 14;
inline constexpr uint32_t kEffectFrameOnly = 0x08005A32;
inline constexpr uint32_t kEffectAnimationPointersWord = 0x08005A70;

// --- Resume points: the return addresses of calls whose callee may unwind. The routines' code
// layout is not pinned, so each is an address inside its calling routine, clear of its pool words. ---
inline constexpr ResumeLabel kResumePhysicsList[] = {{0x08004E68 + 0x14, 1},
                                                     {0x08004E68 + 0xE0, 2},
                                                     {0x08004E68 + 0xF2, 3},
                                                     {0x08004E68 + 0x100, 4},
                                                     {0x08004E68 + 0x10E, 5}};
inline constexpr auto kResumePhysics = resume_addresses(kResumePhysicsList);
inline constexpr ResumeLabel kResumeCollisionList[] = {{0x08004FEC + 0x88, 1}, {0x08004FEC + 0x96, 2}};
inline constexpr auto kResumeCollision = resume_addresses(kResumeCollisionList);
inline constexpr ResumeLabel kResumeGraphicsList[] = {{0x080050A4 + 0x08, 1}, {0x080050A4 + 0x28, 2}};
inline constexpr auto kResumeGraphics = resume_addresses(kResumeGraphicsList);
inline constexpr ResumeLabel kResumeLowHealthList[] = {{0x080050E8 + 0x12, 1}};
inline constexpr auto kResumeLowHealth = resume_addresses(kResumeLowHealthList);
inline constexpr ResumeLabel kResumeArmCannonList[] = {{0x08005108 + 0x1E, 1}};
inline constexpr auto kResumeArmCannon = resume_addresses(kResumeArmCannonList);
inline constexpr ResumeLabel kResumeSlopeList[] = {{0x08004DC8 + 0x2A, 1}};
inline constexpr auto kResumeSlope = resume_addresses(kResumeSlopeList);
inline constexpr ResumeLabel kResumeBounceList[] = {{0x08005138 + 0x28, 1}};
inline constexpr auto kResumeBounce = resume_addresses(kResumeBounceList);

// The shooting body's call: the check is its first instruction, a two-halfword BL.
inline constexpr ResumeLabel kResumeNewProjectileList[] = {{kActionShooting + 4, 1}};
inline constexpr auto kResumeNewProjectile = resume_addresses(kResumeNewProjectileList);
inline constexpr ResumeLabel kResumeDropThroughList[] = {{0x08005EEC + 0x1C, 1}, {0x08005EEC + 0x2C, 2}};
inline constexpr auto kResumeDropThrough = resume_addresses(kResumeDropThroughList);
inline constexpr ResumeLabel kResumeForcedMovementList[] = {{0x08005F60 + 0x1A, 1}};
inline constexpr auto kResumeForcedMovement = resume_addresses(kResumeForcedMovementList);

inline constexpr ResumeLabel kResumeHighlightList[] = {{0x08005FAC + 0x1A4, 1}};
inline constexpr auto kResumeHighlight = resume_addresses(kResumeHighlightList);
inline constexpr ResumeLabel kResumeHazardList[] = {
    {0x08006290 + 0x20, 1}, {0x08006290 + 0xB0, 2}, {0x08006290 + 0xFC, 3}, {0x08006290 + 0x120, 4}};
inline constexpr auto kResumeHazard = resume_addresses(kResumeHazardList);

inline constexpr ResumeLabel kResumeNewEffectList[] = {
    {0x080051B4 + 0x2C, 1}, {0x080051B4 + 0x100, 2}, {0x080051B4 + 0x10C, 3}, {0x080051B4 + 0x150, 4}};
inline constexpr auto kResumeNewEffect = resume_addresses(kResumeNewEffectList);
inline constexpr ResumeLabel kResumeEffectUpdateList[] = {
    {0x080055D4 + 0x150, 1}, {0x080055D4 + 0x148, 2}, {0x080055D4 + 0x1A0, 3}, {0x080055D4 + 0x1C0, 4},
    {0x080055D4 + 0x1D0, 5}, {0x080055D4 + 0x1F0, 6}, {0x080055D4 + 0x2E0, 7}, {0x080055D4 + 0x3C0, 8}};
inline constexpr auto kResumeEffectUpdate = resume_addresses(kResumeEffectUpdateList);


// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kRavikUpdatePhysics, kPhysicsSecondFlagWord},
    {kRavikUpdateCollisionData, kCollisionFlagWord},
    {kRavikCallUpdateGraphics, kGraphicsTableWord},
    {kRavikCallCheckPlayLowHealthSound, kLowHealthTableWord},
    {kRavikCheckUpdateArmCannonOffset, kArmCannonTableWord},
};
} // namespace player_physics

// --- Host functions ---
void gf_RavikCopyData();
void gf_RavikChangeVelocityOnSlope();
void gf_RavikSetPalette();
void gf_RavikUpdatePhysics();
void gf_RavikUpdateCollisionData();
void gf_RavikCallUpdateGraphics();
void gf_RavikCallCheckPlayLowHealthSound();
void gf_RavikCheckUpdateArmCannonOffset();
void gf_RavikBombBounce();
void gf_RavikApplyXAcceleration();
void gf_RavikAimCannonStanding();
void gf_RavikAimCannonMidAir();
void gf_RavikAimCannonRunning();
void gf_RavikAimCannonHorizontalLadder();
void gf_RavikCheckSetNewEnvironmentEffect();
void gf_RavikUpdateEnvironmentEffect();
void gf_RavikCheckShooting();
void gf_RavikUpdateHighlightedWeaponsAndCharge();
void gf_RavikSetSpinningPose();
void gf_RavikHazardDamage();
void gf_RavikCheckNewProjectile();
void gf_RavikCheckStandingOnDropThroughClipdata();
void gf_RavikSetForcedMovementForJumpingOrDropping();

// The registration array of the player physics subsystem.
std::span<const GuestRoutine> player_physics_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> player_physics_chosen_words();

} // namespace tovaquarn::game
