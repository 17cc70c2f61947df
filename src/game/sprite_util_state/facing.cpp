// Facing of the working copy: one status bit (X flip 0x0040 or facing right 0x0200) set toward or
// away from the player, or by bit 0 of the random byte or of the room slot; cleared with the
// routine's own mask word.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

enum class Rule { kRandom, kRoomSlot, kToward, kAway };

// Status with the facing bit set when the rule holds, else ANDed with the mask word's low half.
void set_facing(uint32_t entry, uint32_t bit, uint32_t mask_word, Rule rule) {
    if (routine_entry(entry, true) == kModPerformed) return;
    bool set = false;
    switch (rule) {
    case Rule::kRandom:
        set = (load8(kSpriteRandomNumber) & 1) == 0;
        break;
    case Rule::kRoomSlot:
        set = (load8(kCurrentSprite + kRoomSlot) & 1) == 0;
        break;
    case Rule::kToward:
    case Rule::kAway: {
        const uint32_t sprite_x = load16(kCurrentSprite + kX);
        const uint32_t player_x = load16(kRavikData + kRavikX);
        set = rule == Rule::kToward ? sprite_x <= player_x : sprite_x > player_x;
        break;
    }
    }
    const uint32_t status = load16(kCurrentSprite + kStatus);
    cost(4);
    if (set)
        store16(kCurrentSprite + kStatus, status | bit);
    else
        store16(kCurrentSprite + kStatus, status & pool_word(mask_word) & 0xFFFF);
    ret(lr(), true);
}

} // namespace

void gf_SpriteUtilChooseRandomXFlip() {
    set_facing(kChooseRandomXFlip, kStatusXFlip, 0x080114B8, Rule::kRandom);
}
void gf_SpriteUtilChooseRandomXDirection() {
    set_facing(kChooseRandomXDirection, kStatusFacingRight, 0x080114F0, Rule::kRandom);
}
void gf_SpriteUtilChooseRandomXDirectionRoomSlot() {
    set_facing(kChooseRandomXDirectionRoomSlot, kStatusFacingRight, 0x08011528, Rule::kRoomSlot);
}
void gf_SpriteUtilMakeSpriteFaceRavikXFlip() {
    set_facing(kFaceRavikXFlip, kStatusXFlip, 0x0801155C, Rule::kToward);
}
void gf_SpriteUtilMakeSpriteFaceRavikDirection() {
    set_facing(kFaceRavikDirection, kStatusFacingRight, 0x0801158C, Rule::kToward);
}
void gf_SpriteUtilMakeSpriteFaceAwayFromRavikXFlip() {
    set_facing(kFaceAwayFromRavikXFlip, kStatusXFlip, 0x080115CC, Rule::kAway);
}
void gf_SpriteUtilMakeSpriteFaceAwayFromRavikDirection() {
    set_facing(kFaceAwayFromRavikDirection, kStatusFacingRight, 0x08011600, Rule::kAway);
}

} // namespace tovaquarn::game
