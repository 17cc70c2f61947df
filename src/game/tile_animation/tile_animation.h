// The room's animated background tiles and tank animations as host functions of guest routines:
// set-up at room load, the per-frame stepping that stages new frames, and the transfer of staged
// frames into video memory.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/dispatch.h"

namespace tovaquarn::game {

namespace tile_animation {

// --- Guest entries (all Thumb) ---
inline constexpr uint32_t kAnimatedGraphicsTransfer = 0x080695B4;
inline constexpr uint32_t kAnimatedGraphicsUpdate = 0x08069824;
inline constexpr uint32_t kAnimatedGraphicsLoad = 0x0806998C;
inline constexpr uint32_t kAnimatedGraphicsResetTanks = 0x08069A7C;
inline constexpr uint32_t kAnimatedGraphicsUpdateTanks = 0x08069A98;

// --- Cartridge words ---
// Load.
inline constexpr uint32_t kWordLoadToUpdate = 0x080699D8, kWordLoadData = 0x080699DC;
inline constexpr uint32_t kWordLoadTilesetTable = 0x080699E0, kWordLoadDefinitions = 0x080699E4;
inline constexpr uint32_t kWordLoadAlternateFlags = 0x080699E8, kWordLoadDma = 0x080699EC;
inline constexpr uint32_t kWordLoadPaletteAndTileset = 0x080699F0;
inline constexpr uint32_t kWordLoadSlotBase = 0x08069A64, kWordLoadControl = 0x08069A68;
inline constexpr uint32_t kWordLoadLastDma = 0x08069A6C, kWordLoadLastSource = 0x08069A70;
inline constexpr uint32_t kWordLoadLastDestination = 0x08069A74, kWordLoadLastControl = 0x08069A78;
// Update.
inline constexpr uint32_t kWordUpdateData = 0x08069840, kWordUpdateJumpTable = 0x08069844;
inline constexpr uint32_t kWordUpdateDma = 0x0806997C, kWordUpdateSlotBase = 0x08069980;
inline constexpr uint32_t kWordUpdateControl = 0x08069984, kWordUpdateToUpdate = 0x08069988;
// Transfer: the mask, the DMA block, the control word, and per slot its source and destination
// words (slots 12 to 15 a second destination word right after the first).
inline constexpr uint32_t kWordTransferToUpdate = 0x08069788, kWordTransferDma = 0x0806978C;
inline constexpr uint32_t kWordTransferControl = 0x08069798;
uint32_t transfer_source_word(uint32_t slot);
uint32_t transfer_destination_word(uint32_t slot);
// Tanks.
inline constexpr uint32_t kWordResetTanks = 0x08069A94;
inline constexpr uint32_t kWordTanks = 0x08069AF0, kWordTanksDma = 0x08069AF4;
inline constexpr uint32_t kWordTankGraphics = 0x08069AF8, kWordTankDestination = 0x08069AFC;
inline constexpr uint32_t kWordTanksControl = 0x08069B00;

// --- Layouts ---
inline constexpr uint32_t kSlots = 16, kEntrySize = 12, kFrameBytes = 128;
inline constexpr uint32_t kEntryKind = 0, kEntryDuration = 1, kEntryTimer = 2, kEntryCount = 3, kEntryFrame = 4;
inline constexpr uint32_t kEntryFrames = 8;
inline constexpr uint32_t kTanks = 3, kTankSize = 4, kTankTimer = 0, kTankFrame = 1, kTankGraphicsBytes = 512;

} // namespace tile_animation

// AnimatedGraphicsLoad: no arguments; sets up the sixteen animated-tile entries at room load.
void gf_AnimatedGraphicsLoad();
// AnimatedGraphicsUpdate: no arguments; steps the entries and stages changed frames.
void gf_AnimatedGraphicsUpdate();
// AnimatedGraphicsTransfer: no arguments; copies the staged frames into video memory.
void gf_AnimatedGraphicsTransfer();
// AnimatedGraphicsResetTanks: no arguments; the three tank animations' starting timers and frames.
void gf_AnimatedGraphicsResetTanks();
// AnimatedGraphicsUpdateTanks: no arguments; steps the tank animations and copies changed frames.
void gf_AnimatedGraphicsUpdateTanks();

// The registration array of tile animation.
std::span<const GuestRoutine> tile_animation_routines();

} // namespace tovaquarn::game
