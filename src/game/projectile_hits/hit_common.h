// Steps shared by the hit and damage routines: the live sprite record of a slot, the stats-table
// lookup, the flash rule, the kill steps and the freeze steps (whose freezing sound the caller
// starts, as it is a call).
#pragma once

#include <cstdint>

#include "game/common/guest_routine.h"
#include "game/projectile_hits/projectile_hits.h"

namespace tovaquarn::game::projectile_hits {

inline uint32_t sprite_record(uint32_t sprite_data, uint32_t slot) {
    return sprite_data + slot * kSpriteRecordSize;
}
inline uint32_t sprite_record(uint32_t slot) {
    return sprite_record(kSpriteData, slot);
}

// The stats entry of the sprite in `slot`: the secondary table's 8-byte entry for a secondary
// sprite (property 0x80), else the primary table's 14-byte entry, both indexed by the sprite id.
// Each table address comes from its own cartridge word, as does the sprite array.
inline uint32_t stats_entry(uint32_t slot, uint32_t sprite_data_word, uint32_t secondary_word,
                            uint32_t primary_word) {
    const uint32_t record = sprite_record(pool_word(sprite_data_word), slot);
    const uint32_t properties = load8(record + kProperties);
    const uint32_t id = load8(record + kSpriteId);
    cost(6);
    if (properties & kPropSecondary) return pool_word(secondary_word) + 8 * id;
    return pool_word(primary_word) + 14 * id;
}

// The flash rule: the low 7 bits of the stun byte rise to `time` when they are below it; bit 7
// (the power-bomb hit flag) keeps its value. A longer flash is never shortened.
inline void raise_flash(uint32_t record, uint32_t time) {
    const uint32_t stun = load8(record + kStunTimer);
    cost(3);
    if ((stun & 0x7F) < time) store8(record + kStunTimer, (stun & 0x80) | time);
}

// The kill steps that hand a sprite whose health ran out to its death or parasite sequence.
inline void kill_sprite(uint32_t record, uint32_t ravik) {
    store16(record + kHealth, 0);
    store8(record + kProperties, load8(record + kProperties) | kPropKilled);
    store8(record + kFreezeTimer, 0);
    store8(record + kPaletteRow, 0);
    cost(6);
    if (load8(record + kStandingOn) != 0 && load8(ravik + kRavikStandingState) == 1)
        store8(ravik + kRavikStandingState, 2);
    const uint32_t entry_byte = load8(record + kRoomEntryByte);
    cost(4);
    if (((entry_byte - 32) & 0xFF) <= 47) {
        // A parasite host starts turning into a parasite.
        store8(record + kPose, kDyingIntoParasitePose);
        store8(record + kIgnoreContact, 1);
    } else {
        store8(record + kIgnoreContact, 40);
    }
}

// The freeze steps before the freezing sound: the standing-on marker cleared, the freeze timer
// restarted, the frozen palette row 15 - (graphics slot + palette offset) kept to 8 bits.
inline void freeze_sprite(uint32_t record) {
    store8(record + kStandingOn, 0);
    store8(record + kFreezeTimer, kFreezeTime);
    const uint32_t gfx_slot = load8(record + kGfxSlot);
    const uint32_t palette_offset = load8(record + kPaletteOffset);
    store8(record + kPaletteRow, (15 - (gfx_slot + palette_offset)) & 0xFF);
    cost(6);
}

// The entry of a routine with a resume list: the label (0 normal entry, kResumeMod when a mod
// performed it, an unknown address counted and run from the top).
template <size_t N>
uint32_t entry_label(const ResumeLabel (&list)[N], uint32_t entry) {
    uint32_t label = resume_case(list, routine_entry(entry, true));
    if (label == kResumeUnknown) {
        resume_unknown(entry);
        label = 0;
    }
    return label;
}

} // namespace tovaquarn::game::projectile_hits
