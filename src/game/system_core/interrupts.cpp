// Interrupt callback slots (set and call routines), the empty callback and the copy of the
// interrupt handler into work RAM.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/system_core/resume_points.h"
#include "game/runtime_library/runtime_library.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

// One slot: its variable, the cartridge word of its default routine, the cartridge word holding
// the interrupt-flags word's address, its flag bit, and the resume list holding the return address
// of its callback call (the instruction after the BL, a resume point: the callback may be
// interpreted or a mod, and unwind).
struct CallbackSlot {
    uint32_t set_entry;
    uint32_t call_entry;
    uint32_t slot;
    uint32_t default_word;
    uint32_t flags_word;
    uint32_t flag;
    std::span<const ResumeLabel> resume;
};
constexpr CallbackSlot kVBlank{kCallbackSetVBlank, kCallbackCallVblank, kVBlankCallbackSlot, 0x08000BA0, 0x08000B80, 1,
                               kCallVblankResume};
constexpr CallbackSlot kHBlank{kCallbackSetHBlank, kCallbackCallHBlank, kHBlankCallbackSlot, 0x08000BE0, 0x08000BC4, 2,
                               kCallHBlankResume};
constexpr CallbackSlot kVCount{kCallbackSetVCount, kCallbackCallVCount, kVCountCallbackSlot, 0x08000C20, 0x08000C04, 4,
                               kCallVCountResume};
// Written 1 by the vertical-blank call routine after its flag bit.
constexpr uint32_t kVBlankSecondWriteWord = 0x08000B84;

void set_callback(const CallbackSlot& s) {
    if (routine_entry(s.set_entry, true) == kModPerformed) return;
    push(kLr);
    store32(s.slot, reg(0));  // the slot holds 0 for one instruction when r0 is 0
    cost(1);
    if (reg(0) == 0) store32(s.slot, pool_word(s.default_word));
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void call_callback_flags(const CallbackSlot& s);

void call_callback(const CallbackSlot& s) {
    const uint32_t label = resume_case(s.resume, routine_entry(s.call_entry, true));
    if (label == kResumeMod) return;
    if (label == 1) return call_callback_flags(s);
    if (label == kResumeUnknown) resume_unknown(s.call_entry);
    push(kLr);
    reg(0) = load32(s.slot);
    cost(1);
    if (reg(0) != 0) {
        if (!call(kCallViaR0, s.resume[0].address)) return;
    }
    call_callback_flags(s);
}

void call_callback_flags(const CallbackSlot& s) {
    const uint32_t flags = pool_word(s.flags_word);
    store16(flags, load16(flags) | s.flag);
    cost(1);
    if (s.flag == 1) store16(pool_word(kVBlankSecondWriteWord), 1);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

}  // namespace

void gf_CallbackSetVBlank() { set_callback(kVBlank); }
void gf_CallbackSetHBlank() { set_callback(kHBlank); }
void gf_CallbackSetVCount() { set_callback(kVCount); }
void gf_CallbackCallVblank() { call_callback(kVBlank); }
void gf_CallbackCallHBlank() { call_callback(kHBlank); }
void gf_CallbackCallVCount() { call_callback(kVCount); }

void gf_Callback_Empty() {
    if (routine_entry(kCallbackEmpty, true) == kModPerformed) return;
    ret(lr(), true);
}

namespace {

void load_interrupt_code_rest() {
    store32(pool_word(0x08000AD8), reg(4));  // the vector word points at the copy
    sp() += 4;
    pop(kR4);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

}  // namespace

void gf_LoadInterruptCode() {
    const uint32_t label = resume_case(kLoadInterruptCodeResume, routine_entry(kLoadInterruptCode, true));
    if (label == kResumeMod) return;
    if (label == 1) return load_interrupt_code_rest();
    if (label == kResumeUnknown) resume_unknown(kLoadInterruptCode);
    push(kR4 | kLr);
    sp() -= 4;
    reg(0) = 16;
    store32(sp(), reg(0));  // fifth argument: 16-bit units
    reg(0) = 3;
    reg(1) = pool_word(0x08000AD0);  // the handler in the cartridge
    reg(4) = pool_word(0x08000AD4);  // gInterruptCode
    reg(2) = reg(4);
    reg(3) = 0x200;
    cost(4);
    if (!call(kDmaTransfer, kLoadInterruptCodeResume[0].address)) return;
    load_interrupt_code_rest();
}

}  // namespace tovaquarn::game
