// Helpers shared by the destructible-terrain routines: the room's maps through gBackgroundsData,
// the behaviour of a block value, the fields of the block record and of the broken-block records.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/destructible_terrain/destructible_terrain.h"

namespace tovaquarn::game::terrain {

// Offsets in gBackgroundsData: background 1's record and the clipdata map's record.
inline constexpr uint32_t kBg1Map = 8, kBg1Width = 12;
inline constexpr uint32_t kClipMap = 24, kClipWidth = 28, kClipHeight = 30;
// Offsets in gTilemapAndClipPointers.
inline constexpr uint32_t kBlockTilemapField = 0, kClipBehavioursField = 8;

// Fields of a BlockActionRecord.
inline constexpr uint32_t kRecColumn = 0, kRecRow = 2, kRecBehaviour = 4, kRecCommonValue = 6, kRecBlockType = 8;
// Size of a block record in a stack frame (10 bytes, kept word-aligned).
inline constexpr uint32_t kRecordFrame = 12;

// Fields of gRavikData.
inline constexpr uint32_t kRavikX = 22, kRavikY = 24, kRavikTop = 38, kRavikBottom = 42;

// Pending block actions that the routines name.
inline constexpr uint32_t kActionPowerBomb = 9, kActionSpeedBooster = 10, kActionSpeedBoosterLimited = 11,
                          kActionVortexAttack = 12, kActionBombChain = 13;

inline uint32_t clip_width() {
    return load16(kBackgroundsData + kClipWidth);
}
inline uint32_t clip_height() {
    return load16(kBackgroundsData + kClipHeight);
}
// Address of element `index` of the clipdata map and of the background 1 map.
inline uint32_t clip_element(uint32_t index) {
    return load32(kBackgroundsData + kClipMap) + 2 * index;
}
inline uint32_t bg1_element(uint32_t index) {
    return load32(kBackgroundsData + kBg1Map) + 2 * index;
}
// Index of block (column, row) in the clipdata map (32-bit, no bounds test).
inline uint32_t clip_index(uint32_t column, uint32_t row) {
    return row * clip_width() + column;
}
// Behaviour of a room tileset's clipdata value (the room's own table, indexed by the whole value).
inline uint32_t room_behaviour(uint32_t value) {
    return load16(load32(kTilemapAndClipPointers + kClipBehavioursField) + 2 * value);
}

inline int32_t sext16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

// The stage and type nibbles of byte 0 of a BrokenBlock record.
inline uint32_t stage_of(uint32_t byte0) {
    return byte0 & 0x0F;
}
inline uint32_t with_stage(uint32_t byte0, uint32_t stage) {
    return (byte0 & 0xF0) | (stage & 0x0F);
}

} // namespace tovaquarn::game::terrain
