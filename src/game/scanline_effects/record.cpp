// Stopping the per-line transfer: the stop and the suspend of a running effect.
#include "game/common/guest_routine.h"
#include "game/scanline_effects/scanline_effects.h"

namespace tovaquarn::game {

using namespace scanline;

namespace {

// The cartridge words one of the two routines reads for the stop sequence.
struct StopWords {
    uint32_t haze, block, dma_table, control, delay_byte;
};
constexpr StopWords kStopWords{0x0806EE78, 0x0806EE7C, 0x0806EE80, 0x0806EE84, 0x0806EE88};
constexpr StopWords kSuspendWords{0x0806EEEC, 0x0806EEF0, 0x0806EEF4, 0x0806EEF8, 0x0806EEFC};

// Writes the per-line channel's registers twice, the second time with destination control 3 and the
// enable bit clear, with a short delay of two byte stores into a local byte in between; the control
// word is read back after each write. `haze` is the effect record's address.
void stop_sequence(const StopWords& w, uint32_t haze) {
    const uint32_t block = pool_word(w.block);
    const uint32_t table = pool_word(w.dma_table);
    const uint32_t destination = load32(haze + kHazeDestination);
    const uint32_t count = load8(haze + kHazeBytesPerLine) >> 1;
    cost(4);
    store32(block + 0, table);
    store32(block + 4, destination);
    store32(block + 8, pool_word(w.control) | count);
    load32(block + 8);
    const uint32_t delay = load8(pool_word(w.delay_byte));
    sp() -= 4;
    store8(sp(), delay);
    store8(sp(), delay);
    sp() += 4;
    store32(block + 0, table);
    store32(block + 4, destination);
    store32(block + 8, 0x00600000u | count);
    load32(block + 8);
    cost(6);
}

} // namespace

void gf_ScanlineEffectStop() {
    if (routine_entry(kStop, true) == kModPerformed) return;
    const uint32_t haze = pool_word(kStopWords.haze);
    const uint32_t flags = load8(haze + kHazeFlags);
    cost(3);
    if (flags & kHazeRunning) {
        stop_sequence(kStopWords, haze);
        store8(haze + kHazeFlags, flags & 0x7F);
    }
    ret(lr(), true);
}

void gf_ScanlineEffectSuspend() {
    if (routine_entry(kSuspend, true) == kModPerformed) return;
    const uint32_t haze = pool_word(kSuspendWords.haze);
    const uint32_t flags = load8(haze + kHazeFlags);
    cost(3);
    if (flags & kHazeRunning) {
        stop_sequence(kSuspendWords, haze);
        store8(haze + kHazeFlags, flags & 0x7F);
        store8(haze + kHazeBytesPerLine, 2);
        store32(haze + kHazeDestination, pool_word(0x0806EF00));
        store8(pool_word(0x0806EF04), 0);
        cost(5);
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
