// The event-based effect state: the hand-over of the queued effect at room load, making an effect
// current, and making the current effect active with its stage and timer cleared.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kHandOverPauseWord = 0x08063420;    // s8 pause-return flag
constexpr uint32_t kHandOverHalfwordWord = 0x08063424; // u16 cleared at every room load
constexpr uint32_t kHandOverQueuedWord = 0x08063428;   // gQueuedEventBasedEffect
constexpr uint32_t kSetCurrentWord = 0x08063440;       // gCurrentEventBasedEffect
constexpr uint32_t kStartCurrentWord = 0x080636AC;     // gCurrentEventBasedEffect
constexpr uint32_t kStartInfoWord = 0x080636B0;        // gEventBasedEffectInfo (stage, timer)

} // namespace

void gf_RoomEffectCheckSetCurrentEventBased() {
    switch (
        resume_case(kResumeCheckSetCurrentList, routine_entry(kRoomEffectCheckSetCurrentEventBased, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRoomEffectCheckSetCurrentEventBased);
        break;
    }
    push(kLr);
    {
        const uint32_t pause = load8(pool_word(kHandOverPauseWord));
        cost(3);
        if (pause != 0) goto done;
        store16(pool_word(kHandOverHalfwordWord), 0);
        const uint32_t queued = load8(pool_word(kHandOverQueuedWord));
        cost(4);
        if (queued == 0 || queued == 4) goto done;
        reg(0) = queued;
        if (!call(kRoomEffectSetCurrentEventBased, kResumeCheckSetCurrent[0])) return;
    }
done:
    ret(pop(kPc), false);
}

void gf_RoomEffectSetCurrentEventBased() {
    if (routine_entry(kRoomEffectSetCurrentEventBased, true) == kModPerformed) return;
    const uint32_t effect = reg(0) & 0xFF;
    const uint32_t current = pool_word(kSetCurrentWord);
    cost(4);
    if (load8(current) != effect) store8(current, effect);
    ret(lr(), true);
}

void gf_RoomEffectStartStopEventBased() {
    if (routine_entry(kRoomEffectStartStopEventBased, true) == kModPerformed) return;
    const uint32_t effect = reg(0) & 0xFF;
    const uint32_t current = pool_word(kStartCurrentWord);
    const uint32_t e = load8(current);
    cost(4);
    if (e == effect) {
        const uint32_t info = pool_word(kStartInfoWord);
        store16(info, 0);
        store16(info + 2, 0);
        store8(current, e | 0x80);
        cost(3);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
