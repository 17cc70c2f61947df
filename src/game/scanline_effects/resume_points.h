// Resume addresses of the scanline-effect routines: the return address of every call that a callee
// can unwind, shared by the routines' entry switches and their registration records. The calls' own
// addresses inside the routines are not pinned, so each return address is chosen inside its routine
// (inside the stretch of code of the effect type or case that makes the call), clear of the routine's
// literal words and jump tables.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::scanline {

// Start: after the stop of the common entry, the gradient build of type 1, the routine install of
// each installing type (types 2, 3 and 5 share one tail) and the palette tint of type 8.
enum StartLabel : uint32_t {
    kAfterStop = 1,
    kAfterBuildTable,
    kAfterInstallShared,
    kAfterInstall4,
    kAfterInstall6,
    kAfterInstall7,
    kAfterTint8,
    kAfterInstall8,
    kAfterInstall9,
};
inline constexpr ResumeLabel kStartResume[] = {
    {0x0806EF1E, kAfterStop},     {0x0806EF70, kAfterBuildTable}, {0x0806F00A, kAfterInstallShared},
    {0x0806EFBA, kAfterInstall4}, {0x0806F05A, kAfterInstall6},   {0x0806F0AA, kAfterInstall7},
    {0x0806F110, kAfterTint8},    {0x0806F14A, kAfterInstall8},   {0x0806F1CE, kAfterInstall9}};

// Room set-up: after the timer reset, the threshold choice and the start.
enum SetupLabel : uint32_t { kAfterReset = 1, kAfterPick, kAfterStartRoom };
inline constexpr ResumeLabel kSetupResume[] = {
    {0x0806ED88, kAfterReset}, {0x0806EDDA, kAfterPick}, {0x0806EDE6, kAfterStartRoom}};

// Per-frame step: after the pointer call of values 2-6, of value 8 and of value 9, after the starts
// of 9 and 10, after the direct calls of values 7 and 13, and after the room's set-up in the tail.
enum ProcessLabel : uint32_t {
    kAfterLineRoutine = 1,
    kAfterGrow,
    kAfterStart9,
    kAfterShrink,
    kAfterStart10,
    kAfterBgWave,
    kAfterDualWave,
    kAfterSetup,
};
inline constexpr ResumeLabel kProcessResume[] = {
    {0x0806F464, kAfterLineRoutine}, {0x0806F474, kAfterGrow},    {0x0806F484, kAfterStart9},
    {0x0806F51C, kAfterShrink},      {0x0806F534, kAfterStart10}, {0x0806F5A4, kAfterBgWave},
    {0x0806F5AC, kAfterDualWave},    {0x0806F5BA, kAfterSetup}};

// Gradient build: after each of its library calls. Calls 0-3 are the segment's red quotient, red
// remainders by 10 and 100 and green quotient; calls 4-14 are the eleven calls of one line.
inline constexpr uint32_t kBuildCallSites = 15;
inline constexpr ResumeLabel kBuildResume[kBuildCallSites] = {
    {0x0806F2A0, 1},  {0x0806F2A8, 2},  {0x0806F2B0, 3},  {0x0806F2B8, 4},  {0x0806F2D0, 5},
    {0x0806F2D8, 6},  {0x0806F2E0, 7},  {0x0806F2E8, 8},  {0x0806F2F0, 9},  {0x0806F2F8, 10},
    {0x0806F300, 11}, {0x0806F308, 12}, {0x0806F310, 13}, {0x0806F318, 14}, {0x0806F320, 15}};

} // namespace tovaquarn::game::scanline
