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
