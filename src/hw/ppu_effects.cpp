// Composition pass of the scanline renderer: priority resolution into front and second pixels, alpha
// blending, brightness effects and RGB888 output through a 15-bit colour table.
#include <algorithm>
#include <array>

#include "hw/ppu_line.h"

namespace tova::detail {
namespace {

// RGB888 of every 15-bit console colour, red in bits 0-7, green 8-15, blue 16-23; each 5-bit channel v
// becomes (v << 3) | (v >> 2).
constexpr std::array<uint32_t, 0x8000> make_rgb_table() {
    std::array<uint32_t, 0x8000> table{};
    for (uint32_t c = 0; c < 0x8000; ++c) {
        const uint32_t r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
        table[c] = ((r << 3) | (r >> 2)) | ((g << 3) | (g >> 2)) << 8 | ((b << 3) | (b >> 2)) << 16;
    }
    return table;
}
constexpr std::array<uint32_t, 0x8000> kRgbTable = make_rgb_table();

// A colour split for effect arithmetic: red and blue 5 bits, green 6 bits (bit 15 is its low bit).
struct Channels {
    int32_t r, g6, b;
};

Channels split(uint32_t colour) {
    return Channels{static_cast<int32_t>(colour & 31),
                    static_cast<int32_t>((((colour >> 5) & 31) << 1) | ((colour >> 15) & 1)),
                    static_cast<int32_t>((colour >> 10) & 31)};
}

uint32_t pack(const Channels& c) {
    return static_cast<uint32_t>(c.b << 10 | c.r | (c.g6 >> 1) << 5);
}

uint32_t alpha_blend(uint32_t top, uint32_t below, int32_t eva, int32_t evb) {
    const Channels t = split(top), u = split(below);
    return pack(Channels{std::min(31, (t.r * eva + u.r * evb + 8) >> 4),
                         std::min(63, (t.g6 * eva + u.g6 * evb + 8) >> 4),
                         std::min(31, (t.b * eva + u.b * evb + 8) >> 4)});
}

uint32_t brighten(uint32_t colour, int32_t evy) {
    const Channels c = split(colour);
    return pack(Channels{c.r + (((31 - c.r) * evy + 8) >> 4), c.g6 + (((63 - c.g6) * evy + 8) >> 4),
                         c.b + (((31 - c.b) * evy + 8) >> 4)});
}

uint32_t darken(uint32_t colour, int32_t evy) {
    const Channels c = split(colour);
    return pack(Channels{c.r - ((c.r * evy + 7) >> 4), c.g6 - ((c.g6 * evy + 7) >> 4),
                         c.b - ((c.b * evy + 7) >> 4)});
}

// Front (`top`) and second (`below`) packed pixel of every column, built by painting the layers from
// back to front: each opaque pixel pushes the previous front pixel down. Painting in falling key order
// leaves exactly the two smallest keys, which is what the insertion rule keeps.
struct Stack {
    uint32_t top[kScreenWidth];
    uint32_t below[kScreenWidth];

    void push(uint32_t x, uint32_t pixel) {
        below[x] = top[x];
        top[x] = pixel;
    }
};

void paint_background(const LineLayers& layers, uint32_t bg, uint16_t bldcnt, Stack& stack) {
    const BackgroundRow& row = layers.bg[bg];
    const uint32_t* src = row.px + row.shift;
    const uint32_t second = (bldcnt & (0x100u << bg)) ? kPxSecondTarget : 0;
    const uint32_t first = (bldcnt & (1u << bg)) ? kPxFirstTarget : 0;
    const auto layer_bit = static_cast<uint8_t>(1u << bg);
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        const uint32_t px = src[x];
        const uint8_t window = layers.window[x];
        if ((px & kPxValid) && (window & layer_bit)) {
            stack.push(x, px | second | ((window & kWinEffects) ? first : 0));
        }
    }
}

void paint_objects(const LineLayers& layers, uint32_t priority, uint16_t bldcnt, Stack& stack) {
    const ObjectRow& row = layers.obj;
    const uint32_t second = (bldcnt & 0x1000) ? kPxSecondTarget : 0;
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        const uint8_t window = layers.window[x];
        if (!(window & kWinObjects)) continue;
        // The second object only ever shows as "an object lies behind the front object".
        if ((row.key2[x] >> 8) == priority) stack.push(x, kPxObject | kPxValid);
        if ((row.key[x] >> 8) == priority) {
            const uint32_t px = row.px[x];
            const bool first = (px & kPxSemiTransparent) && (window & kWinEffects);
            stack.push(x, (px & 0xFFFF) | kPxObject | kPxValid | second | (first ? kPxFirstTarget : 0));
        }
    }
}

void write_rgb(uint8_t* out, uint32_t colour) {
    const uint32_t rgb = kRgbTable[colour & 0x7FFF];
    out[0] = static_cast<uint8_t>(rgb);
    out[1] = static_cast<uint8_t>(rgb >> 8);
    out[2] = static_cast<uint8_t>(rgb >> 16);
}

}  // namespace

void compose_line(const LineInput& in, const LineLayers& layers, uint8_t* out_row) {
    const uint16_t bldcnt = in.reg(0x50);
    Stack stack;
    const uint32_t backdrop = in.bg_colour(0) | kPxValid | ((bldcnt & 0x2000) ? kPxSecondTarget : 0);
    const uint32_t backdrop_first = (bldcnt & 0x20) ? kPxFirstTarget : 0;
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        stack.top[x] = backdrop | ((layers.window[x] & kWinEffects) ? backdrop_first : 0);
        stack.below[x] = 0;
    }
    for (uint32_t priority = 4; priority-- > 0;) {
        for (uint32_t bg = 4; bg-- > 0;) {
            if (layers.bg_drawn[bg] && (in.reg(0x08 + 2 * bg) & 3) == priority) {
                paint_background(layers, bg, bldcnt, stack);
            }
        }
        if (layers.obj_drawn) paint_objects(layers, priority, bldcnt, stack);
    }

    const uint32_t effect = (bldcnt >> 6) & 3;
    const uint16_t bldalpha = in.reg(0x52);
    const int32_t eva = std::min(bldalpha & 31, 16);
    const int32_t evb = std::min((bldalpha >> 8) & 31, 16);
    const int32_t evy = std::min(in.reg(0x54) & 31, 16);
    const bool brightness = (effect == 2 || effect == 3) && evy != 0;

    // Fast path: nothing can change a front colour.
    if (!layers.any_semi && (effect == 0 || (effect != 1 && !brightness))) {
        for (uint32_t x = 0; x < kScreenWidth; ++x) write_rgb(out_row + x * 3, stack.top[x]);
        return;
    }
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        const uint32_t top = stack.top[x];
        uint32_t colour = top & 0xFFFF;
        if (top & kPxFirstTarget) {
            const uint32_t below = stack.below[x];
            const bool partner = (below & kPxValid) && (below & kPxSecondTarget);
            const bool top_object = top & kPxObject;
            const bool below_object = below & kPxObject;
            if (effect == 1) {
                if (partner && !(top_object && below_object)) colour = alpha_blend(top, below, eva, evb);
            } else if (top_object && partner && !below_object) {
                colour = alpha_blend(top, below, eva, evb);
            } else if (brightness) {
                colour = effect == 2 ? brighten(top, evy) : darken(top, evy);
            }
        }
        write_rgb(out_row + x * 3, colour);
    }
}

}  // namespace tova::detail
