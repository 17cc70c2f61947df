// Standing on a sprite: the contact pass's mark (status bit 0x1000) becomes the player's
// standing-on-sprite state, with a landing request when the player comes back onto a sprite; the
// standing countdown keeps the player on a sprite that moved down for one frame and notices when
// the player has left it.
#include "game/common/guest_routine.h"
#include "game/sprite_util_state/resume_points.h"
#include "game/sprite_util_state/sprite_util_state.h"

namespace tovaquarn::game {

using namespace sprite_helpers;

namespace {

constexpr uint32_t kLandingRequest = 253;
constexpr uint32_t kStanding = 1, kLeft = 2;

} // namespace

void gf_SpriteUtilRavikStandingOnSprite() {
    switch (resume_case(kStandingResume, routine_entry(kRavikStandingOnSprite, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterLandingRequest:
        goto after_request;
    default:
        resume_unknown(kRavikStandingOnSprite);
        break;
    }
    push(kR4 | kR5 | kLr);
    {
        const uint32_t sprite = pool_word(0x08011DE4);
        cost(2);
        if (load16(sprite + kStatus) & kStatusStoodOn) {
            const uint32_t ravik = pool_word(0x08011DE8);
            const uint32_t state = load8(ravik + kRavikStandingState);
            cost(3);
            if (state == kStanding) goto clear_mark;
            if (state == kLeft) {
                const uint32_t table = pool_word(0x08011DEC);
                const uint32_t mode = load8(ravik + kRavikControlMode);
                reg(1) = table_word(table, mode);
                reg(0) = kLandingRequest;
                cost(4);
                if (!call(kCallViaR1, kStandingResume[0].address)) return;
            }
            goto set_standing;
        }
        const uint32_t countdown = load8(sprite + kStandingContact);
        cost(3);
        if (countdown == 1) {
            store8(sprite + kStandingContact, 0);
            const uint32_t ravik = pool_word(0x08011E40);
            cost(2);
            if (load8(ravik + kRavikStandingState) == kStanding) store8(ravik + kRavikStandingState, kLeft);
        } else if (countdown == 2) {
            store8(sprite + kStandingContact, 1);
            const uint32_t record_a = pool_word(0x08011E20);
            const uint32_t record_b = pool_word(0x08011E24);
            const uint32_t y_a = load16(record_a + kRavikY);
            const uint32_t y_b = load16(record_b + kRavikY);
            cost(4);
            if (y_a <= y_b) {
                const uint32_t y = load16(sprite + kY);
                const uint32_t top = load16(sprite + kHitboxTop);
                cost(3);
                store16(record_b + kRavikY, y + top + 1);
            }
        }
        ret(pop(kR4 | kR5 | kPc), false);
        return;
    }
after_request:
set_standing:
    store8(pool_word(0x08011DE8) + kRavikStandingState, kStanding);
clear_mark : {
    const uint32_t sprite = pool_word(0x08011DE4);
    const uint32_t status = load16(sprite + kStatus);
    cost(3);
    store16(sprite + kStatus, status & pool_word(0x08011DF0) & 0xFFFF);
    ret(pop(kR4 | kR5 | kPc), false);
}
}

} // namespace tovaquarn::game
