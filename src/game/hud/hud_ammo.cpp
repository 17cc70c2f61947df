// The missile and power-bomb counters: three digits compared with their cache through the division
// routines, composed on change (or on request) from half-width glyphs with the leading zeros blanked,
// in the normal or the highlighted set, and moved into video memory by one transfer.
#include <span>

#include "game/hud/hud_common.h"

namespace tovaquarn::game {

using namespace hud;

namespace {

struct Counter {
    uint32_t entry;
    std::span<const ResumeLabel> resume;
    uint32_t count_offset; // in the equipment record
    bool wide;             // a 16-bit count, else 8-bit
    uint32_t equipment_word, cache_word, forced_cache_word, status_word, buffer_word, sheet_word, dma_word,
        destination_word, control_word;
};

constexpr Counter kMissiles{kHudDrawMissiles, kResumeMissilesList, 4,          true,       0x08072414,
                            0x08072418,       0x08072254,          0x0807241C, 0x08072420, 0x08072424,
                            0x08072428,       0x0807242C,          0x08072430};
constexpr Counter kPowerBombs{kHudDrawPowerBombs,
                              kResumePowerBombsList,
                              8,
                              false,
                              0x0807260C,
                              0x08072610,
                              0x0807244C,
                              0x08072614,
                              0x08072618,
                              0x0807261C,
                              0x08072620,
                              0x08072624,
                              0x08072628};

constexpr uint32_t kBlankGlyph = 10, kTrailingGlyph = 0x160, kHighlightedSet = 0x300;

// The digits of the cache at `cache` drawn into the buffer and moved to video memory.
void draw_counter(const Counter& c, uint32_t cache) {
    uint32_t hundreds = load8(cache + 2);
    uint32_t tens = load8(cache + 1);
    const uint32_t ones = load8(cache);
    cost(3);
    if (hundreds == 0) {
        hundreds = kBlankGlyph;
        if (tens == 0) tens = kBlankGlyph;
    }
    uint32_t glyph[4] = {hundreds * 32, tens * 32, ones * 32, kTrailingGlyph};
    const uint32_t status = load8(pool_word(c.status_word));
    cost(6);
    if (status != 0)
        for (uint32_t& g : glyph)
            g = (g + kHighlightedSet) & 0xFFFF;
    const uint32_t buffer = pool_word(c.buffer_word);
    const uint32_t sheet = pool_word(c.sheet_word);
    for (uint32_t tile = 0; tile < 2; ++tile) {
        for (uint32_t row = 0; row < 8; ++row) {
            const uint32_t out = buffer + tile * 32 + row * 4;
            for (uint32_t half = 0; half < 2; ++half) {
                const uint32_t from = sheet + glyph[tile * 2 + half] + row * 4;
                store8(out + half * 2, load8(from));
                store8(out + half * 2 + 1, load8(from + 1));
                cost(4);
            }
        }
    }
    const uint32_t registers = pool_word(c.dma_word);
    const uint32_t destination = pool_word(c.destination_word);
    const uint32_t control = pool_word(c.control_word);
    dma_start(registers, buffer, destination, control);
}

// Update mode: r4 the step (0-4), r5 the change count, r6 the count, r7 the last quotient.
// Steps: count / 100, that mod 10 (hundreds), count / 10, that mod 10 (tens), count mod 10 (ones).
void counter_routine(const Counter& c) {
    const uint32_t label = label_of(c.resume, c.entry);
    if (label == kResumeMod) return;
    if (label != 0) {
        reg(4) = label - 1;
        goto after_call;
    }
    push(kR4 | kR5 | kR6 | kR7 | kLr);
    cost(2);
    if ((reg(0) & 0xFF) != 0) {
        draw_counter(c, pool_word(c.forced_cache_word));
        goto done;
    }
    {
        const uint32_t count_address = pool_word(c.equipment_word) + c.count_offset;
        reg(6) = c.wide ? load16(count_address) : load8(count_address);
        reg(5) = 0;
        reg(4) = 0;
        cost(3);
    }
    for (;;) {
        {
            static constexpr uint32_t kTarget[5] = {kScDivideUnsigned, kScModuloUnsigned, kScDivideUnsigned,
                                                    kScModuloUnsigned, kScModuloUnsigned};
            static constexpr uint32_t kDivisor[5] = {100, 10, 10, 10, 10};
            const uint32_t step = reg(4);
            reg(0) = (step == 1 || step == 3) ? reg(7) : reg(6);
            reg(1) = kDivisor[step];
            cost(3);
            if (!call(kTarget[step], c.resume[step].address)) return;
        }
    after_call : {
        const uint32_t step = reg(4);
        cost(2);
        if (step == 0 || step == 2) {
            reg(7) = reg(0);
        } else {
            const uint32_t digit = reg(0) & 0xFF;
            const uint32_t at = pool_word(c.cache_word) + (step == 1 ? 2 : step == 3 ? 1 : 0);
            cost(3);
            if (load8(at) != digit) {
                store8(at, digit);
                reg(5) = (reg(5) + 1) & 0xFF;
            }
        }
        if (step == 4) break;
        reg(4) = step + 1;
    }
    }
    cost(2);
    if (reg(5) != 0) draw_counter(c, pool_word(c.cache_word));
done:
    ret(pop(kR4 | kR5 | kR6 | kR7 | kPc), true);
}

} // namespace

void gf_HudDrawMissiles() {
    counter_routine(kMissiles);
}

void gf_HudDrawPowerBombs() {
    counter_routine(kPowerBombs);
}

} // namespace tovaquarn::game
