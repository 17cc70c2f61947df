// Memory copy and fill with the guest's choice of word and byte accesses.
#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"

namespace tovaquarn::game {

void gf_MemoryCopy() {
    if (routine_entry(kMemoryCopy, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    uint32_t dst = reg(0), src = reg(1), length = reg(2);
    reg(5) = dst;
    cost(3);
    if (length > 15 && ((src | dst) & 3u) == 0) {
        do {
            for (int i = 0; i < 4; ++i) {
                store32(dst, load32(src));
                src += 4;
                dst += 4;
            }
            length -= 16;
            cost(3);
        } while (length > 15);
        while (length > 3) {
            store32(dst, load32(src));
            src += 4;
            dst += 4;
            length -= 4;
            cost(4);
        }
    }
    while (length != 0) {
        store8(dst, load8(src));
        ++src;
        ++dst;
        --length;
        cost(4);
    }
    reg(0) = reg(5);
    cost(2);
    ret(pop(kR4 | kR5 | kPc), false);
}

void gf_MemoryFill() {
    if (routine_entry(kMemoryFill, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    uint32_t dst = reg(0), value = reg(1), length = reg(2);
    reg(5) = dst;
    cost(3);
    if (length > 3 && (dst & 3u) == 0) {
        uint32_t pattern = value & 0xFFu;
        pattern |= pattern << 8;
        pattern |= pattern << 16;
        cost(6);
        while (length > 15) {
            for (int i = 0; i < 4; ++i) {
                store32(dst, pattern);
                dst += 4;
            }
            length -= 16;
            cost(3);
        }
        while (length > 3) {
            store32(dst, pattern);
            dst += 4;
            length -= 4;
            cost(3);
        }
    }
    while (length != 0) {
        store8(dst, value & 0xFFu);
        ++dst;
        --length;
        cost(3);
    }
    reg(0) = reg(5);
    cost(2);
    ret(pop(kR4 | kR5 | kPc), false);
}

}  // namespace tovaquarn::game
