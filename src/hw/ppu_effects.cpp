// Composition pass of the scanline renderer: priority resolution into front and second pixels, alpha
// blending, brightness effects and RGB888 output through a 15-bit colour table.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#include <immintrin.h>
#endif

#include "hw/ppu_line.h"
#include "hw/ppu_wide.h"

namespace tova::detail {
namespace {

// RGB888 of a console colour, red in bits 0-7, green 8-15, blue 16-23; each 5-bit channel v becomes
// (v << 3) | (v >> 2). Computed rather than looked up: a 32,768-entry table does not stay in the cache.
inline uint32_t rgb888(uint32_t colour) {
    const uint32_t spread = (colour & 0x1F) | (colour & 0x3E0) << 3 | (colour & 0x7C00) << 6;
    return spread << 3 | ((spread >> 2) & 0x070707);
}

// a when `select` is 1, b when it is 0, without a branch: the layers' transparency patterns are too
// irregular for branch prediction, and the loops vectorise.
inline uint32_t pick(uint32_t select, uint32_t a, uint32_t b) {
    const uint32_t mask = 0u - select;
    return (a & mask) | (b & ~mask);
}

// The backgrounds of a line from back to front (four slots; unused ones read an empty row) with the
// flags their pixels get.
struct LayerPlan {
    const uint32_t* src[4];
    uint32_t flags[4]; // second target and depth
    uint32_t first[4]; // kPxFirstTarget when the layer is a first target
    // The layer's bit in a column's window control (0 for empty slots; kWinAlways for rows that applied
    // the windows themselves).
    uint32_t window_bit[4];
    // The window control of each column widened to 32 bits (set while windows are active): with every
    // value of the column loop 16 or 32 bits wide, it vectorises at the full vector width.
    const uint32_t* window = nullptr;
};

// Pushes a pixel onto a column's stack when `show` is 1: it becomes the front and the front moves down.
inline void push_pixel(uint32_t show, uint32_t px, uint32_t& top, uint32_t& below) {
    below = pick(show, top, below);
    top = pick(show, px, top);
}

// Effect parameters of the line.
struct EffectPlan {
    uint32_t eva, evb, evy;
    bool brightness;
};

// A row of transparent pixels for unused layer slots.
constexpr uint32_t kEmptyRow[kLineColumns + 8] = {};

// The resolved line: front colour of each column (the final colour once effects are applied), the colour
// behind it and the effect to apply (0 none, 1 alpha blend, 2 brightness).
struct ResolvedLine {
    uint16_t colour[kLineColumns];
    uint16_t below[kLineColumns];
    uint16_t action[kLineColumns];
};

// Resolves the first `span` columns of the line (a multiple of 16) in one pass into `out`.
// Backgrounds are taken from back to front, each opaque pixel pushing the previous front pixel down,
// which leaves the two smallest keys as `top` and `below`; then the front object and the one behind it
// are inserted by depth (the second object only ever shows as "an object lies behind the front object",
// so it carries no colour; objects were only inserted where the windows let them show); last the colour
// effect kEffect (0 none possible, 1 alpha blending,
// 2 brightness increase, 3 decrease, semi-transparent objects blending in 0, 2 and 3). Without kObjects no
// object landed on the line and the object steps are left out.
template <bool kWindowed, bool kObjects, uint32_t kEffect>
[[gnu::always_inline]] inline void
resolve_line(uint32_t span, const LineLayers& layers, const LayerPlan& plan, uint32_t backdrop,
             uint32_t backdrop_first, uint32_t object_second, const EffectPlan& fx,
             uint16_t* __restrict out_colour, uint16_t* __restrict out_below,
             uint16_t* __restrict out_action) {
    const ObjectRow& row = layers.obj;
    const uint32_t marker = kPxObject | kPxValid | (7u << kDepthShift);
    const uint32_t bright_on = fx.brightness ? 1 : 0;
    const auto depth_of = [](uint32_t entry) { return (entry >> kDepthShift) & 7; };
    const uint32_t empty = 7u << kDepthShift;
    // The four slots as plain locals, so that the column loop below has no inner loop and vectorises.
    const uint32_t* const src0 = plan.src[0];
    const uint32_t* const src1 = plan.src[1];
    const uint32_t* const src2 = plan.src[2];
    const uint32_t* const src3 = plan.src[3];
    const uint32_t flags0 = plan.flags[0], flags1 = plan.flags[1], flags2 = plan.flags[2],
                   flags3 = plan.flags[3];
    const uint32_t first0 = plan.first[0], first1 = plan.first[1], first2 = plan.first[2],
                   first3 = plan.first[3];
    // Shifts that move each layer's bit of the window control to the sign (an empty slot's bit is 0: its
    // row is transparent anyway).
    const auto to_sign = [](uint32_t bit) { return bit ? static_cast<uint32_t>(std::countl_zero(bit)) : 0u; };
    const uint32_t bit0 = to_sign(plan.window_bit[0]), bit1 = to_sign(plan.window_bit[1]),
                   bit2 = to_sign(plan.window_bit[2]), bit3 = to_sign(plan.window_bit[3]);
    // Blocks of 16 columns: a fixed inner trip count that the compiler turns into vector code.
    for (size_t block = 0; block < span; block += 16)
        for (size_t k = 0; k < 16; ++k) {
            const size_t x = block + k;
            uint32_t window = kWinAll;
            if constexpr (kWindowed) window = plan.window[x];
            const uint32_t effects = (window >> 5) & 1;
            const uint32_t effect_mask = 0u - effects;
            uint32_t top = backdrop | (backdrop_first & effect_mask);
            uint32_t below = empty;
            // A pixel shows where it is valid (kPxValid, bit 19, moved to the sign) and its window lets
            // it (the layer's window bit moved to the sign); the selects on a sign compile to vector
            // blends.
            const auto push = [&](uint32_t px, uint32_t flags, uint32_t first, uint32_t bit_to_sign) {
                uint32_t shown = px << 12;
                if constexpr (kWindowed) shown &= window << bit_to_sign;
                const bool show = static_cast<int32_t>(shown) < 0;
                below = show ? top : below;
                top = show ? (px | flags | (first & effect_mask)) : top;
            };
            push(src0[x], flags0, first0, bit0);
            push(src1[x], flags1, first1, bit1);
            push(src2[x], flags2, first2, bit2);
            push(src3[x], flags3, first3, bit3);

            if constexpr (kObjects) {
                // An object goes in front of an entry when its priority (the key's high byte) is at most
                // the entry's depth; kNoObjectKey's 255 never is. The values are small, so signed
                // comparisons serve.
                const auto priority2 = static_cast<int32_t>(row.key2[x] >> 8);
                const auto front2 = static_cast<uint32_t>(priority2 <= static_cast<int32_t>(depth_of(top)));
                const uint32_t middle2 =
                    ~front2 & static_cast<uint32_t>(priority2 <= static_cast<int32_t>(depth_of(below))) & 1;
                below = pick(front2, top, pick(middle2, marker, below));
                top = pick(front2, marker, top);

                const auto priority1 = static_cast<int32_t>(row.key[x] >> 8);
                const uint32_t opx = row.px[x];
                const uint32_t semi = pick((opx >> 20) & effects & 1, kPxFirstTarget, 0);
                const uint32_t object =
                    (opx & 0xFFFF) | kPxObject | kPxValid | object_second | semi | (7u << kDepthShift);
                const auto front1 = static_cast<uint32_t>(priority1 <= static_cast<int32_t>(depth_of(top)));
                const uint32_t middle1 =
                    ~front1 & static_cast<uint32_t>(priority1 <= static_cast<int32_t>(depth_of(below))) & 1;
                below = pick(front1, top, pick(middle1, object, below));
                top = pick(front1, object, top);
            }

            out_colour[x] = static_cast<uint16_t>(top);
            if constexpr (kEffect != 0) {
                const uint32_t first = (top >> 16) & 1;
                const uint32_t partner = ((below >> 19) & (below >> 17)) & 1; // valid and second target
                const uint32_t top_object = (top >> 18) & 1;
                const uint32_t below_object = (below >> 18) & 1;
                uint32_t blend;
                uint32_t bright = 0;
                if constexpr (kEffect == 1) {
                    blend = first & partner & ~(top_object & below_object) & 1;
                } else {
                    blend = first & top_object & partner & ~below_object & 1;
                    bright = first & bright_on & ~blend & 1;
                }
                out_below[x] = static_cast<uint16_t>(below);
                out_action[x] = static_cast<uint16_t>(blend | bright << 1);
            }
        }
}

// Applies the chosen effect to every column: action 1 alpha blends colour over below, action 2 brightens
// (kEffect 2) or darkens (kEffect 3) colour. All arithmetic fits 16 bits, so the loop runs eight columns
// a step.
template <uint32_t kEffect>
[[gnu::always_inline]] inline void apply_effects(uint32_t span, uint16_t* __restrict colour,
                                                 const uint16_t* __restrict under,
                                                 const uint16_t* __restrict actions, const EffectPlan& fx) {
    const auto eva = static_cast<uint16_t>(fx.eva), evb = static_cast<uint16_t>(fx.evb);
    const auto evy = static_cast<uint16_t>(fx.evy);
    // Every product and sum below stays under 2,048; the explicit 16-bit truncations let the compiler
    // use 16-bit vector multiplies.
    const auto mul = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(a * b); };
    const auto mix = [&](uint16_t top, uint16_t under, uint16_t limit) {
        const auto sum = static_cast<uint16_t>(mul(top, eva) + mul(under, evb) + 8);
        return std::min<uint16_t>(limit, static_cast<uint16_t>(sum >> 4));
    };
    const auto up = [&](uint16_t v, uint16_t limit) {
        return static_cast<uint16_t>(
            v + static_cast<uint16_t>(static_cast<uint16_t>(mul(limit - v, evy) + 8) >> 4));
    };
    const auto down = [&](uint16_t v) {
        return static_cast<uint16_t>(v - static_cast<uint16_t>(static_cast<uint16_t>(mul(v, evy) + 7) >> 4));
    };
    for (size_t block = 0; block < span; block += 16)
        for (size_t k = 0; k < 16; ++k) {
            const size_t x = block + k;
            const uint16_t t = colour[x];
            const uint16_t u = under[x];
            const uint16_t action = actions[x];
            const auto tr = static_cast<uint16_t>(t & 31), tb = static_cast<uint16_t>((t >> 10) & 31);
            const auto tg = static_cast<uint16_t>((((t >> 5) & 31) << 1) | (t >> 15));
            const auto ur = static_cast<uint16_t>(u & 31), ub = static_cast<uint16_t>((u >> 10) & 31);
            const auto ug = static_cast<uint16_t>((((u >> 5) & 31) << 1) | (u >> 15));
            uint16_t r = mix(tr, ur, 31);
            uint16_t g = mix(tg, ug, 63);
            uint16_t b = mix(tb, ub, 31);
            if constexpr (kEffect == 2) {
                const bool bright = action == 2;
                r = bright ? up(tr, 31) : r;
                g = bright ? up(tg, 63) : g;
                b = bright ? up(tb, 31) : b;
            } else if constexpr (kEffect == 3) {
                const bool dark = action == 2;
                r = dark ? down(tr) : r;
                g = dark ? down(tg) : g;
                b = dark ? down(tb) : b;
            }
            const auto changed = static_cast<uint16_t>(b << 10 | r | (g >> 1) << 5);
            colour[x] = action != 0 ? changed : t;
        }
}

template <bool kWindowed, bool kObjects>
[[gnu::always_inline]] inline void
resolve_with_effect(uint32_t span, uint32_t effect, const LineLayers& layers, const LayerPlan& plan,
                    uint32_t backdrop, uint32_t backdrop_first, uint32_t object_second, const EffectPlan& fx,
                    ResolvedLine& out) {
    switch (effect) {
    case 0:
        resolve_line<kWindowed, kObjects, 0>(span, layers, plan, backdrop, backdrop_first, object_second, fx,
                                             out.colour, out.below, out.action);
        break;
    case 1:
        resolve_line<kWindowed, kObjects, 1>(span, layers, plan, backdrop, backdrop_first, object_second, fx,
                                             out.colour, out.below, out.action);
        apply_effects<1>(span, out.colour, out.below, out.action, fx);
        break;
    case 2:
        resolve_line<kWindowed, kObjects, 2>(span, layers, plan, backdrop, backdrop_first, object_second, fx,
                                             out.colour, out.below, out.action);
        apply_effects<2>(span, out.colour, out.below, out.action, fx);
        break;
    default:
        resolve_line<kWindowed, kObjects, 3>(span, layers, plan, backdrop, backdrop_first, object_second, fx,
                                             out.colour, out.below, out.action);
        apply_effects<3>(span, out.colour, out.below, out.action, fx);
        break;
    }
}

// Packs the RGB888 words `converted[0..width - 1]` (red lowest, top byte unused) into width x 3 bytes;
// no store reaches beyond the row. Four pixels (12 bytes) at a time in one 8-byte and one 4-byte store.
void pack_rgb_scalar(const uint32_t* converted, uint32_t width, uint32_t x, uint8_t* out_row) {
    for (; x + 4 <= width; x += 4) {
        const uint32_t p0 = converted[x], p1 = converted[x + 1], p2 = converted[x + 2], p3 = converted[x + 3];
        uint64_t low = p0 | uint64_t{p1} << 24 | uint64_t{p2} << 48;
        uint32_t high = p2 >> 16 | p3 << 8;
        if constexpr (std::endian::native == std::endian::big) {
            low = __builtin_bswap64(low);
            high = __builtin_bswap32(high);
        }
        std::memcpy(out_row + x * 3, &low, 8);
        std::memcpy(out_row + x * 3 + 8, &high, 4);
    }
    for (; x < width; ++x) {
        const uint32_t rgb = converted[x];
        out_row[x * 3] = static_cast<uint8_t>(rgb);
        out_row[x * 3 + 1] = static_cast<uint8_t>(rgb >> 8);
        out_row[x * 3 + 2] = static_cast<uint8_t>(rgb >> 16);
    }
}

#if TOVA_LOAD_TIME_DISPATCH
// With byte shuffles (chosen at load time where the processor has them): four pixels a step, one
// 16-byte store whose last four bytes the next step overwrites; the last pixels go the scalar way.
__attribute__((target("default"))) void pack_rgb(const uint32_t* converted, uint32_t width,
                                                 uint8_t* out_row) {
    pack_rgb_scalar(converted, width, 0, out_row);
}
__attribute__((target("ssse3"))) void pack_rgb(const uint32_t* converted, uint32_t width, uint8_t* out_row) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    uint32_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(converted + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out_row + x * 3), _mm_shuffle_epi8(pixels, order));
    }
    pack_rgb_scalar(converted, width, x, out_row);
}
#else
void pack_rgb(const uint32_t* converted, uint32_t width, uint8_t* out_row) {
    pack_rgb_scalar(converted, width, 0, out_row);
}
#endif

// Writes the RGB888 of colours[0..width - 1] into width x 3 bytes, converted 16 columns at a time.
[[gnu::always_inline]] inline void write_row(const uint16_t* __restrict colours, uint32_t span,
                                             uint32_t width, uint8_t* out_row) {
    uint32_t converted[kLineColumns];
    for (size_t block = 0; block < span; block += 16)
        for (size_t k = 0; k < 16; ++k)
            converted[block + k] = rgb888(colours[block + k]);
    pack_rgb(converted, width, out_row);
}

// Paints the side margins black where the pillarbox hooks or the margin blanking ask for it.
void paint_bars(const LineInput& in, const LineLayers& layers, uint8_t* out_row) {
    const auto left = static_cast<size_t>(in.left);
    const size_t right_start = left + kScreenWidth;
    const size_t right = in.width - right_start;
    bool bar_left = layers.margin_blank, bar_right = layers.margin_blank;
    if (in.hooks && (in.dispcnt & 0x0F00) != 0) {
        bar_left = bar_left || g_ws_pillarbox != 0 || g_ws_pillarbox_left != 0;
        bar_right = bar_right || g_ws_pillarbox != 0 || g_ws_pillarbox_right != 0;
    }
    if (bar_left) std::memset(out_row, 0, left * 3);
    if (bar_right) std::memset(out_row + right_start * 3, 0, right * 3);
}

} // namespace

TOVA_VECTOR_CLONES void compose_line(const LineInput& in, const LineLayers& layers, uint8_t* out_row) {
    const uint16_t bldcnt = in.reg(0x50);

    // Backgrounds from back to front: falling priority, and within one priority falling number.
    LayerPlan plan{};
    uint32_t slots = 0;
    for (uint32_t priority = 4; priority-- > 0;) {
        for (uint32_t bg = 4; bg-- > 0;) {
            if (!layers.bg_drawn[bg] || (in.reg(0x08 + 2 * bg) & 3) != priority) continue;
            plan.src[slots] = layers.bg[bg].px + layers.bg[bg].shift;
            plan.flags[slots] = ((bldcnt & (0x100u << bg)) ? kPxSecondTarget : 0) | priority << kDepthShift;
            // Rows drawn under a position hook carry their first-target flag already.
            plan.first[slots] =
                (bldcnt & (1u << bg)) && !((layers.own_window >> bg) & 1) ? kPxFirstTarget : 0;
            plan.window_bit[slots] = ((layers.own_window >> bg) & 1) ? kWinAlways : 1u << bg;
            ++slots;
        }
    }
    for (; slots < 4; ++slots)
        plan.src[slots] = kEmptyRow;

    uint32_t backdrop =
        in.bg_colour(0) | kPxValid | ((bldcnt & 0x2000) ? kPxSecondTarget : 0) | (4u << kDepthShift);
    uint32_t backdrop_first = (bldcnt & 0x20) ? kPxFirstTarget : 0;
    uint32_t foreign_top[kLineColumns], foreign_below[kLineColumns];
    if (layers.foreign) {
        // The backgrounds are stacked first, the foreign layers laid over them, and the two rows go
        // through the composition as they are, over an empty backdrop.
        for (size_t x = 0; x < in.span(); ++x) {
            const uint32_t window = layers.windows_active ? layers.window[x] : kWinAll | kWinAlways;
            const uint32_t effect_mask = 0u - ((window >> 5) & 1);
            uint32_t top = backdrop | (backdrop_first & effect_mask), below = kEmptyEntry;
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t px = plan.src[k][x];
                const uint32_t show =
                    ((px >> 19) & 1) & static_cast<uint32_t>((window & plan.window_bit[k]) != 0);
                push_pixel(show, px | plan.flags[k] | (plan.first[k] & effect_mask), top, below);
            }
            foreign_top[x] = top;
            foreign_below[x] = below;
        }
        apply_foreign_layers(in, layers, foreign_top, foreign_below);
        plan = LayerPlan{};
        plan.src[0] = foreign_below;
        plan.src[1] = foreign_top;
        plan.src[2] = plan.src[3] = kEmptyRow;
        plan.window_bit[0] = plan.window_bit[1] = kWinAlways;
        backdrop = kEmptyEntry;
        backdrop_first = 0;
    }
    const uint32_t object_second = (bldcnt & 0x1000) ? kPxSecondTarget : 0;
    uint32_t window_words[kLineColumns];
    if (layers.windows_active) {
        for (size_t x = 0; x < in.span(); ++x)
            window_words[x] = layers.window[x];
        plan.window = window_words;
    }

    const uint32_t effect = (bldcnt >> 6) & 3;
    const uint16_t bldalpha = in.reg(0x52);
    EffectPlan fx;
    fx.eva = std::min<uint32_t>(bldalpha & 31, 16);
    fx.evb = std::min<uint32_t>((bldalpha >> 8) & 31, 16);
    fx.evy = std::min<uint32_t>(in.reg(0x54) & 31, 16);
    fx.brightness = (effect == 2 || effect == 3) && fx.evy != 0;
    // Fast path: nothing can change a front colour. Effect 0 blends only semi-transparent objects, which
    // effect 3 with brightness off does as well.
    uint32_t mode = effect == 0 ? 3 : effect;
    if (!layers.any_semi && (effect == 0 || (effect != 1 && !fx.brightness))) mode = 0;

    ResolvedLine resolved;
    const uint32_t span = in.span();
    // Direct calls, inlined here, so that the compiler sees `resolved` apart from the layers and each
    // version of this function vectorises them its own way.
    const bool objects = layers.obj_priorities != 0;
    if (layers.windows_active) {
        if (objects) {
            resolve_with_effect<true, true>(span, mode, layers, plan, backdrop, backdrop_first, object_second,
                                            fx, resolved);
        } else {
            resolve_with_effect<true, false>(span, mode, layers, plan, backdrop, backdrop_first,
                                             object_second, fx, resolved);
        }
    } else if (objects) {
        resolve_with_effect<false, true>(span, mode, layers, plan, backdrop, backdrop_first, object_second,
                                         fx, resolved);
    } else {
        resolve_with_effect<false, false>(span, mode, layers, plan, backdrop, backdrop_first, object_second,
                                          fx, resolved);
    }
    write_row(resolved.colour, span, in.width, out_row);
    if (in.width != kScreenWidth) paint_bars(in, layers, out_row);
}

} // namespace tova::detail
