// The fixed frame of the firmware: the exception vectors, the reset entry, the reserved vector with
// its cartridge debug hook, the software-interrupt entry with the service-table lookup and its one
// return path, and the interrupt entry that calls the game's handler.
#include "firmware/firmware_topics.h"

#include "firmware/firmware_common.h"

namespace tovaquarn::firmware {
namespace {

constexpr uint32_t kServiceTable = 0x01C8;
constexpr uint32_t kServiceReturn = 0x0170;
constexpr uint32_t kInterruptReturn = 0x0138;
constexpr uint32_t kReservedVectorResume = 0x0054;

// Reserved vector from 0x0054: re-base the stack, restore the saved status words and r12, lr, and
// leave through lr - 4.
void reserved_vector_tail() {
    sp() = fw_word(0x0054, 0x01C0);
    pop(kR12 | kLr);
    set_saved_status(reg(12));
    pop(kR12 | kLr);
    cost(4);
    const uint32_t target = lr() - 4;
    if (is_user_or_system(g_cpu.cpsr & kCpsrModeMask)) arm_set_nzcv_sub(lr(), 4, target);
    runtime_exception_return(target);
}

// Interrupt return from 0x0138: reload the interrupt frame and return to the interrupted code.
void interrupt_return_tail() {
    pop(kR0 | kR1 | kR2 | kR3 | kR12 | kLr);
    cost(1);
    runtime_exception_return(lr() - 4);
}

} // namespace

void FirmwareResetVector() {
    if (routine_entry(0x0000, false) == kModPerformed) return;
    branch(0x0068);
}

void FirmwareSoftwareInterruptVector() {
    if (routine_entry(0x0008, false) == kModPerformed) return;
    branch(0x0140);
}

void FirmwareInterruptVector() {
    if (routine_entry(0x0018, false) == kModPerformed) return;
    branch(0x0128);
}

void FirmwareReservedVector() {
    switch (routine_entry(0x001C, false)) {
    case 0:
        break;
    case kModPerformed:
        return;
    case kReservedVectorResume:
        return reserved_vector_tail();
    default:
        break;
    }
    sp() = fw_word(0x001C, 0x01C4);
    push(kR12 | kLr);
    reg(12) = saved_status();
    lr() = status();
    push(kR12 | kLr);
    reg(12) = 0x08000000;
    at(0x0034);
    lr() = load8(0x0800009C);
    cost(3);
    if (lr() == 0xA5) {
        at(0x0040);
        const uint32_t bit = load8(0x080000B4) & 0x80;
        const uint32_t hook = fw_word(bit != 0 ? 0x004C : 0x0050, bit != 0 ? 0x0274 : 0x0278);
        cost(3);
        // LDR pc with lr = 0x0054 set by hand: a call in ARM state to the hook word, bit 0 cleared.
        g_cpu.cpsr &= ~kCpsrT;
        if (!call(hook & ~1u, kReservedVectorResume)) return;
    }
    reserved_vector_tail();
}

void FirmwareResetEntry() {
    if (routine_entry(0x0068, false) == kModPerformed) return;
    if (lr() == 0) lr() = 4;
    at(0x0070);
    reg(12) = load8(kIoBase + 0x300);
    cost(3);
    if (reg(12) == 1) {
        set_status(status() | 0xC0);
        cost(3);
        return branch(0x001C);
    }
    branch(0x008C); // runs on into the hard reset
}

void FirmwareInterruptEntry() {
    if (routine_entry(0x0128, false) == kModPerformed) return;
    push(kR0 | kR1 | kR2 | kR3 | kR12 | kLr);
    reg(0) = kIoBase;
    cost(2);
    at(0x0134);
    const uint32_t handler = load32(reg(0) - 4);
    // LDR pc: no change of instruction set, the handler runs in ARM state.
    if (!call(handler & ~1u, kInterruptReturn)) return;
    interrupt_return_tail();
}

void FirmwareInterruptReturn() {
    if (routine_entry(kInterruptReturn, false) == kModPerformed) return;
    interrupt_return_tail();
}

void FirmwareSoftwareInterruptEntry() {
    if (routine_entry(0x0140, false) == kModPerformed) return;
    push(kR11 | kR12 | kLr);
    at(0x0144);
    const uint32_t number = load8(lr() - 2);
    reg(11) = kServiceTable;
    reg(12) = fw_word(0x014C, kServiceTable + 4 * number);
    reg(11) = saved_status();
    push(kR11);
    reg(11) = (reg(11) & 0x80) | 0x1F;
    set_status(reg(11));
    push(kR2 | kLr);
    lr() = kServiceReturn;
    cost(6);
    jump(reg(12));
}

void FirmwareServiceReturn() {
    if (routine_entry(kServiceReturn, false) == kModPerformed) return;
    pop(kR2 | kLr);
    set_status(0xD3);
    pop(kR11);
    set_saved_status(reg(11));
    pop(kR11 | kR12 | kLr);
    cost(5);
    runtime_exception_return(lr());
}

namespace {
constexpr uint32_t kReservedVectorResumes[] = {kReservedVectorResume};
constexpr GuestRoutine kFrameRoutines[] = {
    TOVAQUARN_FIRMWARE_ROUTINE(0x0000, 0, FirmwareResetVector),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0008, 0, FirmwareSoftwareInterruptVector),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0018, 0, FirmwareInterruptVector),
    GuestRoutine{0x001C, 0, FirmwareReservedVector, "FirmwareReservedVector", kReservedVectorResumes},
    TOVAQUARN_FIRMWARE_ROUTINE(0x0068, 0, FirmwareResetEntry),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0128, 0, FirmwareInterruptEntry),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0138, 0, FirmwareInterruptReturn),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0140, 0, FirmwareSoftwareInterruptEntry),
    TOVAQUARN_FIRMWARE_ROUTINE(0x0170, 0, FirmwareServiceReturn),
};
} // namespace

std::span<const GuestRoutine> frame_routines() {
    return kFrameRoutines;
}

} // namespace tovaquarn::firmware
