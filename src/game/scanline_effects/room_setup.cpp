// The room's choice of effect: the animation timer reset, the threshold choice of the one room kind
// whose effect depends on a game value, and the set-up that starts the room's effect type.
#include "game/common/guest_routine.h"
#include "game/scanline_effects/resume_points.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

constexpr uint32_t kThresholdRoomProperty = 71;   // background 0 property byte of the special room

constexpr uint32_t resume_address(uint32_t label) {
    for (const ResumeLabel& r : kSetupResume)
        if (r.label == label) return r.address;
    return 0;
}

} // namespace

void gf_ScanlineEffectSetupForRoom() {
    switch (resume_case(kSetupResume, routine_entry(kSetupForRoom, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterReset:
        goto after_reset;
    case kAfterPick:
        goto after_pick;
    case kAfterStartRoom:
        goto after_start;
    default:
        resume_unknown(kSetupForRoom);
        break;
    }
    push(kLr);
    cost(1);
    if (!call(kResetAnimation, resume_address(kAfterReset))) return;
after_reset: {
    const uint32_t room = pool_word(0x0806EDCC);
    const uint32_t entry = pool_word(0x0806EDC8) + 3 * load8(room + 16);
    const uint32_t type = load8(entry + 0);
    store8(pool_word(0x0806EDC4), type);
    cost(6);
    if (type != 0) {
        store8(room + 20, load8(entry + 1));
        store8(pool_word(0x0806EDD0), load8(entry + 2));
        cost(3);
    } else {
        const uint32_t property = load8(room + 1);
        cost(2);
        if (property == kThresholdRoomProperty) {
            if (!call(kPickByThreshold, resume_address(kAfterPick))) return;
            goto after_pick;
        }
    }
    goto start_type;
}
after_pick:
    store8(pool_word(0x0806EDF0), reg(0) & 0xFF);
    cost(2);
start_type:
    reg(0) = load8(pool_word(0x0806EDF0));
    cost(2);
    if (!call(kStart, resume_address(kAfterStartRoom))) return;
after_start:
    ret(pop(kPc), false);
}

void gf_ScanlineEffectResetAnimation() {
    if (routine_entry(kResetAnimation, true) == kModPerformed) return;
    const uint32_t flag = load8(pool_word(0x0806F244));
    cost(3);
    if ((flag & 0xFF) == 0) {   // the flag is read as a signed byte; only 0 lets the reset run
        const uint32_t animation = pool_word(0x0806F248);
        const uint32_t initial = load32(pool_word(0x0806F24C));
        store32(animation + 0, initial);
        store32(animation + 4, initial);
        store32(animation + 8, initial);
        cost(4);
    }
    store8(pool_word(0x0806F250), 0);
    store8(pool_word(0x0806F254), 0);
    cost(3);
    ret(lr(), true);
}

void gf_ScanlineEffectPickByThreshold() {
    if (routine_entry(kPickByThreshold, true) == kModPerformed) return;
    const uint32_t value = load8(pool_word(0x0806EE04));
    const uint32_t table = pool_word(0x0806EE00);
    const uint32_t first_limit = load8(table + 0);
    cost(4);
    if (value <= first_limit) {
        reg(0) = load8(table + 1);
    } else {
        // The loop also compares the value with the second limit; the second type is the answer
        // either way.
        load8(table + 2);
        reg(0) = load8(table + 3);
        cost(3);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
