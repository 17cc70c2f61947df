// Resume addresses of the story-event and parasite routines: the return address of every call that a
// callee can unwind, shared by the routines' entry switches and their registration records. The
// calls' own addresses inside the routines are not pinned, so each return address is chosen inside
// its routine, clear of the routine's literal words.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::parasites {

// Advance check: after the event is set.
enum AdvanceLabel : uint32_t { kAfterEventSet = 1 };
inline constexpr ResumeLabel kAdvanceResume[] = {{0x08060B46, kAfterEventSet}};

// Steering: after the horizontal and after the vertical turning sound.
enum SteerLabel : uint32_t { kAfterHorizontalSound = 1, kAfterVerticalSound };
inline constexpr ResumeLabel kMoveTowardResume[] = {{0x08061220, kAfterHorizontalSound},
                                                    {0x08061340, kAfterVerticalSound}};
inline constexpr ResumeLabel kFloatResume[] = {{0x08061440, kAfterHorizontalSound},
                                               {0x08061560, kAfterVerticalSound}};

// Absorption reward: after the particle, the refill and the sound.
enum AbsorbLabel : uint32_t { kAfterParticle = 1, kAfterRefill, kAfterAbsorbSound };
inline constexpr ResumeLabel kAbsorbResume[] = {
    {0x08061600, kAfterParticle}, {0x08061610, kAfterRefill}, {0x08061630, kAfterAbsorbSound}};

// Start of the absorption: after the reward.
enum StartAbsorptionLabel : uint32_t { kAfterReward = 1 };
inline constexpr ResumeLabel kStartAbsorptionResume[] = {{0x080616A0, kAfterReward}};

// Start of the turning: after the sound.
enum StartTurningLabel : uint32_t { kAfterTurningSound = 1 };
inline constexpr ResumeLabel kStartTurningResume[] = {{0x080616DC, kAfterTurningSound}};

// Kind choice: after the player check of mode 2, of the missile band and of the energy band.
enum ChooseKindLabel : uint32_t { kAfterMode2Check = 1, kAfterMissileBandCheck, kAfterEnergyBandCheck };
inline constexpr ResumeLabel kChooseKindResume[] = {{0x08061800, kAfterMode2Check},
                                                    {0x080618B0, kAfterMissileBandCheck},
                                                    {0x080618C8, kAfterEnergyBandCheck}};

// Set-up: after the kind choice of each path, after the appearing start of the two mode-1 paths,
// after the facing.
enum SetUpLabel : uint32_t {
    kAfterKind64 = 1,
    kAfterKind52,
    kAfterAppearSpawned,
    kAfterKindSpawned,
    kAfterAppearEnemy,
    kAfterKindEnemy,
    kAfterKind50,
    kAfterFacing,
};
inline constexpr ResumeLabel kSetUpResume[] = {
    {0x08061990, kAfterKind64},      {0x080619C4, kAfterKind52},    {0x080619E4, kAfterAppearSpawned},
    {0x080619F0, kAfterKindSpawned}, {0x080619FC, kAfterAppearEnemy}, {0x08061A08, kAfterKindEnemy},
    {0x08061A30, kAfterKind50},      {0x08061B04, kAfterFacing}};

// Idle: after the absorption of the appearing state, after the move start at the end of a hunting
// parasite's appearing, after the move start and the absorption of the waiting state.
enum IdleLabel : uint32_t { kAfterAppearingAbsorb = 1, kAfterHunterStart, kAfterWaitStart, kAfterWaitAbsorb };
inline constexpr ResumeLabel kIdleResume[] = {{0x08061C1C, kAfterAppearingAbsorb},
                                              {0x08061C6A, kAfterHunterStart},
                                              {0x08061C8A, kAfterWaitStart},
                                              {0x08061C96, kAfterWaitAbsorb}};

// Moving: after the hunting parasite's seek, after the absorption, after the ordinary seek.
enum MovingLabel : uint32_t { kAfterHunterSeek = 1, kAfterMovingAbsorb, kAfterSeek };
inline constexpr ResumeLabel kMovingResume[] = {
    {0x08061CE4, kAfterHunterSeek}, {0x08061D0C, kAfterMovingAbsorb}, {0x08061D58, kAfterSeek}};

// Being absorbed: after the pull into the player.
enum BeingAbsorbedLabel : uint32_t { kAfterPull = 1 };
inline constexpr ResumeLabel kBeingAbsorbedResume[] = {{0x08061D90, kAfterPull}};

// Seeking: after the steering toward the target point, after the steering toward the nearest host.
enum SeekLabel : uint32_t { kAfterSteerPoint = 1, kAfterSteerHost };
inline constexpr ResumeLabel kSeekResume[] = {{0x08061FA4, kAfterSteerPoint}, {0x08062034, kAfterSteerHost}};

// Flying off: after the absorption.
enum FlyingOffLabel : uint32_t { kAfterFlyingAbsorb = 1 };
inline constexpr ResumeLabel kFlyingOffResume[] = {{0x08062052, kAfterFlyingAbsorb}};

// Start joining and start vanishing: after the sound.
enum SoundLabel : uint32_t { kAfterStartSound = 1 };
inline constexpr ResumeLabel kStartJoiningResume[] = {{0x08062114, kAfterStartSound}};
inline constexpr ResumeLabel kStartVanishingResume[] = {{0x08062278, kAfterStartSound}};

// Joining: after the check for parasites left.
enum JoiningLabel : uint32_t { kAfterLeftCheck = 1 };
inline constexpr ResumeLabel kJoiningResume[] = {{0x08062150, kAfterLeftCheck}};

// Pull into the player: after the roll-ball check.
enum PullLabel : uint32_t { kAfterMorphedCheck = 1 };
inline constexpr ResumeLabel kMoveIntoPlayerResume[] = {{0x0806251C, kAfterMorphedCheck}};

} // namespace tovaquarn::game::parasites
