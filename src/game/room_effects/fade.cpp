// The room blend fade: one step of the room's blend coefficients per call toward the kind's goal,
// handed to the blend-alpha mailbox; refused while the mailbox still holds an unwritten value.
#include "game/common/guest_routine.h"
#include "game/room_effects/room_effects.h"

namespace tovaquarn::game {

using namespace room_effects;

namespace {

constexpr uint32_t kEva = kIoRegisters + 4, kEvb = kIoRegisters + 5;

void write_pair() {
    const uint32_t evb = load8(kEvb);
    const uint32_t eva = load8(kEva);
    store16(kWrittenToBldalpha, (evb << 8) | eva);
    cost(3);
}

// One unit of `value` toward `goal`.
uint32_t toward(uint32_t value, uint32_t goal) {
    return value < goal ? value + 1 : value > goal ? value - 1 : value;
}

uint32_t step(uint32_t kind) {
    uint32_t evb = load8(kEvb);
    cost(4);
    switch (kind) {
    case 1:
        if (evb > 2) {
            store8(kEvb, evb - 2);
            store8(kEva, 16 - load8(kEvb));
            write_pair();
        }
        return 0;
    case 2:
        if (evb > 15) return 1;
        store8(kEvb, evb + 1);
        store8(kEva, 16 - load8(kEvb));
        write_pair();
        return 0;
    case 3:
    case 4: {
        if (evb <= 15) {
            store8(kEvb, evb + 1);
        } else {
            if (load8(kEva) == 0) return 1;
            store8(kEvb, 16);
        }
        const uint32_t eva = load8(kEva);
        if (eva > 0) store8(kEva, eva - 1);
        write_pair();
        return 0;
    }
    case 5:
    case 6: {
        const uint32_t default_evb = load8(kDefaultTransparency + 1);
        const uint32_t eva = load8(kEva);
        const uint32_t default_eva = load8(kDefaultTransparency + 2);
        const uint32_t done = evb == default_evb && eva == default_eva ? 1 : 0;
        if (evb != default_evb) store8(kEvb, toward(evb, default_evb));
        if (eva != default_eva) store8(kEva, toward(eva, default_eva));
        write_pair();
        return done;
    }
    case 7: {
        const uint32_t eva = load8(kEva);
        if (load8(pool_word(kFadeInFlagWord)) != 0) {
            if (eva < load8(kDefaultTransparency + 2)) {
                store8(kEva, eva + 1);
                write_pair();
            }
        } else if (eva > 0) {
            store8(kEva, eva - 1);
            write_pair();
        }
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

void gf_RoomEffectFade() {
    if (routine_entry(kRoomEffectFade, true) == kModPerformed) return;
    const uint32_t kind = reg(0) & 0xFF;
    uint32_t result = 0;
    cost(3);
    if (load16(kWrittenToBldalpha) == 0 && load8(pool_word(kFadeHoldWord)) == 0 && kind != 0 && kind <= 7)
        result = step(kind);
    reg(0) = result;
    ret(lr(), true);
}

} // namespace tovaquarn::game
