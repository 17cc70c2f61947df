// Save-memory byte access: read and compare through code copied onto the guest stack, write in
// place, and the write with read-back verification and two retries.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/system_core/resume_points.h"
#include "game/runtime_library/runtime_library.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

// The cartridge words of one stack-copy routine and the return address of its call of the copy
// (the layout is not pinned: chosen inside the routine and registered as its resume point, so a
// copy that unwinds, run through the RAM path, comes back into the host function).
struct StackCopyRoutine {
    uint32_t entry;
    uint32_t register_word;
    uint32_t mask_word;
    uint32_t core_word;
    uint32_t end_word;
    uint32_t buffer;
    uint32_t copy_return;
};
constexpr StackCopyRoutine kRead{kReadSram, 0x08004C1C, 0x08004C20, 0x08004C24, 0x08004C28, 128, kReadSramResume[0].address};
constexpr StackCopyRoutine kVerify{kVerifySram, 0x08004CF0, 0x08004CF4, 0x08004CF8, 0x08004CFC, 192, kVerifySramResume[0].address};

// Bits 0-1 of the wait-control register to 3 after ANDing it with the cartridge's mask.
void set_wait_field(uint32_t register_word, uint32_t mask_word) {
    const uint32_t address = pool_word(register_word);
    store16(address, (load16(address) & pool_word(mask_word)) | 3u);
    cost(2);
}

// Copies the core's code to the buffer at sp and calls the copy with the saved arguments.
// False when the call unwound.
bool run_stack_copy(const StackCopyRoutine& r) {
    push(kR4 | kR5 | kR6 | kLr);
    sp() -= r.buffer;
    reg(4) = reg(0);
    reg(5) = reg(1);
    reg(6) = reg(2);
    set_wait_field(r.register_word, r.mask_word);
    const uint32_t code = pool_word(r.core_word) ^ 1u;
    const uint32_t halfwords = ((pool_word(r.end_word) - code) << 15) >> 16;
    cost(4);
    for (uint32_t i = 0; i < halfwords; ++i) {
        store16(sp() + 2 * i, load16(code + 2 * i));
        cost(3);
    }
    reg(3) = sp() + 1;  // Thumb
    reg(0) = reg(4);
    reg(1) = reg(5);
    reg(2) = reg(6);
    cost(4);
    return call(kCallViaR3, r.copy_return);
}

void finish_stack_copy(const StackCopyRoutine& r) {
    sp() += r.buffer;
    pop(kR4 | kR5 | kR6);
    reg(1) = pop(kPc);
    ret(reg(1), true);
}

// The byte loop: counts size - 1 down to -1, so the size is a full 32-bit count.
void copy_bytes(uint32_t source, uint32_t destination, uint32_t size) {
    for (uint32_t left = size - 1; left != 0xFFFFFFFFu; --left) {
        store8(destination++, load8(source++));
        cost(4);
    }
}

// First differing byte in the save block (r1 side), or 0; the save byte is loaded first.
uint32_t compare_bytes(uint32_t buffer, uint32_t save, uint32_t size) {
    for (uint32_t left = size - 1; left != 0xFFFFFFFFu; --left) {
        const uint32_t stored = load8(save);
        const uint32_t wanted = load8(buffer);
        cost(3);
        if (stored != wanted) return save;
        ++save;
        ++buffer;
        cost(2);
    }
    return 0;
}

}  // namespace

void gf_ReadSramCore() {
    if (routine_entry(kReadSramCore, true) == kModPerformed) return;
    push(kR4 | kLr);
    copy_bytes(reg(0), reg(1), reg(2));
    pop(kR4);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_VerifySramCore() {
    if (routine_entry(kVerifySramCore, true) == kModPerformed) return;
    push(kR4 | kR5 | kLr);
    reg(0) = compare_bytes(reg(0), reg(1), reg(2));
    pop(kR4 | kR5);
    reg(1) = pop(kPc);
    ret(reg(1), true);
}

namespace {

// Entry of a stack-copy routine: true when it starts from its top.
bool stack_copy_entry(const StackCopyRoutine& r, std::span<const ResumeLabel> resume) {
    const uint32_t label = resume_case(resume, routine_entry(r.entry, true));
    if (label == kResumeMod) return false;
    if (label == 1) {
        finish_stack_copy(r);
        return false;
    }
    if (label == kResumeUnknown) resume_unknown(r.entry);
    return true;
}

}  // namespace

void gf_ReadSram() {
    if (!stack_copy_entry(kRead, kReadSramResume)) return;
    if (!run_stack_copy(kRead)) return;
    finish_stack_copy(kRead);
}

void gf_VerifySram() {
    if (!stack_copy_entry(kVerify, kVerifySramResume)) return;
    if (!run_stack_copy(kVerify)) return;
    finish_stack_copy(kVerify);  // r0 as the copy left it
}

void gf_WriteSram() {
    if (routine_entry(kWriteSram, true) == kModPerformed) return;
    push(kR4 | kLr);
    set_wait_field(0x08004C8C, 0x08004C90);
    copy_bytes(reg(0), reg(1), reg(2));  // in place, from the cartridge
    pop(kR4);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_WriteSramWithVerify() {
    // The attempt count, source, destination and size live in r7, r6, r5 and r4 across the calls,
    // so both resume points rebuild the loop from guest registers.
    const uint32_t label = resume_case(kWriteWithVerifyResume, routine_entry(kWriteSramWithVerify, true));
    if (label == kResumeMod) return;
    if (label == kResumeUnknown) resume_unknown(kWriteSramWithVerify);
    if (label == 0) {
        push(kR4 | kR5 | kR6 | kR7 | kLr);
        reg(6) = reg(0);
        reg(5) = reg(1);
        reg(4) = reg(2);
        reg(7) = 0;  // attempts so far (8-bit)
        cost(4);
    }
    bool verify = label == 1;
    bool verified = label == 2;
    while (verified || verify || reg(7) <= 2) {
        if (!verified) {
            if (!verify) {
                reg(0) = reg(6);
                reg(1) = reg(5);
                reg(2) = reg(4);
                if (!call(kWriteSram, kWriteWithVerifyResume[0].address)) return;
            }
            verify = false;
            reg(0) = reg(6);
            reg(1) = reg(5);
            reg(2) = reg(4);
            if (!call(kVerifySram, kWriteWithVerifyResume[1].address)) return;
        }
        verified = false;
        cost(2);
        if (reg(0) == 0) break;
        reg(7) = (reg(7) + 1) & 0xFFu;
        cost(2);
    }
    pop(kR4 | kR5 | kR6 | kR7);
    reg(1) = pop(kPc);
    ret(reg(1), true);
}

}  // namespace tovaquarn::game
