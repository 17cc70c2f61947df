// Helpers shared by the pose routines: the player record's fields, the input words, the values that
// cartridge words lead to, the common calls and the stand-up room test with its sideways push.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/player_poses/player_poses.h"

namespace tovaquarn::game::player_poses {

// Keypad bits.
inline constexpr uint32_t kKeyA = 0x001, kKeyRight = 0x010, kKeyLeft = 0x020, kKeyUp = 0x040,
                          kKeyDown = 0x080;
inline constexpr uint32_t kKeyHorizontal = 0x030, kKeyVertical = 0x0C0;
// Pose results.
inline constexpr uint32_t kNoChange = 255, kRequestMidAir = 254, kRequestHurt = 250;

inline int32_t s16(uint32_t value) {
    return static_cast<int16_t>(value & 0xFFFF);
}

inline uint32_t field8(uint32_t offset) {
    return load8(kRavikData + offset);
}
inline uint32_t field16(uint32_t offset) {
    return load16(kRavikData + offset);
}
inline void set8(uint32_t offset, uint32_t value) {
    store8(kRavikData + offset, value & 0xFF);
}
inline void set16(uint32_t offset, uint32_t value) {
    store16(kRavikData + offset, value & 0xFFFF);
}

inline uint32_t held() {
    return load16(kButtonInput);
}
inline uint32_t pressed() {
    return load16(kChangedInput);
}

// The byte that a cartridge word names (the underwater flag, the scripted-landing byte...).
inline uint32_t byte_at_word(uint32_t word) {
    cost(1);
    return load8(pool_word(word));
}
// The blazedash timer: +4 of the player record that the cartridge word names.
inline uint32_t blazedash_timer(uint32_t record_word) {
    cost(1);
    return load8(pool_word(record_word) + kBlazedashTimerOffset);
}
// A signed halfword of the player's hitbox table that the cartridge word names, as a 32-bit value.
inline uint32_t hitbox(uint32_t table_word, uint32_t offset) {
    cost(1);
    return static_cast<uint32_t>(s16(load16(pool_word(table_word) + offset)));
}
// Duration byte of entry `frame` of the animation table at `table`.
inline uint32_t frame_duration(uint32_t table, uint32_t frame) {
    return load8(table + 16 * frame + 12);
}

// Calls with the argument registers the callee expects; false when the host stack unwinds.
[[nodiscard]] inline bool call_collision_above(uint32_t y_offset, uint32_t return_address) {
    reg(0) = 0;
    reg(1) = y_offset & 0xFFFF;
    reg(2) = 1;
    cost(3);
    return call(kPoseCheckCollisionAbove, return_address);
}
[[nodiscard]] inline bool call_sound(uint32_t sound, uint32_t return_address) {
    reg(0) = sound;
    cost(1);
    return call(kPoseSoundPlay, return_address);
}
// Sound `in_water` when the underwater flag that `word` names equals 1, else `normal`.
[[nodiscard]] inline bool call_water_sound(uint32_t word, uint32_t in_water, uint32_t normal,
                                           uint32_t return_address) {
    const uint32_t sound = byte_at_word(word) == 1 ? in_water : normal;
    return call_sound(sound, return_address);
}
[[nodiscard]] inline bool call_accelerate(uint32_t acceleration, uint32_t cap, uint32_t return_address) {
    reg(0) = acceleration & 0xFFFF;
    reg(1) = cap & 0xFFFF;
    cost(2);
    return call(kPoseApplyXAcceleration, return_address);
}

// The stand-up room test's classes, from the mask of the four top probe points.
enum RoomClass : uint32_t { kRoomFree = 0, kRoomPushRight = 1, kRoomPushLeft = 2, kRoomBlocked = 3 };
inline constexpr uint32_t kProbeLeftmost = 1, kProbeRightmost = 8;

inline uint32_t room_class(uint32_t mask) {
    cost(3);
    if (mask == 0) return kRoomFree;
    if (mask == kProbeLeftmost) return kRoomPushRight;
    if (mask == kProbeRightmost) return kRoomPushLeft;
    return kRoomBlocked;
}
// The edge x of a push class: the hitbox side that sits in the blocking block (16-bit sum).
inline uint32_t room_edge(uint32_t room, uint32_t hitbox_word) {
    if (room == kRoomPushRight) return (field16(kX) + hitbox(hitbox_word, kHitboxLeft)) & 0xFFFF;
    if (room == kRoomPushLeft) return (field16(kX) + hitbox(hitbox_word, kHitboxRight)) & 0xFFFF;
    return 0;
}
// The sideways push: the left edge to the start of the next block, or the right edge to one unit
// before the block that holds it; sums on 32 bits, x keeps the low 16.
inline void push_sideways(uint32_t room, uint32_t edge, uint32_t hitbox_word, uint32_t mask_word) {
    cost(4);
    if (room == kRoomPushRight) {
        const uint32_t mask = pool_word(mask_word);
        set16(kX, (edge & mask) - hitbox(hitbox_word, kHitboxLeft) + 64);
    } else if (room == kRoomPushLeft) {
        const uint32_t mask = pool_word(mask_word);
        set16(kX, (edge & mask) - hitbox(hitbox_word, kHitboxRight) - 1);
    }
}

} // namespace tovaquarn::game::player_poses
