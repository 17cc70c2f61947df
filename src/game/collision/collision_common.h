// Helpers shared by the collision routines: the collision map's block values and the two pairs of
// tables (the room's, and the fixed ones reached through a routine's own cartridge words) that turn
// a block value into a collision type or a behaviour.
#pragma once

#include <cstdint>

#include "game/collision/collision.h"
#include "game/common/guest_routine.h"

namespace tovaquarn::game::collision {

// Offsets in gBackgroundsData: background 1's record and the collision map's record.
inline constexpr uint32_t kBg1Map = 8, kBg1Width = 12;
inline constexpr uint32_t kClipMap = 24, kClipWidth = 28, kClipHeight = 30;
// Offsets in gTilemapAndClipPointers.
inline constexpr uint32_t kTilemapField = 0, kClipCollisionsField = 4, kClipBehaviorsField = 8;

// The collision map's width and height in blocks.
inline uint32_t clip_width() {
    return load16(kBackgroundsData + kClipWidth);
}
inline uint32_t clip_height() {
    return load16(kBackgroundsData + kClipHeight);
}

// Address of block (row, column) of the collision map (32-bit index, no bounds test).
inline uint32_t clip_address(uint32_t row, uint32_t column) {
    const uint32_t map = load32(kBackgroundsData + kClipMap);
    return map + 2 * (row * clip_width() + column);
}
inline uint32_t clip_value(uint32_t row, uint32_t column) {
    return load16(clip_address(row, column));
}

// Behaviour of block value `value`: the room's table below 0x8000, else the fixed table under its
// mask, both fixed addresses read from the calling routine's own cartridge words.
inline uint32_t behaviour_of(uint32_t value, uint32_t fixed_word, uint32_t mask_word) {
    if (value & 0x8000) {
        const uint32_t table = pool_word(fixed_word);
        return load16(table + 2 * (value & pool_word(mask_word)));
    }
    return load16(load32(kTilemapAndClipPointers + kClipBehaviorsField) + 2 * value);
}

// Collision type of block value `value`, likewise.
inline uint32_t collision_type_of(uint32_t value, uint32_t fixed_word, uint32_t mask_word) {
    if (value & 0x8000) {
        const uint32_t table = pool_word(fixed_word);
        return load8(table + (value & pool_word(mask_word)));
    }
    return load8(load32(kTilemapAndClipPointers + kClipCollisionsField) + value);
}

// Fields of gRavikData.
inline constexpr uint32_t kRavikControlMode = 0, kRavikPose = 1, kRavikSpeedBoost = 6, kRavikDirection = 18,
                          kRavikElevatorDirection = 20, kRavikX = 22, kRavikY = 24, kRavikVelocityY = 28,
                          kRavikLeft = 36, kRavikTop = 38, kRavikRight = 40, kRavikBottom = 42;

inline int32_t sext16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

} // namespace tovaquarn::game::collision
