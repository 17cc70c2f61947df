// Resume points of the system core: where a call into another subsystem (which may yield) or the
// main loop's halt can unwind, the host function goes on from these addresses.
#pragma once

#include <cstdint>

namespace tovaquarn::game {

// The instruction after the wait's software interrupt (the halt returns here).
inline constexpr uint32_t kMainWaitHaltReturn = 0x0800075C;
// Common tail: the vertical-blank wait, per-frame byte, sound driver and reboot test.
inline constexpr uint32_t kMainTail = 0x0800074C;

// Main routine: every call return, every case and shared continuation, and the halt's return.
inline constexpr uint32_t kOrvinMainResume[] = {
    // The loop's own calls and pieces.
    0x08000236, 0x08000238, 0x0800023C, 0x08000240, kMainTail, kMainWaitHaltReturn, 0x08000766, 0x08000770,
    // Case bodies of the mode table.
    0x080002B4, 0x08000448, 0x08000548, 0x080004D0, 0x0800054E, 0x080005D0, 0x080005E4, 0x080003AC, 0x08000624,
    0x0800069C, 0x080006B0, 0x080006D0, 0x080006E4, 0x08000730,
    // Shared continuations and the pause-exit bodies.
    0x080006BC, 0x080006BE, 0x0800053C, 0x08000524, 0x08000514, 0x0800051A,
    // Returns of the cases' calls.
    0x080002C4, 0x080002E0, 0x08000302, 0x08000322, 0x08000344, 0x08000392, 0x080003BC, 0x08000422, 0x0800044C,
    0x0800054C, 0x080004D4, 0x08000552, 0x080005D4, 0x080005E8, 0x0800062A, 0x08000638, 0x080006A0, 0x080006B4,
    0x080006D4, 0x080006E8, 0x08000724, 0x08000734};


// Initialisation: returns of the save-memory check and the sound initialisation (chosen inside the routine).
inline constexpr uint32_t kInitAfterSramCheck = 0x080007DE;
inline constexpr uint32_t kInitAfterInitializeAudio = 0x080007E6;
inline constexpr uint32_t kInitializeGameResume[] = {kInitAfterSramCheck, kInitAfterInitializeAudio};

// Soft reset: returns of its four calls into other subsystems (chosen inside the routine).
inline constexpr uint32_t kResetAfterScanlineStop = 0x08000908;
inline constexpr uint32_t kResetAfterRestartSound = 0x0800091C;
inline constexpr uint32_t kResetAfterSramCheck = 0x0800095E;
inline constexpr uint32_t kResetAfterInitializeAudio = 0x08000966;
inline constexpr uint32_t kSoftResetResume[] = {kResetAfterScanlineStop, kResetAfterRestartSound, kResetAfterSramCheck,
                                                kResetAfterInitializeAudio};

}  // namespace tovaquarn::game
