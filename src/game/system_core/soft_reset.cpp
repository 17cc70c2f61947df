// Soft reset: the A+B+SELECT+START check, the reset itself and its two empty routines.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kPalette = 0x05000000;
constexpr uint32_t kDisplayControl = 0x04000000;
constexpr uint32_t kEwram = 0x02000000;
constexpr uint32_t kIwram = 0x03000000;

constexpr uint32_t kAfterScanlineStop = kResetAfterScanlineStop;
constexpr uint32_t kAfterRestartSound = kResetAfterRestartSound;
constexpr uint32_t kAfterSramCheck = kResetAfterSramCheck;
constexpr uint32_t kAfterInitializeAudio = kResetAfterInitializeAudio;
constexpr uint32_t kAfterClearGfx = kResetAfterClearGfx, kAfterLoadInterrupt = kResetAfterLoadInterrupt,
                   kAfterSetVBlank = kResetAfterSetVBlank;

// AND the 16-bit location at the address word with the mask word.
void mask_location(uint32_t address_word, uint32_t mask_word) {
    const uint32_t address = pool_word(address_word);
    store16(address, load16(address) & pool_word(mask_word));
    cost(1);
}

void fill_from_stack_word(uint32_t dma, uint32_t destination, uint32_t control) {
    store32(sp(), reg(4));
    store32(dma, sp());
    store32(dma + 4, destination);
    store32(dma + 8, control);
    reg(0) = load32(dma + 8);
    cost(3);
}

}  // namespace

void gf_SoftresetCheck() {
    if (routine_entry(kSoftresetCheck, true) == kModPerformed) return;
    push(kLr);
    const uint32_t mode = pool_word(0x080008DC);
    cost(2);
    if (static_cast<int16_t>(load16(mode)) != 2 && load8(pool_word(0x080008E0)) == 0 &&
        (load16(pool_word(0x080008E4)) & 0x000Fu) == 0x000Fu) {
        store16(mode, 2);
    }
    cost(3);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_SoftReset() {
    switch (routine_entry(kSoftReset, true)) {
        case 0: break;
        case kModPerformed: return;
        case kAfterScanlineStop: goto after_scanline_stop;
        case kAfterRestartSound: goto after_restart_sound;
        case kAfterClearGfx: goto after_clear_gfx;
        case kAfterLoadInterrupt: goto after_load_interrupt;
        case kAfterSetVBlank: goto after_set_vblank;
        case kAfterSramCheck: goto after_sram_check;
        case kAfterInitializeAudio: goto after_audio;
        default: resume_unknown(kSoftReset); break;
    }
    push(kR4 | kR5 | kR6 | kLr);
    push(kR8);
    sp() -= 4;
    reg(5) = 0;
    reg(6) = pool_word(0x080009A4);  // interrupt master enable
    store16(reg(6), reg(5));
    mask_location(0x080009A8, 0x080009AC);
    mask_location(0x080009B0, 0x080009B4);
    reg(8) = 1;
    store16(reg(6), reg(8));
    cost(3);
    if (!call(kScanlineEffectStop, kAfterScanlineStop)) return;
after_scanline_stop: {
    store16(kPalette, reg(5));  // black backdrop
    store16(kDisplayControl, reg(5));
    const uint32_t brightness = pool_word(0x080009B8);
    store16(brightness, 16);
    store16(brightness - 4, 0x00FF);  // brightness decrease on every layer: a black picture
    cost(4);
}
    if (!call(kRestartSound, kAfterRestartSound)) return;
after_restart_sound: {
    store16(reg(6), reg(5));  // interrupts masked while RAM is rebuilt
    reg(4) = 0;
    const uint32_t dma = pool_word(0x080009BC);
    fill_from_stack_word(dma, kEwram, pool_word(0x080009C0));
    fill_from_stack_word(dma, kIwram, pool_word(0x080009C4));
}
    if (!call(kClearGfxRam, kAfterClearGfx)) return;
after_clear_gfx:
    if (!call(kLoadInterruptCode, kAfterLoadInterrupt)) return;
after_load_interrupt:
    reg(0) = pool_word(0x080009C8);
    if (!call(kCallbackSetVBlank, kAfterSetVBlank)) return;
after_set_vblank:
    if (!call(kSramCheckAtBoot, kAfterSramCheck)) return;
after_sram_check:
    store16(reg(6), reg(8));  // interrupts on
    cost(1);
    if (!call(kInitializeAudio, kAfterInitializeAudio)) return;
after_audio:
    store16(pool_word(0x080009CC), reg(4));
    store16(pool_word(0x080009D0), reg(4));
    store8(pool_word(0x080009D4), reg(4));
    store8(pool_word(0x080009D8), reg(4));
    store8(pool_word(0x080009DC), reg(4));
    store16(pool_word(0x080009E0), reg(4));
    store16(pool_word(0x080009E4), reg(4));
    store16(pool_word(0x080009E8), reg(4));
    cost(8);
    sp() += 4;
    pop(kR3);
    reg(8) = reg(3);
    pop(kR4 | kR5 | kR6);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

void gf_Softreset_VBlank() {
    if (routine_entry(kSoftresetVBlank, true) == kModPerformed) return;
    ret(lr(), true);
}

void gf_Softreset_Empty() {
    if (routine_entry(kSoftresetEmpty, true) == kModPerformed) return;
    ret(lr(), true);
}

}  // namespace tovaquarn::game
