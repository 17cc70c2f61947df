// Attract-mode demos: choosing and starting a demo, loading its recorded buttons, applying its
// start state during the room load, ending it, and the demo's two vertical-blank routines.
//
// Also described a second time. Where the two differ in naming (the start state's +8 and +20
// destinations, the record whose bytes +1, +33 and +34 are cleared), the routine writes to the
// variables its cartridge words name, which settles both.
#include "game/story_events/story_common.h"

namespace tovaquarn::game {

using namespace story_events;

namespace {

constexpr uint32_t kLastDemo = 11;
constexpr uint32_t kIdle = 0, kRecording = 1, kPlaying = 2, kStarting = 3;
constexpr uint32_t kMusicMode = 33;
constexpr uint32_t kDemoMusic = 17, kRunOverMusic = 15, kRunCutMusic = 16;
constexpr uint32_t kPendingStart = 0x80;
constexpr uint32_t kInputEntrySize = 16, kStartRecordSize = 28;
constexpr uint32_t kDmaChannel = 3, kDmaUnit = 16;
// DemoLoadInputs keeps the stacked unit width of its DMA calls below its register frame.
constexpr uint32_t kOutgoingArea = 8;

// One copy through a DMA channel's registers: source, destination, control, then the control read back.
void dma_copy(uint32_t block, uint32_t source, uint32_t destination, uint32_t control) {
    store32(block, source);
    store32(block + 4, destination);
    store32(block + 8, control);
    load32(block + 8);
    cost(4);
}

// --- DemoLoadInputs; r4 = the demo's input-set index, r5 = its DemoInputEntry ---

void load_inputs_leave() {
    sp() += kOutgoingArea;
    leave_frame();
}

void load_inputs_tail() {
    store16(pool_word(kDlCounterWord), 0);
    const uint32_t current = pool_word(kDlCurrentDemoWord);
    store8(current, load8(current) | kPendingStart);
    reg(0) = pool_word(kDlSecondVblankWord);
    cost(4);
    if (!call(kSeCallbackSetVBlank, kResumeLoadInputs[4])) return;
    load_inputs_leave();
}

void load_inputs_after_durations() {
    store8(pool_word(kDlStateWord), kPlaying);
    cost(1);
    load_inputs_tail();
}

void load_inputs_after_buttons() {
    const uint32_t entry = reg(5);
    reg(0) = kDmaChannel;
    reg(1) = load32(entry + 8);
    reg(2) = pool_word(kDlDurationsWord);
    reg(3) = load16(entry + 12);
    store32(sp(), kDmaUnit);
    cost(3);
    if (!call(kSeDmaTransfer, kResumeLoadInputs[3])) return;
    load_inputs_after_durations();
}

void load_inputs_after_clear() {
    cost(2);
    if (load8(pool_word(kDlStateWord)) != kStarting) return load_inputs_tail();
    const uint32_t entry = pool_word(kDlInputTableWord) + kInputEntrySize * reg(4);
    reg(5) = entry;
    reg(0) = kDmaChannel;
    reg(1) = load32(entry + 0);
    reg(2) = pool_word(kDlInputsWord);
    reg(3) = load16(entry + 4);
    store32(sp(), kDmaUnit);
    cost(4);
    if (!call(kSeDmaTransfer, kResumeLoadInputs[2])) return;
    load_inputs_after_buttons();
}

void load_inputs_after_first_vblank() {
    const uint32_t current = pool_word(kDlCurrentDemoWord);
    if (load8(current) > kLastDemo) store8(current, 0);
    reg(4) = load8(pool_word(kDlIndexTableWord) + load8(current));
    cost(4);
    if (!call(kSeSaveClearGameStateForDemo, kResumeLoadInputs[1])) return;
    load_inputs_after_clear();
}

// --- DemoEnd ---

void demo_end_fade_music() {
    reg(0) = 20;
    if (!call(kSeFadeMusic, kResumeDemoEnd[2])) return;
    leave_frame();
}

void demo_end_after_recording() {
    store8(pool_word(kDeStateWord), kIdle);
    cost(1);
    leave_frame();
}

} // namespace

void gf_DemoInit() {
    switch (resume_case(kResumeDemoInitList, routine_entry(kDemoInit, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return leave_frame();
    default:
        resume_unknown(kDemoInit);
        break;
    }
    enter_frame();
    const uint32_t flag = pool_word(kDiStartFlagWord);
    cost(2);
    if (load8(flag) == 0) {
        store8(flag, 1);
        const uint32_t low = load8(pool_word(kDiCounter8Word));
        const uint32_t high = load16(pool_word(kDiCounter16Word)) >> 8;
        store8(pool_word(kDiCurrentDemoWord), ((low + high) & 1) != 0 ? 6 : 0);
        cost(5);
    }
    store8(pool_word(kDiStateWord), kStarting);
    store8(pool_word(kDiMusicWord) + kMusicMode, kDemoMusic);
    cost(2);
    if (!call(kDemoLoadInputs, kResumeDemoInit[0])) return;
    leave_frame();
}

void gf_DemoLoadInputs() {
    switch (resume_case(kResumeLoadInputsList, routine_entry(kDemoLoadInputs, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return load_inputs_after_first_vblank();
    case 2:
        return load_inputs_after_clear();
    case 3:
        return load_inputs_after_buttons();
    case 4:
        return load_inputs_after_durations();
    case 5:
        return load_inputs_leave();
    default:
        resume_unknown(kDemoLoadInputs);
        break;
    }
    enter_frame();
    sp() -= kOutgoingArea;
    reg(0) = pool_word(kDlFirstVblankWord);
    cost(2);
    if (!call(kSeCallbackSetVBlank, kResumeLoadInputs[0])) return;
    load_inputs_after_first_vblank();
}

void gf_DemoLoadRam() {
    if (routine_entry(kDemoLoadRam, true) == kModPerformed) return;
    const uint32_t step = reg(0) & 0xFF;
    const uint32_t demo = load8(kCurrentDemo) & 0x7F;
    const uint32_t index = load8(pool_word(kRmIndexTableWord) + demo);
    const uint32_t record = pool_word(kRmRecordTableWord) + kStartRecordSize * index;
    cost(5);
    if (step != 0) {
        const uint32_t ravik = pool_word(kRmRavikWord);
        store16(ravik + 22, load16(record + 22));
        store16(ravik + 24, load16(record + 24));
        store8(kCurrentDemo, demo);
        store8(pool_word(kRmStepByteWord), 0);
        store16(pool_word(kRmStepHalfWord), 0);
        cost(5);
        return ret(lr(), true);
    }
    store8(pool_word(kRmAreaByteWord), load8(record + 0));
    store8(pool_word(kRmRoomByteWord), load8(record + 1));
    store8(pool_word(kRmClearedByteWord), 0);
    store8(pool_word(kRmDoorByteWord), load8(record + 8));
    const uint32_t equipment = pool_word(kRmEquipmentWord);
    const uint32_t security = load8(record + 2);
    store8(equipment + 13, security);
    store8(pool_word(kRmSecurityCopyWord), security);
    store8(equipment + 14, load8(record + 3));
    store8(pool_word(kRmByte4Word), load8(record + 4));
    const uint32_t half = load16(record + 6);
    store16(pool_word(kRmHalf6FirstWord), half);
    store16(pool_word(kRmHalf6SecondWord), half);
    // The record keeps each maximum before its current value.
    store16(equipment + 2, load16(record + 10));
    store16(equipment + 0, load16(record + 12));
    store16(equipment + 6, load16(record + 14));
    store16(equipment + 4, load16(record + 16));
    store8(equipment + 9, load8(record + 18));
    store8(equipment + 8, load8(record + 19));
    const uint32_t music = pool_word(kRmMusicWord);
    store16(music + 18, load16(record + 20));
    store8(music + 1, 0);
    store8(music + 33, 0);
    store8(music + 34, 0);
    cost(24);
    dma_copy(pool_word(kRmDmaBlockWord), pool_word(kRmDmaSourceWord), pool_word(kRmDmaDestinationWord),
             pool_word(kRmDmaControlWord));
    ret(lr(), true);
}

void gf_DemoEnd() {
    switch (resume_case(kResumeDemoEndList, routine_entry(kDemoEnd, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return demo_end_after_recording();
    case 2:
        return demo_end_fade_music();
    case 3:
        return leave_frame();
    default:
        resume_unknown(kDemoEnd);
        break;
    }
    enter_frame();
    const uint32_t state = pool_word(kDeStateWord);
    cost(2);
    if (load8(state) == kRecording) {
        const uint32_t block = pool_word(kDeDmaBlockWord);
        const uint32_t control = pool_word(kDeControlWord);
        dma_copy(block, pool_word(kDeFirstSourceWord), pool_word(kDeFirstDestinationWord), control);
        dma_copy(block, pool_word(kDeSecondSourceWord), pool_word(kDeSecondDestinationWord), control);
        if (!call(kSeWriteDemoInputsToSram, kResumeDemoEnd[0])) return;
        return demo_end_after_recording();
    }
    const uint32_t current = pool_word(kDeCurrentDemoWord);
    const uint32_t next = (load8(current) + 1) & 0xFF;
    store8(current, next);
    cost(4);
    if (next > kLastDemo) {
        store8(pool_word(kDeWrapMusicWord) + kMusicMode, kRunOverMusic);
        store8(state, kIdle);
        store8(current, 0);
        store8(pool_word(kDeRunEndWord), 1);
        cost(4);
    } else if (next == 6) {
        store8(pool_word(kDeHalfMusicWord) + kMusicMode, kRunOverMusic);
        store8(state, kIdle);
        store8(pool_word(kDeRunEndWord), 1);
        cost(4);
    } else if (load8(pool_word(kDeFadeTypeWord)) == 16) {
        store8(pool_word(kDeEarlyMusicWord) + kMusicMode, kRunCutMusic);
        store8(state, kIdle);
        cost(4);
    } else {
        store8(state, kStarting);
        cost(3);
    }
    if (load8(state) != kIdle) return leave_frame();
    reg(0) = 0;
    if (!call(kSeFadeAllSounds, kResumeDemoEnd[1])) return;
    demo_end_fade_music();
}

void gf_DemoVblank() {
    switch (resume_case(kResumeDemoVblankList, routine_entry(kDemoVblank, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case 1:
        return ret(pop(kPc), false);
    default:
        resume_unknown(kDemoVblank);
        break;
    }
    push(kLr);
    if (!call(kSeUpdateAudio, kResumeDemoVblank[0])) return;
    ret(pop(kPc), false);
}

void gf_DemoVblank_Empty() {
    if (routine_entry(kDemoVblankEmpty, true) == kModPerformed) return;
    ret(lr(), true);
}

} // namespace tovaquarn::game
