// Composition pass of the scanline renderer: priority resolution into front and second pixels, alpha
// blending, brightness effects and RGB888 output through a 15-bit colour table.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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

// Effect arithmetic on one colour (bits 0-15 of a packed pixel): red and blue as 5-bit values, green as a
// 6-bit value whose low bit is colour bit 15; results are packed back as blue << 10 | red | (g6 >> 1) << 5.
inline uint32_t red(uint32_t c) { return c & 31; }
inline uint32_t green6(uint32_t c) { return (((c >> 5) & 31) << 1) | ((c >> 15) & 1); }
inline uint32_t blue(uint32_t c) { return (c >> 10) & 31; }
inline uint32_t pack(uint32_t r, uint32_t g6, uint32_t b) { return b << 10 | r | (g6 >> 1) << 5; }

inline uint32_t alpha_blend(uint32_t top, uint32_t below, uint32_t eva, uint32_t evb) {
    return pack(std::min(31u, (red(top) * eva + red(below) * evb + 8) >> 4),
                std::min(63u, (green6(top) * eva + green6(below) * evb + 8) >> 4),
                std::min(31u, (blue(top) * eva + blue(below) * evb + 8) >> 4));
}

inline uint32_t brighten(uint32_t c, uint32_t evy) {
    const uint32_t r = red(c), g = green6(c), b = blue(c);
    return pack(r + (((31 - r) * evy + 8) >> 4), g + (((63 - g) * evy + 8) >> 4), b + (((31 - b) * evy + 8) >> 4));
}

inline uint32_t darken(uint32_t c, uint32_t evy) {
    const uint32_t r = red(c), g = green6(c), b = blue(c);
    return pack(r - ((r * evy + 7) >> 4), g - ((g * evy + 7) >> 4), b - ((b * evy + 7) >> 4));
}

// Bits 21-23 of a packed pixel: the depth of a background pixel (its priority 0-3, 4 for the backdrop).
// An object of priority p is in front of a background pixel exactly when p <= its depth.
constexpr uint32_t kDepthShift = 21;

// Front (`top`) and second (`below`) packed pixel of every column. Backgrounds are painted from back to
// front, each opaque pixel pushing the previous front pixel down, which leaves exactly the two smallest
// keys; the two frontmost objects are then inserted by comparing depths.
struct Stack {
    uint32_t top[kScreenWidth];
    uint32_t below[kScreenWidth];
};

// a when `select` is 1, b when it is 0, without a branch: the layers' transparency patterns are too
// irregular for branch prediction, and the loops vectorise.
inline uint32_t pick(uint32_t select, uint32_t a, uint32_t b) {
    const uint32_t mask = 0u - select;
    return (a & mask) | (b & ~mask);
}

template <bool kWindowed>
void paint_background(const LineLayers& layers, uint32_t bg, uint32_t priority, uint16_t bldcnt, Stack& stack) {
    const BackgroundRow& row = layers.bg[bg];
    const uint32_t* src = row.px + row.shift;
    const uint32_t second = (bldcnt & (0x100u << bg)) ? kPxSecondTarget : 0;
    const uint32_t first = (bldcnt & (1u << bg)) ? kPxFirstTarget : 0;
    const uint32_t depth = priority << kDepthShift;
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        const uint32_t px = src[x];
        uint32_t show = (px >> 19) & 1;  // kPxValid
        uint32_t flags = second | first | depth;
        if constexpr (kWindowed) {
            const uint32_t window = layers.window[x];
            show &= window >> bg;
            flags = second | (first & (0u - ((window >> 5) & 1))) | depth;
        }
        const uint32_t old_top = stack.top[x];
        stack.below[x] = pick(show, old_top, stack.below[x]);
        stack.top[x] = pick(show, px | flags, old_top);
    }
}

// Inserts the front object and the one behind it (which only ever shows as "an object lies behind the
// front object", so it carries no colour).
template <bool kWindowed>
void insert_objects(const LineLayers& layers, uint16_t bldcnt, Stack& stack) {
    const ObjectRow& row = layers.obj;
    const uint32_t second = (bldcnt & 0x1000) ? kPxSecondTarget : 0;
    const uint32_t marker = kPxObject | kPxValid | (7u << kDepthShift);
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        uint32_t allowed = 1;
        uint32_t effects = 1;
        if constexpr (kWindowed) {
            allowed = (layers.window[x] >> 4) & 1;
            effects = (layers.window[x] >> 5) & 1;
        }
        uint32_t top = stack.top[x];
        uint32_t below = stack.below[x];
        // Depth of an entry as seen by an object: objects already inserted are behind it (slot order),
        // an empty entry is behind everything.
        const auto depth_of = [](uint32_t entry) {
            return pick(((entry >> 19) & 1) & ~(entry >> 18) & 1, (entry >> kDepthShift) & 7, 7);
        };
        const uint32_t key2 = row.key2[x];
        const uint32_t has2 = allowed & static_cast<uint32_t>(key2 != kNoObjectKey);
        const uint32_t front2 = has2 & static_cast<uint32_t>((key2 >> 8) <= depth_of(top));
        const uint32_t middle2 = has2 & ~front2 & static_cast<uint32_t>((key2 >> 8) <= depth_of(below)) & 1;
        below = pick(front2, top, pick(middle2, marker, below));
        top = pick(front2, marker, top);

        const uint32_t key1 = row.key[x];
        const uint32_t px = row.px[x];
        const uint32_t first = pick((px >> 20) & effects & 1, kPxFirstTarget, 0);  // semi-transparent
        const uint32_t object = (px & 0xFFFF) | kPxObject | kPxValid | second | first | (7u << kDepthShift);
        const uint32_t has1 = allowed & static_cast<uint32_t>(key1 != kNoObjectKey);
        const uint32_t front1 = has1 & static_cast<uint32_t>((key1 >> 8) <= depth_of(top));
        const uint32_t middle1 = has1 & ~front1 & static_cast<uint32_t>((key1 >> 8) <= depth_of(below)) & 1;
        stack.below[x] = pick(front1, top, pick(middle1, object, below));
        stack.top[x] = pick(front1, object, top);
    }
}

template <bool kWindowed>
void paint_layers(const LineInput& in, const LineLayers& layers, uint16_t bldcnt, Stack& stack) {
    for (uint32_t priority = 4; priority-- > 0;) {
        for (uint32_t bg = 4; bg-- > 0;) {
            if (layers.bg_drawn[bg] && (in.reg(0x08 + 2 * bg) & 3) == priority) {
                paint_background<kWindowed>(layers, bg, priority, bldcnt, stack);
            }
        }
    }
    if (layers.obj_priorities != 0) insert_objects<kWindowed>(layers, bldcnt, stack);
}

// Final colour of every column for effect kEffect (1 alpha, 2 brighten, 3 darken; 0 behaves like 3 with
// brightness off). Branch-free: both candidate results are computed and one is selected, which the
// compiler can vectorise and which does not suffer from the irregular first-target patterns.
template <uint32_t kEffect>
void apply_effects(const Stack& stack, uint32_t eva, uint32_t evb, uint32_t evy, bool brightness,
                   uint32_t* colours) {
    const uint32_t bright_on = brightness ? 1 : 0;
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        const uint32_t top = stack.top[x];
        const uint32_t below = stack.below[x];
        const uint32_t first = (top >> 16) & 1;
        const uint32_t partner = ((below >> 19) & (below >> 17)) & 1;  // valid and second target
        const uint32_t top_object = (top >> 18) & 1;
        const uint32_t below_object = (below >> 18) & 1;
        uint32_t blend;
        uint32_t bright;
        if constexpr (kEffect == 1) {
            blend = first & partner & ~(top_object & below_object) & 1;
            bright = 0;
        } else {
            blend = first & top_object & partner & ~below_object & 1;
            bright = first & bright_on & ~blend & 1;
        }
        uint32_t colour = top & 0xFFFF;
        const uint32_t blended = alpha_blend(top, below, eva, evb);
        colour = (blended & (0u - blend)) | (colour & ~(0u - blend));
        if constexpr (kEffect != 1) {
            const uint32_t changed = kEffect == 2 ? brighten(top, evy) : darken(top, evy);
            colour = (changed & (0u - bright)) | (colour & ~(0u - bright));
        }
        colours[x] = colour;
    }
}

void write_rgb(uint8_t* out, uint32_t colour) {
    const uint32_t rgb = kRgbTable[colour & 0x7FFF];
    out[0] = static_cast<uint8_t>(rgb);
    out[1] = static_cast<uint8_t>(rgb >> 8);
    out[2] = static_cast<uint8_t>(rgb >> 16);
}

// Writes the RGB888 of colours[0..239] into 720 bytes: one 4-byte store a pixel whose spare byte the next
// pixel overwrites; the last pixel is stored byte by byte so nothing beyond the row is touched.
void write_row(const uint32_t* colours, uint8_t* out_row) {
    for (uint32_t x = 0; x + 1 < kScreenWidth; ++x) {
        uint32_t rgb = kRgbTable[colours[x] & 0x7FFF];
        if constexpr (std::endian::native == std::endian::big) rgb = __builtin_bswap32(rgb);
        std::memcpy(out_row + x * 3, &rgb, 4);
    }
    write_rgb(out_row + (kScreenWidth - 1) * 3, colours[kScreenWidth - 1]);
}

}  // namespace

void compose_line(const LineInput& in, const LineLayers& layers, uint8_t* out_row) {
    const uint16_t bldcnt = in.reg(0x50);
    Stack stack;
    const uint32_t backdrop =
        in.bg_colour(0) | kPxValid | ((bldcnt & 0x2000) ? kPxSecondTarget : 0) | (4u << kDepthShift);
    const uint32_t backdrop_first = (bldcnt & 0x20) ? kPxFirstTarget : 0;
    for (uint32_t x = 0; x < kScreenWidth; ++x) {
        stack.top[x] = backdrop | ((layers.window[x] & kWinEffects) ? backdrop_first : 0);
        stack.below[x] = 0;
    }
    if (layers.windows_active) {
        paint_layers<true>(in, layers, bldcnt, stack);
    } else {
        paint_layers<false>(in, layers, bldcnt, stack);
    }

    const uint32_t effect = (bldcnt >> 6) & 3;
    const uint16_t bldalpha = in.reg(0x52);
    const uint32_t eva = std::min<uint32_t>(bldalpha & 31, 16);
    const uint32_t evb = std::min<uint32_t>((bldalpha >> 8) & 31, 16);
    const uint32_t evy = std::min<uint32_t>(in.reg(0x54) & 31, 16);
    const bool brightness = (effect == 2 || effect == 3) && evy != 0;

    // Fast path: nothing can change a front colour.
    if (!layers.any_semi && (effect == 0 || (effect != 1 && !brightness))) {
        write_row(stack.top, out_row);
        return;
    }
    uint32_t colours[kScreenWidth];
    if (effect == 1) {
        apply_effects<1>(stack, eva, evb, evy, brightness, colours);
    } else if (effect == 2) {
        apply_effects<2>(stack, eva, evb, evy, brightness, colours);
    } else {
        apply_effects<3>(stack, eva, evb, evy, brightness, colours);
    }
    write_row(colours, out_row);
}

}  // namespace tova::detail
