// The player's terrain collision: the per-frame collision driver with its grabs, ladder limits and
// wall-jump window; the point, edge, ceiling and line probes; the walking-sides, walking-off-ledge,
// standing, landing and jumping checks; block damage by speed boost and vortex attack.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/common/resume_list.h"
#include "game/player_pose/player_pose.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace player_collision {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRavikCheckVortexSpeedboosterAffectingEnvironment = 0x08009F60;
inline constexpr uint32_t kRavikCheckCollisions = 0x0800A054;
inline constexpr uint32_t kRavikCheckCollisionAtPosition = 0x0800A4E0;
inline constexpr uint32_t kRavikProbeEdgePoints = 0x0800A670;
inline constexpr uint32_t kRavikCheckCollisionAbove = 0x0800A7B8;
inline constexpr uint32_t kRavikCheckCollisionAcrossWidth = 0x0800A8FC;
inline constexpr uint32_t kRavikCheckWalkingSidesCollision = 0x0800A9FC;
inline constexpr uint32_t kRavikCheckStandingOnGroundCollision = 0x0800ADCC;
inline constexpr uint32_t kRavikCheckLandingCollision = 0x0800AFA8;
inline constexpr uint32_t kRavikCheckJumpingCollision = 0x0800B224;
inline constexpr uint32_t kRavikCheckWalkingOffLedge = 0x0800B3C8;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kTerSoundPlay = 0x0800270C;
inline constexpr uint32_t kTerRavikSetPose = 0x08008FA0;
inline constexpr uint32_t kTerClipdataProcessForRavik = 0x08068B1C;
inline constexpr uint32_t kTerClipdataCheckCurrentAffectingAtPosition = 0x08068E70;
inline constexpr uint32_t kTerBlockApplySpeedBoosterVortexAttackDamage = 0x0806B644;

// Fields of gRavikData and gRavikCollisionData (the pose subsystem's names where both use them).
using player_pose::kColCeilingRow;
using player_pose::kColGroundRow;
using player_pose::kColHitboxRow;
using player_pose::kDirection;
using player_pose::kPose;
using player_pose::kSlope;
using player_pose::kSpeedBoost;
using player_pose::kStanding;
using player_pose::kVelocityX;
using player_pose::kVelocityY;
using player_pose::kWallJumpWindow;
using player_pose::kX;
using player_pose::kY;
inline constexpr uint32_t kWallJumpDirection = 16;
inline constexpr uint32_t kColHorizontal = 0, kColVertical = 2, kColLeading = 4, kColTrailing = 5,
                          kColSideAdjust = 6, kColMode = 8, kColWalls = 12, kColCeilings = 13;

// The point probe's frame in every caller: the fifth argument word at sp, then the x result, the
// y result and the solidity kind (u16 each).
inline constexpr uint32_t kFrameSize = 12, kFrameX = 4, kFrameY = 6, kFrameSolid = 8;

// --- Point probe: one body per collision type, the answer in r0 and x, y, the x-result and
// y-result addresses in r4 to r7 ---
inline constexpr uint32_t kPointTableWord = 0x0800A524;
inline constexpr uint32_t kPointBody2 = 0x0800A5D8, kPointBody3 = 0x0800A554, kPointBody4 = 0x0800A624,
                          kPointBody5 = 0x0800A5F8, kPointBody6 = 0x0800A580, kPointBody7 = 0x0800A5A8,
                          kPointBody12 = 0x0800A64C, kPointDefault = 0x0800A650;
inline constexpr uint32_t kPointMask2 = 0x0800A5F4, kPointMask3 = 0x0800A57C, kPointMask4 = 0x0800A648,
                          kPointMask5 = 0x0800A61C, kPointOffset5 = 0x0800A620, kPointMask6 = 0x0800A5A4,
                          kPointMask7 = 0x0800A5D4, kPointMaskDefault = 0x0800A66C;
enum PointLabel : uint32_t {
    kPtAfterQuery = 1,
    kPtBody2,
    kPtBody3,
    kPtBody4,
    kPtBody5,
    kPtBody6,
    kPtBody7,
    kPtBody12,
    kPtDefault
};
inline constexpr ResumeLabel kPointResumeList[] = {
    {0x0800A4FA, kPtAfterQuery}, {kPointBody2, kPtBody2},   {kPointBody3, kPtBody3},
    {kPointBody4, kPtBody4},     {kPointBody5, kPtBody5},   {kPointBody6, kPtBody6},
    {kPointBody7, kPtBody7},     {kPointBody12, kPtBody12}, {kPointDefault, kPtDefault}};
inline constexpr auto kPointResume = resume_addresses(kPointResumeList);

// --- Edge probe (x' in r4, row r5, x-result address r6, bottom offset r7, mask r8) ---
inline constexpr uint32_t kEdgeRavikWord = 0x0800A7A8, kEdgeTableWord = 0x0800A7AC,
                          kEdgeCollisionWord = 0x0800A7B0, kEdgeMaskWord = 0x0800A7B4;
inline constexpr ResumeLabel kEdgeResumeList[] = {{0x0800A6A0, 1}, {0x0800A6E0, 2}, {0x0800A720, 3}};
inline constexpr auto kEdgeResume = resume_addresses(kEdgeResumeList);

// --- Ceiling probe (row r4, offset r5, switch r6, mask r7, marked corners r8) ---
inline constexpr uint32_t kAbovePreviousYWord = 0x0800A8F0, kAboveRavikWord = 0x0800A8F4,
                          kAboveTableWord = 0x0800A8F8;
inline constexpr ResumeLabel kAboveResumeList[] = {{0x0800A7D8, 1}, {0x0800A7EC, 2}, {0x0800A810, 3},
                                                   {0x0800A830, 4}, {0x0800A850, 5}, {0x0800A870, 6}};
inline constexpr auto kAboveResume = resume_addresses(kAboveResumeList);

// --- Line probe (row r4, y r5, drop-mask address r6, hit mask r7, drop mask r8) ---
inline constexpr uint32_t kLineRavikWords[] = {0x0800A940, 0x0800A984, 0x0800A9D0};
inline constexpr uint32_t kLineTableWords[] = {0x0800A944, 0x0800A988, 0x0800A9CC};
inline constexpr ResumeLabel kLineResumeList[] = {{0x0800A920, 1}, {0x0800A968, 2}, {0x0800A9B4, 3}};
inline constexpr auto kLineResume = resume_addresses(kLineResumeList);

// --- Walking-sides check (the ground row in r4) ---
inline constexpr uint32_t kWalkCollisionWords[] = {0x0800AA38, 0x0800AA6C, 0x0800AAD8};
inline constexpr uint32_t kWalkRavikWords[] = {0x0800AA3C, 0x0800AA68, 0x0800AAE0,
                                               0x0800AB68, 0x0800AC48, 0x0800ADC8};
inline constexpr uint32_t kWalkTableWords[] = {0x0800AADC, 0x0800AB6C, 0x0800ABC0, 0x0800AC44,
                                               0x0800ACDC, 0x0800AD3C, 0x0800AD90, 0x0800ADC4};
enum WalkLabel : uint32_t {
    kWaFlatEdge = 1,
    kWaLeadAtFeet,
    kWaLeadUnder,
    kWaTrailUnderH,
    kWaTrailUnderR,
    kWaCentreUnder,
    kWaLeadAbove,
    kWaTrailAbove,
    kWaUpEdge,
    kWaUpLead,
    kWaUpHigher,
    kWaDownTrail,
    kWaDownLower
};
inline constexpr ResumeLabel kWalkResumeList[] = {
    {0x0800AA30, kWaFlatEdge},    {0x0800AA60, kWaLeadAtFeet},  {0x0800AAA0, kWaLeadUnder},
    {0x0800AB00, kWaTrailUnderH}, {0x0800AB40, kWaTrailUnderR}, {0x0800AB90, kWaCentreUnder},
    {0x0800ABE0, kWaLeadAbove},   {0x0800AC20, kWaTrailAbove},  {0x0800AC60, kWaUpEdge},
    {0x0800ACA0, kWaUpLead},      {0x0800AD00, kWaUpHigher},    {0x0800AD60, kWaDownTrail},
    {0x0800ADA0, kWaDownLower}};
inline constexpr auto kWalkResume = resume_addresses(kWalkResumeList);

// --- Standing check (the first probe's block top in r4) ---
inline constexpr uint32_t kStandCollisionWord = 0x0800AE18, kStandEdgeTopWord = 0x0800AE1C,
                          kStandEdgeSidesWord = 0x0800AEB0, kStandCeilLeftWord = 0x0800AE24,
                          kStandCeilRightWord = 0x0800AEA8, kStandMaskRightWord = 0x0800AE28,
                          kStandMaskLeftWord = 0x0800AEAC;
inline constexpr uint32_t kStandRavikWords[] = {0x0800AE20, 0x0800AEA4, 0x0800AF7C, 0x0800AF90};
enum StandLabel : uint32_t { kStAfterAbove = 1, kStLeft, kStLeftInner, kStRight, kStRightInner, kStCentre };
inline constexpr ResumeLabel kStandResumeList[] = {{0x0800ADF0, kStAfterAbove}, {0x0800AEC8, kStLeft},
                                                   {0x0800AEF0, kStLeftInner},  {0x0800AF20, kStRight},
                                                   {0x0800AF48, kStRightInner}, {0x0800AF70, kStCentre}};
inline constexpr auto kStandResume = resume_addresses(kStandResumeList);

// --- Landing check ---
inline constexpr uint32_t kLcColWord = 0x0800B094, kLcRavikWords[] = {0x0800B098, 0x0800B188},
                          kLcTableWords[] = {0x0800B09C, 0x0800B18C, 0x0800B208},
                          kLcPreviousYWords[] = {0x0800B0D4, 0x0800B1B8, 0x0800B20C};
enum LandingLabel : uint32_t {
    kLdAfterEdge = 1,
    kLdLead,
    kLdTrailNewY,
    kLdLeadPrevious,
    kLdCentrePushed,
    kLdTrail,
    kLdTrailPrevious,
    kLdCentre
};
inline constexpr ResumeLabel kLcResumeList[] = {{0x0800AFD0, kLdAfterEdge},     {0x0800B010, kLdLead},
                                                {0x0800B060, kLdTrailNewY},     {0x0800B0C0, kLdLeadPrevious},
                                                {0x0800B0F0, kLdCentrePushed},  {0x0800B130, kLdTrail},
                                                {0x0800B170, kLdTrailPrevious}, {0x0800B1F0, kLdCentre}};
inline constexpr auto kLcResume = resume_addresses(kLcResumeList);

// --- Jumping check (the flush x of step 9 in r4) ---
inline constexpr uint32_t kJumpRavikWords[] = {0x0800B294, 0x0800B2BC, 0x0800B334, 0x0800B3C0};
inline constexpr uint32_t kJumpColWords[] = {0x0800B288, 0x0800B33C, 0x0800B3C4};
inline constexpr uint32_t kJumpTableWords[] = {0x0800B290, 0x0800B340};
inline constexpr uint32_t kJumpMaskLeftWord = 0x0800B298, kJumpMaskRightWord = 0x0800B2C0,
                          kJumpMaskCeilingWord = 0x0800B338, kJumpFlagWord = 0x0800B28C;
enum JumpLabel : uint32_t { kJuAfterAbove = 1, kJuLead, kJuCentre, kJuEdge };
inline constexpr ResumeLabel kJumpResumeList[] = {
    {0x0800B240, kJuAfterAbove}, {0x0800B2E0, kJuLead}, {0x0800B300, kJuCentre}, {0x0800B360, kJuEdge}};
inline constexpr auto kJumpResume = resume_addresses(kJumpResumeList);

// --- Walking off a ledge ---
inline constexpr uint32_t kLedgeRavikWord = 0x0800B440, kLedgeMaskWord = 0x0800B444,
                          kLedgePreviousXWord = 0x0800B448, kLedgeDirectionWord = 0x0800B44C;
inline constexpr ResumeLabel kLedgeResumeList[] = {{0x0800B410, 1}};
inline constexpr auto kLedgeResume = resume_addresses(kLedgeResumeList);

// --- Block damage (kind r4, xl r5, xr r6, yt r7) ---
inline constexpr uint32_t kDamageRavikWord = 0x08009FF8, kDamageCollisionWord = 0x08009FFC,
                          kDamageTableWord = 0x0800A000, kDamageCollisionWord2 = 0x0800A050;
inline constexpr ResumeLabel kDamageResumeList[] = {{0x08009FA0, 1}, {0x08009FB0, 2}, {0x08009FC8, 3},
                                                    {0x08009FD8, 4}, {0x0800A020, 5}, {0x0800A030, 6}};
inline constexpr auto kDamageResume = resume_addresses(kDamageResumeList);

// --- Collision driver (request r4, grab x offset r5, grab probe bits r6, collision mode r7) ---
inline constexpr uint32_t kDrvRavikWords[] = {0x0800A0A8, 0x0800A1B0, 0x0800A28C, 0x0800A2B4,
                                              0x0800A374, 0x0800A3FC, 0x0800A498, 0x0800A4DC};
inline constexpr uint32_t kDrvCollisionWords[] = {0x0800A0A0, 0x0800A404, 0x0800A494};
inline constexpr uint32_t kDrvPoseTableWord = 0x0800A0A4, kDrvEdgeTableWord = 0x0800A408,
                          kDrvButtonsWords[] = {0x0800A1AC, 0x0800A370},
                          kDrvSoundFlagWords[] = {0x0800A248, 0x0800A290, 0x0800A37C},
                          kDrvPreviousXWord = 0x0800A484, kDrvPreviousYWord = 0x0800A488,
                          kDrvGrabLeftWord = 0x0800A1B4, kDrvLadderLeftWord = 0x0800A400,
                          kDrvCeilingStepWord = 0x0800A48C, kDrvCeilingMaskWord = 0x0800A378,
                          kDrvLadderMaskWord = 0x0800A40C, kDrvCeilingEndMaskWord = 0x0800A490,
                          kDrvLedgeTableWord = 0x0800A1B8, kDrvCeilingTableWord = 0x0800A2B8;
inline constexpr uint32_t kDrvLedgeTest = 0x0800A228, kDrvLadderTest = 0x0800A25A,
                          kDrvAfterGrabs = 0x0800A29A, kDrvCeilingTest = 0x0800A328, kDrvLimits = 0x0800A386;
enum DriverLabel : uint32_t {
    kDrAfterProbe = 1,
    kDrAfterDamage,
    kDrAfterJumping,
    kDrAfterLanding,
    kDrAfterWalking,
    kDrAfterWalkOff,
    kDrAfterStanding,
    kDrAfterBelow,
    kDrAfterHead,
    kDrAfterLow,
    kDrAfterHigh,
    kDrLedgeTest,
    kDrAfterLedgeSound,
    kDrLadderTest,
    kDrAfterLadderKind,
    kDrAfterLadderSound,
    kDrAfterGrabs,
    kDrCeilingTest,
    kDrAfterCeilingKind,
    kDrAfterCeilingSound,
    kDrLimits,
    kDrAfterLimitKind,
    kDrAfterEndKind,
    kDrAfterSetPose
};
inline constexpr ResumeLabel kDriverResumeList[] = {
    {0x0800A090, kDrAfterProbe},       {0x0800A0B4, kDrAfterDamage},       {0x0800A0C8, kDrAfterJumping},
    {0x0800A0D6, kDrAfterLanding},     {0x0800A0E4, kDrAfterWalking},      {0x0800A0F2, kDrAfterWalkOff},
    {0x0800A100, kDrAfterStanding},    {0x0800A140, kDrAfterBelow},        {0x0800A154, kDrAfterHead},
    {0x0800A168, kDrAfterLow},         {0x0800A17C, kDrAfterHigh},         {kDrvLedgeTest, kDrLedgeTest},
    {0x0800A244, kDrAfterLedgeSound},  {kDrvLadderTest, kDrLadderTest},    {0x0800A26C, kDrAfterLadderKind},
    {0x0800A284, kDrAfterLadderSound}, {kDrvAfterGrabs, kDrAfterGrabs},    {kDrvCeilingTest, kDrCeilingTest},
    {0x0800A340, kDrAfterCeilingKind}, {0x0800A364, kDrAfterCeilingSound}, {kDrvLimits, kDrLimits},
    {0x0800A3A0, kDrAfterLimitKind},   {0x0800A430, kDrAfterEndKind},      {0x0800A4A0, kDrAfterSetPose}};
inline constexpr auto kDriverResume = resume_addresses(kDriverResumeList);

} // namespace player_collision

// --- Host functions ---
void gf_RavikCheckVortexSpeedboosterAffectingEnvironment();
void gf_RavikCheckCollisions();
void gf_RavikCheckCollisionAtPosition();
void gf_RavikProbeEdgePoints();
void gf_RavikCheckCollisionAbove();
void gf_RavikCheckCollisionAcrossWidth();
void gf_RavikCheckWalkingSidesCollision();
void gf_RavikCheckStandingOnGroundCollision();
void gf_RavikCheckLandingCollision();
void gf_RavikCheckJumpingCollision();
void gf_RavikCheckWalkingOffLedge();

// The registration array of the player collision subsystem.
std::span<const GuestRoutine> player_collision_routines();

} // namespace tovaquarn::game
