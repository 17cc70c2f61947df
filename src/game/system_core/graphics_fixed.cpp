// Graphics-memory clear, sprite-attribute reset, the LZ77-to-video wrapper and 8.8 fixed point.
#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

uint32_t sign_extend16(uint32_t value) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(value))); }

// POP {r1}; BX r1 with the result left in r0.
void return_keeping_r0() {
    reg(1) = pop(kPc);
    ret(reg(1), true);
}

}  // namespace

void gf_ClearGfxRam() {
    if (routine_entry(kClearGfxRam, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    sp() -= 4;
    struct Fill {
        uint32_t destination, size, value, width, return_address;
    };
    static constexpr Fill kFills[] = {
        {0x06000000, 0x18000, 0, 16, 0x08000A7A},   // video memory
        {0x07000000, 0x400, 0x000000FF, 32, 0x08000A8A},  // sprite attributes: y 255, x 0, tile 255
        {0x05000000, 0x400, 0, 16, 0x08000A9C},     // palette memory
    };
    for (const Fill& f : kFills) {
        reg(4) = f.width;
        store32(sp(), reg(4));
        reg(0) = 3;
        reg(1) = f.value;
        reg(2) = f.destination;
        reg(3) = f.size;
        cost(5);
        if (!call(kDmaFill, f.return_address)) return;
    }
    sp() += 4;
    pop(kR4 | kR5);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_ResetFreeOam() {
    if (routine_entry(kResetFreeOam, true) == kModPerformed) return;
    push(kLr);
    const uint32_t slot = load8(pool_word(0x08000B0C));
    uint32_t entry = pool_word(0x08000B08) + slot * 8;
    cost(3);
    if (static_cast<int32_t>(slot) <= 127) {
        for (uint32_t s = slot; s <= 127; ++s) {
            store16(entry, 0x00FF);      // line 255, rotation off
            store16(entry + 2, 0x00FF);  // column 255, right of the screen
            store16(entry + 4, 0x0000);
            entry += 8;
            cost(4);
        }
    }
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_DecompressLz77ToVram() {
    if (routine_entry(kDecompressLz77ToVram, true) == kModPerformed) return;
    push(kLr);
    if (!call(kFirmwareCallLz77DecodeVram, 0x080009F2)) return;
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_FixedMultiplication() {
    if (routine_entry(kFixedMultiplication, true) == kModPerformed) return;
    push(kLr);
    int32_t product = static_cast<int32_t>(sign_extend16(reg(0))) * static_cast<int32_t>(sign_extend16(reg(1)));
    if (product < 0) product += 255;  // the shift then truncates toward zero
    reg(0) = static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint32_t>(product) << 8) >> 16);
    cost(7);
    return_keeping_r0();
}

void gf_FixedDivision() {
    if (routine_entry(kFixedDivision, true) == kModPerformed) return;
    push(kLr);
    reg(0) = static_cast<uint32_t>(static_cast<int32_t>(reg(0) << 16) >> 8);  // a times 256
    reg(1) = sign_extend16(reg(1));
    cost(3);
    if (!call(kDivideSigned, 0x08000B3A)) return;
    reg(0) = sign_extend16(reg(0));
    cost(2);
    return_keeping_r0();
}

void gf_FixedInverse() {
    if (routine_entry(kFixedInverse, true) == kModPerformed) return;
    push(kLr);
    reg(1) = sign_extend16(reg(0));
    reg(0) = 0x80u << 9;  // 1.0 times 256
    cost(4);
    if (!call(kDivideSigned, 0x08000B52)) return;
    reg(0) = sign_extend16(reg(0));
    cost(2);
    return_keeping_r0();
}

}  // namespace tovaquarn::game
