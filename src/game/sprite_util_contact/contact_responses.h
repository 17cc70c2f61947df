// The contact pass's working values (its guest stack frame) and the responses of the contact
// kinds, each entered at its start (step 0) or at the resume step after one of its calls.
#pragma once

#include <cstdint>

#include "game/sprite_util_contact/contact_common.h"

namespace tovaquarn::game::sprite_contact {

// The pass's frame below the saved r4-r7 and lr: the sprite box as the four stacked words of the
// overlap call, then the values read at the start of the pass and of the contact.
enum ContactFrame : uint32_t {
    kFrameBoxTop = 0x00,
    kFrameBoxBottom = 0x04,
    kFrameBoxLeft = 0x08,
    kFrameBoxRight = 0x0C,
    kFramePlayerY = 0x10,
    kFramePlayerX = 0x12,
    kFrameReferenceX = 0x14,
    kFramePlayerTop = 0x16,
    kFramePlayerBottom = 0x18,
    kFramePlayerLeft = 0x1A,
    kFramePlayerRight = 0x1C,
    kFrameSide = 0x1E,
    kFrameSpriteY = 0x20,
    kFrameSpriteX = 0x22,
    kFrameKind = 0x24,
};
inline constexpr uint32_t kContactFrameSize = 0x28;

// SpriteContactSide bits.
inline constexpr uint32_t kSideAbove = 0x01, kSideBelow = 0x02, kSideLeft = 0x04, kSideRight = 0x08;

// The values of one contact, rebuilt from the frame and r4.
struct Contact {
    uint32_t slot, record;
    uint32_t top, bottom, left, right;
    uint32_t player_y, player_x, player_top;
    uint32_t side, sprite_y, sprite_x, kind;
};
Contact load_contact();

// How a response ends: the scan goes on, it stops (ContactStepStop), or a call unwound.
enum class Outcome { GoOn, Stop, Unwound };

Outcome respond_solid(const Contact& c, uint32_t step);
Outcome respond_hurt(const Contact& c, uint32_t step);
Outcome respond_knockback(const Contact& c, uint32_t step);
Outcome respond_shot(const Contact& c, uint32_t step);
Outcome respond_platform(const Contact& c);
Outcome respond_constant_damage(const Contact& c, uint32_t step);
Outcome respond_touch(const Contact& c);
Outcome respond_barrier(const Contact& c, uint32_t step);
Outcome respond_grab(const Contact& c, uint32_t step);
Outcome respond_swipe(const Contact& c, uint32_t step);
Outcome respond_body(const Contact& c, uint32_t step);
Outcome respond_jump(const Contact& c, uint32_t step);
Outcome respond_catch(const Contact& c, uint32_t step);
Outcome respond_drain(const Contact& c, uint32_t step);
Outcome respond_trigger(const Contact& c, uint32_t step);
Outcome respond_fixed_push(const Contact& c, uint32_t step);

// Shared pieces of the responses.
inline int32_t ravik_offset(uint32_t field) {
    return static_cast<int16_t>(load16(kRavikData + field));
}
// The player's hitbox offsets that a response uses after its calls: read when the response
// starts (step 0) and kept in r5-r7 across the calls (the callees keep r4-r11), so a resumed
// response goes on with the values the response started with, not with what RAM holds by then.
struct HitboxOffsets {
    int32_t top, left, right;
};
inline HitboxOffsets hitbox_offsets(uint32_t step) {
    if (step == 0) {
        reg(5) = static_cast<uint32_t>(ravik_offset(kRavikHitboxTop));
        reg(6) = static_cast<uint32_t>(ravik_offset(kRavikHitboxLeft));
        reg(7) = static_cast<uint32_t>(ravik_offset(kRavikHitboxRight));
    }
    return {static_cast<int32_t>(reg(5)), static_cast<int32_t>(reg(6)), static_cast<int32_t>(reg(7))};
}
inline uint32_t energy() {
    return load16(kEquipment + kEnergy);
}
inline void turn_toward(const Contact& c) {
    store16(kRavikData + kRavikDirection, (c.side & kSideLeft) ? 0x10 : 0x20);
}
// A call from group `group`'s step `step` (its return address is that step's resume point).
inline bool contact_call(uint32_t target, uint32_t group, uint32_t step) {
    return call(target, contact_resume(group, step));
}
// gf_SpriteUtilTakeDamageFromSprite(force, slot, multiplier) from a response.
inline bool contact_damage(const Contact& c, uint32_t force, uint32_t multiplier, uint32_t group,
                           uint32_t step) {
    reg(0) = force;
    reg(1) = c.slot;
    reg(2) = multiplier;
    cost(3);
    return contact_call(kTakeDamageFromSprite, group, step);
}

} // namespace tovaquarn::game::sprite_contact
