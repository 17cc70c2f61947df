// gf_InitializeGame: from power-on to the state the main loop expects, with the erase-save choice.
#include "game/common/guest_routine.h"
#include "game/common/resume_list.h"
#include "game/system_core/resume_points.h"
#include "game/system_core/system_core.h"

namespace tovaquarn::game {

namespace {

constexpr uint32_t kDisplayStatusWord = 0x08000834;
constexpr uint32_t kMasterEnableWord = 0x08000838;
constexpr uint32_t kEwramFillControlWord = 0x0800083C;
constexpr uint32_t kIwramFillControlWord = 0x08000840;
constexpr uint32_t kVBlankRoutineWord = 0x08000844;
constexpr uint32_t kButtonsWord = 0x08000868;
constexpr uint32_t kMainGameModeWord = 0x0800086C;
constexpr uint32_t kDisplayControl = 0x04000000;
constexpr uint32_t kEwram = 0x02000000;
constexpr uint32_t kIwram = 0x03000000;

constexpr uint32_t kAfterSramCheck = kInitAfterSramCheck;
constexpr uint32_t kAfterInitializeAudio = kInitAfterInitializeAudio;

// One RAM fill by DMA channel 3 from the zeroed stack word: source, destination, control, read back.
void fill_from_stack_word(uint32_t dma, uint32_t destination, uint32_t control) {
    store32(sp(), 0);
    store32(dma, sp());
    store32(dma + 4, destination);
    store32(dma + 8, control);
    reg(0) = load32(dma + 8);
    cost(3);
}

constexpr uint32_t kAfterClearGfx = kInitAfterClearGfx, kAfterLoadInterrupt = kInitAfterLoadInterrupt,
                   kAfterSetVBlank = kInitAfterSetVBlank, kAfterUpdateInput = kInitAfterUpdateInput;

}  // namespace

void gf_InitializeGame() {
    switch (routine_entry(kInitializeGame, true)) {
        case 0: break;
        case kModPerformed: return;
        case kAfterClearGfx: goto after_clear_gfx;
        case kAfterLoadInterrupt: goto after_load_interrupt;
        case kAfterSetVBlank: goto after_set_vblank;
        case kAfterSramCheck: goto after_sram_check;
        case kAfterInitializeAudio: goto after_audio;
        case kAfterUpdateInput: goto after_update_input;
        default: resume_unknown(kInitializeGame); break;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    push(kR8);
    sp() -= 4;  // the zero source of both fills
    store16(kDisplayControl, 0x0080);  // forced blank
    reg(8) = pool_word(kDisplayStatusWord);
    store16(reg(8), 0);
    reg(4) = pool_word(kMasterEnableWord);
    store16(reg(4), 0);
    reg(6) = 0;
    reg(7) = 0;
    reg(5) = kIwram;
    cost(6);
    fill_from_stack_word(reg(8) + 0xD0, kEwram, pool_word(kEwramFillControlWord));
    fill_from_stack_word(reg(8) + 0xD0, reg(5), pool_word(kIwramFillControlWord));
    if (!call(kClearGfxRam, kAfterClearGfx)) return;
after_clear_gfx:
    if (!call(kLoadInterruptCode, kAfterLoadInterrupt)) return;
after_load_interrupt:
    reg(0) = pool_word(kVBlankRoutineWord);
    if (!call(kCallbackSetVBlank, kAfterSetVBlank)) return;
after_set_vblank:
    if (!call(kSramCheckAtBoot, kAfterSramCheck)) return;
after_sram_check:
    store16(reg(4), 1);  // interrupts on
    cost(1);
    if (!call(kInitializeAudio, kAfterInitializeAudio)) return;
after_audio:
    store16(pool_word(0x08000848), pool_word(0x0800084C) & 0xFFFFu);
    store16(reg(8), 8);  // vertical-blank interrupt request
    store16(pool_word(0x08000850), pool_word(0x08000854) & 0xFFFFu);
    store16(pool_word(0x08000858), reg(6));
    store8(pool_word(0x0800085C), reg(6));
    store16(pool_word(0x08000860), reg(6));
    store16(pool_word(0x08000864), reg(6));
    store16(pool_word(kButtonsWord), reg(6));
    cost(8);
    if (!call(kUpdateInput, kAfterUpdateInput)) return;
after_update_input:
    cost(3);
    if (load16(pool_word(kButtonsWord)) == (reg(5) >> 16)) {  // L and R alone: 0x0300
        store16(pool_word(kMainGameModeWord), 6);
    } else {
        store16(pool_word(0x08000898), reg(7));
        store8(pool_word(0x0800089C), reg(7));
    }
    store16(pool_word(0x080008A0), reg(7));
    store16(pool_word(0x080008A4), reg(7));
    store16(pool_word(0x080008A8), reg(7));
    store8(pool_word(0x080008AC), reg(7));
    sp() += 4;
    pop(kR3);
    reg(8) = reg(3);
    pop(kR4 | kR5 | kR6 | kR7);
    reg(0) = pop(kPc);
    ret(reg(0), true);
}

}  // namespace tovaquarn::game
