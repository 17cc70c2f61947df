// Resume addresses of the sprite helpers: the return address of every call that a callee can
// unwind and the blocks that cartridge jump tables lead to, shared by the routines' entry switches
// and their registration records. The calls' own addresses inside the routines are not pinned, so
// each return address is an address chosen inside its routine, clear of the routine's literal words.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::sprite_helpers {

// Forward movement on slopes: after the block probe, after the division.
enum SlopeLabel : uint32_t { kAfterProbe = 1, kAfterDivide };
inline constexpr ResumeLabel kSlopeDirectionResume[] = {{0x08011616, kAfterProbe},
                                                        {0x0801164A, kAfterDivide}};
inline constexpr ResumeLabel kSlopeXFlipResume[] = {{0x080116AE, kAfterProbe}, {0x080116E2, kAfterDivide}};

// Standing on a sprite: after the landing request.
enum StandingLabel : uint32_t { kAfterLandingRequest = 1 };
inline constexpr ResumeLabel kStandingResume[] = {{0x08011DC6, kAfterLandingRequest}};

// Whole-enemy death sequences: after each spawn, after the sound.
enum DeathLabel : uint32_t { kAfterSpawn38 = 1, kAfterSpawn32, kAfterSpawn29, kAfterSpawn26, kAfterSound };
inline constexpr ResumeLabel kDeathResume[] = {{0x08012050, kAfterSpawn38},
                                               {0x0801205A, kAfterSound},
                                               {0x08012062, kAfterSpawn32},
                                               {0x0801206A, kAfterSpawn29},
                                               {0x08012072, kAfterSpawn26}};
inline constexpr ResumeLabel kWideDeathResume[] = {{0x080120F4, kAfterSpawn38},
                                                   {0x080120FE, kAfterSound},
                                                   {0x08012106, kAfterSpawn32},
                                                   {0x0801210E, kAfterSpawn29},
                                                   {0x08012116, kAfterSpawn26}};

// Single explosion: after the spawn.
enum SingleLabel : uint32_t { kAfterSingleSpawn = 1 };
inline constexpr ResumeLabel kSingleResume[] = {{0x0801215A, kAfterSingleSpawn}};

// Part death sequence: after each spawn (timer 6, 4, 2), after the sound.
enum PartLabel : uint32_t { kAfterPart6 = 1, kAfterPartSound, kAfterPart4, kAfterPart2 };
inline constexpr ResumeLabel kPartResume[] = {{0x080121A6, kAfterPart6},
                                              {0x080121B0, kAfterPartSound},
                                              {0x080121BC, kAfterPart4},
                                              {0x080121C8, kAfterPart2}};

// Part death sequence bound to the primary: the jump table's case blocks (timer 12 to 2), the
// routine's end, and the return of each case's spawn.
enum BoundLabel : uint32_t {
    kCase12 = 1,
    kCase10,
    kCase8,
    kCase6,
    kCase4,
    kCase2,
    kBoundEnd,
    kAfterBound12,
    kAfterBound10,
    kAfterBound8,
    kAfterBound6,
    kAfterBound4,
    kAfterBound2,
};
inline constexpr ResumeLabel kBoundResume[] = {
    {0x08012284, kCase12},      {0x0801228C, kCase10},       {0x0801229C, kCase8},
    {0x080122A6, kCase6},       {0x080122B0, kCase4},        {0x080122C0, kCase2},
    {0x080122CA, kBoundEnd},    {0x0801228A, kAfterBound12}, {0x0801229A, kAfterBound10},
    {0x080122A4, kAfterBound8}, {0x080122AE, kAfterBound6},  {0x080122BE, kAfterBound4},
    {0x080122C8, kAfterBound2},
};

// Player-pose checks: the jump tables' outcome blocks and the return of the weakness lookup.
enum PassLabel : uint32_t { kPassChargeTest = 1, kPassSpeedBoost, kPassOne, kPassZero, kPassAfterWeakness };
inline constexpr ResumeLabel kPassResume[] = {{0x08012594, kPassChargeTest},
                                              {0x080125AE, kPassSpeedBoost},
                                              {0x080125B4, kPassOne},
                                              {0x080125BA, kPassZero},
                                              {0x080125A4, kPassAfterWeakness}};
enum VortexLabel : uint32_t { kVortexChargeTest = 1, kVortexOne, kVortexZero, kVortexAfterWeakness };
inline constexpr ResumeLabel kVortexResume[] = {{0x08012794, kVortexChargeTest},
                                                {0x080127AC, kVortexOne},
                                                {0x080127B2, kVortexZero},
                                                {0x080127A4, kVortexAfterWeakness}};
enum TableLabel : uint32_t { kTableOne = 1, kTableZero };
inline constexpr ResumeLabel kCrouchResume[] = {{0x08012614, kTableOne}, {0x08012618, kTableZero}};
inline constexpr ResumeLabel kStopResume[] = {{0x0801264E, kTableOne}, {0x080126F0, kTableZero}};

} // namespace tovaquarn::game::sprite_helpers
