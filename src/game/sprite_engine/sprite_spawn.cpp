// The spawners that behaviour routines create sprites with: the first free slot of the 24 gets the
// new sprite's identity, position and fixed starting values, and the slot index (or 0xFF) comes back.
#include "game/common/guest_routine.h"
#include "game/sprite_engine/sprite_engine.h"

namespace tovaquarn::game {

using namespace sprite_engine;

namespace {

enum class Spawner { Secondary, Primary, QParasite };

// The first slot whose status lacks the exists bit, or kNoSpriteSlot.
uint32_t first_free_slot() {
    for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
        cost(4);
        if (!(load16(kSpriteData + slot * kSpriteRecordSize + kStatus) & kStatusExists)) return slot;
    }
    return kNoSpriteSlot;
}

// The common body of the three spawners: arguments from r0-r3 and the caller's stacked words.
void spawn(uint32_t entry, Spawner kind) {
    if (routine_entry(entry, true) == kModPerformed) return;
    const uint32_t stack = sp();
    const uint32_t id = reg(0) & 0xFF;
    const uint32_t part = reg(1) & 0xFF;
    const uint32_t gfx_slot = reg(2) & 0xFF;
    const uint32_t r3 = reg(3) & 0xFF;
    uint32_t word = 0;
    uint32_t room_entry = 0xFF;
    if (kind == Spawner::QParasite) room_entry = load32(stack + 4 * word++) & 0xFF;
    const uint32_t y = load32(stack + 4 * word++) & 0xFFFF;
    const uint32_t x = load32(stack + 4 * word++) & 0xFFFF;
    const uint32_t status = (load32(stack + 4 * word) | 0x0007) & 0xFFFF;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(10);
    const uint32_t slot = first_free_slot();
    if (slot != kNoSpriteSlot) {
        const uint32_t r = kSpriteData + slot * kSpriteRecordSize;
        uint32_t primary_slot = r3;
        uint32_t properties = 0;
        if (kind == Spawner::Secondary) properties = kPropertySecondary;
        if (kind == Spawner::Primary) {
            primary_slot = slot;
            room_entry = r3;
        }
        store16(r + kStatus, status);
        store16(r + kY, y);
        store16(r + kX, x);
        store16(r + kHealth, 0);
        store8(r + kSpriteId, id);
        store8(r + kRoomSlot, part);
        store8(r + kGfxSlot, gfx_slot);
        store8(r + kPaletteRow, 0);
        store8(r + kPriority, 2);
        store8(r + kDrawOrder, 4);
        store8(r + kPrimarySlot, primary_slot);
        store8(r + kPose, 0);
        store8(r + kIgnoreContact, 1);
        store8(r + kRoomEntryByte, room_entry);
        store8(r + kStunTimer, 0);
        store8(r + kWorkByte1, 0);
        store8(r + kFreezeTimer, 0);
        store8(r + kProperties, properties);
        store8(r + kPaletteOffset, 0);
        store8(r + kWorkByte6, 1);
        cost(20);
    }
    reg(0) = slot;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace

void gf_SpriteSpawnSecondary() {
    spawn(kSpriteSpawnSecondary, Spawner::Secondary);
}
void gf_SpriteSpawnPrimary() {
    spawn(kSpriteSpawnPrimary, Spawner::Primary);
}
void gf_SpriteSpawnNewQParasite() {
    spawn(kSpriteSpawnNewQParasite, Spawner::QParasite);
}

} // namespace tovaquarn::game
