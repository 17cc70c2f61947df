// The screen-fade state machine of the in-game mode: the fade record and fade start, the per-frame
// fade-out processes and the fade step engine, the palette while a room loads, the door transition
// and its window, the reveal after loading, the monochrome fade and the escape and demo-end fades,
// as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace screen_fades {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kUpdate = 0x0806DACC;
inline constexpr uint32_t kTransferPaletteOnTransition = 0x0806DD30;
inline constexpr uint32_t kTransferPaletteOnTransitionNoVexaElevator = 0x0806DDB8;
inline constexpr uint32_t kFillAndTransferPalette = 0x0806DE40;
inline constexpr uint32_t kStartNoTransition = 0x0806DEC0;
inline constexpr uint32_t kStartEscapeFailedUnused = 0x0806DECC;
inline constexpr uint32_t kStartEscapeFailed = 0x0806DEE8;
inline constexpr uint32_t kStartFinalEscape = 0x0806DF04;
inline constexpr uint32_t kExpandWindow = 0x0806DF20;
inline constexpr uint32_t kCloseWindowOnRavik = 0x0806DFB0;
inline constexpr uint32_t kStart = 0x0806E108;
inline constexpr uint32_t kStartDefault = 0x0806E11C;
inline constexpr uint32_t kStartDoorTransition = 0x0806E1AC;
inline constexpr uint32_t kGradients = 0x0806E264;
inline constexpr uint32_t kFinishDoorFade = 0x0806E31C;
inline constexpr uint32_t kReveal = 0x0806E3C0;
inline constexpr uint32_t kProcess = 0x0806E4BC;
inline constexpr uint32_t kProcessDoorTransition = 0x0806E670;
inline constexpr uint32_t kProcessDefault = 0x0806E8C0;
inline constexpr uint32_t kProcessLabEscape = 0x0806E92C;
inline constexpr uint32_t kProcessEscapeFailed = 0x0806E9A8;
inline constexpr uint32_t kProcessFinalEscape = 0x0806EA40;
inline constexpr uint32_t kProcessDemoEnd = 0x0806EAA4;
inline constexpr uint32_t kUpdateDoorTransition = 0x0806EB04;
inline constexpr uint32_t kApplyMonochrome = 0x0806ECFC;

// --- Guest entries of other subsystems that these routines call ---
inline constexpr uint32_t kResetFreeOam = 0x08000ADC;
inline constexpr uint32_t kStopAllMusicAndSounds = 0x08002774;
inline constexpr uint32_t kDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kCheckPlayNewMusicTrack = 0x080034F4;
inline constexpr uint32_t kFadeMusic = 0x080036F0;
inline constexpr uint32_t kStopTrack = 0x08004664;
inline constexpr uint32_t kVexaUpdateGraphicsAndDraw = 0x0800D1C0;
inline constexpr uint32_t kRoomEffectCheckLockHatchesWithTimer = 0x08063DE8;
inline constexpr uint32_t kRoomRleDecompress = 0x080658A4;
inline constexpr uint32_t kCopyPalramToEwramPal2And1 = 0x0806CF0C;
inline constexpr uint32_t kCopyPalramToEwramPal2 = 0x0806CF20;
inline constexpr uint32_t kCopyEwramPal2ToEwramPal1 = 0x0806CFA0;
inline constexpr uint32_t kCopyBgPal3AndObjPal2ToPal1 = 0x0806D020;
inline constexpr uint32_t kFadePaletteSkipHud = 0x0806D238;
inline constexpr uint32_t kFadePaletteAll = 0x0806D3E8;
inline constexpr uint32_t kFadePaletteSkipRavik = 0x0806D560;
inline constexpr uint32_t kScanlineEffectSuspend = 0x0806EE8C;
inline constexpr uint32_t kSoundEventUpdateMusic = 0x08070180;
inline constexpr uint32_t kIncreaseMusicVolume = 0x080716E4;
inline constexpr uint32_t kDemoEnd = 0x08071928;
inline constexpr uint32_t kHudDraw = 0x08072768;
inline constexpr uint32_t kParticleProcessAll = 0x08073000;

// Fixed addresses the code builds from constants.
inline constexpr uint32_t kPaletteMemory = 0x05000000;
inline constexpr uint32_t kDisplayControl = 0x04000000;

// The fade record's fields.
enum FadeField : uint32_t {
    kType = 0,
    kStage = 1,
    kStepIndex = 2,
    kTimer = 3,
    kTransferRequest = 4,
    kFlags = 5,
};

// Background positions used by the door fades.
enum BackgroundField : uint32_t { kBg3X = 12, kBg3Y = 14, kDoorTransitionX = 16, kDoorTransitionY = 18 };

// Window border fields.
enum WindowField : uint32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3, kCounter = 4 };

} // namespace screen_fades

// Fade record and fade start.
void gf_ColorFadingStart();
void gf_ColorFadingStartNoTransition();
void gf_ColorFadingStartEscapeFailed_Unused();
void gf_ColorFadingStartEscapeFailed();
void gf_ColorFadingStartFinalEscape();
void gf_ColorFadingStartDefault();
void gf_ColorFadingStartDoorTransition();

// Fade-out process and fade step engine.
void gf_ColorFadingProcess();
void gf_ColorFadingProcess_Default();
void gf_ColorFadingUpdate();
void gf_ColorFadingGradients();

// Palette on room transition.
void gf_ColorFadingTransferPaletteOnTransition();
void gf_ColorFadingTransferPaletteOnTransition_NoVexaElevator();
void gf_ColorFadingFillAndTransferPalette();

// Door transition, reveal, window.
void gf_ColorFadingProcess_DoorTransition();
void gf_ColorFadingUpdate_DoorTransition();
void gf_ColorFadingFinishDoorFade();
void gf_ColorFadingReveal();
void gf_ColorFadingExpandWindow();
void gf_ColorFadingCloseWindowOnRavik();

// Monochrome fade; escape and demo-end fades.
void gf_ColorFadingApplyMonochrome();
void gf_ColorFadingProcess_LabEscape();
void gf_ColorFadingProcess_EscapeFailed();
void gf_ColorFadingProcess_FinalEscape();
void gf_ColorFadingProcess_DemoEnd();

// The registration array of this subsystem, and the words it chose in the cartridge.
std::span<const GuestRoutine> screen_fades_routines();
std::span<const ChosenWord> screen_fades_chosen_words();

} // namespace tovaquarn::game
