// The player-versus-sprite contact pass: the player's box against every slot in order, the side
// flags of a contact, the response of the sprite's contact kind (or the solid response for a
// frozen sprite), the two ways a response ends (the scan goes on or stops) and the end-of-pass
// countdown of the contact-ignore timers. The pass keeps its working values in a guest stack
// frame and the slot index in r4 (a response's hitbox offsets in r5-r7), so every call's resume
// point rebuilds them.
#include "game/sprite_util_contact/contact_responses.h"

namespace tovaquarn::game {

using namespace sprite_contact;

namespace {

constexpr uint32_t kStatusMaskWord = 0x08010340, kReferenceXWord = 0x08010338;

// The contact kind's response group (0: the default response, ignore and stop).
uint32_t group_of_kind(uint32_t kind) {
    switch (kind) {
    case 1:
        return kGroupSolid;
    case 2:
    case 3:
    case 4:
    case 24:
    case 25:
        return kGroupHurt;
    case 5:
    case 6:
        return kGroupKnockback;
    case 7:
    case 8:
    case 9:
        return kGroupShot;
    case 10:
        return kGroupPlatform;
    case 11:
        return kGroupConstantDamage;
    case 12:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        return kGroupTouch;
    case 13:
    case 14:
        return kGroupBarrier;
    case 20:
        return kGroupGrab;
    case 21:
        return kGroupSwipe;
    case 22:
        return kGroupBody;
    case 23:
        return kGroupJump;
    case 26:
        return kGroupCatch;
    case 27:
        return kGroupDrain;
    case 28:
        return kGroupTrigger;
    case 29:
        return kGroupFixedPush;
    default:
        return 0;
    }
}

Outcome respond(uint32_t group, const Contact& c, uint32_t step) {
    switch (group) {
    case kGroupSolid:
        return respond_solid(c, step);
    case kGroupHurt:
        return respond_hurt(c, step);
    case kGroupKnockback:
        return respond_knockback(c, step);
    case kGroupShot:
        return respond_shot(c, step);
    case kGroupPlatform:
        return respond_platform(c);
    case kGroupConstantDamage:
        return respond_constant_damage(c, step);
    case kGroupTouch:
        return respond_touch(c);
    case kGroupBarrier:
        return respond_barrier(c, step);
    case kGroupGrab:
        return respond_grab(c, step);
    case kGroupSwipe:
        return respond_swipe(c, step);
    case kGroupBody:
        return respond_body(c, step);
    case kGroupJump:
        return respond_jump(c, step);
    case kGroupCatch:
        return respond_catch(c, step);
    case kGroupDrain:
        return respond_drain(c, step);
    case kGroupTrigger:
        return respond_trigger(c, step);
    case kGroupFixedPush:
        return respond_fixed_push(c, step);
    default:
        // ContactStepIgnoreAndStop.
        store8(c.record + kIgnoreContact, 15);
        return Outcome::Stop;
    }
}

uint32_t middle(uint32_t low, uint32_t high) {
    const int32_t span = static_cast<int32_t>(high) - static_cast<int32_t>(low);
    return (low + static_cast<uint32_t>(span / 2)) & 0xFFFF;
}

// Entry of the pass: the frame with the player's values read once, slot index 0.
void start_pass() {
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= kContactFrameSize;
    const uint32_t frame = sp();
    const uint32_t y = load16(kRavikData + kRavikY);
    const uint32_t x = load16(kRavikData + kRavikX);
    const uint32_t reference_x = load16(pool_word(kReferenceXWord));
    auto offset = [](uint32_t field) { return load16(kRavikData + field); };
    store16(frame + kFramePlayerY, y);
    store16(frame + kFramePlayerX, x);
    store16(frame + kFrameReferenceX, reference_x);
    store16(frame + kFramePlayerTop, (y + offset(kRavikHitboxTop)) & 0xFFFF);
    store16(frame + kFramePlayerBottom, (y + offset(kRavikHitboxBottom)) & 0xFFFF);
    store16(frame + kFramePlayerLeft, (x + offset(kRavikHitboxLeft)) & 0xFFFF);
    store16(frame + kFramePlayerRight, (x + offset(kRavikHitboxRight)) & 0xFFFF);
    reg(4) = 0;
    cost(16);
}

// The per-slot selection and the overlap call; false when the slot is skipped. Sets `unwound`
// when the overlap call unwound.
bool test_slot(bool& unwound) {
    const uint32_t record = sprite_record(reg(4));
    const uint32_t status = load16(record + kStatus);
    cost(4);
    if ((status & pool_word(kStatusMaskWord)) != 0x0003) return false;
    if (load8(record + kIgnoreContact) != 0) return false;
    const uint32_t frame = sp();
    const uint32_t y = load16(record + kY);
    const uint32_t x = load16(record + kX);
    store32(frame + kFrameBoxTop, (y + load16(record + kHitboxTop)) & 0xFFFF);
    store32(frame + kFrameBoxBottom, (y + load16(record + kHitboxBottom)) & 0xFFFF);
    store32(frame + kFrameBoxLeft, (x + load16(record + kHitboxLeft)) & 0xFFFF);
    store32(frame + kFrameBoxRight, (x + load16(record + kHitboxRight)) & 0xFFFF);
    store16(frame + kFrameSpriteY, y);
    store16(frame + kFrameSpriteX, x);
    reg(0) = load16(frame + kFramePlayerTop);
    reg(1) = load16(frame + kFramePlayerBottom);
    reg(2) = load16(frame + kFramePlayerLeft);
    reg(3) = load16(frame + kFramePlayerRight);
    reg(5) = record;
    cost(20);
    unwound = !call(kCheckObjectsTouching, kAfterTouching);
    return true;
}

// A touching sprite: clears the stop flag, works out the side flags and the response group.
uint32_t begin_contact() {
    const uint32_t frame = sp();
    const uint32_t record = sprite_record(reg(4));
    store8(kIgnoreRavikAndSpriteCollision, 0);
    const uint32_t top = load32(frame + kFrameBoxTop), bottom = load32(frame + kFrameBoxBottom);
    const uint32_t left = load32(frame + kFrameBoxLeft), right = load32(frame + kFrameBoxRight);
    const auto mid_y = static_cast<int32_t>(middle(top, bottom));
    const uint32_t mid_x = middle(left, right);
    const auto player_top = static_cast<int32_t>(load16(frame + kFramePlayerTop));
    const auto player_bottom = static_cast<int32_t>(load16(frame + kFramePlayerBottom));
    const auto y_velocity = static_cast<int16_t>(load16(kRavikData + kRavikYVelocity));
    uint32_t side = 0;
    if (mid_y - 4 > player_bottom && y_velocity <= 24) side |= kSideAbove;
    if (mid_y + 4 < player_top) side |= kSideBelow;
    side |= mid_x >= load16(frame + kFrameReferenceX) ? kSideLeft : kSideRight;
    store16(frame + kFrameSide, side);
    const uint32_t kind = load8(record + kContactKind);
    store16(frame + kFrameKind, kind);
    cost(24);
    if (load8(record + kFreezeTimer) != 0) return kGroupSolid;
    return group_of_kind(kind);
}

// ContactStepFinish: every existing sprite's non-zero countdown drops by one.
void finish_pass() {
    for (uint32_t slot = 0; slot < kSpriteSlots; ++slot) {
        const uint32_t record = sprite_record(slot);
        cost(5);
        if (!(load16(record + kStatus) & 0x0001)) continue;
        const uint32_t countdown = load8(record + kIgnoreContact);
        if (countdown != 0) store8(record + kIgnoreContact, countdown - 1);
    }
}

// The scan from slot r4, entered at `label` (0: the slot test); false when a call unwound.
bool scan(uint32_t label) {
    for (;;) {
        Outcome outcome = Outcome::GoOn;
        if (label == 0) {
            if (reg(4) > kSpriteSlots - 1) return true;
            bool unwound = false;
            if (!test_slot(unwound)) {
                reg(4) = (reg(4) + 1) & 0xFF; // ContactStepNextSprite
                continue;
            }
            if (unwound) return false;
            label = contact_label(kGroupTouching, 1);
        }
        if (label == contact_label(kGroupTouching, 1)) {
            if (reg(0) == 0) {
                label = 0;
                reg(4) = (reg(4) + 1) & 0xFF;
                continue;
            }
            const uint32_t group = begin_contact();
            outcome = respond(group, load_contact(), 0);
        } else {
            outcome = respond(label >> 4, load_contact(), label & 15);
        }
        label = 0;
        if (outcome == Outcome::Unwound) return false;
        if (outcome == Outcome::Stop) store8(kIgnoreRavikAndSpriteCollision, 1); // ContactStepStop
        // ContactStepContinue.
        cost(3);
        if (load8(kIgnoreRavikAndSpriteCollision) != 0) return true;
        reg(4) = (reg(4) + 1) & 0xFF;
    }
}

} // namespace

void gf_SpriteUtilRavikAndSpriteCollision() {
    uint32_t label = resume_case(kResumeContactList, routine_entry(kRavikAndSpriteCollision, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) {
        resume_unknown(kRavikAndSpriteCollision);
        label = 0;
    }
    if (label == 0) start_pass();
    if (!scan(label)) return;
    finish_pass();
    sp() += kContactFrameSize;
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), false);
}

} // namespace tovaquarn::game
