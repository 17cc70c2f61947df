// Hatch unlock checks: the unlock countdown with the timed release of the hatches locked with the
// timer, and the proximity check that opens one locked hatch per frame when the player stands in
// front of it on the room side.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

// Opens hatch `i` and clears its bit in the mask at `mask`.
void unlock(uint32_t i, uint32_t mask) {
    const uint32_t record = kHatchData + 4 * i;
    store8(record, load8(record) & ~0x0Eu);
    store8(record + 1, (load8(record + 1) & 0xF8) | 1);
    store8(mask, load8(mask) ^ (1u << i));
    cost(8);
}

bool locked(uint32_t i, uint32_t mask_value) {
    const uint32_t record = kHatchData + 4 * i;
    cost(6);
    return (load8(record) & 1) && (load8(record + 1) & 4) && ((mask_value >> i) & 1);
}

} // namespace

void gf_RoomEffectCheckUnlockHatches() {
    switch (resume_case(kResumeCheckUnlockList, routine_entry(kRoomEffectCheckUnlockHatches, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        goto done;
    default:
        resume_unknown(kRoomEffectCheckUnlockHatches);
        break;
    }
    push(kR4 | kLr);
    {
        const int32_t t = static_cast<int8_t>(load8(kDoorUnlockTimer));
        cost(3);
        if (t == 0) goto done;
        if (t < 0) {
            if (!call(kRoomEffectCheckUnlockProximityHatches, kResumeCheckUnlock[0])) return;
            goto done;
        }
        store8(kDoorUnlockTimer, static_cast<uint32_t>(t - 1));
        if (t - 1 != 0) goto done;
        store8(kDoorUnlockTimer, 0xFF);
        const uint32_t mask = pool_word(kUnlockMaskWord);
        cost(3);
        if (load8(mask) == 0) goto done;
        if (load8(pool_word(kUnlockStateWord)) == 0) goto done;
        for (uint32_t i = 0; i < 6; ++i)
            if (locked(i, load8(mask))) unlock(i, mask);
    }
done:
    pop(kR4);
    ret(pop(kPc), false);
}

void gf_RoomEffectCheckUnlockProximityHatches() {
    if (routine_entry(kRoomEffectCheckUnlockProximityHatches, true) == kModPerformed) return;
    const uint32_t i = load8(kFrameCounter8Bit) & 7;
    cost(3);
    if (i <= 5 && locked(i, load8(kLockedHatches))) {
        const uint32_t record = kHatchData + 4 * i;
        const int32_t c = static_cast<int32_t>(load8(record + 2));
        const int32_t r = static_cast<int32_t>(load8(record + 3));
        const bool room_right = load8(record) & 0x10;
        const int32_t first_column = room_right ? c : c - 2, last_column = room_right ? c + 2 : c;
        const int32_t column = static_cast<int32_t>(load16(kRavikData + 22) >> 6);
        const int32_t top = static_cast<int16_t>(load16(kRavikData + 38));
        const int32_t y = static_cast<int32_t>(load16(kRavikData + 24));
        const int32_t row = (y + top / 2 + 1) >> 6;
        cost(20);
        if (column >= first_column && column <= last_column && row >= r - 1 && row <= r + 4)
            unlock(i, kLockedHatches);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
