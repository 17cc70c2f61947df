// Memory and register clearing: forces the display blank, then zeroes the memory areas and I/O
// register groups that bits 0-7 of r0 select, each by a fast fill from one zero word on the stack.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kClearIfSelected = 0x0AAC;

// r1 = start, r2 = word count, r6 = group mask; the call from the instruction before `back`.
bool clear(uint32_t group, uint32_t start, uint32_t words, uint32_t back) {
    reg(6) = group;
    reg(1) = start;
    reg(2) = words;
    cost(3);
    return call(kClearIfSelected, back);
}

void clear_exit() {
    sp() += 4;
    pop(kR4 | kR5 | kR6 | kR7);
    reg(3) = pop(kPc);
    cost(2);
    ret(reg(3), true);
}

} // namespace

void FirmwareClearMemoryAndRegisters() {
    if (routine_entry(0x09C2, true) == kModPerformed) return;
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    sp() -= 4;
    reg(7) = reg(0);
    reg(5) = fw_word(0x09C8, 0x0B3C);
    reg(4) = kIoBase;
    reg(0) = 0;
    at(0x09CE);
    store32(sp(), 0);
    reg(0) = 0x80;
    at(0x09D2);
    store16(kIoBase, reg(0));
    cost(6);

    reg(6) = 0x80;
    if (reg(7) & reg(6)) {
        if (!clear(0x80, kIoBase + 0x200, 8, 0x09E6)) return;
        reg(1) -= 32;
        reg(0) = ~reg(2);
        at(0x09EC);
        store16(reg(1) + 2, reg(0));
        at(0x09F0);
        store8(kIoBase + 0x410, reg(0) & 0xFF);
        if (!clear(0x80, kIoBase + 0x004, 8, 0x09FA)) return;
        if (!clear(0x80, reg(1) - 4, 16, 0x0A02)) return;
        if (!clear(0x80, kIoBase + 0x0B0, 24, 0x0A0C)) return;
        at(0x0A0E);
        store32(reg(1) + 32, reg(2));
        reg(0) = kIoBase >> 18;
        for (uint32_t offset : {0x20u, 0x30u, 0x26u, 0x36u}) {
            at(0x0A10);
            store16(kIoBase + offset, reg(0));
        }
        cost(6);
    }

    if (!clear(0x20, fw_word(0x0A1A, 0x0B40), 8, 0x0A22)) return;
    reg(0) = kIoBase >> 11;
    at(0x0A26);
    store16(reg(1) + 4, reg(0));
    reg(1) += 16;
    reg(0) = 7;
    at(0x0A2C);
    store8(reg(1), reg(0));
    if (!clear(0x20, reg(1), 7, 0x0A30)) return;

    reg(6) = 0x40;
    if (reg(7) & reg(6)) {
        reg(1) = kIoBase + 0x80;
        reg(0) = fw_word(0x0A36, 0x0B44);
        at(0x0A38);
        store8(reg(1) + 4, reg(0) & 0xFF);
        at(0x0A3A);
        store8(reg(1) + 4, reg(1) & 0xFF);
        at(0x0A3C);
        store32(reg(1), reg(0));
        at(0x0A3E);
        reg(0) = load16(reg(1) + 8);
        reg(0) = (reg(0) << 22) >> 22;
        at(0x0A44);
        store16(reg(1) + 8, reg(0));
        reg(1) = kIoBase + 0x70;
        at(0x0A46);
        store8(reg(1), reg(1) & 0xFF);
        cost(8);
        if (!clear(0x40, kIoBase + 0x90, 8, 0x0A56)) return;
        reg(1) -= 64;
        at(0x0A58);
        store8(reg(1), reg(2) & 0xFF);
        if (!clear(0x40, kIoBase + 0x90, 8, 0x0A62)) return;
        at(0x0A64);
        store8(kIoBase + 0x84, reg(2) & 0xFF);
    }

    if (!clear(0x01, kIoBase >> 1, kIoBase >> 10, 0x0A74)) return;
    if (!clear(0x08, 6u << 24, (6u << 24) >> 12, 0x0A80)) return;
    if (!clear(0x10, 7u << 24, kIoBase >> 18, 0x0A8C)) return;
    if (!clear(0x04, 5u << 24, kIoBase >> 18, 0x0A98)) return;
    if (!clear(0x02, 3u << 24, fw_word(0x0A9C, 0x0B48), 0x0AA4)) return;
    clear_exit();
}

void FirmwareClearIfSelected() {
    if (routine_entry(kClearIfSelected, true) == kModPerformed) return;
    const uint32_t selected = reg(7) & reg(6);
    arm_set_nz(selected);
    cost(2);
    if (selected == 0) return ret(lr(), true);
    reg(0) = sp();
    reg(2) |= reg(5);
    cost(3);
    jump(0x0BC1); // B to the fast fill's Thumb entry: the fill returns to this routine's caller
}

namespace {
constexpr GuestRoutine kClearRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x09C2, 1, FirmwareClearMemoryAndRegisters),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0AAC, 1, FirmwareClearIfSelected),
};
} // namespace

std::span<const GuestRoutine> clear_routines() {
    return kClearRoutines;
}

} // namespace tovaquarn::firmware
