// The scroll-box camera as host functions of guest routines: loading the room's scroll list,
// choosing the scroll boxes that contain the player, the camera target each box allows per axis,
// and the limited step of the screen towards the target.
#pragma once

#include <cstdint>
#include <span>

#include "game/camera/backgrounds.h"
#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace camera {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kScrollProcess = 0x08069B04;
inline constexpr uint32_t kScrollScreen = 0x08069B68;
inline constexpr uint32_t kScrollProcessX = 0x08069C5C;
inline constexpr uint32_t kScrollProcessY = 0x08069C9C;
inline constexpr uint32_t kScrollLoad = 0x08069CF0;
inline constexpr uint32_t kScrollUpdateCurrent = 0x08069D50;
inline constexpr uint32_t kScrollProcessGeneral = 0x08069ED0;
inline constexpr uint32_t kScrollWithNoScrolls = 0x08069FBC;
inline constexpr uint32_t kScrollWithNoScrollsX = 0x0806A058;

// --- Camera routines reached through dispatch (Thumb); some are not built yet ---
inline constexpr uint32_t kScrollFrontWideComputeBase = 0x0806A0DC;
inline constexpr uint32_t kScrollFrontWideComputeTarget = 0x0806A154;
inline constexpr uint32_t kScrollFrontWideApplyVelocity = 0x0806A27C;
inline constexpr uint32_t kScrollUpdateEffectAndHazePosition = 0x0806A2F4;
inline constexpr uint32_t kScrollAutoBg0 = 0x0806A5E4;
inline constexpr uint32_t kScrollBg3 = 0x0806A6C4;
inline constexpr uint32_t kScrollAutoBg3 = 0x0806A820;
inline constexpr uint32_t kScrollNoClipUnlockedCamera = 0x0806A8D0;
inline constexpr uint32_t kScrollUmbrathShadow = 0x0806A978;
inline constexpr uint32_t kScrollTharselPlanet = 0x0806AC14;

// --- Cartridge words whose addresses are pinned ---
inline constexpr uint32_t kWordRightThreshold = 0x08069C84;  // ScrollProcessX
inline constexpr uint32_t kWordRightPosition = 0x08069C88;
inline constexpr uint32_t kWordXFollowOffset = 0x08069C98;
inline constexpr uint32_t kWordBottomThreshold = 0x08069CCC; // ScrollProcessY
inline constexpr uint32_t kWordBottomPosition = 0x08069CD0;
inline constexpr uint32_t kWordYFollowOffset = 0x08069CDC;
inline constexpr uint32_t kWordStatusFallback = 0x08069CEC;
inline constexpr uint32_t kWordScreenY = 0x08069BBC;         // ScrollScreen: gBg1YPosition
inline constexpr uint32_t kWordScreenX = 0x08069C20;         // ScrollScreen: gBg1XPosition
inline constexpr uint32_t kWordLoadAreaTable = 0x08069D14;   // ScrollLoad: per-area table of scroll-list arrays
// ScrollProcessGeneral: the freeze record (byte +1), the followed point's mask, the free-camera
// toggle byte, and the two copies of background 1's position to background 2 (source, destination).
inline constexpr uint32_t kWordGeneralFreeze = 0x08069F20;
inline constexpr uint32_t kWordGeneralMask = 0x08069F28;
inline constexpr uint32_t kWordGeneralFreeToggle = 0x08069F30;
inline constexpr uint32_t kWordGeneralCopyXTo = 0x08069F80, kWordGeneralCopyXFrom = 0x08069F84;
inline constexpr uint32_t kWordGeneralCopyYTo = 0x08069F88, kWordGeneralCopyYFrom = 0x08069F8C;
// ScrollWithNoScrolls (vertical) and ScrollWithNoScrollsX.
inline constexpr uint32_t kWordNoScrollsRoomEntry = 0x08069FD0;
inline constexpr uint32_t kWordNoScrollsPadding = 0x08069FF8;
inline constexpr uint32_t kWordNoScrollsBackgrounds = 0x0806A02C;
inline constexpr uint32_t kWordNoScrollsYLimit = 0x0806A030;
inline constexpr uint32_t kWordNoScrollsYView = 0x0806A034;
inline constexpr uint32_t kWordNoScrollsCamera = 0x0806A038;
inline constexpr uint32_t kWordNoScrollsBg1Y = 0x0806A03C;
inline constexpr uint32_t kWordNoScrollsXPadding = 0x0806A070;
inline constexpr uint32_t kWordNoScrollsXBackgrounds = 0x0806A08C;
inline constexpr uint32_t kWordNoScrollsXEdge = 0x0806A090;
inline constexpr uint32_t kWordNoScrollsXView = 0x0806A0B4;
inline constexpr uint32_t kWordNoScrollsXCamera = 0x0806A0B8;
inline constexpr uint32_t kWordNoScrollsBg1X = 0x0806A0BC;

// --- Cartridge words whose places in the routines' pools are chosen here (each still read from
// the cartridge when the routine runs) ---
inline constexpr uint32_t kWordProcessScrolls = 0x08069B5C;  // ScrollProcess: gCurrentScrolls
inline constexpr uint32_t kWordProcessCamera = 0x08069B60;   // ScrollProcess: gCamera
inline constexpr uint32_t kWordScreenCamera = 0x08069BB0;    // ScrollScreen: gCamera
inline constexpr uint32_t kWordScreenSubMode = 0x08069BB4;   // gSubGameMode1
inline constexpr uint32_t kWordScreenRavik = 0x08069BB8;     // gRavikData
inline constexpr uint32_t kWordScreenPreviousY = 0x08069BC0; // gPreviousYPosition
inline constexpr uint32_t kWordScreenPreviousX = 0x08069C24; // gPreviousXPosition
inline constexpr uint32_t kWordScreenRavik2 = 0x08069C28;    // gRavikData, second copy past the first pool
inline constexpr uint32_t kWordScreenCamera2 = 0x08069C2C;   // gCamera, second copy
inline constexpr uint32_t kWordLoadArea = 0x08069D3C;        // ScrollLoad: gCurrentArea
inline constexpr uint32_t kWordLoadRoom = 0x08069D44;        // gCurrentRoom
inline constexpr uint32_t kWordLoadPointer = 0x08069D48;     // gCurrentRoomScrollDataPointer
inline constexpr uint32_t kWordLoadRoomEntry = 0x08069D4C;   // gCurrentRoomEntry
inline constexpr uint32_t kWordCurrentScrolls = 0x08069EA0;  // ScrollUpdateCurrent: gCurrentScrolls
inline constexpr uint32_t kWordCurrentRavik = 0x08069EA4;    // gRavikData
inline constexpr uint32_t kWordCurrentPointer = 0x08069EA8;  // gCurrentRoomScrollDataPointer
inline constexpr uint32_t kWordCurrentBackgrounds = 0x08069EAC; // gBackgroundsData
inline constexpr uint32_t kWordCurrentPadding = 0x08069EB0;  // gScreenBlockPadding
inline constexpr uint32_t kWordGeneralRavik = 0x08069F24;    // ScrollProcessGeneral: gRavikData
inline constexpr uint32_t kWordGeneralDisable = 0x08069F2C;  // gDisableDrawingRavikAndScrollingFlag
inline constexpr uint32_t kWordGeneralSubMode = 0x08069F34;  // gSubGameMode1
inline constexpr uint32_t kWordGeneralRoomEntry = 0x08069F38; // gCurrentRoomEntry
inline constexpr uint32_t kWordGeneralBg0Movement = 0x08069F3C; // gBg0Movement

// --- Record layouts ---
inline constexpr uint32_t kSlotSize = 12; // CurrentScroll
inline constexpr uint32_t kSlotStatus = 0, kSlotXEnd = 2, kSlotXStart = 4, kSlotYStart = 6, kSlotYEnd = 8;
inline constexpr uint32_t kSlotFilled = 2;
inline constexpr uint32_t kCameraXPosition = 0, kCameraYPosition = 4, kCameraXVelocity = 6, kCameraYVelocity = 7;
inline constexpr uint32_t kRavikPose = 1, kRavikX = 22, kRavikY = 24;
inline constexpr uint32_t kPoseElevator = 23;
inline constexpr uint32_t kScrollsFlag = 5, kScrollsFlagList = 3;
inline constexpr uint32_t kNoScrollList = 255;
inline constexpr uint32_t kCameraXLookVelocity = 10;
inline constexpr uint32_t kSubModeFreeMovement = 6;
inline constexpr uint32_t kDisableBackgroundsOnly = 2;


// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kScrollProcess, kWordProcessScrolls},
    {kScrollProcess, kWordProcessCamera},
    {kScrollScreen, kWordScreenCamera},
    {kScrollScreen, kWordScreenSubMode},
    {kScrollScreen, kWordScreenRavik},
    {kScrollScreen, kWordScreenPreviousY},
    {kScrollScreen, kWordScreenPreviousX},
    {kScrollScreen, kWordScreenRavik2},
    {kScrollScreen, kWordScreenCamera2},
    {kScrollLoad, kWordLoadArea},
    {kScrollLoad, kWordLoadRoom},
    {kScrollLoad, kWordLoadPointer},
    {kScrollUpdateCurrent, kWordCurrentScrolls},
    {kScrollUpdateCurrent, kWordCurrentRavik},
    {kScrollUpdateCurrent, kWordCurrentPointer},
    {kScrollUpdateCurrent, kWordCurrentBackgrounds},
    {kScrollUpdateCurrent, kWordCurrentPadding},
    {kScrollProcessGeneral, kWordGeneralRavik},
    {kScrollProcessGeneral, kWordGeneralDisable},
    {kScrollProcessGeneral, kWordGeneralSubMode},
    {kScrollProcessGeneral, kWordGeneralRoomEntry},
    {kScrollProcessGeneral, kWordGeneralBg0Movement},
    {kScrollAutoBg0, kWordAutoBg0Movement},
    {kScrollGetBg3Scroll, kWordBg3RoomEntry},
    {kScrollBg3, kWordBg3CameraCode0},
    {kScrollBg3, kWordBg3CameraCode2},
    {kScrollBg3, kWordBg3CameraCode3},
    {kScrollAutoBg3, kWordAutoBg3Movement},
};
} // namespace camera

// ScrollProcess: r0 = followed point (ScrollCoords); the scroll-box camera of one frame.
void gf_ScrollProcess();
// ScrollScreen: r0 = target x, r1 = target y (low 16 bits); records the target and steps the screen.
void gf_ScrollScreen();
// ScrollProcessX/Y: r0 = CurrentScroll slot, r1 = followed point; r0 = the camera x / y the slot allows.
void gf_ScrollProcessX();
void gf_ScrollProcessY();
// ScrollProcessGeneral: no arguments; the camera and background scrolls of one frame.
void gf_ScrollProcessGeneral();
// ScrollWithNoScrolls: r0 = followed point; the camera of a room without scroll boxes.
void gf_ScrollWithNoScrolls();
// ScrollWithNoScrollsX: r0 = followed point; its plain horizontal camera.
void gf_ScrollWithNoScrollsX();
// ScrollAutoBg0 / ScrollAutoBg3: no arguments; step the automatic movement of background 0 / 3.
void gf_ScrollAutoBg0();
void gf_ScrollAutoBg3();
// ScrollGetBg3Scroll: no arguments; r0 = background 3's horizontal code (bits 0-15) and vertical
// code (bits 16-31) from the room's setting.
void gf_ScrollGetBg3Scroll();
// ScrollBg3: no arguments; moves background 3 against the camera by its codes.
void gf_ScrollBg3();
// ScrollSetInitialBg3Position: no arguments; background 3's horizontal start at room load.
void gf_ScrollSetInitialBg3Position();
// ScrollFrontWideComputeBase / ComputeTarget: r0 = followed point; ApplyVelocity: no arguments.
// The look-ahead horizontal camera's base, look-ahead target and drift, and the screen's move.
void gf_ScrollFrontWideComputeBase();
void gf_ScrollFrontWideComputeTarget();
void gf_ScrollFrontWideApplyVelocity();
// ScrollNoClipUnlockedCamera: r0 = followed point; places the screen directly (debug free movement).
void gf_ScrollNoClipUnlockedCamera();
// ScrollUpdateEffectAndHazePosition: r0 = followed point (not read); background 0's position and the
// effect's height for the frame.
void gf_ScrollUpdateEffectAndHazePosition();
// ScrollUmbrathShadow / ScrollTharselPlanet: no arguments; the scripted scrolls of background 0.
void gf_ScrollUmbrathShadow();
void gf_ScrollTharselPlanet();
// ScrollLoad: no arguments; finds the room's scroll list at room load.
void gf_ScrollLoad();
// ScrollUpdateCurrent: no arguments; fills the two current-scroll slots from the player's block.
void gf_ScrollUpdateCurrent();

// The registration array of the camera.
std::span<const GuestRoutine> camera_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> camera_chosen_words();

} // namespace tovaquarn::game
