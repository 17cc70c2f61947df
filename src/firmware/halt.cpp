// Halt, stop, halt with mode, set-display-and-halt and the interrupt waits: the code around the
// byte store to the halt-control register, with the resume points after each halt store.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kHaltControl = kIoBase + 0x301;
constexpr uint32_t kMasterEnable = kIoBase + 0x208;
constexpr uint32_t kCheckFlags = 0x03FFFFF8; // FirmwareInterruptCheckFlags through the top mirror
constexpr uint32_t kHaltResume = 0x01B4;
constexpr uint32_t kWaitResume = 0x0348;

// 0x01AC onward: the halt store, then the return once the halt has ended.
void halt_tail() {
    reg(12) = kIoBase;
    cost(1);
    at(kHaltResume);
    store8(kHaltControl, reg(2) & 0xFF);
    if (!safe_point(kHaltResume)) return;
    ret(lr(), true);
}

// 0x0344 onward: halt, take the flags, halt again until an awaited bit was found.
void wait_loop(bool halt_first) {
    for (;;) {
        if (halt_first) {
            at(kWaitResume);
            store8(reg(12) + 0x301, reg(3) & 0xFF); // r12 may still be the table word: that store is dropped
            if (!safe_point(kWaitResume)) return;
        }
        halt_first = true;
        if (!call(0x0358, 0x034C)) return;
        cost(1);
        if (!flag_z()) break;
    }
    pop(kR4 | kLr);
    ret(lr(), true);
}

} // namespace

void FirmwareSetDisplayAndHalt() {
    if (routine_entry(0x018C, false) == kModPerformed) return;
    reg(12) = kIoBase;
    reg(2) = 4;
    at(0x0194);
    store8(kIoBase + 1, 4);
    reg(2) = 8;
    at(0x019C);
    store8(kIoBase, 8);
    cost(3);
    reg(2) = 0;
    cost(2);
    halt_tail();
}

void FirmwareHalt() {
    if (routine_entry(0x01A0, false) == kModPerformed) return;
    reg(2) = 0;
    cost(2);
    halt_tail();
}

void FirmwareStop() {
    if (routine_entry(0x01A8, false) == kModPerformed) return;
    reg(2) = 0x80;
    cost(1);
    halt_tail();
}

void FirmwareHaltWithMode() {
    if (routine_entry(0x01AC, false) == kModPerformed) return;
    halt_tail();
}

// 0x01B4: where a halt resumes once the interrupt handler has returned.
void FirmwareHaltResume() {
    if (routine_entry(kHaltResume, false) == kModPerformed) return;
    ret(lr(), true);
}

void FirmwareWaitForVBlank() {
    if (routine_entry(0x0328, false) == kModPerformed) return;
    reg(0) = 1;
    reg(1) = 1;
    cost(2);
    branch(0x0330);
}

void FirmwareWaitForInterrupt() {
    if (routine_entry(0x0330, false) == kModPerformed) return;
    push(kR4 | kLr);
    reg(3) = 0;
    reg(4) = 1;
    cost(3);
    if (reg(0) != 0 && !call(0x0358, 0x0344)) return;
    wait_loop(true);
}

// 0x0348: where the interrupt wait resumes after its halt.
void FirmwareWaitForInterruptResume() {
    if (routine_entry(kWaitResume, false) == kModPerformed) return;
    wait_loop(false);
}

void FirmwareTakeInterruptFlags() {
    if (routine_entry(0x0358, false) == kModPerformed) return;
    reg(12) = kIoBase;
    at(0x0360);
    store8(kMasterEnable, reg(3) & 0xFF);
    reg(2) = load16(kCheckFlags);
    reg(0) = reg(1) & reg(2);
    arm_set_nz(reg(0));
    cost(2);
    if (reg(0) != 0) {
        reg(2) ^= reg(0);
        store16(kCheckFlags, reg(2));
    }
    at(0x0374);
    store8(kMasterEnable, reg(4) & 0xFF);
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kHaltRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x018C, 0, FirmwareSetDisplayAndHalt),
    TOVAQUARN_FIRMWARE_ROUTINE(0x01A0, 0, FirmwareHalt),
    TOVAQUARN_FIRMWARE_ROUTINE(0x01A8, 0, FirmwareStop),
    TOVAQUARN_FIRMWARE_ROUTINE(0x01AC, 0, FirmwareHaltWithMode),
    TOVAQUARN_FIRMWARE_ROUTINE(0x01B4, 0, FirmwareHaltResume),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0328, 0, FirmwareWaitForVBlank),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0330, 0, FirmwareWaitForInterrupt),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0348, 0, FirmwareWaitForInterruptResume),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0358, 0, FirmwareTakeInterruptFlags),
};
} // namespace

std::span<const GuestRoutine> halt_routines() {
    return kHaltRoutines;
}

} // namespace tovaquarn::firmware
