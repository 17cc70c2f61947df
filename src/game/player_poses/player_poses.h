// The player's pose machine, first half: the per-frame update of the normal control mode and the
// handler and animation routines of the ground, air, crouch, ball and hurt poses, as host functions
// of guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

// Entries, words and resume points live in their own namespace, apart from the same names other
// subsystems declare.
namespace player_poses {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRavikUpdate = 0x080063F8;
inline constexpr uint32_t kRavikInactivity = 0x0800658C;
inline constexpr uint32_t kRavikStanding = 0x08006590;
inline constexpr uint32_t kRavikStandingGfx = 0x080066F0;
inline constexpr uint32_t kRavikTurningAround = 0x08006734;
inline constexpr uint32_t kRavikTurningAroundGfx = 0x080067F0;
inline constexpr uint32_t kRavikShootingGfx = 0x08006838;
inline constexpr uint32_t kRavikRunning = 0x08006880;
inline constexpr uint32_t kRavikRunningGfx = 0x08006988;
inline constexpr uint32_t kRavikMidAir = 0x08006A50;
inline constexpr uint32_t kRavikMidAirGfx = 0x08006B74;
inline constexpr uint32_t kRavikTurningAroundMidAir = 0x08006BE4;
inline constexpr uint32_t kRavikTurningAroundMidAirGfx = 0x08006C74;
inline constexpr uint32_t kRavikLandingGfx = 0x08006CC4;
inline constexpr uint32_t kRavikCrouching = 0x08006D2C;
inline constexpr uint32_t kRavikTurningAroundAndCrouching = 0x08006F6C;
inline constexpr uint32_t kRavikTurningAroundAndCrouchingGfx = 0x080070DC;
inline constexpr uint32_t kRavikShootingAndCrouchingGfx = 0x08007124;
inline constexpr uint32_t kRavikStartingSpinJumpGfx = 0x0800716C;
inline constexpr uint32_t kRavikSpinning = 0x080071B8;
inline constexpr uint32_t kRavikSpinningGfx = 0x08007378;
inline constexpr uint32_t kRavikMorphing = 0x080073FC;
inline constexpr uint32_t kRavikMorphingGfx = 0x08007420;
inline constexpr uint32_t kRavikRollBall = 0x08007468;
inline constexpr uint32_t kRavikRollBallGfx = 0x08007558;
inline constexpr uint32_t kRavikRolling = 0x0800759C;
inline constexpr uint32_t kRavikUnmorphing = 0x08007658;
inline constexpr uint32_t kRavikUnmorphingGfx = 0x08007690;
inline constexpr uint32_t kRavikRollBallMidAir = 0x080076D8;
inline constexpr uint32_t kRavikGettingHurtGfx = 0x080077A8;
inline constexpr uint32_t kRavikGettingKnockedBackGfx = 0x080077F4;
inline constexpr uint32_t kRavikStartingWallJumpGfx = 0x08007840;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kPoseCallViaR0 = 0x080A342C;
inline constexpr uint32_t kPoseSoundPlay = 0x0800270C;
inline constexpr uint32_t kPoseSoundStop = 0x08002738;
inline constexpr uint32_t kPoseHazardDamage = 0x08006290;
inline constexpr uint32_t kPoseUpdateWeapons = 0x08005FAC;
inline constexpr uint32_t kPoseSetSpinningPose = 0x08006170;
inline constexpr uint32_t kPoseCheckNewProjectile = 0x08005D44;
inline constexpr uint32_t kPoseCheckCollisionAbove = 0x0800A7B8;
inline constexpr uint32_t kPoseForcedMovement = 0x08005F60;
inline constexpr uint32_t kPoseClipdataAffecting = 0x08068E70;
inline constexpr uint32_t kPoseClipdataProcess = 0x08068B1C;
inline constexpr uint32_t kPoseAimStanding = 0x08005A74;
inline constexpr uint32_t kPoseAimMidAir = 0x08005AE0;
inline constexpr uint32_t kPoseAimRunning = 0x08005B94;
inline constexpr uint32_t kPoseApplyXAcceleration = 0x08006240;
inline constexpr uint32_t kPoseNewEnvironmentEffect = 0x080051B4;

// --- Guest variables reached without a cartridge word of their own ---
inline constexpr uint32_t kButtonInput = 0x030011E8;
inline constexpr uint32_t kChangedInput = 0x030011EC;
inline constexpr uint32_t kPoseLock = 0x03001243;
inline constexpr uint32_t kRavikData = 0x03001244;
inline constexpr uint32_t kRavikEnvironmentalEffects = 0x030012F0;
inline constexpr uint32_t kEquipment = 0x03001310;
inline constexpr uint32_t kRavikPhysics = 0x03001330;

// Fields of gRavikData (44 bytes).
inline constexpr uint32_t kPose = 1, kTurnRequest = 2, kForcedMovement = 3, kWallJumpWindow = 4,
                          kSpeedBoost = 6, kAim = 7, kCooldown = 10, kSecondCountdown = 11, kCharge = 12,
                          kDiagonal = 13, kWork8 = 15, kWork16 = 16, kDirection = 18, kVertical = 20, kX = 22,
                          kY = 24, kVelocityX = 26, kVelocityY = 28, kSlope = 30, kAnimCounter = 33,
                          kAnimFrame = 34, kShooting = 35;
// Fields of gRavikPhysics and gEquipment.
inline constexpr uint32_t kPhysLiquid = 0, kPhysAirAccel = 6, kPhysAirCap = 8, kPhysBallAirCap = 10,
                          kPhysGroundAccel = 12, kPhysGroundCap = 14;
inline constexpr uint32_t kEquipAbilities = 12;
// Offsets in the player's hitbox table (signed halfwords): the standing hitbox's left, right and
// top edges, and the top offset of the head-room probes.
inline constexpr uint32_t kHitboxLeft = 0, kHitboxRight = 2, kHitboxTop = 4, kHitboxHeadRoom = 10;
// Offsets of the counters in the player records other than gRavikData.
inline constexpr uint32_t kBlazedashTimerOffset = 4, kMissileChargeOffset = 19;

// --- Cartridge words. The layout of these routines' literal pools is not pinned: each word is an
// address chosen at the end of its routine's code, read when the routine runs. ---
// Per-frame update.
inline constexpr uint32_t kUpdateHandlerTableWord = 0x08006570, kUpdateAnimationTableWord = 0x08006574,
                          kUpdateLockedPushWord = 0x08006578, kUpdateBlazedashRecordWord = 0x0800657C,
                          kUpdateMissileRecordWord = 0x08006580, kUpdateNibbleTimerWord = 0x08006584,
                          kUpdateMoveBlockWord = 0x08006588;
// Standing and turning around.
inline constexpr uint32_t kStandingHitboxWord = 0x080066E0, kStandingBlazedashWord = 0x080066E4,
                          kStandingBlockMaskWord = 0x080066E8, kStandingUnderwaterWord = 0x080066EC;
inline constexpr uint32_t kTurningHitboxWord = 0x080067E4, kTurningBlazedashWord = 0x080067E8,
                          kTurningUnderwaterWord = 0x080067EC;
// Running.
inline constexpr uint32_t kRunningJumpNudgeWord = 0x08006984;
inline constexpr uint32_t kRunningGfxTableWord = 0x08006A48, kRunningGfxUnderwaterWord = 0x08006A4C;
// Mid-air, landing and the mid-air turn.
inline constexpr uint32_t kMidAirBlazedashWord = 0x08006B70, kMidAirGfxTableWord = 0x08006BE0;
inline constexpr uint32_t kMidAirTurnBlazedashWord = 0x08006C70, kMidAirTurnGfxTableWord = 0x08006CC0;
inline constexpr uint32_t kLandingGfxTableWord = 0x08006D20, kLandingScriptWord = 0x08006D24,
                          kLandingHoldTimerWord = 0x08006D28;
// Crouching and turning while crouching.
inline constexpr uint32_t kCrouchingHitboxWord = 0x08006F5C, kCrouchingBlockMaskWord = 0x08006F60,
                          kCrouchingBlazedashWord = 0x08006F64;
inline constexpr uint32_t kCrouchTurnHitboxWord = 0x080070D0, kCrouchTurnBlockMaskWord = 0x080070D4,
                          kCrouchTurnBlazedashWord = 0x080070D8;
// Spin jump.
inline constexpr uint32_t kSpinningLeftWallProbeWord = 0x08007370, kSpinningLeftTurnProbeWord = 0x08007374;
inline constexpr uint32_t kSpinningGfxTableWord = 0x080073F0, kSpinningGfxUnderwaterWord = 0x080073F4,
                          kSpinningGfxSoundMaskWord = 0x080073F8;
// The ball.
inline constexpr uint32_t kRollBallHitboxWord = 0x0800754C, kRollBallBlockMaskWord = 0x08007550,
                          kRollBallUnderwaterWord = 0x08007554;
inline constexpr uint32_t kRollingHitboxWord = 0x08007650, kRollingUnderwaterWord = 0x08007654;
inline constexpr uint32_t kBallAirHitboxWord = 0x080077A0, kBallAirUnderwaterWord = 0x080077A4;
// Hurt and knockback.
inline constexpr uint32_t kHurtGfxHitboxWord = 0x080077F0, kKnockbackGfxHitboxWord = 0x0800783C;
// The animation tables of the template instances.
inline constexpr uint32_t kStandingGfxTableWord = 0x08006730, kTurningGfxTableWord = 0x08006834,
                          kShootingGfxTableWord = 0x0800687C, kCrouchTurnGfxTableWord = 0x08007120,
                          kCrouchShootGfxTableWord = 0x08007168, kStartSpinGfxTableWord = 0x080071B4,
                          kMorphingGfxTableWord = 0x08007464, kRollBallGfxTableWord = 0x08007598,
                          kUnmorphingGfxTableWord = 0x080076D4, kStartWallJumpGfxTableWord = 0x08007884;

// --- Resume points: the return addresses of the calls. The code layout is not pinned, so each is an
// address chosen inside its calling routine, before its words; the entry switch goes on there. ---
enum UpdateLabel : uint32_t {
    kAfterHazard = 1,
    kAfterBlazedashSound,
    kAfterWeapons,
    kAfterSpin,
    kAfterShotCheck,
    kAfterHandler,
    kAfterBoostSound,
    kAfterBoostStop,
    kAfterAnimation
};
inline constexpr ResumeLabel kUpdateResumeList[] = {
    {kRavikUpdate + 0x10, kAfterHazard},     {kRavikUpdate + 0x30, kAfterBlazedashSound},
    {kRavikUpdate + 0x50, kAfterWeapons},    {kRavikUpdate + 0x58, kAfterSpin},
    {kRavikUpdate + 0x70, kAfterShotCheck},  {kRavikUpdate + 0x90, kAfterHandler},
    {kRavikUpdate + 0xC0, kAfterBoostSound}, {kRavikUpdate + 0xD8, kAfterBoostStop},
    {kRavikUpdate + 0x110, kAfterAnimation}};
inline constexpr auto kUpdateResume = resume_addresses(kUpdateResumeList);

enum StandingLabel : uint32_t {
    kStandAfterHeadRoom = 1,
    kStandAfterForced,
    kStandAfterDownBlock,
    kStandAfterSound,
    kStandAfterUpBlock,
    kStandAfterAim
};
inline constexpr ResumeLabel kStandingResumeList[] = {
    {kRavikStanding + 0x14, kStandAfterHeadRoom},  {kRavikStanding + 0x24, kStandAfterForced},
    {kRavikStanding + 0x50, kStandAfterDownBlock}, {kRavikStanding + 0x70, kStandAfterSound},
    {kRavikStanding + 0x90, kStandAfterUpBlock},   {kRavikStanding + 0xB0, kStandAfterAim}};
inline constexpr auto kStandingResume = resume_addresses(kStandingResumeList);

enum TurningLabel : uint32_t { kTurnAfterHeadRoom = 1, kTurnAfterSound, kTurnAfterForced };
inline constexpr ResumeLabel kTurningResumeList[] = {{kRavikTurningAround + 0x14, kTurnAfterHeadRoom},
                                                     {kRavikTurningAround + 0x40, kTurnAfterSound},
                                                     {kRavikTurningAround + 0x50, kTurnAfterForced}};
inline constexpr auto kTurningResume = resume_addresses(kTurningResumeList);

enum RunningLabel : uint32_t { kRunAfterSound = 1, kRunAfterAccel, kRunAfterAim };
inline constexpr ResumeLabel kRunningResumeList[] = {{kRavikRunning + 0x60, kRunAfterSound},
                                                     {kRavikRunning + 0x80, kRunAfterAccel},
                                                     {kRavikRunning + 0x88, kRunAfterAim}};
inline constexpr auto kRunningResume = resume_addresses(kRunningResumeList);

enum RunningGfxLabel : uint32_t { kRunGfxAfterSound = 1, kRunGfxAfterEffect0, kRunGfxAfterEffect1 };
inline constexpr ResumeLabel kRunningGfxResumeList[] = {{kRavikRunningGfx + 0x70, kRunGfxAfterSound},
                                                        {kRavikRunningGfx + 0x90, kRunGfxAfterEffect0},
                                                        {kRavikRunningGfx + 0xA0, kRunGfxAfterEffect1}};
inline constexpr auto kRunningGfxResume = resume_addresses(kRunningGfxResumeList);

enum MidAirLabel : uint32_t { kAirAfterSound = 1, kAirAfterAccel, kAirAfterAim };
inline constexpr ResumeLabel kMidAirResumeList[] = {{kRavikMidAir + 0x20, kAirAfterSound},
                                                    {kRavikMidAir + 0x70, kAirAfterAccel},
                                                    {kRavikMidAir + 0xA0, kAirAfterAim}};
inline constexpr auto kMidAirResume = resume_addresses(kMidAirResumeList);

enum CrouchingLabel : uint32_t {
    kCrouchAfterHeadRoom = 1,
    kCrouchAfterRoom,
    kCrouchAfterForced,
    kCrouchAfterSound,
    kCrouchAfterAim
};
inline constexpr ResumeLabel kCrouchingResumeList[] = {{kRavikCrouching + 0x14, kCrouchAfterHeadRoom},
                                                       {kRavikCrouching + 0x30, kCrouchAfterRoom},
                                                       {kRavikCrouching + 0x50, kCrouchAfterForced},
                                                       {kRavikCrouching + 0x90, kCrouchAfterSound},
                                                       {kRavikCrouching + 0xB0, kCrouchAfterAim}};
inline constexpr auto kCrouchingResume = resume_addresses(kCrouchingResumeList);

enum CrouchTurnLabel : uint32_t { kCTurnAfterHeadRoom = 1, kCTurnAfterRoom, kCTurnAfterForced };
inline constexpr ResumeLabel kCrouchTurnResumeList[] = {
    {kRavikTurningAroundAndCrouching + 0x14, kCTurnAfterHeadRoom},
    {kRavikTurningAroundAndCrouching + 0x30, kCTurnAfterRoom},
    {kRavikTurningAroundAndCrouching + 0x60, kCTurnAfterForced}};
inline constexpr auto kCrouchTurnResume = resume_addresses(kCrouchTurnResumeList);

enum SpinningLabel : uint32_t {
    kSpinAfterAim = 1,
    kSpinAfterWallProbe,
    kSpinAfterTurnProbe,
    kSpinAfterTurnProbeHigh,
    kSpinAfterAccel
};
inline constexpr ResumeLabel kSpinningResumeList[] = {{kRavikSpinning + 0x30, kSpinAfterAim},
                                                      {kRavikSpinning + 0x80, kSpinAfterWallProbe},
                                                      {kRavikSpinning + 0xC0, kSpinAfterTurnProbe},
                                                      {kRavikSpinning + 0xD0, kSpinAfterTurnProbeHigh},
                                                      {kRavikSpinning + 0x100, kSpinAfterAccel}};
inline constexpr auto kSpinningResume = resume_addresses(kSpinningResumeList);

inline constexpr ResumeLabel kSpinningGfxResumeList[] = {{kRavikSpinningGfx + 0x50, 1}};
inline constexpr auto kSpinningGfxResume = resume_addresses(kSpinningGfxResumeList);

enum RollBallLabel : uint32_t { kBallAfterForced = 1, kBallAfterRoom, kBallAfterSound };
inline constexpr ResumeLabel kRollBallResumeList[] = {{kRavikRollBall + 0x30, kBallAfterForced},
                                                      {kRavikRollBall + 0x70, kBallAfterRoom},
                                                      {kRavikRollBall + 0xA0, kBallAfterSound}};
inline constexpr auto kRollBallResume = resume_addresses(kRollBallResumeList);

enum RollingLabel : uint32_t { kRollAfterRoom = 1, kRollAfterSound, kRollAfterAccel };
inline constexpr ResumeLabel kRollingResumeList[] = {{kRavikRolling + 0x20, kRollAfterRoom},
                                                     {kRavikRolling + 0x40, kRollAfterSound},
                                                     {kRavikRolling + 0x60, kRollAfterAccel}};
inline constexpr auto kRollingResume = resume_addresses(kRollingResumeList);

enum BallAirLabel : uint32_t { kBallAirAfterRoom = 1, kBallAirAfterSound, kBallAirAfterAccel };
inline constexpr ResumeLabel kBallAirResumeList[] = {{kRavikRollBallMidAir + 0x14, kBallAirAfterRoom},
                                                     {kRavikRollBallMidAir + 0x30, kBallAirAfterSound},
                                                     {kRavikRollBallMidAir + 0x80, kBallAirAfterAccel}};
inline constexpr auto kBallAirResume = resume_addresses(kBallAirResumeList);

inline constexpr ResumeLabel kHurtGfxResumeList[] = {{kRavikGettingHurtGfx + 0x20, 1}};
inline constexpr auto kHurtGfxResume = resume_addresses(kHurtGfxResumeList);
inline constexpr ResumeLabel kKnockbackGfxResumeList[] = {{kRavikGettingKnockedBackGfx + 0x20, 1}};
inline constexpr auto kKnockbackGfxResume = resume_addresses(kKnockbackGfxResumeList);


// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kRavikUpdate, kUpdateHandlerTableWord},
    {kRavikUpdate, kUpdateAnimationTableWord},
    {kRavikUpdate, kUpdateLockedPushWord},
    {kRavikUpdate, kUpdateBlazedashRecordWord},
    {kRavikUpdate, kUpdateMissileRecordWord},
    {kRavikUpdate, kUpdateNibbleTimerWord},
    {kRavikUpdate, kUpdateMoveBlockWord},
    {kRavikStanding, kStandingHitboxWord},
    {kRavikStanding, kStandingBlazedashWord},
    {kRavikStanding, kStandingBlockMaskWord},
    {kRavikStanding, kStandingUnderwaterWord},
    {kRavikStandingGfx, kStandingGfxTableWord},
    {kRavikTurningAround, kTurningHitboxWord},
    {kRavikTurningAround, kTurningBlazedashWord},
    {kRavikTurningAround, kTurningUnderwaterWord},
    {kRavikTurningAroundGfx, kTurningGfxTableWord},
    {kRavikShootingGfx, kShootingGfxTableWord},
    {kRavikRunning, kRunningJumpNudgeWord},
    {kRavikRunningGfx, kRunningGfxTableWord},
    {kRavikRunningGfx, kRunningGfxUnderwaterWord},
    {kRavikMidAir, kMidAirBlazedashWord},
    {kRavikMidAirGfx, kMidAirGfxTableWord},
    {kRavikTurningAroundMidAir, kMidAirTurnBlazedashWord},
    {kRavikTurningAroundMidAirGfx, kMidAirTurnGfxTableWord},
    {kRavikLandingGfx, kLandingGfxTableWord},
    {kRavikLandingGfx, kLandingScriptWord},
    {kRavikLandingGfx, kLandingHoldTimerWord},
    {kRavikCrouching, kCrouchingHitboxWord},
    {kRavikCrouching, kCrouchingBlockMaskWord},
    {kRavikCrouching, kCrouchingBlazedashWord},
    {kRavikTurningAroundAndCrouching, kCrouchTurnHitboxWord},
    {kRavikTurningAroundAndCrouching, kCrouchTurnBlockMaskWord},
    {kRavikTurningAroundAndCrouching, kCrouchTurnBlazedashWord},
    {kRavikTurningAroundAndCrouchingGfx, kCrouchTurnGfxTableWord},
    {kRavikShootingAndCrouchingGfx, kCrouchShootGfxTableWord},
    {kRavikStartingSpinJumpGfx, kStartSpinGfxTableWord},
    {kRavikSpinning, kSpinningLeftWallProbeWord},
    {kRavikSpinning, kSpinningLeftTurnProbeWord},
    {kRavikSpinningGfx, kSpinningGfxTableWord},
    {kRavikSpinningGfx, kSpinningGfxUnderwaterWord},
    {kRavikSpinningGfx, kSpinningGfxSoundMaskWord},
    {kRavikMorphingGfx, kMorphingGfxTableWord},
    {kRavikRollBall, kRollBallHitboxWord},
    {kRavikRollBall, kRollBallBlockMaskWord},
    {kRavikRollBall, kRollBallUnderwaterWord},
    {kRavikRollBallGfx, kRollBallGfxTableWord},
    {kRavikRolling, kRollingHitboxWord},
    {kRavikRolling, kRollingUnderwaterWord},
    {kRavikUnmorphingGfx, kUnmorphingGfxTableWord},
    {kRavikRollBallMidAir, kBallAirHitboxWord},
    {kRavikRollBallMidAir, kBallAirUnderwaterWord},
    {kRavikGettingHurtGfx, kHurtGfxHitboxWord},
    {kRavikGettingKnockedBackGfx, kKnockbackGfxHitboxWord},
    {kRavikStartingWallJumpGfx, kStartWallJumpGfxTableWord},
};
} // namespace player_poses

// --- Host functions ---
void gf_RavikUpdate();
void gf_RavikInactivity();
void gf_RavikStanding();
void gf_RavikStandingGfx();
void gf_RavikTurningAround();
void gf_RavikTurningAroundGfx();
void gf_RavikShootingGfx();
void gf_RavikRunning();
void gf_RavikRunningGfx();
void gf_RavikMidAir();
void gf_RavikMidAirGfx();
void gf_RavikTurningAroundMidAir();
void gf_RavikTurningAroundMidAirGfx();
void gf_RavikLandingGfx();
void gf_RavikCrouching();
void gf_RavikTurningAroundAndCrouching();
void gf_RavikTurningAroundAndCrouchingGfx();
void gf_RavikShootingAndCrouchingGfx();
void gf_RavikStartingSpinJumpGfx();
void gf_RavikSpinning();
void gf_RavikSpinningGfx();
void gf_RavikMorphing();
void gf_RavikMorphingGfx();
void gf_RavikRollBall();
void gf_RavikRollBallGfx();
void gf_RavikRolling();
void gf_RavikUnmorphing();
void gf_RavikUnmorphingGfx();
void gf_RavikRollBallMidAir();
void gf_RavikGettingHurtGfx();
void gf_RavikGettingKnockedBackGfx();
void gf_RavikStartingWallJumpGfx();

// The registration array of the player pose subsystem (first half).
std::span<const GuestRoutine> player_poses_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> player_poses_chosen_words();

} // namespace tovaquarn::game
