// The interrupt handler of the second sound DMA: counts the blocks played and, at the end of the
// rings, restarts both sound DMAs at the start of their rings.
#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

// The two sound DMAs' source registers and control halves (console registers).
constexpr uint32_t kDma1Source = 0x040000BC, kDma1Control = 0x040000C6;
constexpr uint32_t kDma2Source = 0x040000C8, kDma2Control = 0x040000D2;
constexpr uint32_t kDmaStopped = 0x0500, kDma1Running = 0xB600, kDma2Running = 0xF600;

}  // namespace

// No arguments. Adds one to the block counter; when it reaches the ring length, points the first
// DMA at ring A and the second at ring B, stops and restarts both (so each takes its source
// afresh) and clears the counter.
void gf_Dma2IntrCode() {
    if (routine_entry(kDma2IntrCode, true) == kModPerformed) return;
    const uint32_t blocks = (load8(kMusicInfoAddress + kMiBlockCounter) + 1) & 0xFF;
    store8(kMusicInfoAddress + kMiBlockCounter, blocks);
    cost(8);
    if (blocks == load8(kMusicInfoAddress + kMiRingBlocks)) {
        const uint32_t ring = pool_word(kRearmRingWord);
        // Each DMA resumes at its own ring: the second plays ring B, which the conversion fills.
        store32(kDma1Source, ring);
        store32(kDma2Source, ring + kRingBOffset);
        store16(kDma1Control, kDmaStopped);
        store16(kDma2Control, kDmaStopped);
        store16(kDma1Control, kDma1Running);
        store16(kDma2Control, kDma2Running);
        store8(kMusicInfoAddress + kMiBlockCounter, 0);
        cost(18);
    }
    ret(lr(), true);
}

}  // namespace tovaquarn::game

namespace tovaquarn::game {

// No arguments. Under the busy byte: restarts the square and noise generators silently, switches
// the wave generator off, stops both sound DMAs, clears the sound state with the firmware fill
// (from a zero word on the stack) and a flag byte. r4 = the music-info record across the fill.
void gf_RestartSound() {
    switch (resume_case(kRestartResume, routine_entry(kRestartSound, true))) {
    case 0:
        break;
    case kResumeMod:
        return;
    case kAfterStateFill:
        goto after_fill;
    default:
        resume_unknown(kRestartSound);
        break;
    }
    push(kR4 | kR5 | kLr);
    reg(4) = kMusicInfoAddress;
    cost(4);
    if (load8(reg(4) + kMiBusy) != 0) goto out;
    store8(reg(4) + kMiBusy, 1);
    store16(0x04000064, 0x8000);
    store8(0x04000069, 0x08);
    store16(0x0400006C, 0x8000);
    store8(0x04000070, 0x00);
    store8(0x04000079, 0x08);
    store16(0x0400007C, 0x8000);
    {
        const uint32_t count = pool_word(kRestartDmaCountWord);
        store32(0x040000C4, count);
        store32(0x040000D0, count);
    }
    store16(0x040000C6, 0x0500);
    store16(0x040000D2, 0x0500);
    sp() -= 4;
    store32(sp(), 0);
    reg(0) = sp();
    reg(1) = reg(4) + pool_word(kRestartFillOffsetWord);
    reg(2) = pool_word(kRestartFillControlWord);
    cost(30);
    if (!call(kCopyOrFill, kRestartResume[0].address)) return;
after_fill:
    sp() += 4;
    store8(pool_word(kRestartFlagWord), 0);
    store8(reg(4) + kMiBusy, 0);
    cost(6);
out:
    ret(pop(kR4 | kR5 | kPc), false);
}

}  // namespace tovaquarn::game
