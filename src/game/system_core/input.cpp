// gf_UpdateInput: one keypad sample per call into held and newly pressed buttons.
#include "game/common/guest_routine.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

void gf_UpdateInput() {
    if (routine_entry(kUpdateInput, true) == kModPerformed) return;
    push(kR4 | kLr);
    const uint32_t keys = load16(pool_word(0x08000A50));
    const uint32_t held = pool_word(0x08000A54) & ~keys;  // active low to active high, masked
    const uint32_t previous_address = pool_word(0x08000A5C);
    const uint32_t previous = load16(previous_address);
    const uint32_t pressed = held & ~previous;
    cost(4);
    store16(pool_word(0x08000A58), pressed);
    store16(pool_word(0x08000A60), held);
    store16(previous_address, held);
    reg(1) = held;
    reg(2) = previous;
    reg(3) = previous_address;
    pop(kR4);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

}  // namespace tovaquarn::game
