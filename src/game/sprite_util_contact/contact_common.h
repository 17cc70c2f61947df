// Helpers shared by the contact routines: sprite records, stats entries and the set-pose request
// through the current control mode's routine.
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/sprite_util_contact/sprite_util_contact.h"

namespace tovaquarn::game::sprite_contact {

inline uint32_t sprite_record(uint32_t slot) {
    return kSpriteData + slot * kSpriteRecordSize;
}

// The stats entry of the sprite in `slot`: the secondary table's 8-byte entry for a secondary
// sprite (property 0x80), else the primary table's 14-byte entry, both indexed by the sprite id.
inline uint32_t stats_entry(uint32_t slot, uint32_t secondary_word, uint32_t primary_word) {
    const uint32_t record = sprite_record(slot);
    const uint32_t properties = load8(record + kProperties);
    const uint32_t id = load8(record + kSpriteId);
    cost(6);
    if (properties & 0x80) return pool_word(secondary_word) + 8 * id;
    return pool_word(primary_word) + 14 * id;
}

// Energy after a loss of `damage`, never below 0.
inline uint32_t energy_after(uint32_t energy, uint32_t damage) {
    return energy > damage ? energy - damage : 0;
}

// Requests `pose` through the set-pose routine of the player's control mode (the table of routine
// addresses in the cartridge word `table_pointer_word`, the player's record at `ravik`), called through
// gf_CallViaR1. False when the call unwound.
inline bool request_pose(uint32_t table_pointer_word, uint32_t ravik, uint32_t pose,
                         uint32_t return_address) {
    const uint32_t table = pool_word(table_pointer_word);
    const uint32_t mode = load8(ravik + kRavikMode);
    reg(1) = table_word(table, mode);
    reg(0) = pose;
    cost(4);
    return call(kScCallViaR1, return_address);
}

} // namespace tovaquarn::game::sprite_contact
