// The cartridge entry, the ARM start-up code and the restart branch that runs it again.
#include "game/common/guest_routine.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

// Literal words of the start-up code.
constexpr uint32_t kSystemStackWord = 0x080000F4;
constexpr uint32_t kIrqStackWord = 0x080000F8;
constexpr uint32_t kVectorWordAddressWord = 0x080000FC;
constexpr uint32_t kMainEntryWord = 0x08000100;

// ARM B to another routine: a plain branch that pushes no return record.
void branch(uint32_t target) {
    reg(15) = target;
    cost(3);
    runtime_dispatch(target);
}

}  // namespace

void gf_start_vector() {
    if (routine_entry(kStartVector, false) == kModPerformed) return;
    branch(kCartridgeStartup);
}

void gf_CartridgeStartup() {
    if (routine_entry(kCartridgeStartup, false) == kModPerformed) return;
    // MSR with the control and flags fields: the flags are cleared, IRQ and FIQ unmasked, and the
    // register bank follows the mode, so each r13 write lands in that mode's bank.
    reg(0) = 0x12;
    runtime_msr_cpsr(reg(0), 0x9);
    cost(2);
    sp() = pool_word(kIrqStackWord);
    reg(0) = 0x1F;
    runtime_msr_cpsr(reg(0), 0x9);
    cost(2);
    sp() = pool_word(kSystemStackWord);
    reg(1) = pool_word(kVectorWordAddressWord);
    reg(0) = kCartridgeIrqHandler;  // formed from the program counter: always the cartridge copy
    cost(1);
    store32(reg(1), reg(0));
    reg(1) = pool_word(kMainEntryWord);
    lr() = kCartridgeRestart;
    cost(1);
    jump(reg(1));  // BX r1: no return record, the main routine returns through r14 only
}

void gf_CartridgeRestart() {
    if (routine_entry(kCartridgeRestart, false) == kModPerformed) return;
    branch(kCartridgeStartup);
}

}  // namespace tovaquarn::game
