// The mix accumulator's echo seeding and its conversion into the 8-bit output rings.
#include "game/common/guest_routine.h"
#include "game/sound_driver/sound_driver.h"

namespace tovaquarn::game {

using namespace sound_driver;

namespace {

constexpr uint32_t kR11 = 1u << 11;

// The Thumb entry's saves and the ARM exit's restores (r4-r11 and the return address).
void enter() {
    push(kR4 | kR5 | kR6 | kR7);
    push(kR8 | kR9 | kR10 | kR11 | kLr);
}
void leave() {
    pop(kR8 | kR9 | kR10 | kR11 | kLr);
    pop(kR4 | kR5 | kR6 | kR7);
    ret(lr(), true);
}

uint32_t signed_byte(uint32_t address) {
    return static_cast<uint32_t>(static_cast<int8_t>(load8(address)));
}

}  // namespace

// r0, r1 = ring-A sources (ring B 0x600 above each), r2 = accumulator, r3 = pairs of output samples.
// Each output sample starts as the four source bytes' sum times the echo level, shifted right by 9
// (negative results rounded up by one), at bit 7, in both words of its pair. Returns the
// accumulator address past the last pair.
void gf_SeedMixBuffer() {
    if (routine_entry(kSeedMixBuffer, true) == kModPerformed) return;
    enter();
    const uint32_t level = load8(pool_word(kSeedMusicInfoWord) + kMiEchoLevel);
    uint32_t first = reg(0), second = reg(1), out = reg(2);
    cost(8);
    // A count of 0 would run 2^32 iterations over all of memory; it writes nothing instead.
    for (uint32_t n = reg(3); n != 0; --n) {
        for (uint32_t j = 0; j < 2; ++j) {
            const uint32_t sum = signed_byte(first + j) + signed_byte(first + kRingBOffset + j) + signed_byte(second + j) +
                                 signed_byte(second + kRingBOffset + j);
            int32_t e = static_cast<int32_t>(sum * level) >> 9;
            if (e < 0) e += 1;
            const uint32_t value = static_cast<uint32_t>(e) << 7;
            store32(out, value);
            store32(out + 4, value);
            out += 8;
        }
        first += 2;
        second += 2;
        cost(22);
    }
    reg(0) = out;
    leave();
}

// r0 = ring-A destination (ring B 0x600 above), r1 = accumulator, r2 = groups of four samples. Each
// word's bits 7..15 index the output table; four bytes per ring are stored as one word, the earliest
// sample lowest. Returns the accumulator address past the last pair read.
void gf_ConvertMixBuffer() {
    if (routine_entry(kConvertMixBuffer, true) == kModPerformed) return;
    enter();
    const uint32_t table = pool_word(kOutputTableWord);
    uint32_t dest = reg(0), in = reg(1);
    cost(6);
    // A count of 0 would run 2^32 groups over all of memory; it writes nothing instead.
    for (uint32_t n = reg(2); n != 0; --n) {
        uint32_t a = 0, b = 0;
        for (uint32_t k = 0; k < 4; ++k) {
            a |= load8(table + ((load32(in + 8 * k) >> 7) & 0x1FF)) << (8 * k);
            b |= load8(table + ((load32(in + 8 * k + 4) >> 7) & 0x1FF)) << (8 * k);
        }
        store32(dest, a);
        store32(dest + kRingBOffset, b);
        dest += 4;
        in += 32;
        cost(30);
    }
    reg(0) = in;
    leave();
}

}  // namespace tovaquarn::game
