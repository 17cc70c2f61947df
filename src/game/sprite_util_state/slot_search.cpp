// Slot search and counting over the 24 slots, the two linked-animation setters and the absorb flag.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

enum class Match { kPrimary, kSecondary, kSecondaryWithRamSlot };

// The scan of the slots of gSpriteData (never the working copy): the first matching slot when
// `find`, else the number of matches; 0xFF when a find meets no match.
void scan(uint32_t entry, Match match, bool find) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const uint32_t id = reg(0) & 0xFF, ram_slot = reg(1) & 0xFF;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    uint32_t count = 0;
    uint32_t result = find ? 0xFF : 0;
    for (uint32_t i = 0; i < kSpriteSlots; ++i) {
        const uint32_t s = kSpriteData + i * kSpriteRecordSize;
        cost(5);
        if (!(load16(s + kStatus) & kStatusExists)) continue;
        const bool secondary = (load8(s + kProperties) & kPropertySecondary) != 0;
        if (secondary != (match != Match::kPrimary)) continue;
        if (load8(s + kSpriteId) != id) continue;
        if (match == Match::kSecondaryWithRamSlot && load8(s + kPrimarySlot) != ram_slot) continue;
        if (find) {
            result = i;
            break;
        }
        count = (count + 1) & 0xFF;
        result = count;
    }
    reg(0) = result;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

// Animation pointer r0 into the slot named by the working copy's byte `slot_field`, then counter
// and frame 0; nothing when `skip_none` and the byte is 0xFF.
void set_linked_animation(uint32_t entry, uint32_t current_word, uint32_t data_word, uint32_t slot_field,
                          bool skip_none) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const uint32_t animation = reg(0);
    const uint32_t slot = load8(pool_word(current_word) + slot_field);
    cost(3);
    if (!(skip_none && slot == 0xFF)) {
        const uint32_t record = pool_word(data_word) + slot * kSpriteRecordSize;
        store32(record + kAnimation, animation);
        store8(record + kAnimationCounter, 0);
        store16(record + kAnimationFrame, 0);
    }
    ret(lr(), true);
}

} // namespace

void gf_SpriteUtilCountSecondarySprites() {
    scan(kCountSecondarySprites, Match::kSecondary, false);
}
void gf_SpriteUtilCountPrimarySprites() {
    scan(kCountPrimarySprites, Match::kPrimary, false);
}
void gf_SpriteUtilFindPrimary() {
    scan(kFindPrimary, Match::kPrimary, true);
}
void gf_SpriteUtilFindSecondary() {
    scan(kFindSecondary, Match::kSecondary, true);
}
// Returns a count, not a slot, whatever its name says.
void gf_SpriteUtilFindSecondaryWithRamSlot() {
    scan(kFindSecondaryWithRamSlot, Match::kSecondaryWithRamSlot, false);
}

void gf_SpriteUtilSetLinkedSpriteOamPointer() {
    set_linked_animation(kSetLinkedSpriteOamPointer, 0x080122FC, 0x08012300, kLinkedSlot, true);
}
void gf_SpriteUtilSetSecondarySpriteOamPointer() {
    set_linked_animation(kSetSecondarySpriteOamPointer, 0x08012324, 0x08012328, kSecondarySlot, false);
}

void gf_SpriteUtilTrySetAbsorbXFlag() {
    if (routine_entry(kTrySetAbsorbXFlag, true) == kModPerformed) return;
    const uint32_t sprite = pool_word(0x08012854);
    cost(3);
    if (load8(sprite + kPose) == 0) {
        const bool marked = (load16(sprite + kStatus) & kStatusAbsorbCheck) != 0;
        cost(3);
        if (marked || ((load8(sprite + kRoomEntryByte) - 16) & 0xFF) <= 15)
            store8(sprite + kProperties, load8(sprite + kProperties) | kPropertyAbsorbX);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
