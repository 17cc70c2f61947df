// The room subsystem of the game: room records and room entry, tileset and background loading
// with the game's run-length format, scroll and effect set-up, doors and hatches, the initial
// tilemap, background positions with screen shake, the room load and reset, and the per-frame
// room update with animated graphics, palette and hatch flashing, as host functions of guest routines.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

// Entries and addresses live in their own namespace, apart from the same names other subsystems declare.
namespace rooms {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRoomLoad = 0x080645C4;
inline constexpr uint32_t kRoomLoadTileset = 0x080646E8;
inline constexpr uint32_t kRoomLoadEntry = 0x08064820;
inline constexpr uint32_t kRoomLoadBackgrounds = 0x08064978;
inline constexpr uint32_t kRoomRemoveNeverReformBlocksAndCollectedTanks = 0x08064ADC;
inline constexpr uint32_t kRoomReset = 0x08064AEC;
inline constexpr uint32_t kRoomLoadScrollsAndEventBasedEffects = 0x08064F34;
inline constexpr uint32_t kRoomLoadDoors = 0x080652C0;
inline constexpr uint32_t kRoomGetClosedNavigationHatches = 0x08065618;
inline constexpr uint32_t kRoomSetInitialTilemap = 0x08065654;
inline constexpr uint32_t kRoomRleDecompress = 0x080658A4;
inline constexpr uint32_t kRoomUpdateFrameEffects = 0x080659A0;
inline constexpr uint32_t kRoomUpdateEmpty = 0x080659E0;
inline constexpr uint32_t kRoomCheckElevatorRideEnded = 0x080659E4;
inline constexpr uint32_t kRoomUpdateBlendCycle = 0x08065A1C;
inline constexpr uint32_t kRoomUpdateAnimatedGraphicsAndPalette = 0x08065B0C;
inline constexpr uint32_t kRoomUpdateHatchFlashingAnimation = 0x08065B64;
inline constexpr uint32_t kRoomUpdate = 0x08065C48;
inline constexpr uint32_t kRoomUpdateBackgroundPositions = 0x08065D50;
inline constexpr uint32_t kScreenShakeStartVertical = 0x0806258C;
inline constexpr uint32_t kScreenShakeStartHorizontal = 0x080625C0;
inline constexpr uint32_t kScreenShakeStartHorizontalUnused = 0x080625F4;
inline constexpr uint32_t kScreenShakeUpdateVertical = 0x08062624;
inline constexpr uint32_t kScreenShakeUpdateHorizontal = 0x0806268C;

// --- Guest entries of other subsystems that the room routines call ---
inline constexpr uint32_t kRoomsMemoryCopy = 0x080A4EF0;
inline constexpr uint32_t kRoomsDmaTransfer = 0x08002F1C;
inline constexpr uint32_t kRoomsDecompressLz77ToVram = 0x080009EC;
inline constexpr uint32_t kRoomsWaitForDma3 = 0x080680C0;
inline constexpr uint32_t kClipdataSetupCode = 0x08068AF0;
inline constexpr uint32_t kRoomEffectSetTransparency = 0x080626F4;
inline constexpr uint32_t kRoomEffectCheckSetCurrentEventBased = 0x080633FC;
inline constexpr uint32_t kRoomEffectUpdateEventBased = 0x080636B4;
inline constexpr uint32_t kScrollLoad = 0x08069CF0;
inline constexpr uint32_t kScrollProcessGeneral = 0x08069ED0;
inline constexpr uint32_t kScrollSetInitialBg3Position = 0x0806A7B4;
inline constexpr uint32_t kBlockRemoveNeverReformBlocks = 0x0806B130;
inline constexpr uint32_t kBlockUpdateBrokenBlocks = 0x0806B6FC;
inline constexpr uint32_t kBlockUpdateNonReformBlocksAnimation = 0x0806B814;
inline constexpr uint32_t kBlockRedrawBrokenBlocks = 0x0806B890;
inline constexpr uint32_t kBlockUpdateBombChains = 0x0806BC74;
inline constexpr uint32_t kBgClipCheckTouchingSpecialClipdata = 0x0806BFC4;
inline constexpr uint32_t kBgClipUpdateHatches = 0x0806C854;
inline constexpr uint32_t kBgClipUpdateHatchAnimation = 0x0806C930;
inline constexpr uint32_t kBgClipRemoveCollectedTanks = 0x0806CE40;
inline constexpr uint32_t kAnimatedGraphicsUpdate = 0x08069824;
inline constexpr uint32_t kAnimatedGraphicsLoad = 0x0806998C;
inline constexpr uint32_t kAnimatedGraphicsResetTanks = 0x08069A7C;
inline constexpr uint32_t kAnimatedGraphicsUpdateTanks = 0x08069A98;
inline constexpr uint32_t kAnimatedPaletteUpdate = 0x0806FEC8;
inline constexpr uint32_t kScanlineEffectSetupForRoom = 0x0806ED84;
inline constexpr uint32_t kScanlineEffectProcess = 0x0806F400;
inline constexpr uint32_t kMinimapLoadOnRoomLoad = 0x080751C4;
inline constexpr uint32_t kMinimapUpdate = 0x08075084;
inline constexpr uint32_t kPowerBombExplosionProcess = 0x080680E0;
inline constexpr uint32_t kEventCheckRoomEventTrigger = 0x08074E28;
inline constexpr uint32_t kEventCheckRoomHasEventTrigger = 0x08074D54;
inline constexpr uint32_t kEventCheckUpdateAfterCutscene = 0x08074CF4;
inline constexpr uint32_t kDemoLoadRam = 0x080717BC;
inline constexpr uint32_t kSetAbilityCount = 0x0807DF04;
inline constexpr uint32_t kSramWriteRoomResetRecord = 0x08080068;
inline constexpr uint32_t kColorFadingApplyMonochrome = 0x0806ECFC;
inline constexpr uint32_t kColorFadingStartNoTransition = 0x0806DEC0;
inline constexpr uint32_t kRoomsSoundPlay = 0x0800270C;
inline constexpr uint32_t kSoundEventUpdateMusic = 0x08070180;
inline constexpr uint32_t kRoomUpdateHorizontalTilemap = 0x080672A8;
inline constexpr uint32_t kRoomCopyHorizontalTilemap = 0x08067DA4;
inline constexpr uint32_t kRoomUpdateVerticalTilemap = 0x08065E78;
inline constexpr uint32_t kRoomCopyVerticalTilemap = 0x08066C64;

// --- Guest variables the room routines reach at fixed addresses (no literal word is given) ---
inline constexpr uint32_t kMonochromeFading = 0x03000018;       // u8
inline constexpr uint32_t kSecurityHatchLevel = 0x0300001C;     // u8
inline constexpr uint32_t kDisableAnimatedGraphicsTimer = 0x03000027;  // u8
inline constexpr uint32_t kWrittenToBldalpha = 0x03000004;      // u16
inline constexpr uint32_t kHazeInfo = 0x03000068;               // 8-byte record
inline constexpr uint32_t kCamera = 0x03000124;                 // record: +6, +7 s8 movement
inline constexpr uint32_t kRoomEventTrigger = 0x03000B8A;       // u8
inline constexpr uint32_t kSubGameMode1 = 0x03000BE0;           // u16, read signed
inline constexpr uint32_t kRavikData = 0x03001244;              // 44-byte record
inline constexpr uint32_t kHatchFlashAnimation = 0x03004FC4;    // 4 bytes
inline constexpr uint32_t kScrollCounter = 0x03004FCC;          // u8

inline constexpr uint32_t kRoomRleOutputLimit = 0x3000;

}  // namespace rooms

// The room subsystem's routines (load, update, shake); each takes its arguments in r0-r3 as its
// routine does and leaves its result in r0.
void gf_RoomLoad();
void gf_RoomLoadTileset();
void gf_RoomLoadEntry();
void gf_RoomLoadBackgrounds();
void gf_RoomRemoveNeverReformBlocksAndCollectedTanks();
void gf_RoomReset();
void gf_RoomLoadScrollsAndEventBasedEffects();
void gf_RoomLoadDoors();
void gf_RoomGetClosedNavigationHatches();
void gf_RoomSetInitialTilemap();
void gf_RoomRleDecompress();
void gf_RoomUpdateFrameEffects();
void gf_RoomUpdate_Empty();
void gf_RoomCheckElevatorRideEnded();
void gf_RoomUpdateBlendCycle();
void gf_RoomUpdateAnimatedGraphicsAndPalette();
void gf_RoomUpdateHatchFlashingAnimation();
void gf_RoomUpdate();
void gf_RoomUpdateBackgroundPositions();
void gf_ScreenShakeStartVertical();
void gf_ScreenShakeStartHorizontal();
void gf_ScreenShakeStartHorizontal_Unused();
void gf_ScreenShakeUpdateVertical();
void gf_ScreenShakeUpdateHorizontal();

// Host side of the run-length decoder, shared with tests and tools: decodes `mode`'s header and
// the two passes from guest `source` into guest `destination`, writing at most
// rooms::kRoomRleOutputLimit bytes from `destination`; `run_mask` is the cartridge's 16-bit run
// mask. Returns the mode-0 tilemap size in bytes, else 0.
uint32_t room_rle_decompress(uint32_t mode, uint32_t source, uint32_t destination, uint32_t run_mask);

// The registration array of this subsystem.
std::span<const GuestRoutine> rooms_routines();

}  // namespace tovaquarn::game
