// The player's pose changes and movement: the pose-change dispatcher, the set-ups of its
// pseudo-poses (mid-air, frozen, landing, hurt, knockback, falling, timed ground pose), the state a
// directly stored pose keeps, and the velocity-to-position step, as host functions of guest routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace player_pose {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRavikSetPose = 0x08008FA0;
inline constexpr uint32_t kRavikSetMidAirPose = 0x08009080;
inline constexpr uint32_t kRavikSetLandingPose = 0x08009420;
inline constexpr uint32_t kRavikSetFrozenPose = 0x08009714;
inline constexpr uint32_t kRavikSetHurtPose = 0x08009790;
inline constexpr uint32_t kRavikSetKnockbackPose = 0x080098E0;
inline constexpr uint32_t kRavikSetFallingPose = 0x080099A0;
inline constexpr uint32_t kRavikSetGroundPoseWithTimer = 0x080099D8;
inline constexpr uint32_t kRavikCheckCarryFromCopy = 0x08009A3C;
inline constexpr uint32_t kRavikUpdateVelocityPosition = 0x08009D78;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kPoseSoundPlay = 0x0800270C;
inline constexpr uint32_t kPoseSoundStop = 0x08002738;
inline constexpr uint32_t kPoseSoundPlayOnSparePlayer = 0x08003B78;
inline constexpr uint32_t kPoseRavikCopyData = 0x08004D60;
inline constexpr uint32_t kPoseRavikChangeVelocityOnSlope = 0x08004DC8;
inline constexpr uint32_t kPoseRavikCheckSetNewEnvironmentEffect = 0x080051B4;
inline constexpr uint32_t kPoseScreenShakeStartHorizontal = 0x080625C0;
inline constexpr uint32_t kPoseClipdataGetGroundEffect = 0x08069100;
inline constexpr uint32_t kPoseRavikCheckCollisionAbove = 0x0800A7B8;

// Fields of RavikData (gRavikData and gRavikDataCopy, 44 bytes).
inline constexpr uint32_t kRavikSize = 44;
inline constexpr uint32_t kPose = 1, kTurnRequest = 2, kForced = 3, kWallJumpWindow = 4, kHurtTimer = 5,
                          kSpeedBoost = 6, kAim = 7, kProjectileRequest = 9, kCharge = 12, kDiagonal = 13,
                          kPoseByte = 14, kPoseCounter = 15, kHalf16 = 16, kDirection = 18,
                          kElevatorDirection = 20, kX = 22, kY = 24, kVelocityX = 26, kVelocityY = 28,
                          kSlope = 30, kStanding = 32, kAnimationFrame = 34;
// Fields of gRavikCollisionData.
inline constexpr uint32_t kColHitboxRow = 9, kColCeilingRow = 10, kColGroundRow = 11;

// --- Dispatcher (pose request in r4 across its calls) ---
inline constexpr uint32_t kSetPoseRavikWord = 0x08008FD0, kSetPoseCopyWord = 0x08008FD4,
                          kSetPoseHangingFlagWord = 0x0800901C, kSetPoseTableWord = 0x08009020,
                          kSetPoseStoreRavikWord = 0x0800907C;
// The case bodies of the pseudo-pose table (no body for 252): each calls its set-up routine and
// branches to the return. The ordinary path stores the pose and calls the carry step; its call returns
// to the common return.
inline constexpr uint32_t kSetPoseBodies[] = {0x08009044, 0x0800904A, 0x08009050, 0x08009056,
                                              0x0800905C, 0,          0x08009062, 0x08009068};
inline constexpr uint32_t kSetPoseOrdinary = 0x0800906E, kSetPoseReturn = 0x08009076;
enum SetPoseLabel : uint32_t {
    kSpAfterCopy = 1,
    kSpAfterStop35,
    kSpAfterStop36,
    kSpAfterStop3,
    kSpAfterSetUp,
    kSpBody247,
    kSpBody248,
    kSpBody249,
    kSpBody250,
    kSpBody251,
    kSpBody253,
    kSpBody254,
    kSpOrdinary,
    kSpReturn
};
inline constexpr ResumeLabel kSetPoseResumeList[] = {
    {0x08008FBC, kSpAfterCopy},      {0x08008FF0, kSpAfterStop35}, {0x08009000, kSpAfterStop36},
    {0x08009014, kSpAfterStop3},     {0x08009048, kSpAfterSetUp},  {0x0800904E, kSpAfterSetUp},
    {0x08009054, kSpAfterSetUp},     {0x0800905A, kSpAfterSetUp},  {0x08009060, kSpAfterSetUp},
    {0x08009066, kSpAfterSetUp},     {0x0800906C, kSpAfterSetUp},  {0x08009044, kSpBody247},
    {0x0800904A, kSpBody248},        {0x08009050, kSpBody249},     {0x08009056, kSpBody250},
    {0x0800905C, kSpBody251},        {0x08009062, kSpBody253},     {0x08009068, kSpBody254},
    {kSetPoseOrdinary, kSpOrdinary}, {kSetPoseReturn, kSpReturn}};
inline constexpr auto kSetPoseResume = resume_addresses(kSetPoseResumeList);

// --- Carry step: one body per pose of the cartridge's table ---
inline constexpr uint32_t kCarryRavikWord = 0x08009A54, kCarryTableWord = 0x08009A58,
                          kCarryBody32RavikWord = 0x08009D44;
inline constexpr uint32_t kCarryCopyWords[] = {0x08009B60, 0x08009BA4, 0x08009BD8, 0x08009C2C,
                                               0x08009C70, 0x08009D18, 0x08009D74};
inline constexpr uint32_t kCarryButtonsWord3 = 0x08009B9C, kCarryButtonsWord36 = 0x08009C9C,
                          kCarryAssignWord3 = 0x08009BA0, kCarryAssignWord36 = 0x08009CA0,
                          kCarryElevatorDownWord = 0x08009C0C, kCarryHangMaskLowWord = 0x08009C44,
                          kCarryHangMaskHighWord = 0x08009C54, kCarryDiagonalLeftWord = 0x08009CB0,
                          kCarrySidewaysLeftWord = 0x08009CF4, kCarryDashRecordWord = 0x08009D04,
                          kCarrySoundFlagWord = 0x08009D2C;
inline constexpr uint32_t kCarryBody0 = 0x08009B30, kCarryBody1 = 0x08009D4E, kCarryBody3 = 0x08009B64,
                          kCarryBody5 = 0x08009D48, kCarryBody7 = 0x08009BA8, kCarryBody13 = 0x08009BDC,
                          kCarryBody21 = 0x08009C10, kCarryBody23 = 0x08009BEE, kCarryBody24 = 0x08009C30,
                          kCarryBody25 = 0x08009D1C, kCarryBody31 = 0x08009C58, kCarryBody32 = 0x08009D36,
                          kCarryBody35 = 0x08009C74, kCarryBody36 = 0x08009C7C, kCarryBody37 = 0x08009D08,
                          kCarryDefault = 0x08009D52;
enum CarryLabel : uint32_t {
    kCaBody0 = 1,
    kCaBody1,
    kCaBody3,
    kCaBody5,
    kCaBody7,
    kCaBody13,
    kCaBody21,
    kCaBody23,
    kCaBody24,
    kCaBody25,
    kCaBody31,
    kCaBody32,
    kCaBody35,
    kCaBody36,
    kCaBody37,
    kCaDefault,
    kCaAfter23,
    kCaAfter25,
    kCaAfter31Effect,
    kCaAfter31Sound,
    kCaAfter35,
    kCaAfter37
};
inline constexpr ResumeLabel kCarryResumeList[] = {
    {kCarryBody0, kCaBody0},        {kCarryBody1, kCaBody1},       {kCarryBody3, kCaBody3},
    {kCarryBody5, kCaBody5},        {kCarryBody7, kCaBody7},       {kCarryBody13, kCaBody13},
    {kCarryBody21, kCaBody21},      {kCarryBody23, kCaBody23},     {kCarryBody24, kCaBody24},
    {kCarryBody25, kCaBody25},      {kCarryBody31, kCaBody31},     {kCarryBody32, kCaBody32},
    {kCarryBody35, kCaBody35},      {kCarryBody36, kCaBody36},     {kCarryBody37, kCaBody37},
    {kCarryDefault, kCaDefault},    {0x08009C06, kCaAfter23},      {0x08009D28, kCaAfter25},
    {0x08009C62, kCaAfter31Effect}, {0x08009C6A, kCaAfter31Sound}, {0x08009C7A, kCaAfter35},
    {0x08009D16, kCaAfter37}};
inline constexpr auto kCarryResume = resume_addresses(kCarryResumeList);

// --- Velocity-to-position step (the vertical displacement in r5 from the vertical rule on) ---
inline constexpr uint32_t kMoveCollisionWord = 0x08009DC0, kMoveTableWord = 0x08009DC4,
                          kMoveRavikWord = 0x08009DC8, kMoveRuleTableWord = 0x08009DCC,
                          kMovePhysicsWord = 0x08009EA4, kMoveRavikWord2 = 0x08009F28,
                          kMoveRavikWord3 = 0x08009F5C, kMoveUseYForXWord = 0x08009F58;
inline constexpr uint32_t kMoveAirborne = 0x08009E90, kMoveElevator = 0x08009EEC, kMoveBlazedash = 0x08009ED6,
                          kMoveHorizontal = 0x08009EF4;
enum MoveLabel : uint32_t { kMvAirborne = 1, kMvElevator, kMvBlazedash, kMvHorizontal, kMvAfterSlope };
inline constexpr ResumeLabel kMoveResumeList[] = {{kMoveAirborne, kMvAirborne},
                                                  {kMoveElevator, kMvElevator},
                                                  {kMoveBlazedash, kMvBlazedash},
                                                  {kMoveHorizontal, kMvHorizontal},
                                                  {0x08009F04, kMvAfterSlope}};
inline constexpr auto kMoveResume = resume_addresses(kMoveResumeList);

// --- Mid-air set-up (bodies chosen by the pose being left) ---
inline constexpr uint32_t kMidAirRavikWords[] = {0x080090B0, 0x080091F4, 0x08009204, 0x0800921C, 0x08009230,
                                                 0x08009244, 0x08009260, 0x0800927C, 0x080092F4, 0x08009324,
                                                 0x08009334, 0x08009378, 0x08009384, 0x080093D0};
inline constexpr uint32_t kMidAirCopyWord = 0x080090B4, kMidAirCopyWord2 = 0x0800940C,
                          kMidAirEquipmentWord = 0x080091BC, kMidAirEquipmentWord2 = 0x08009374,
                          kMidAirButtonsWord = 0x08009358,
                          kMidAirSoundFlagWords[] = {0x080092D4, 0x080093D4, 0x080093EC, 0x08009410},
                          kMidAirLiftWord = 0x080091F8, kMidAirPreviousYWord = 0x080093C8,
                          kMidAirBallLeftWord = 0x08009264, kMidAirMorphLeftWord = 0x080092A0,
                          kMidAirWallLeftWord = 0x08009310, kMidAirDropWord = 0x080093CC,
                          kMidAirTableWord = 0x080090B8;
inline constexpr uint32_t kMidAirRunning = 0x080091A4, kMidAirSpinStart = 0x08009208,
                          kMidAirBall = 0x08009220, kMidAirMorph = 0x08009268, kMidAirWallJump = 0x080092BC,
                          kMidAirFrozen = 0x0800931C, kMidAirFrozenBall = 0x08009328,
                          kMidAirGeneral = 0x08009338, kMidAirSound = 0x080093D8;
enum MidAirLabel : uint32_t {
    kMaRunning = 1,
    kMaSpinStart,
    kMaBall,
    kMaMorph,
    kMaWallJump,
    kMaFrozen,
    kMaFrozenBall,
    kMaGeneral,
    kMaSound,
    kMaAfterWallSound,
    kMaDone
};
inline constexpr ResumeLabel kMidAirResumeList[] = {{kMidAirRunning, kMaRunning},
                                                    {kMidAirSpinStart, kMaSpinStart},
                                                    {kMidAirBall, kMaBall},
                                                    {kMidAirMorph, kMaMorph},
                                                    {kMidAirWallJump, kMaWallJump},
                                                    {kMidAirFrozen, kMaFrozen},
                                                    {kMidAirFrozenBall, kMaFrozenBall},
                                                    {kMidAirGeneral, kMaGeneral},
                                                    {kMidAirSound, kMaSound},
                                                    {0x08009316, kMaAfterWallSound},
                                                    {0x08009408, kMaDone}};
inline constexpr auto kMidAirResume = resume_addresses(kMidAirResumeList);

// --- Frozen set-up ---
inline constexpr uint32_t kFrozenPoseWord = 0x0800972C, kFrozenTableWord = 0x08009730,
                          kFrozenRavikWord50 = 0x0800977C, kFrozenRavikWord48 = 0x0800978C;
inline constexpr uint32_t kFrozenBallBody = 0x08009774, kFrozenBody = 0x08009780;
inline constexpr ResumeLabel kFrozenResumeList[] = {{kFrozenBallBody, 1}, {kFrozenBody, 2}};
inline constexpr auto kFrozenResume = resume_addresses(kFrozenResumeList);

// --- Landing set-up ---
inline constexpr uint32_t kLandSpecialFlagWord = 0x0800944C, kLandBlockBounceWord = 0x08009638,
                          kLandButtonsWord = 0x08009588, kLandBallButtonWord = 0x080095F4,
                          kLandTableWord = 0x08009468, kLandEdgeTableWords[] = {0x08009560, 0x0800969C},
                          kLandDashLeftWord = 0x080095A4, kLandEquipmentWord = 0x080095F8;
inline constexpr uint32_t kLandRavikWords[] = {0x08009450, 0x08009568, 0x0800958C, 0x080095A8,
                                               0x080095FC, 0x0800963C, 0x08009648, 0x0800965C,
                                               0x08009678, 0x080096A0, 0x080096BC, 0x080096E0};
inline constexpr uint32_t kLandCopyWords[] = {0x08009448, 0x08009564, 0x080095C8, 0x08009634,
                                              0x08009660, 0x0800967C, 0x080096B8, 0x080096E4};
inline constexpr uint32_t kLandBody4 = 0x0800952C, kLandBody16 = 0x080095CC, kLandBody18 = 0x08009640,
                          kLandBody36 = 0x0800956C, kLandBody49 = 0x0800964C, kLandBody51 = 0x08009664,
                          kLandDefault = 0x08009680, kLandAim = 0x080096A4;
enum LandLabel : uint32_t {
    kLaBody4 = 1,
    kLaBody16,
    kLaBody18,
    kLaBody36,
    kLaBody49,
    kLaBody51,
    kLaDefault,
    kLaAim,
    kLaAfterProbe4,
    kLaAfterProbeDefault,
    kLaAfterGround,
    kLaAfterShake,
    kLaAfterDashSound,
    kLaDone
};
inline constexpr ResumeLabel kLandResumeList[] = {
    {kLandBody4, kLaBody4},          {kLandBody16, kLaBody16},
    {kLandBody18, kLaBody18},        {kLandBody36, kLaBody36},
    {kLandBody49, kLaBody49},        {kLandBody51, kLaBody51},
    {kLandDefault, kLaDefault},      {kLandAim, kLaAim},
    {0x0800953C, kLaAfterProbe4},    {0x08009690, kLaAfterProbeDefault},
    {0x08009620, kLaAfterGround},    {0x080095B4, kLaAfterShake},
    {0x080095BE, kLaAfterDashSound}, {0x080096DA, kLaDone}};
inline constexpr auto kLandResume = resume_addresses(kLandResumeList);

// --- Hurt set-up ---
inline constexpr uint32_t kHurtEnergyWord = 0x080097B0,
                          kHurtDyingFlagWords[] = {0x080098C0, 0x080098C4, 0x080098C8},
                          kHurtBaseXWord = 0x080098D0, kHurtBaseYWord = 0x080098D4,
                          kHurtTimerWord = 0x080098D8, kHurtTailWord = 0x080098DC,
                          kHurtTableWord = 0x080097B8, kHurtEdgeTableWord = 0x0800984C,
                          kHurtRightPushWord = 0x08009858,
                          kHurtRavikWords[] = {0x08009804, 0x08009850, 0x080098CC},
                          kHurtCopyWords[] = {0x080097B4, 0x08009854};
inline constexpr uint32_t kHurtBallBody = 0x080097FC, kHurtDefaultBody = 0x08009808, kHurtTail = 0x080098A8;
enum HurtLabel : uint32_t { kHuBall = 1, kHuDefault, kHuTail, kHuAfterProbe, kHuAfterSound };
inline constexpr ResumeLabel kHurtResumeList[] = {{kHurtBallBody, kHuBall},
                                                  {kHurtDefaultBody, kHuDefault},
                                                  {kHurtTail, kHuTail},
                                                  {0x08009818, kHuAfterProbe},
                                                  {0x08009846, kHuAfterSound}};
inline constexpr auto kHurtResume = resume_addresses(kHurtResumeList);

// --- Knockback, falling and timed ground set-ups ---
inline constexpr uint32_t kKnockCopyWord = 0x080098FC, kKnockTableWord = 0x08009900,
                          kKnockRavikWords[] = {0x08009904, 0x08009954, 0x0800998C},
                          kKnockRightPushWord = 0x08009990;
inline constexpr uint32_t kKnockBallBody = 0x08009948, kKnockPush = 0x08009968, kKnockUpright = 0x08009958;
inline constexpr ResumeLabel kKnockResumeList[] = {{kKnockBallBody, 1}, {kKnockPush, 2}, {kKnockUpright, 3}};
inline constexpr auto kKnockResume = resume_addresses(kKnockResumeList);
inline constexpr uint32_t kFallRavikWord = 0x080099CC, kFallCopyWord = 0x080099D0, kFallFlagWord = 0x080099D4;
inline constexpr uint32_t kGroundRavikWord = 0x080099FC, kGroundCopyWords[] = {0x08009A00, 0x08009A38},
                          kGroundTimerWord = 0x08009A1C;

} // namespace player_pose

// --- Host functions ---
void gf_RavikSetPose();
void gf_RavikSetMidAirPose();
void gf_RavikSetLandingPose();
void gf_RavikSetFrozenPose();
void gf_RavikSetHurtPose();
void gf_RavikSetKnockbackPose();
void gf_RavikSetFallingPose();
void gf_RavikSetGroundPoseWithTimer();
void gf_RavikCheckCarryFromCopy();
void gf_RavikUpdateVelocityPosition();

// The registration array of the player pose subsystem.
std::span<const GuestRoutine> player_pose_routines();

} // namespace tovaquarn::game
