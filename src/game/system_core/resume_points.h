// Resume points of the system core: where a call into another subsystem (which may yield) or the
// main loop's halt can unwind, the host function goes on from these addresses.
#pragma once

#include <cstdint>

#include "game/common/resume_list.h"

namespace tovaquarn::game {

// The instruction after the wait's software interrupt (the halt returns here).
inline constexpr uint32_t kMainWaitHaltReturn = 0x0800075C;
// Common tail: the vertical-blank wait, per-frame byte, sound driver and reboot test.
inline constexpr uint32_t kMainTail = 0x0800074C;

// Main routine: every call return, every case and shared continuation, and the halt's return, each
// with the label of the routine's entry switch (one list for the switch and the registration).
enum OrvinMainLabel : uint32_t {
    kAtAfterInitialize = 1,
    kAtLoopTop,
    kAtAfterInput,
    kAtAfterCheck,
    kAtTail,
    kAtAfterHalt,
    kAtPerFrameByte,
    kAtAfterAudio,
    kAtModeTitle,
    kAtModeGameplay,
    kAtModeSoftReset,
    kAtModePause,
    kAtModeCutscene,
    kAtModeStill,
    kAtModeEraseSave,
    kAtModeFileSelect,
    kAtModeGameOver,
    kAtModeEnding,
    kAtModeGameOverCutscene,
    kAtModeCredits,
    kAtModeDemo,
    kAtModeReplay,
    kAtSetMode,
    kAtSubModeZero,
    kAtPauseDefault,
    kAtPauseExit1,
    kAtPauseExit4,
    kAtPauseExit5,
    kAtAfterTitleStub0,
    kAtAfterIntro,
    kAtAfterTitleAlt,
    kAtAfterTitleStub1,
    kAtAfterTitle,
    kAtAfterTitleDemoInit,
    kAtAfterFileSelect,
    kAtAfterNewFileIntro,
    kAtAfterInGame,
    kAtAfterPause,
    kAtAfterCutscene,
    kAtAfterStill,
    kAtAfterEraseSave,
    kAtAfterGameOver,
    kAtAfterContinue,
    kAtAfterEnding,
    kAtAfterGameOverCutscene,
    kAtAfterCredits,
    kAtAfterDemo,
    kAtAfterDemoInit,
    kAtAfterReplay,
};
inline constexpr ResumeLabel kOrvinMainResumeList[] = {
    {0x08000236, kAtAfterInitialize},
    {0x08000238, kAtLoopTop},
    {0x0800023C, kAtAfterInput},
    {0x08000240, kAtAfterCheck},
    {kMainTail, kAtTail},
    {kMainWaitHaltReturn, kAtAfterHalt},
    {0x08000766, kAtPerFrameByte},
    {0x08000770, kAtAfterAudio},
    {0x080002B4, kAtModeTitle},
    {0x08000448, kAtModeGameplay},
    {0x08000548, kAtModeSoftReset},
    {0x080004D0, kAtModePause},
    {0x0800054E, kAtModeCutscene},
    {0x080005D0, kAtModeStill},
    {0x080005E4, kAtModeEraseSave},
    {0x080003AC, kAtModeFileSelect},
    {0x08000624, kAtModeGameOver},
    {0x0800069C, kAtModeEnding},
    {0x080006B0, kAtModeGameOverCutscene},
    {0x080006D0, kAtModeCredits},
    {0x080006E4, kAtModeDemo},
    {0x08000730, kAtModeReplay},
    {0x080006BC, kAtSetMode},
    {0x080006BE, kAtSubModeZero},
    {0x0800053C, kAtPauseDefault},
    {0x08000524, kAtPauseExit1},
    {0x08000514, kAtPauseExit4},
    {0x0800051A, kAtPauseExit5},
    {0x080002C4, kAtAfterTitleStub0},
    {0x080002E0, kAtAfterIntro},
    {0x08000302, kAtAfterTitleAlt},
    {0x08000322, kAtAfterTitleStub1},
    {0x08000344, kAtAfterTitle},
    {0x08000392, kAtAfterTitleDemoInit},
    {0x080003BC, kAtAfterFileSelect},
    {0x08000422, kAtAfterNewFileIntro},
    {0x0800044C, kAtAfterInGame},
    {0x0800054C, kAtTail},
    {0x080004D4, kAtAfterPause},
    {0x08000552, kAtAfterCutscene},
    {0x080005D4, kAtAfterStill},
    {0x080005E8, kAtAfterEraseSave},
    {0x0800062A, kAtAfterGameOver},
    {0x08000638, kAtAfterContinue},
    {0x080006A0, kAtAfterEnding},
    {0x080006B4, kAtAfterGameOverCutscene},
    {0x080006D4, kAtAfterCredits},
    {0x080006E8, kAtAfterDemo},
    {0x08000724, kAtAfterDemoInit},
    {0x08000734, kAtAfterReplay},
};
inline constexpr auto kOrvinMainResume = resume_addresses(kOrvinMainResumeList);


// Initialisation: the return address of every call (the layout is not pinned: chosen inside the
// routine, clear of its words from 0x08000834, and registered).
inline constexpr uint32_t kInitAfterClearGfx = 0x080007CE;
inline constexpr uint32_t kInitAfterLoadInterrupt = 0x080007D2;
inline constexpr uint32_t kInitAfterSetVBlank = 0x080007D8;
inline constexpr uint32_t kInitAfterSramCheck = 0x080007DE;
inline constexpr uint32_t kInitAfterInitializeAudio = 0x080007E6;
inline constexpr uint32_t kInitAfterUpdateInput = 0x08000808;
inline constexpr uint32_t kInitializeGameResume[] = {kInitAfterClearGfx,  kInitAfterLoadInterrupt,
                                                     kInitAfterSetVBlank, kInitAfterSramCheck,
                                                     kInitAfterInitializeAudio, kInitAfterUpdateInput};

// Soft reset: the return address of every call (chosen inside the routine, clear of its words from
// 0x080009A4, and registered).
inline constexpr uint32_t kResetAfterScanlineStop = 0x08000908;
inline constexpr uint32_t kResetAfterRestartSound = 0x0800091C;
inline constexpr uint32_t kResetAfterClearGfx = 0x0800094C;
inline constexpr uint32_t kResetAfterLoadInterrupt = 0x08000950;
inline constexpr uint32_t kResetAfterSetVBlank = 0x08000958;
inline constexpr uint32_t kResetAfterSramCheck = 0x0800095E;
inline constexpr uint32_t kResetAfterInitializeAudio = 0x08000966;
inline constexpr uint32_t kSoftResetResume[] = {kResetAfterScanlineStop,  kResetAfterRestartSound, kResetAfterClearGfx,
                                                kResetAfterLoadInterrupt, kResetAfterSetVBlank,    kResetAfterSramCheck,
                                                kResetAfterInitializeAudio};

// Save-memory block routines: the instruction after each BL (Thumb BL + 4), derived from the
// routine's entry, its instructions and its literal words (the last BL ends two or three halfwords
// before the routine's first literal word: POP, BX and an alignment halfword). Label 1 (and 2 for
// the routines with two calls) continues after the call.
inline constexpr ResumeLabel kBlock128AResume[] = {{0x08000CE4, 1}};       // BL 0x08000CE0, words 0x08000CE8
inline constexpr ResumeLabel kBlock128BResume[] = {{0x08000CFC, 1}};       // BL 0x08000CF8, words 0x08000D00
inline constexpr ResumeLabel kBlock64Resume[] = {{0x08000DE0, 1}};         // BL 0x08000DDC, words 0x08000DE4
inline constexpr ResumeLabel kBlock16Resume[] = {{0x08000E20, 1}};         // BL 0x08000E1C, words 0x08000E24
inline constexpr ResumeLabel kDemoInputsResume[] = {{0x08000E3A, 1}};      // BL 0x08000E36, words 0x08000E40
inline constexpr ResumeLabel kWriteFileResume[] = {{0x08000D24, 1}};       // BL 0x08000D20, words 0x08000D28
inline constexpr ResumeLabel kWriteBackupResume[] = {{0x08000D50, 1}};     // BL 0x08000D4C, words 0x08000D54
inline constexpr ResumeLabel kReadFileResume[] = {{0x08000D98, 1}};        // BL 0x08000D94, words 0x08000D9C
inline constexpr ResumeLabel kReadAllFilesResume[] = {{0x08000D6E, 1}};    // BL 0x08000D6A, words 0x08000D74
// The index routine's layout is not pinned (two or three halfwords of moves are open): chosen after
// its last BL candidate, before the words at 0x08000E0C, and a resume point.
inline constexpr ResumeLabel kBlock64ByIndexResume[] = {{0x08000E08, 1}};
inline constexpr uint32_t kReadHeaderFirstReturn = 0x08000DB8;             // BL 0x08000DB4
inline constexpr uint32_t kReadHeaderSecondReturn = 0x08000DC2;            // BL 0x08000DBE, words 0x08000DC8
inline constexpr ResumeLabel kReadHeaderResume[] = {{kReadHeaderFirstReturn, 1}, {kReadHeaderSecondReturn, 2}};
inline constexpr uint32_t kHeaderFirstReturn = 0x08000CA8;                 // BL 0x08000CA4
inline constexpr uint32_t kHeaderSecondReturn = 0x08000CBE;                // BL 0x08000CBA, words 0x08000CC4
inline constexpr ResumeLabel kHeaderBlocksResume[] = {{kHeaderFirstReturn, 1}, {kHeaderSecondReturn, 2}};
inline constexpr ResumeLabel kEraseResume[] = {{0x08000C78, 1}, {0x08000C86, 2}};        // BLs 0x08000C74, 0x08000C82
inline constexpr ResumeLabel kEraseUnusedResume[] = {{0x08000C40, 1}, {0x08000C4C, 2}};  // BLs 0x08000C3C, 0x08000C48

inline constexpr auto kEraseUnusedResumeAddresses = resume_addresses(kEraseUnusedResume);
inline constexpr auto kEraseResumeAddresses = resume_addresses(kEraseResume);
inline constexpr auto kHeaderBlocksResumeAddresses = resume_addresses(kHeaderBlocksResume);
inline constexpr auto kBlock128AResumeAddresses = resume_addresses(kBlock128AResume);
inline constexpr auto kBlock128BResumeAddresses = resume_addresses(kBlock128BResume);
inline constexpr auto kWriteFileResumeAddresses = resume_addresses(kWriteFileResume);
inline constexpr auto kWriteBackupResumeAddresses = resume_addresses(kWriteBackupResume);
inline constexpr auto kReadAllFilesResumeAddresses = resume_addresses(kReadAllFilesResume);
inline constexpr auto kReadFileResumeAddresses = resume_addresses(kReadFileResume);
inline constexpr auto kReadHeaderResumeAddresses = resume_addresses(kReadHeaderResume);
inline constexpr auto kBlock64ResumeAddresses = resume_addresses(kBlock64Resume);
inline constexpr auto kBlock64ByIndexResumeAddresses = resume_addresses(kBlock64ByIndexResume);
inline constexpr auto kBlock16ResumeAddresses = resume_addresses(kBlock16Resume);
inline constexpr auto kDemoInputsResumeAddresses = resume_addresses(kDemoInputsResume);

// Callback call routines: PUSH, two loads of the slot, CMP, BEQ, then the BL of gf_CallViaR0; the
// flag steps, POP and BX fill the rest up to the slot's word (0x08000B7C, 0x08000BC0, 0x08000C00).
inline constexpr ResumeLabel kCallVblankResume[] = {{0x08000B6A, 1}};  // BL 0x08000B66
inline constexpr ResumeLabel kCallHBlankResume[] = {{0x08000BB2, 1}};  // BL 0x08000BAE
inline constexpr ResumeLabel kCallVCountResume[] = {{0x08000BF2, 1}};  // BL 0x08000BEE
// gf_LoadInterruptCode: the BL of gf_DmaTransfer at 0x08000AC0 (0x200 takes two instructions),
// then the vector store, POP and BX up to the words at 0x08000AD0.
inline constexpr ResumeLabel kLoadInterruptCodeResume[] = {{0x08000AC4, 1}};
inline constexpr auto kCallVblankResumeAddresses = resume_addresses(kCallVblankResume);
inline constexpr auto kCallHBlankResumeAddresses = resume_addresses(kCallHBlankResume);
inline constexpr auto kCallVCountResumeAddresses = resume_addresses(kCallVCountResume);
inline constexpr auto kLoadInterruptCodeResumeAddresses = resume_addresses(kLoadInterruptCodeResume);

// gf_WriteSramWithVerify: the layout around its two calls is not pinned; both return addresses are
// chosen inside the routine and registered (1: after the write, 2: after the verify).
inline constexpr ResumeLabel kWriteWithVerifyResume[] = {{0x08004D3E, 1}, {0x08004D48, 2}};
inline constexpr auto kWriteWithVerifyResumeAddresses = resume_addresses(kWriteWithVerifyResume);

// gf_ClearGfxRam: three fills of ten halfwords and a BL each (20 bytes, the first with its PUSH and
// SUB), the tail ending where gf_LoadInterruptCode begins (0x08000AAC). Label n: go on with fill n.
inline constexpr ResumeLabel kClearGfxRamResume[] = {{0x08000A7C, 1}, {0x08000A90, 2}, {0x08000AA4, 3}};
// gf_DecompressLz77ToVram: PUSH, then the BL at 0x080009EE.
inline constexpr ResumeLabel kDecompressResume[] = {{0x080009F2, 1}};
// The 8.8 divisions: PUSH, four (three) shifts and moves, the BL of gf_DivideSigned.
inline constexpr ResumeLabel kFixedDivisionResume[] = {{0x08000B3A, 1}};  // BL 0x08000B36
inline constexpr ResumeLabel kFixedInverseResume[] = {{0x08000B52, 1}};   // BL 0x08000B4E
inline constexpr auto kClearGfxRamResumeAddresses = resume_addresses(kClearGfxRamResume);
inline constexpr auto kDecompressResumeAddresses = resume_addresses(kDecompressResume);
inline constexpr auto kFixedDivisionResumeAddresses = resume_addresses(kFixedDivisionResume);
inline constexpr auto kFixedInverseResumeAddresses = resume_addresses(kFixedInverseResume);

// gf_ReadSram and gf_VerifySram: the return of their call of the stack copy (chosen, see
// save_access.cpp); label 1 frees the buffer and returns.
inline constexpr ResumeLabel kReadSramResume[] = {{0x08004C0E, 1}};
inline constexpr ResumeLabel kVerifySramResume[] = {{0x08004CE2, 1}};
inline constexpr auto kReadSramResumeAddresses = resume_addresses(kReadSramResume);
inline constexpr auto kVerifySramResumeAddresses = resume_addresses(kVerifySramResume);

}  // namespace tovaquarn::game
