// Room sprite spawning: the room's sprite list (3-byte entries: block row, block column, room-entry
// byte; 0xFF ends it, at most 24 entries) becomes sprites in the first free slots, common sprites
// or spriteset sprites, at the bottom centre of their blocks.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/sprite_engine/resume_points.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

constexpr uint32_t kRoomEntryWord = 0x0800F9B0;
constexpr uint32_t kBit7StatusWord = 0x0800FA14;
constexpr uint32_t kGfxSlotsWord = 0x0800FA50;
constexpr uint32_t kSpriteIdsWord = 0x0800FA54;
constexpr uint32_t kListEnd = 0xFF;

uint32_t sprite_list() {
    return load32(pool_word(kRoomEntryWord) + 8);
}

// Offers entry r4 of the list to the creator; false when the call unwound.
bool offer_entry() {
    const uint32_t entry = sprite_list() + 3 * reg(4);
    const uint32_t row = load8(entry);
    const uint32_t column = load8(entry + 1);
    const uint32_t room_byte = load8(entry + 2);
    reg(0) = room_byte;
    reg(1) = row;
    reg(2) = column;
    reg(3) = reg(4);
    cost(8);
    return call(kSpriteInitPrimary, kLoadRoomSpritesAfterInit);
}

} // namespace

void gf_SpriteLoadRoomSprites() {
    switch (routine_entry(kSpriteLoadRoomSprites, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kLoadRoomSpritesAfterInit:
        goto after_init;
    default:
        resume_unknown(kSpriteLoadRoomSprites);
        break;
    }
    push(kR4 | kLr);
    cost(4);
    if (load8(sprite_list()) == kListEnd) return ret(pop(kR4 | kPc), false);
    reg(4) = 0;
    for (;;) {
        if (!offer_entry()) return;
    after_init:
        reg(4) = (reg(4) + 1) & 0xFF;
        cost(3);
        if (reg(4) > kSpriteSlots - 1) break;
        if (load8(sprite_list() + 3 * reg(4)) == kListEnd) break;
    }
    ret(pop(kR4 | kPc), false);
}

void gf_SpriteInitPrimary() {
    if (routine_entry(kSpriteInitPrimary, true) == kModPerformed) return;
    const uint32_t room_byte = reg(0) & 0xFF;
    const uint32_t row = reg(1) & 0xFFFF;
    const uint32_t column = reg(2) & 0xFFFF;
    const uint32_t room_slot = reg(3) & 0xFF;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(6);
    uint32_t slot = 0;
    while (slot < kSpriteSlots &&
           (load16(kSpriteData + slot * kSpriteRecordSize + kStatus) & kStatusExists)) {
        cost(4);
        ++slot;
    }
    if (slot < kSpriteSlots) {
        const uint32_t r = kSpriteData + slot * kSpriteRecordSize;
        store16(r + kStatus, (room_byte & 0x80) ? pool_word(kBit7StatusWord) & 0xFFFF : kStatusExists);
        const uint32_t v = room_byte & 0x7F;
        store8(r + kRoomEntryByte, v);
        uint32_t id = (v - 1) & 0xFF;
        if (v <= 16) {
            store8(r + kGfxSlot, 0);
        } else {
            // Values 32, 48, ... 112 name entry 15, which lies past the 15-entry arrays: the bytes
            // that follow are read, as the game does.
            const uint32_t k = (v - 1) & 15;
            store8(r + kGfxSlot, load8(pool_word(kGfxSlotsWord) + k));
            id = load8(pool_word(kSpriteIdsWord) + k);
        }
        store8(r + kSpriteId, id);
        store8(r + kProperties, 0);
        store16(r + kY, row * 64 + 64);
        store16(r + kX, column * 64 + 32);
        store8(r + kRoomSlot, room_slot);
        store8(r + kPriority, 2);
        store8(r + kDrawOrder, 4);
        store8(r + kPose, 0);
        store16(r + kHealth, 0);
        store8(r + kStunTimer, 0);
        store8(r + kWorkByte1, 0);
        store8(r + kPaletteRow, 0);
        store8(r + kPaletteOffset, 0);
        store8(r + kIgnoreContact, 1);
        store8(r + kPrimarySlot, slot);
        store8(r + kFreezeTimer, 0);
        store8(r + kWorkByte6, 1);
        cost(30);
    }
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
