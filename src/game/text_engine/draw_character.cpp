// The two blitting glyph renderers: OR onto a clear line, and AND onto a line filled with the
// background. Each converts one half of the glyph (one or two font cells) into a work buffer in
// guest RAM and then merges its row words into up to three tiles, shifted by the pixel offset.
#include "game/common/guest_routine.h"
#include "game/text_engine/glyph_convert.h"
#include "game/text_engine/text_engine.h"

namespace tovaquarn::game {

using namespace text_engine;

namespace {

struct GlyphArgs {
    uint32_t code;
    uint32_t destination;
    uint32_t width;
    uint32_t offset;
    uint32_t colour;
};

GlyphArgs glyph_args() {
    GlyphArgs a{reg(0) & 0xFFFF, reg(1), reg(2) & 0xFF, reg(3) & 0xFF, load32(sp()) & 0xFF};
    cost(6);
    return a;
}

// Converts `count` font bytes from `source` into `target` with `convert`.
template <class Convert>
void convert_half(uint32_t source, uint32_t target, uint32_t count, uint32_t colour, Convert convert) {
    for (uint32_t i = 0; i < count; ++i)
        store8(target + i, convert(load8(source + i), colour));
    cost(count * 8);
}

// OR- or AND-merges `value` into the word at `address`.
void merge(uint32_t address, uint32_t value, bool and_merge) {
    const uint32_t old = load32(address);
    store32(address, and_merge ? (old & value) : (old | value));
}

} // namespace

void gf_TextDrawCharacter() {
    if (routine_entry(kTextDrawCharacter, true) == kModPerformed) return;
    const GlyphArgs a = glyph_args();
    const bool wide = a.width > 8;
    const uint32_t font = pool_word(0x080791D8);
    const uint32_t buffer = pool_word(0x080791D4);
    const uint32_t s = 4 * a.offset;
    for (uint32_t h = 0; h < 2; ++h) {
        convert_half(font + 32 * a.code + kHalfRowBytes * h, buffer + 64 * h, wide ? 64 : 32, a.colour,
                     recolour_or);
        const uint32_t half = pool_word(h == 0 ? 0x08079290 : 0x08079294);
        if (wide) {
            const uint32_t mask = table_word(pool_word(0x08079298), a.width - 8);
            for (uint32_t r = 0; r < 8; ++r)
                store32(half + 32 + 4 * r, load32(half + 32 + 4 * r) & mask);
            cost(24);
        }
        const uint32_t tile = a.destination + kHalfRowBytes * h;
        if (a.offset == 0) {
            const uint32_t words = wide ? 16 : 8;
            for (uint32_t i = 0; i < words; ++i)
                merge(tile + 4 * i, load32(half + 4 * i), false);
            cost(words * 4);
            continue;
        }
        for (uint32_t r = 0; r < 8; ++r) {
            const uint32_t w = load32(half + 4 * r);
            merge(tile + 4 * r, w << s, false);
            merge(tile + 32 + 4 * r, w >> (32 - s), false);
        }
        cost(64);
        if (static_cast<int32_t>(a.width + a.offset) > 16) {
            for (uint32_t r = 0; r < 8; ++r) {
                const uint32_t w = load32(half + 32 + 4 * r);
                merge(tile + 32 + 4 * r, w << s, false);
                merge(tile + 64 + 4 * r, w >> (32 - s), false);
            }
            cost(64);
        } else if (wide) {
            for (uint32_t r = 0; r < 8; ++r)
                merge(tile + 32 + 4 * r, load32(half + 32 + 4 * r) << s, false);
            cost(40);
        }
    }
    ret(lr(), true);
}

void gf_TextDrawCharacterMasked() {
    if (routine_entry(kTextDrawCharacterMasked, true) == kModPerformed) return;
    const GlyphArgs a = glyph_args();
    const bool wide = a.width > 8;
    const uint32_t font = pool_word(0x080794CC);
    const uint32_t buffer = pool_word(0x080794C8);
    const uint32_t s = 4 * a.offset;
    for (uint32_t h = 0; h < 2; ++h) {
        convert_half(font + 32 * a.code + kHalfRowBytes * h, buffer + 64 * h, wide ? 64 : 32, a.colour,
                     recolour_filled);
        const uint32_t half = pool_word(h == 0 ? 0x080795C8 : 0x080795CC);
        const uint32_t tile = a.destination + kHalfRowBytes * h;
        if (a.offset == 0) {
            const uint32_t words = wide ? 16 : 8;
            for (uint32_t i = 0; i < words; ++i)
                merge(tile + 4 * i, load32(half + 4 * i), true);
            cost(words * 4);
            continue;
        }
        const uint32_t left = table_word(pool_word(0x080795D0), a.offset);
        const uint32_t right = table_word(pool_word(0x080795D4), 8 - a.offset);
        for (uint32_t r = 0; r < 8; ++r) {
            const uint32_t w = load32(half + 4 * r);
            merge(tile + 4 * r, (w << s) | left, true);
            merge(tile + 32 + 4 * r, (w >> (32 - s)) | right, true);
        }
        cost(72);
        if (static_cast<int32_t>(a.width + a.offset) > 16) {
            for (uint32_t r = 0; r < 8; ++r) {
                const uint32_t w = load32(half + 32 + 4 * r);
                merge(tile + 32 + 4 * r, (w << s) | left, true);
                merge(tile + 64 + 4 * r, (w >> (32 - s)) | right, true);
            }
            cost(72);
        } else if (wide) {
            // The game reaches the left-fill table through a second literal word here.
            const uint32_t left_again = table_word(pool_word(0x0807960C), a.offset);
            for (uint32_t r = 0; r < 8; ++r)
                merge(tile + 32 + 4 * r, (load32(half + 32 + 4 * r) << s) | left_again, true);
            cost(44);
        }
    }
    ret(lr(), true);
}

} // namespace tovaquarn::game
