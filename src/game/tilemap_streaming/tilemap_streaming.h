// Tilemap streaming as host functions of guest routines: the vertical and horizontal buffer fills
// that turn one block row or column of each streamed background into tilemap entries, and the copies
// that write those entries into the background tilemaps in video memory.
#pragma once

#include <cstdint>
#include <span>

#include "game/common/chosen_words.h"
#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace tilemap_streaming {

// --- Guest entries of this subsystem (all Thumb) ---
inline constexpr uint32_t kRoomUpdateVerticalTilemap = 0x08065E78;
inline constexpr uint32_t kRoomCopyVerticalTilemap = 0x08066C64;
inline constexpr uint32_t kRoomUpdateHorizontalTilemap = 0x080672A8;
inline constexpr uint32_t kRoomCopyHorizontalTilemap = 0x08067DA4;

// --- Routine of another subsystem that the fills call (through dispatch) ---
inline constexpr uint32_t kMemoryCopy = 0x080A4EF0;

// --- Cartridge words of the vertical fill ---
inline constexpr uint32_t kVWordRoomEntry = 0x08065ED8;
inline constexpr uint32_t kVWordBuffer = 0x08065EDC;
inline constexpr uint32_t kVWordBg0Y = 0x08065EE0, kVWordBg0X = 0x08065EE4;
inline constexpr uint32_t kVWordBg1Y = 0x08065EF4, kVWordBg1X = 0x08065EF8;
inline constexpr uint32_t kVWordBg2Y = 0x08065FE4, kVWordBg2X = 0x08065FE8;
inline constexpr uint32_t kVWordBackgroundsData = 0x08065FEC;
inline constexpr uint32_t kVWordCommonTable = 0x08065FF0;
inline constexpr uint32_t kVWordTilemapPointers = 0x08065FF4;
// Mask word of block-loop copy k (1 to 19); each copy reads its own.
uint32_t vertical_mask_word(uint32_t copy);
// Return address of the fill's call of MemoryCopy.
inline constexpr uint32_t kVMemoryCopyReturn = 0x08065EA4;  // also the routine's resume point
inline constexpr uint32_t kVerticalFillResume[] = {kVMemoryCopyReturn};

// --- Cartridge words of the vertical copy ---
inline constexpr uint32_t kVCopyWordBuffer = 0x08067018;

// --- Cartridge words of the horizontal fill (addresses chosen inside the routine's code: the
// layout of its pools is not pinned; each is read when the routine runs) ---
inline constexpr uint32_t kHWordBuffer = 0x08067300;
inline constexpr uint32_t kHWordRoomEntry = 0x08067304;
inline constexpr uint32_t kHWordBg0Y = 0x08067308, kHWordBg0X = 0x0806730C;
inline constexpr uint32_t kHWordBg1Y = 0x08067310, kHWordBg1X = 0x08067314;
inline constexpr uint32_t kHWordBg2Y = 0x08067318, kHWordBg2X = 0x0806731C;
inline constexpr uint32_t kHWordBackgroundsData = 0x08067320;
inline constexpr uint32_t kHWordSpecialTable = 0x08067324;
inline constexpr uint32_t kHWordTilemapPointers = 0x08067328;
inline constexpr uint32_t kHWordSpecialMask = 0x0806732C;
// Return address of the horizontal fill's call of MemoryCopy (chosen inside the routine).
inline constexpr uint32_t kHMemoryCopyReturn = 0x080672D0;  // also the routine's resume point
inline constexpr uint32_t kHorizontalFillResume[] = {kHMemoryCopyReturn};

// --- Cartridge words of the horizontal copy ---
inline constexpr uint32_t kHCopyWordBuffer = 0x080680B8;
inline constexpr uint32_t kHCopyWordSecondScreenBlock = 0x080680BC;

// --- Buffer layouts ---
inline constexpr uint32_t kVerticalRecordSize = 160;   // bytes per background
inline constexpr uint32_t kVerticalMaxBlocks = 19;     // blocks per row
inline constexpr uint32_t kHorizontalRecordSize = 120; // bytes per background
inline constexpr uint32_t kHorizontalMaxBlocks = 14;   // blocks per column
// Record fields (both buffers): entry count u8, block column u16, block row u16, entries u16[].
inline constexpr uint32_t kCountOffset = 0, kBlockXOffset = 2, kBlockYOffset = 4, kTilesOffset = 6;
// The streamed backgrounds, and bit of a property byte that marks one as streamed.
inline constexpr uint32_t kStreamedBackgrounds = 3;
inline constexpr uint32_t kStreamedProperty = 0x10;
// Base of the tilemaps of backgrounds 0 to 2 in video memory; 0x1000 bytes per background.
inline constexpr uint32_t kVramTilemaps = 0x06000000;
inline constexpr uint32_t kTilemapSize = 0x1000;
inline constexpr uint32_t kScreenBlockSize = 0x800;


// The pool words whose places the routines' descriptions leave open, each checked against the
// loaded cartridge at start-up (a routine whose word is not there is left to the guest code).
inline constexpr ChosenWord kChosenWords[] = {
    {kRoomUpdateHorizontalTilemap, kHWordBuffer},
    {kRoomUpdateHorizontalTilemap, kHWordRoomEntry},
    {kRoomUpdateHorizontalTilemap, kHWordBg0Y},
    {kRoomUpdateHorizontalTilemap, kHWordBg0X},
    {kRoomUpdateHorizontalTilemap, kHWordBg1Y},
    {kRoomUpdateHorizontalTilemap, kHWordBg1X},
    {kRoomUpdateHorizontalTilemap, kHWordBg2Y},
    {kRoomUpdateHorizontalTilemap, kHWordBg2X},
    {kRoomUpdateHorizontalTilemap, kHWordBackgroundsData},
    {kRoomUpdateHorizontalTilemap, kHWordSpecialTable},
    {kRoomUpdateHorizontalTilemap, kHWordTilemapPointers},
    {kRoomUpdateHorizontalTilemap, kHWordSpecialMask},
};
} // namespace tilemap_streaming

// RoomUpdateVerticalTilemap: r0 = signed block-row offset (low 16 bits); fills the vertical buffer.
void gf_RoomUpdateVerticalTilemap();
// RoomCopyVerticalTilemap: no arguments; writes the vertical buffer's rows into video memory.
void gf_RoomCopyVerticalTilemap();
// RoomUpdateHorizontalTilemap: r0 = signed block-column offset (low 16 bits); fills the horizontal buffer.
void gf_RoomUpdateHorizontalTilemap();
// RoomCopyHorizontalTilemap: no arguments; writes the horizontal buffer's columns into video memory.
void gf_RoomCopyHorizontalTilemap();

// The registration array of this subsystem.
std::span<const GuestRoutine> tilemap_streaming_routines();
// The pool words its routines read at places of their own choosing (chosen_words.h).
std::span<const ChosenWord> tilemap_streaming_chosen_words();

} // namespace tovaquarn::game
