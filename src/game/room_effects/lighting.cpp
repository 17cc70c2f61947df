// The room lighting predicates: whether the background-0 overlay of a dim, main-elevator, meltdown
// or dark room is shown at the current point of the story, turned into a display-control mask.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kLightingMaskWord = 0x08062CF4;
constexpr uint32_t kDimTestWord = 0x08062D1C, kDimEffectWord = 0x08062D20, kDimTableWord = 0x08062D3C;
constexpr uint32_t kElevatorTestWord = 0x08062DA8, kElevatorEffectWord = 0x08062DAC;
constexpr uint32_t kMeltdownEffectWord = 0x08062DD4;
constexpr uint32_t kKindDim = 18, kKindElevator = 19, kKindDark = 69, kKindMeltdown = 72;
constexpr uint32_t kElevatorPose = 23;

// The predicate of each lighting kind, in the order the kinds are tested.
struct Predicate {
    uint32_t kind, entry;
};
constexpr Predicate kPredicates[] = {{kKindDim, kRoomEffectCheckRoomIsDim},
                                     {kKindElevator, kRoomEffectCheckMainElevatorIsActive},
                                     {kKindMeltdown, kRoomEffectCheckSetMeltdownEffect},
                                     {kKindDark, kRoomEffectCheckRoomIsDark}};

uint32_t event_counter() {
    return load8(kEventCounter);
}

} // namespace

void gf_RoomEffectCheckLightingConditions() {
    switch (resume_case(kResumeLightingList, routine_entry(kRoomEffectCheckLightingConditions, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
    case 2:
    case 3:
    case 4:
        goto after_predicate;
    default:
        resume_unknown(kRoomEffectCheckLightingConditions);
        break;
    }
    push(kLr);
    {
        const uint32_t kind = load8(kCurrentRoomEntry + 1);
        for (size_t i = 0; i < std::size(kPredicates); ++i) {
            cost(2);
            if (kind != kPredicates[i].kind) continue;
            if (!call(kPredicates[i].entry, kResumeLighting[i])) return;
            goto after_predicate;
        }
        reg(0) = 0;
        ret(pop(kPc), false);
        return;
    }
after_predicate:
    reg(0) = ((reg(0) << 8) | pool_word(kLightingMaskWord)) & 0xFFFF;
    cost(3);
    ret(pop(kPc), false);
}

void gf_RoomEffectCheckRoomIsDim() {
    if (routine_entry(kRoomEffectCheckRoomIsDim, true) == kModPerformed) return;
    const uint32_t event = event_counter();
    cost(3);
    if (event == 8 && load8(pool_word(kDimTestWord)) == 32) {
        store8(pool_word(kDimEffectWord), 19);
        reg(0) = 1;
        ret(lr(), true);
        return;
    }
    const uint32_t table = pool_word(kDimTableWord);
    uint32_t result = load8(table + 2 * 3 + 1);
    for (uint32_t i = 0; i < 4; ++i) {
        cost(4);
        if (load8(table + 2 * i) > event) {
            result = load8(table + 2 * i + 1) ^ 1;
            break;
        }
    }
    reg(0) = result;
    ret(lr(), true);
}

void gf_RoomEffectCheckMainElevatorIsActive() {
    if (routine_entry(kRoomEffectCheckMainElevatorIsActive, true) == kModPerformed) return;
    const uint32_t event = event_counter();
    uint32_t result = 0;
    cost(4);
    if (((event - 13) & 0xFF) > 48) {
        result = 1;
    } else if (event == 13 && load8(kRavikData + 1) == kElevatorPose &&
               load8(pool_word(kElevatorTestWord)) == 1) {
        store8(pool_word(kElevatorEffectWord), 9);
        result = 1;
    }
    reg(0) = result;
    ret(lr(), true);
}

void gf_RoomEffectCheckSetMeltdownEffect() {
    if (routine_entry(kRoomEffectCheckSetMeltdownEffect, true) == kModPerformed) return;
    const uint32_t event = event_counter();
    uint32_t result = 0;
    cost(4);
    if (event >= 58 && event <= 60) {
        store8(pool_word(kMeltdownEffectWord), 6);
        result = 1;
    }
    reg(0) = result;
    ret(lr(), true);
}

void gf_RoomEffectCheckRoomIsDark() {
    if (routine_entry(kRoomEffectCheckRoomIsDark, true) == kModPerformed) return;
    reg(0) = event_counter() <= 13 ? 1 : 0;
    cost(3);
    ret(lr(), true);
}

} // namespace tovaquarn::game
