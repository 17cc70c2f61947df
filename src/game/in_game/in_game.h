// The in-game frame loop as host functions of guest routines: the gameplay mode handler with its
// sub-modes, debug free movement, the in-game vertical-blank routines, the player graphics
// transfer, the in-game load sequence and demo recording and playback.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

// Addresses and values of this subsystem, in their own namespace: other subsystems' headers name
// some of the same routines.
namespace in_game {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kDemoMainLoop = 0x0800C9E0;
inline constexpr uint32_t kRecordDemo = 0x0800CA00;
inline constexpr uint32_t kUpdateDemoInput = 0x0800CA88;
inline constexpr uint32_t kCopyDemoInput = 0x0800CB18;
inline constexpr uint32_t kResetDemoInputAndDuration = 0x0800CB4C;
inline constexpr uint32_t kInGameHandler = 0x0800DD24;
inline constexpr uint32_t kInGameSetVblank = 0x0800DF58;
inline constexpr uint32_t kTransferRavikGraphics = 0x0800DF94;
inline constexpr uint32_t kVBlankCodeInGameLoad = 0x0800E11C;
inline constexpr uint32_t kInGameLoadTransferGraphicsAndScroll = 0x0800E26C;
inline constexpr uint32_t kVBlankCodeInGame = 0x0800E2E8;
inline constexpr uint32_t kVBlankInGameEmpty = 0x0800E414;
inline constexpr uint32_t kInitAndLoadGenerics = 0x0800E420;
inline constexpr uint32_t kUpdateFreeMovementDebug = 0x0800E684;

// --- Routines of other subsystems that these call (through dispatch; Thumb) ---
inline constexpr uint32_t kClearGfxRam = 0x08000A64;
inline constexpr uint32_t kResetFreeOam = 0x08000ADC;
inline constexpr uint32_t kCallbackSetVBlank = 0x08000B88;
inline constexpr uint32_t kDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kUpdateAudio = 0x080047A8;
inline constexpr uint32_t kRavikUpdatePhysics = 0x08004E68;
inline constexpr uint32_t kRavikUpdateCollisionData = 0x08004FEC;
inline constexpr uint32_t kRavikCallUpdateGraphics = 0x080050A4;
inline constexpr uint32_t kRavikCallCheckPlayLowHealthSound = 0x080050E8;
inline constexpr uint32_t kRavikInit = 0x0800C450;
inline constexpr uint32_t kRavikDraw = 0x0800C594;
inline constexpr uint32_t kVexaElevatorSceneUpdate = 0x0800D638;
inline constexpr uint32_t kSpriteUpdate = 0x0800E7E8;
inline constexpr uint32_t kSpriteDrawAllHighPriority = 0x0800EB04;
inline constexpr uint32_t kSpriteDrawAll = 0x0800EBA0;
inline constexpr uint32_t kSpriteDrawAllLowPriority = 0x0800EC38;
inline constexpr uint32_t kSpriteLoadAllData = 0x0800F6B4;
inline constexpr uint32_t kRoomEffectSetupCurrentEventBased = 0x08063444;
inline constexpr uint32_t kRoomLoad = 0x080645C4;
inline constexpr uint32_t kRoomUpdateFrameEffects = 0x080659A0;
inline constexpr uint32_t kRoomUpdateAnimatedGraphicsAndPalette = 0x08065B0C;
inline constexpr uint32_t kRoomUpdate = 0x08065C48;
inline constexpr uint32_t kInGameTimerUpdate = 0x08068660;
inline constexpr uint32_t kIoWriteRegisters = 0x080686E0;
inline constexpr uint32_t kIoWriteRegistersDuringTransition = 0x08068790;
inline constexpr uint32_t kProcessPauseButtonPress = 0x08068870;
inline constexpr uint32_t kScrollProcessGeneral = 0x08069ED0;
inline constexpr uint32_t kColorFadingTransferPaletteOnTransition = 0x0806DD30;
inline constexpr uint32_t kColorFadingReveal = 0x0806E3C0;
inline constexpr uint32_t kColorFadingProcess = 0x0806E4BC;
inline constexpr uint32_t kCheckUpdateMusicDuringRoomLoad = 0x080715F0;
inline constexpr uint32_t kHudDraw = 0x08072768;
inline constexpr uint32_t kParticleLoadGraphics = 0x08072D50;
inline constexpr uint32_t kParticleResetForRoomLoad = 0x08072D74;
inline constexpr uint32_t kParticleProcessAll = 0x08073000;
inline constexpr uint32_t kProjectileUpdateAll = 0x080812F0;
inline constexpr uint32_t kProjectileDrawAllFalse = 0x080819A0;
inline constexpr uint32_t kProjectileDrawAllTrue = 0x080819EC;
inline constexpr uint32_t kProjectileCallLoadGraphicsAndClearProjectiles = 0x080820EC;

// In-game sub-modes (the value of gSubGameMode1 during gameplay and demos).
enum InGameSubMode : uint16_t {
    kSubModeLoad = 0,
    kSubModeFadeIn = 1,
    kSubModePlay = 2,
    kSubModeTransition = 3,
    kSubModeVexaElevator = 4,
    kSubModePlayerOnly = 5,
    kSubModeFreeMovement = 6,
};

// Button masks of gButtonInput and gChangedInput.
inline constexpr uint16_t kButtonA = 0x001, kButtonB = 0x002, kButtonSelect = 0x004, kButtonStart = 0x008;
inline constexpr uint16_t kButtonRight = 0x010, kButtonLeft = 0x020, kButtonUp = 0x040, kButtonDown = 0x080;
inline constexpr uint16_t kButtonR = 0x100, kButtonL = 0x200;

} // namespace in_game

// One gameplay frame: installs the sub-mode's vertical-blank routine, runs the sub-mode's body and
// the fixed per-frame order; r0 = 1 when a fade-out ended with a pause or cutscene request, else 0.
void gf_InGameHandler();
// Sub-mode 6 body: moves the player by the d-pad (12 quarter pixels a frame, doubled with R) inside
// background 1's bounds; SELECT returns to play, START flips the toggle byte.
void gf_UpdateFreeMovement_Debug();
// Installs the loading vertical-blank routine for sub-modes 0, 1 and 3, the playing one otherwise.
void gf_InGameSetVblank();
// Vertical-blank routines: objects, per-line effect, player graphics and scroll offsets to the display;
// the loading variant adds one pending register and the brightness, the playing one palettes and mosaic.
void gf_VBlankCodeInGameLoad();
void gf_VBlankCodeInGame();
// Vertical-blank routine that only steps the sound driver.
void gf_VBlankInGame_Empty();
// The loading variant's object, player-tile and scroll transfers, once, outside the interrupt.
void gf_InGameLoadTransferGraphicsAndScroll();
// r0 = palette flag: copies the player's (unless switched off) and the double's current tiles, and
// with a non-zero flag both palettes, by DMA into video and palette memory.
void gf_TransferRavikGraphics();
// The in-game load sequence: display set-up, player initialisation, room load, first graphics and
// the reload of particles, sprites, projectiles, effects and music, all in one call.
void gf_InitAndLoadGenerics();
// Demo input: per play frame record or play back (by gDemoState); record one frame; play one frame;
// put the current entry into the buttons; prepare recording or playback before a load.
void gf_DemoMainLoop();
void gf_RecordDemo();
void gf_UpdateDemoInput();
void gf_CopyDemoInput();
void gf_ResetDemoInputAndDuration();

// The registration array of this subsystem, merged into the dispatch table at start-up.
std::span<const GuestRoutine> in_game_routines();

} // namespace tovaquarn::game
