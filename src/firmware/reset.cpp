// Hard and soft reset and the shared set-up of the banked stacks with the clear of the top of
// internal work RAM.
#include "firmware/firmware_common.h"
#include "firmware/firmware_topics.h"

namespace tovaquarn::firmware {

void FirmwareHardReset() {
    if (routine_entry(0x008C, false) == kModPerformed) return;
    reg(0) = 0xDF;
    set_status(reg(0));
    reg(4) = kIoBase;
    at(0x0098);
    store8(kIoBase + 0x208, reg(4) & 0xFF);
    cost(4);
    if (!call(0x00E0, 0x00A0)) return;
    reg(0) = 0x300;
    at(0x00A4);
    store32(sp() + 0xFC, reg(0));
    reg(0) = fw_word(0x00A8, 0x027C);
    lr() = 0x00B4;
    cost(2);
    jump(reg(0)); // the start-up routine returns through lr into the soft reset
}

void FirmwareSoftReset() {
    if (routine_entry(0x00B4, false) == kModPerformed) return;
    reg(4) = kIoBase;
    at(0x00B8);
    reg(2) = load8(0x03FFFFFA);
    cost(1);
    if (!call(0x00E0, 0x00C0)) return;
    arm_set_nzcv_sub(reg(2), 0, reg(2));
    at(0x00C4);
    const uint32_t base = reg(4) - 0x34;
    for (int r = 0; r <= 12; ++r)
        reg(r) = load32(base + 4 * static_cast<uint32_t>(r));
    lr() = flag_z() ? 0x08000000 : 0x02000000;
    reg(0) = 0x1F;
    set_status(reg(0));
    reg(0) = 0;
    cost(5);
    ret(lr(), true);
}

void FirmwareInitStacksAndClearWorkRamTop() {
    if (routine_entry(0x00E0, false) == kModPerformed) return;
    reg(0) = 0xD3;
    set_status(reg(0));
    sp() = fw_word(0x00E8, 0x01C0);
    lr() = 0;
    set_saved_status(lr());
    reg(0) = 0xD2;
    set_status(reg(0));
    sp() = fw_word(0x00FC, 0x01BC);
    lr() = 0;
    set_saved_status(lr());
    reg(0) = 0x5F;
    set_status(reg(0));
    sp() = fw_word(0x0110, 0x01B8);
    reg(0) = 0x011D;
    cost(12);
    jump(reg(0));
}

// 0x011C (Thumb): the clear loop, then the return through the lr of user and system mode.
void FirmwareClearWorkRamTop() {
    if (routine_entry(0x011C, true) == kModPerformed) return;
    reg(0) = 0;
    reg(1) = fw_word(0x011E, 0x0280);
    cost(1);
    for (;;) {
        at(0x0120);
        store32(reg(1) + reg(4), reg(0));
        const uint32_t next = reg(1) + 4;
        arm_set_nzcv_add(reg(1), 4, next);
        reg(1) = next;
        cost(2);
        if (flag_n() == flag_v()) break;
    }
    ret(lr(), true);
}

namespace {
constexpr GuestRoutine kResetRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x008C, 0, FirmwareHardReset),
    TOVAQUARN_FIRMWARE_ROUTINE(0x00B4, 0, FirmwareSoftReset),
    TOVAQUARN_FIRMWARE_ROUTINE(0x00E0, 0, FirmwareInitStacksAndClearWorkRamTop),
    TOVAQUARN_FIRMWARE_ROUTINE(0x011C, 1, FirmwareClearWorkRamTop),
};
} // namespace

std::span<const GuestRoutine> reset_routines() {
    return kResetRoutines;
}

} // namespace tovaquarn::firmware
