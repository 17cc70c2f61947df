// The box-overlap test of two objects (the first box's bottom and right edges exclusive, the
// second's inclusive) and the set-up of the location-text sprite at room load.
#include "game/sprite_util_contact/contact_common.h"

namespace tovaquarn::game {

using namespace sprite_contact;

namespace {

constexpr uint32_t kLocationSlotWord = 0x0800FE0C, kLocationStatusWord = 0x0800FE10;
constexpr uint32_t kLocationTextId = 29;

} // namespace

void gf_SpriteUtilCheckObjectsTouching() {
    if (routine_entry(kCheckObjectsTouching, true) == kModPerformed) return;
    const uint32_t a_top = reg(0) & 0xFFFF, a_bottom = reg(1) & 0xFFFF;
    const uint32_t a_left = reg(2) & 0xFFFF, a_right = reg(3) & 0xFFFF;
    const uint32_t stack = sp();
    const uint32_t b_top = load32(stack) & 0xFFFF;
    const uint32_t b_bottom = load32(stack + 4) & 0xFFFF;
    const uint32_t b_left = load32(stack + 8) & 0xFFFF;
    const uint32_t b_right = load32(stack + 12) & 0xFFFF;
    cost(12);
    reg(0) = (b_bottom >= a_top && b_top < a_bottom && b_right >= a_left && b_left < a_right) ? 1 : 0;
    ret(lr(), true);
}

void gf_SpriteUtilInitLocationText() {
    switch (resume_case(kResumeLocationList, routine_entry(kInitLocationText, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto after_check;
    default:
        resume_unknown(kInitLocationText);
        break;
    }
    push(kR4 | kLr);
    if (!call(kScLocationTextCheckLoad, kResumeLocationList[0].address)) return;
after_check : {
    const uint32_t gfx_slot = reg(0) & 0xFF;
    cost(2);
    if (gfx_slot > 7) goto done;
    const uint32_t r = pool_word(kLocationSlotWord);
    store16(r + kStatus, pool_word(kLocationStatusWord) & 0xFFFF);
    store8(r + kProperties, 0x20);
    store8(r + kGfxSlot, gfx_slot);
    store8(r + kSpriteId, kLocationTextId);
    store16(r + kY, load16(kRavikData + kRavikY));
    store16(r + kX, load16(kRavikData + kRavikX));
    store8(r + kPriority, 0);
    store8(r + kDrawOrder, 1);
    store8(r + kPose, 0);
    store16(r + kHealth, 0);
    store8(r + kStunTimer, 0);
    store8(r + kWorkByte1, 0);
    store8(r + kPaletteRow, 0);
    store8(r + kPaletteOffset, 0);
    store8(r + kIgnoreContact, 1);
    store8(r + kPrimarySlot, 0);
    store8(r + kRoomEntryByte, 16);
    store8(r + kFreezeTimer, 0);
    store8(r + kWorkByte6, 1);
    cost(24);
}
done:
    ret(pop(kR4 | kPc), false);
}

} // namespace tovaquarn::game
