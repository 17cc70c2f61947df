// The mode-switch screen (a 160 x 144 block in the 8-bit bitmap mode with a backdrop that fades one
// step per halt, then a video-memory fill and a final halt) and the boot interrupt handler, which
// sorts the pending interrupt into serial transfer or anything else.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kModeSwitch = 0x0284;
constexpr uint32_t kFillRect16 = 0x079E;
constexpr uint32_t kHaltFromThumb = 0x3710;
constexpr uint32_t kSetDisplayAndHaltFromThumb = 0x3718;
// Return address of the halt in the fade loop (a resume point) and of the final halt, which is the
// routine's literal pool: the screen has no way on, so a dispatch there halts again.
constexpr uint32_t kFadeHaltReturn = 0x02C6;
constexpr uint32_t kFinalHaltReturn = 0x02F0;
constexpr uint32_t kPalette = 0x05000000;

constexpr uint32_t kAfterFill = 0x02A4; // chosen return address: a resume point

// Steps 6c-6e after a halt, then the next step or the DMA fill and the final halt.
void mode_switch_after_halt();
void fade_step();

// Steps 4-5 after the block fill (r4-r6 the register, palette and video bases), then the fade.
void after_fill() {
    reg(0) = 131u << 7;
    at(0x02A8);
    store16(reg(4) + 0x0C, reg(0));
    reg(0) = fw_word(0x02AA, 0x02F4);
    at(0x02AC);
    store32(reg(4) + 0x28, reg(0));
    reg(0) = (reg(0) >> 16) << 11;
    store32(reg(4) + 0x2C, reg(0));
    reg(0) = fw_word(0x02B4, 0x02F8);
    at(0x02B6);
    store32(reg(5), reg(0));
    reg(3) = load16(reg(5));
    reg(7) = fw_word(0x02BA, 0x02FC);
    reg(2) = (kIoBase >> 17) + kIoBase;
    cost(12);
    fade_step();
}

// Display control 0x0408 and a halt, returning into the literal pool. The firmware has no way on from
// there: the guest is left at 0x02F0, where the next dispatch halts again, so the screen stays.
void final_halt() {
    if (!call(kSetDisplayAndHaltFromThumb, kFinalHaltReturn)) return;
    g_cpu.R[15] = kFinalHaltReturn;
}

void fade_step() {
    at(0x02C0);
    store16(reg(2) + 2, reg(7) & 0xFFFF);
    cost(2);
    if (!call(kHaltFromThumb, kFadeHaltReturn)) return;
    mode_switch_after_halt();
}

void mode_switch_after_halt() {
    for (;;) {
        reg(0) = 4;
        at(0x02C8);
        store8(reg(4) + 1, reg(0));
        store8(reg(4), reg(0));
        reg(3) -= reg(7);
        arm_set_nzcv_sub(reg(3) + reg(7), reg(7), reg(3));
        at(0x02CE);
        store16(reg(5), reg(3) & 0xFFFF);
        cost(6);
        if (flag_z() || flag_n() != flag_v()) break; // BGT back to the fade step
        reg(2) = (kIoBase >> 17) + kIoBase;
        at(0x02C0);
        store16(reg(2) + 2, reg(7) & 0xFFFF);
        cost(2);
        if (!call(kHaltFromThumb, kFadeHaltReturn)) return;
    }
    reg(0) = ~reg(1);
    at(0x02D4);
    store32(sp() + 8, reg(0));
    reg(0) = sp() + 8;
    reg(2) = kIoBase + 0xD4;
    store32(reg(2), reg(0));
    store32(reg(2) + 4, reg(6));
    reg(0) = fw_word(0x02E0, 0x02F0);
    at(0x02E2);
    store32(reg(2) + 8, reg(0));
    cost(8);
    final_halt();
}

} // namespace

void FirmwareModeSwitchScreen() {
    switch (routine_entry(kModeSwitch, true)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kAfterFill:
        return after_fill();
    case kFadeHaltReturn:
        return mode_switch_after_halt();
    case kFinalHaltReturn:
        return final_halt();
    default:
        break;
    }
    reg(4) = 4u << 24;
    reg(5) = 5u << 24;
    reg(6) = 6u << 24;
    reg(1) = 0;
    reg(0) = 0xC2;
    cost(5);
    at(0x028E);
    store8(reg(4) + 0x82, reg(0));
    store8(reg(4) + 0x89, reg(0));
    reg(0) = 0x0101;
    reg(2) = 160;
    reg(3) = 144;
    store32(sp(), reg(6));
    reg(7) = 240;
    store32(sp() + 4, reg(7));
    cost(8);
    if (!call(kFillRect16, kAfterFill)) return;
    after_fill();
}

// r0 = 0x04000000 and lr = the interrupt return, as the interrupt entry leaves them.
void FirmwareBootIrqHandler() {
    if (routine_entry(0x0300, false) == kModPerformed) return;
    reg(3) = kIoBase;
    at(0x0304);
    reg(2) = load32(reg(3) + 0x200);
    reg(2) = (reg(2) >> 16) & reg(2);
    reg(1) = reg(2) & 0x80;
    cost(3);
    if (reg(1) != 0) {
        reg(0) = fw_word(0x0310, 0x0AB8);
    } else {
        reg(1) = reg(2) & 1;
        reg(0) = fw_word(0x0318, 0x0ABC);
        at(0x031C);
        store16(0x03FFFFF8, reg(2) & 0xFFFF);
    }
    at(0x0320);
    store8(reg(3) + 0x202, reg(1) & 0xFF);
    cost(3);
    jump(reg(0));
}

namespace {
constexpr uint32_t kModeSwitchResumes[] = {kAfterFill, kFadeHaltReturn, kFinalHaltReturn};
constexpr GuestRoutine kModeSwitchRoutines[] = {
    GuestRoutine{kModeSwitch, 1, FirmwareModeSwitchScreen, "FirmwareModeSwitchScreen", kModeSwitchResumes},
    TOVAQUARN_FIRMWARE_ROUTINE(0x0300, 0, FirmwareBootIrqHandler),
};
} // namespace

std::span<const GuestRoutine> mode_switch_routines() {
    return kModeSwitchRoutines;
}

} // namespace tovaquarn::firmware
