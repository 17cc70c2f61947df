// Resume addresses of the fade routines: the return address of every call a callee can unwind,
// shared by the entry switches and the registration records. Where the routine's known addresses
// do not pin a call's place, the return address is chosen inside the routine, clear of its literal
// words and tables.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game::screen_fades {

// Fixed-type starts: the palette copy, then the start (two halfwords each after the entry's push).
enum StartTypeLabel : uint32_t { kAfterCopy = 1, kAfterStart };
inline constexpr ResumeLabel kNoTransitionResume[] = {{0x0806DEC8, kAfterStart}};
inline constexpr ResumeLabel kEscapeFailedUnusedResume[] = {{0x0806DED2, kAfterCopy},
                                                            {0x0806DED8, kAfterStart}};
inline constexpr ResumeLabel kEscapeFailedResume[] = {{0x0806DEEE, kAfterCopy}, {0x0806DEF4, kAfterStart}};
inline constexpr ResumeLabel kFinalEscapeResume[] = {{0x0806DF0A, kAfterCopy}, {0x0806DF10, kAfterStart}};

// Fade-in set-up: after the DMA copy and after the hatch lock.
enum StartDefaultLabel : uint32_t { kAfterDefaultDma = 1, kAfterLock };
inline constexpr ResumeLabel kStartDefaultResume[] = {{0x0806E140, kAfterDefaultDma},
                                                      {0x0806E17E, kAfterLock}};

// Fade-out set-up: after the palette copy.
enum StartDoorLabel : uint32_t { kAfterDoorCopy = 1 };
inline constexpr ResumeLabel kStartDoorResume[] = {{0x0806E1C0, kAfterDoorCopy}};

// Door-fade finish: after the suspend, the decompression and the DMA copy.
enum FinishLabel : uint32_t { kAfterFinishSuspend = 1, kAfterFinishDecompress, kAfterFinishCopy };
inline constexpr ResumeLabel kFinishResume[] = {
    {0x0806E322, kAfterFinishSuspend}, {0x0806E33C, kAfterFinishDecompress}, {0x0806E34C, kAfterFinishCopy}};

// Step engine: after the restore copies and the palette fade of each variant.
enum UpdateLabel : uint32_t {
    kAfterHudRestoreMixed = 1,
    kAfterHudRestorePlain,
    kAfterHudFade,
    kAfterAllRestoreMixed,
    kAfterAllRestorePlain,
    kAfterAllFade,
    kAfterRavikFade,
};
inline constexpr ResumeLabel kUpdateResume[] = {
    {0x0806DB90, kAfterHudRestoreMixed}, {0x0806DB98, kAfterHudRestorePlain}, {0x0806DBB6, kAfterHudFade},
    {0x0806DC2C, kAfterAllRestoreMixed}, {0x0806DC34, kAfterAllRestorePlain}, {0x0806DC7E, kAfterAllFade},
    {0x0806DCF0, kAfterRavikFade}};

// Palette on room transition: after the fill and after the plain save.
enum TransitionLabel : uint32_t { kAfterFill = 1, kAfterSave };
inline constexpr ResumeLabel kTransitionResume[] = {{0x0806DD92, kAfterFill}, {0x0806DDA6, kAfterSave}};
inline constexpr ResumeLabel kTransitionNoVexaResume[] = {{0x0806DE1A, kAfterFill}, {0x0806DE2E, kAfterSave}};
enum FillLabel : uint32_t { kAfterFillSave = 1 };
inline constexpr ResumeLabel kFillResume[] = {{0x0806DE4C, kAfterFillSave}};

// Reveal: after each step call and each call of the end work.
enum RevealLabel : uint32_t {
    kAfterRevealDefault1 = 1,
    kAfterRevealUpdate,
    kAfterRevealDoor,
    kAfterRevealDefault7,
    kAfterRevealDouble,
    kAfterRevealDefault13,
    kAfterRevealWindow,
    kAfterRevealVolume,
    kAfterRevealTrack,
    kAfterRevealMusic,
    kAfterRevealStart,
};
inline constexpr ResumeLabel kRevealResume[] = {
    {0x0806E41C, kAfterRevealDefault1}, {0x0806E424, kAfterRevealUpdate}, {0x0806E43C, kAfterRevealDoor},
    {0x0806E440, kAfterRevealDefault7}, {0x0806E460, kAfterRevealDouble}, {0x0806E464, kAfterRevealDefault13},
    {0x0806E468, kAfterRevealWindow},   {0x0806E49C, kAfterRevealVolume}, {0x0806E4A0, kAfterRevealTrack},
    {0x0806E4A4, kAfterRevealMusic},    {0x0806E4AC, kAfterRevealStart}};

// Fade-out process: after each type's process and the calls of its own bodies and end actions.
enum ProcessLabel : uint32_t {
    kAfterDefault = 1,
    kAfterDoor,
    kAfterLab,
    kAfterFailed,
    kAfterFinal,
    kAfterDemo,
    kAfter12Setup,
    kAfter12Copy,
    kAfter7Setup,
    kAfter7Finish,
    kAfter13Setup,
    kAfter13Window,
    kAfter13Finish,
    kAfterStop1,
    kAfterStop2,
    kAfterStop3,
    kAfterHud,
    kAfterParticles,
    kAfterOam,
};
inline constexpr ResumeLabel kProcessResume[] = {
    {0x0806E538, kAfterDefault},  {0x0806E544, kAfterDoor},    {0x0806E54A, kAfterLab},
    {0x0806E550, kAfterFailed},   {0x0806E556, kAfterFinal},   {0x0806E56C, kAfterDemo},
    {0x0806E578, kAfter12Setup},  {0x0806E5A4, kAfter12Copy},  {0x0806E5CA, kAfter7Setup},
    {0x0806E5DC, kAfter7Finish},  {0x0806E5F6, kAfter13Setup}, {0x0806E5FA, kAfter13Window},
    {0x0806E604, kAfter13Finish}, {0x0806E620, kAfterStop1},   {0x0806E628, kAfterStop2},
    {0x0806E630, kAfterStop3},    {0x0806E638, kAfterHud},     {0x0806E63C, kAfterParticles},
    {0x0806E640, kAfterOam}};

// Type-1 process.
enum DefaultLabel : uint32_t {
    kAfterDefaultSetup = 1,
    kAfterDefaultMusic,
    kAfterDefaultStep,
    kAfterDefaultGradients,
    kAfterDefaultFinish
};
inline constexpr ResumeLabel kProcessDefaultResume[] = {{0x0806E8E0, kAfterDefaultSetup},
                                                        {0x0806E8E8, kAfterDefaultMusic},
                                                        {0x0806E8EE, kAfterDefaultStep},
                                                        {0x0806E8F4, kAfterDefaultGradients},
                                                        {0x0806E8FA, kAfterDefaultFinish}};

// Door fade-out.
enum DoorOutLabel : uint32_t {
    kAfterDoorSetup = 1,
    kAfterDoorStep,
    kAfterDoorGradients,
    kAfterDoorSuspend,
    kAfterDoorDecompress,
    kAfterDoorPanelCopy
};
inline constexpr ResumeLabel kDoorOutResume[] = {
    {0x0806E6B0, kAfterDoorSetup},   {0x0806E6BA, kAfterDoorStep},       {0x0806E6C8, kAfterDoorGradients},
    {0x0806E6D8, kAfterDoorSuspend}, {0x0806E734, kAfterDoorDecompress}, {0x0806E74C, kAfterDoorPanelCopy}};

// Door reveal.
enum DoorInLabel : uint32_t { kAfterRevealLock = 1, kAfterRestoreCopy, kAfterDoorFadeIn };
inline constexpr ResumeLabel kDoorInResume[] = {
    {0x0806EB5A, kAfterRevealLock}, {0x0806EC04, kAfterRestoreCopy}, {0x0806EC88, kAfterDoorFadeIn}};

// Monochrome fade.
enum MonoLabel : uint32_t {
    kAfterMonoStep = 1,
    kAfterMonoStart20,
    kAfterMonoSuspend,
    kAfterMonoStart19,
    kAfterMonoCopy
};
inline constexpr ResumeLabel kMonoResume[] = {{0x0806ED12, kAfterMonoStep},
                                              {0x0806ED40, kAfterMonoStart20},
                                              {0x0806ED50, kAfterMonoSuspend},
                                              {0x0806ED5E, kAfterMonoStart19},
                                              {0x0806ED6A, kAfterMonoCopy}};

// Escape and demo-end fades.
enum LabLabel : uint32_t {
    kAfterLabSetup = 1,
    kAfterLabStep,
    kAfterLabGradients,
    kAfterLabFinish,
    kAfterLabStart
};
inline constexpr ResumeLabel kLabResume[] = {{0x0806E94A, kAfterLabSetup},
                                             {0x0806E97C, kAfterLabStep},
                                             {0x0806E988, kAfterLabGradients},
                                             {0x0806E990, kAfterLabFinish},
                                             {0x0806E998, kAfterLabStart}};
enum FailedLabel : uint32_t {
    kAfterFailedSetup = 1,
    kAfterFailedStep,
    kAfterFailedStop,
    kAfterFailedSuspend
};
inline constexpr ResumeLabel kFailedResume[] = {{0x0806E9B4, kAfterFailedSetup},
                                                {0x0806E9F4, kAfterFailedStep},
                                                {0x0806E9FC, kAfterFailedStop},
                                                {0x0806EA14, kAfterFailedSuspend}};
enum FinalLabel : uint32_t { kAfterFinalSuspend = 1, kAfterFinalMusic };
inline constexpr ResumeLabel kFinalResume[] = {{0x0806EA7E, kAfterFinalSuspend},
                                               {0x0806EA86, kAfterFinalMusic}};
enum DemoLabel : uint32_t {
    kAfterDemoSetup = 1,
    kAfterDemoEnd,
    kAfterDemoStep,
    kAfterDemoGradients,
    kAfterDemoSuspend
};
inline constexpr ResumeLabel kDemoResume[] = {{0x0806EAC2, kAfterDemoSetup},
                                              {0x0806EAC6, kAfterDemoEnd},
                                              {0x0806EACE, kAfterDemoStep},
                                              {0x0806EAD6, kAfterDemoGradients},
                                              {0x0806EADE, kAfterDemoSuspend}};

} // namespace tovaquarn::game::screen_fades
