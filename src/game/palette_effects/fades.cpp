// One step of a fade toward white or black: every colour of both halves computed afresh from a
// source buffer into the faded palette, with the HUD's or the player's rows left out by variant, and
// the transfer of both halves requested.
#include "game/common/guest_routine.h"
#include "game/palette_effects/palette_effects.h"

namespace tovaquarn::game {

using namespace palette_effects;

namespace {

// The words of one variant's half: destination, the flags' record (0: a fixed source), the two
// sources, and the type's record for the target bit.
struct HalfWords {
    uint32_t destination, flags_record, first_source, second_source;
};

struct FadeWords {
    uint32_t entry;
    HalfWords background, object;
    uint32_t type_record;
    uint32_t request_record;
    uint32_t skip_type_record; // the type compared with 3 and 4 for background row 1 (0: never)
    uint32_t obj_skip_mask;    // object rows left out, bit r = row r
};

constexpr FadeWords kAll{kFadePaletteAll,
                         {0x0806D420, 0x0806D424, 0x0806D428, 0x0806D42C},
                         {0x0806D4A4, 0x0806D4A8, 0x0806D4AC, 0x0806D4B0},
                         0x0806D4A8,
                         0x0806D55C,
                         0,
                         0};
constexpr FadeWords kSkipHud{kFadePaletteSkipHud,
                             {0x0806D274, 0x0806D278, 0x0806D27C, 0x0806D280},
                             {0x0806D2C8, 0x0806D2CC, 0x0806D2D0, 0x0806D2D4},
                             0x0806D334,
                             0x0806D3E4,
                             0x0806D2CC,
                             (1u << 3) | (1u << 6)};
constexpr FadeWords kSkipRavik{kFadePaletteSkipRavik,
                               {0x0806D588, 0, 0x0806D58C, 0},
                               {0x0806D600, 0, 0x0806D604, 0},
                               0x0806D608,
                               0x0806D6B4,
                               0,
                               (1u << 0) | (1u << 1)};

// One channel moved toward the target by the level, kept to its low eight bits.
uint32_t fade_channel(uint32_t c, bool white, bool direction, uint32_t level) {
    uint32_t value;
    if (white)
        value = direction ? c + (((31 - c) * level) >> 5) : 31 - (((31 - c) * level) >> 5);
    else
        value = direction ? c - ((c * level) >> 5) : (c * level) >> 5;
    return value & 0xFF;
}

uint32_t fade_colour(uint32_t colour, bool white, bool direction, uint32_t level) {
    const uint32_t red = fade_channel(colour & 0x1F, white, direction, level);
    const uint32_t green = fade_channel((colour & 0x3E0) >> 5, white, direction, level);
    const uint32_t blue = fade_channel((colour & 0x7C00) >> 10, white, direction, level);
    return (red | green << 5 | blue << 10) & 0xFFFF;
}

// `flag_bit` picks the second source (0 for a fixed source); `background` turns on the row-1
// test of the HUD variant.
void fade_half(const FadeWords& w, const HalfWords& h, uint32_t flag_bit, bool background, bool direction,
               uint32_t level) {
    const uint32_t destination = pool_word(h.destination);
    uint32_t source;
    if (h.flags_record != 0) {
        const uint32_t flags = load8(pool_word(h.flags_record) + kFadeFlags) & 0x0F;
        source = pool_word((flags & flag_bit) ? h.second_source : h.first_source);
    } else {
        source = pool_word(h.first_source);
    }
    cost(4);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t row = i >> 4;
        bool skip;
        if (background) {
            skip = false;
            if (w.skip_type_record != 0) {
                const uint32_t type = load8(pool_word(w.skip_type_record) + kFadeType);
                skip = (type == 3 || type == 4) && row == 1;
                cost(3);
            }
        } else {
            skip = (w.obj_skip_mask >> row) & 1;
        }
        cost(3);
        if (skip) continue;
        const uint32_t colour = load16(source + 2 * i);
        const bool white = (load8(pool_word(w.type_record) + kFadeType) & 1) != 0;
        store16(destination + 2 * i, fade_colour(colour, white, direction, level));
        cost(24);
    }
}

void fade_palette(const FadeWords& w) {
    if (routine_entry(w.entry, true) == kModPerformed) return;
    const bool direction = (reg(0) & 0xFF) != 0;
    const uint32_t level = reg(1) & 0xFF;
    cost(4);
    fade_half(w, w.background, 0x01, true, direction, level);
    fade_half(w, w.object, 0x02, false, direction, level);
    store8(pool_word(w.request_record) + kFadeTransferRequest, 3);
    cost(2);
    ret(lr(), true);
}

} // namespace

void gf_ColorEffectFadePalette_All() {
    fade_palette(kAll);
}
void gf_ColorEffectFadePalette_SkipHud() {
    fade_palette(kSkipHud);
}
void gf_ColorEffectFadePalette_SkipRavik() {
    fade_palette(kSkipRavik);
}

} // namespace tovaquarn::game
