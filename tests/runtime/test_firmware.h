// The small firmware image of the runtime's guest-program tests, as (offset, ARM word) pairs.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "guest_pieces.h"

namespace tovaquarn::test {

// The test firmware: reset, SWI and IRQ vectors; the IRQ path saves r0-r3, r12, lr, calls the
// handler whose address is at 0x03007FFC (through the 0x03FFFFFC mirror) and returns with
// SUBS pc, lr, #4; the SWI path serves 2 (r0 = r1 * r0 + r2) and 1 (halt) and returns with MOVS pc, lr.
inline const std::pair<uint32_t, uint32_t> kFirmware[] = {
    {0x000, 0xEAFFFFFE},  // b .
    {0x008, 0xEA00004C},  // b 0x140
    {0x018, 0xEA000038},  // b 0x100
    {0x100, 0xE92D500F},  // stmfd sp!, {r0-r3, r12, lr}
    {0x104, 0xE3A00301},  // mov r0, #0x04000000
    {0x108, 0xE28FE000},  // add lr, pc, #0
    {0x10C, 0xE510F004},  // ldr pc, [r0, #-4]
    {0x110, 0xE8BD500F},  // ldmfd sp!, {r0-r3, r12, lr}
    {0x114, 0xE25EF004},  // subs pc, lr, #4
    {0x140, 0xE92D5800},  // stmfd sp!, {r11, r12, lr}
    {0x144, 0xE55EC002},  // ldrb r12, [lr, #-2]
    {0x148, 0xE35C0002},  // cmp r12, #2
    {0x14C, 0x00202091},  // mlaeq r0, r1, r0, r2
    {0x150, 0xE35C0001},  // cmp r12, #1
    {0x154, 0x03A0B301},  // moveq r11, #0x04000000
    {0x158, 0x05CBB301},  // strbeq r11, [r11, #0x301]
    {0x15C, 0xE8BD5800},  // ldmfd sp!, {r11, r12, lr}
    {0x160, 0xE1B0F00E},  // movs pc, lr
};
inline const std::vector<GuestPiece> kFirmwarePieces = {{0x000, 0x020, false}, {0x100, 0x118, false}, {0x140, 0x164, false}};

}  // namespace tovaquarn::test
