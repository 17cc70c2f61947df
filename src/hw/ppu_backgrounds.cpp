// Background passes of the scanline renderer: text backgrounds tile by tile (with the tile-map hook of the
// extended view), affine backgrounds (with its bilinear filter) and bitmap backgrounds.
#include <algorithm>
#include <cstring>
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#include <immintrin.h>
#endif

#include "hw/ppu_line.h"
#include "hw/ppu_wide.h"

namespace tova::detail {
namespace {

// Video RAM holds 96 KiB; nothing at or beyond this offset is read.
constexpr uint32_t kVramEnd = 0x18000;

// Most tiles a line touches: its widest span plus one for the fine scroll.
constexpr uint32_t kMaxLineTiles = kLineColumns / 8 + 1;

// Little-endian 64-bit value at byte offset `offset` of `base`.
inline uint64_t load64(const uint8_t* base, uint32_t offset) {
    uint64_t value;
    std::memcpy(&value, base + offset, 8);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
    return value;
}

// What a text background needs to decode one tile row.
struct TextLayout {
    uint32_t char_base;
    uint32_t row_in_tile; // row of the tile before a vertical flip
    bool colour_256;
};

// Video RAM offset of the row of map entry `entry` (before the 256-colour bounds check).
inline uint32_t tile_row_address(const TextLayout& layout, uint16_t entry) {
    const uint32_t tile = entry & 0x3FF;
    const uint32_t r = (entry & 0x800) ? 7 - layout.row_in_tile : layout.row_in_tile;
    return layout.colour_256 ? layout.char_base + tile * 64 + r * 8 : layout.char_base + tile * 32 + r * 4;
}

// The row's texel data: eight 4-bit indices (16 colours) or eight bytes (256 colours), first texel lowest.
// 256-colour rows are 8-byte aligned, so a row lies wholly inside video RAM or wholly beyond it (then 0).
inline uint64_t tile_row_bits(const LineInput& in, const TextLayout& layout, uint16_t entry) {
    const uint32_t at = tile_row_address(layout, entry);
    if (!layout.colour_256) return load32(in.vram, at);
    return at + 8 <= kVramEnd ? load64(in.vram, at) : 0;
}

// Decodes `count` 16-colour tile rows (map entries and row data) into 8 packed pixels each, in screen
// order, through the line's packed background palette `pixels`.
void decode_rows16_scalar(const uint16_t* entries, const uint64_t* bits, uint32_t count,
                          const uint32_t* pixels, uint32_t* out) {
    for (uint32_t t = 0; t < count; ++t, out += 8) {
        const uint32_t* bank = pixels + (entries[t] >> 12) * 16;
        const auto nibbles = static_cast<uint32_t>(bits[t]);
        if (entries[t] & 0x400) {
#pragma GCC unroll 8
            for (uint32_t i = 0; i < 8; ++i)
                out[i] = bank[(nibbles >> ((7 - i) * 4)) & 0xF];
        } else {
#pragma GCC unroll 8
            for (uint32_t i = 0; i < 8; ++i)
                out[i] = bank[(nibbles >> (i * 4)) & 0xF];
        }
    }
}

#if TOVA_LOAD_TIME_DISPATCH
__attribute__((target("default"))) void decode_rows16(const uint16_t* entries, const uint64_t* bits,
                                                      uint32_t count, const uint32_t* pixels, uint32_t* out) {
    decode_rows16_scalar(entries, bits, count, pixels, out);
}
// With 256-bit vectors (chosen at load time where the processor has them): a tile row is eight lanes,
// each shifting its texel's nibble down (a flip reverses the shift amounts: 28 - s = 28 ^ s) and picking
// its colour from the bank's 16 entries by two 8-entry permutes, bit 3 of the nibble choosing between
// them.
__attribute__((target("avx2"))) void decode_rows16(const uint16_t* entries, const uint64_t* bits,
                                                   uint32_t count, const uint32_t* pixels, uint32_t* out) {
    const __m256i shifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    for (uint32_t t = 0; t < count; ++t, out += 8) {
        const uint32_t entry = entries[t];
        const __m256i flip = _mm256_set1_epi32(static_cast<int>(((entry >> 10) & 1) * 28));
        const __m256i nibbles =
            _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(bits[t])), _mm256_xor_si256(shifts, flip));
        const uint32_t* bank = pixels + (entry >> 12) * 16;
        const __m256i low =
            _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bank)), nibbles);
        const __m256i high = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bank + 8)), nibbles);
        const __m256 chosen = _mm256_blendv_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high),
                                               _mm256_castsi256_ps(_mm256_slli_epi32(nibbles, 28)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_castps_si256(chosen));
    }
}
#else
void decode_rows16(const uint16_t* entries, const uint64_t* bits, uint32_t count, const uint32_t* pixels,
                   uint32_t* out) {
    decode_rows16_scalar(entries, bits, count, pixels, out);
}
#endif

// Decodes `count` 256-colour tile rows (map entries and row data) into 8 packed pixels each, in screen
// order, from the background palette `palette`.
void decode_rows256_scalar(const uint16_t* entries, const uint64_t* bits, uint32_t count,
                           const uint8_t* palette, uint32_t* out) {
    for (uint32_t t = 0; t < count; ++t, out += 8) {
        const bool hflip = entries[t] & 0x400;
        for (uint32_t i = 0; i < 8; ++i) {
            const auto index = static_cast<uint32_t>(bits[t] >> ((hflip ? 7 - i : i) * 8)) & 0xFF;
            out[i] = index ? (load16(palette, index * 2) | kPxValid) : 0;
        }
    }
}

#if TOVA_LOAD_TIME_DISPATCH
__attribute__((target("default"))) void decode_rows256(const uint16_t* entries, const uint64_t* bits,
                                                       uint32_t count, const uint8_t* palette,
                                                       uint32_t* out) {
    decode_rows256_scalar(entries, bits, count, palette, out);
}
// With 256-bit vectors: a row's eight bytes (reversed for a flip) widened to lanes, each colour taken from
// the aligned 32-bit word of palette memory that holds it.
__attribute__((target("avx2"))) void decode_rows256(const uint16_t* entries, const uint64_t* bits,
                                                    uint32_t count, const uint8_t* palette, uint32_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i three = _mm256_set1_epi32(3), two = _mm256_set1_epi32(2);
    const __m256i low_half = _mm256_set1_epi32(0xFFFF), valid = _mm256_set1_epi32(kPxValid);
    for (uint32_t t = 0; t < count; ++t, out += 8) {
        const uint64_t row = (entries[t] & 0x400) ? __builtin_bswap64(bits[t]) : bits[t];
        const __m256i index = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(row)));
        const __m256i transparent = _mm256_cmpeq_epi32(index, zero);
        const __m256i offset = _mm256_slli_epi32(index, 1);
        const __m256i words = _mm256_mask_i32gather_epi32(
            zero, reinterpret_cast<const int*>(palette), _mm256_andnot_si256(three, offset),
            _mm256_xor_si256(transparent, _mm256_set1_epi32(-1)), 1);
        const __m256i colours = _mm256_and_si256(
            _mm256_srlv_epi32(words, _mm256_slli_epi32(_mm256_and_si256(offset, two), 3)), low_half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_andnot_si256(transparent, _mm256_or_si256(colours, valid)));
    }
}
#else
void decode_rows256(const uint16_t* entries, const uint64_t* bits, uint32_t count, const uint8_t* palette,
                    uint32_t* out) {
    decode_rows256_scalar(entries, bits, count, palette, out);
}
#endif

// Decodes the row of map entry `entry` into 8 packed pixels in screen order.
void decode_tile_row(const LineInput& in, const TextLayout& layout, uint16_t entry, uint32_t* out) {
    const uint64_t bits = tile_row_bits(in, layout, entry);
    if (layout.colour_256) {
        decode_rows256_scalar(&entry, &bits, 1, in.palette, out);
    } else {
        decode_rows16_scalar(&entry, &bits, 1, in.text_pixels, out);
    }
}

// Applies the tile-map hook to the margin pixels of the tile row at px[0..7], whose first pixel is column
// `column` (possibly negative). The hook is asked once per map tile, at the tile's first margin pixel,
// since the entry it supplies serves the whole tile.
void apply_tilemap_hook(const LineInput& in, uint32_t bg, const TextLayout& layout, int32_t column,
                        uint32_t* px) {
    // Margin columns of the tile inside the line: one run, since a tile is narrower than the picture.
    int32_t lo = std::max(column, 0);
    int32_t hi = std::min(column + 8, static_cast<int32_t>(in.width));
    if (in.visible) {
        const int32_t native_end = in.left + static_cast<int32_t>(kScreenWidth);
        if (lo < in.left) {
            hi = std::min(hi, in.left);
        } else {
            lo = std::max(lo, native_end);
        }
    }
    if (lo >= hi) return;
    uint16_t supplied = 0;
    const int result = g_ws_tilemap_provider(static_cast<int>(bg), lo - in.left, in.line, &supplied);
    if (result == 2) return;
    uint32_t replaced[8] = {};
    if (result == 1) decode_tile_row(in, layout, supplied, replaced);
    for (int32_t j = lo; j < hi; ++j)
        px[j - column] = replaced[j - column];
}

// Start of a line of an affine background or bitmap at screen x = -left: reference point plus line
// steps, in 1/256 pixel.
struct AffineWalk {
    int32_t x, y, pa, pc;
};

AffineWalk start_affine_walk(const LineInput& in, uint32_t bg) {
    const uint32_t base = bg == 2 ? 0x20 : 0x30;
    const auto pa = static_cast<int16_t>(in.reg(base + 0));
    const auto pb = static_cast<int16_t>(in.reg(base + 2));
    const auto pc = static_cast<int16_t>(in.reg(base + 4));
    const auto pd = static_cast<int16_t>(in.reg(base + 6));
    const int32_t ref_x = sign_extend_28(load32(in.io, base + 8));
    const int32_t ref_y = sign_extend_28(load32(in.io, base + 12));
    return AffineWalk{ref_x + in.line * pb - in.left * pa, ref_y + in.line * pd - in.left * pc, pa, pc};
}

// Whether the extended view's filter hook asks for bilinear filtering of affine background `bg` here.
bool affine_filter_on(const LineInput& in, uint32_t bg, uint16_t control) {
    if (!in.hooks || g_ws_affine_filter_enabled == 0 || !g_ws_affine_filter_provider) return false;
    const int32_t ref_x = sign_extend_28(load32(in.io, bg == 2 ? 0x28 : 0x38));
    return g_ws_affine_filter_provider(static_cast<int>(bg), in.line, static_cast<uint8_t>(control >> 8),
                                       ref_x) != 0;
}

// Weighted mean of four colours per 5-bit channel with the bilinear weights of fractions fx, fy (0-255).
uint16_t bilinear(const uint16_t (&c)[4], uint32_t fx, uint32_t fy) {
    const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint32_t mixed = 0;
    for (uint32_t shift = 0; shift <= 10; shift += 5) {
        uint32_t sum = 0x8000;
        for (uint32_t k = 0; k < 4; ++k)
            sum += ((c[k] >> shift) & 31u) * w[k];
        mixed |= (sum >> 16) << shift;
    }
    return static_cast<uint16_t>(mixed);
}

} // namespace

void draw_text_background(const LineInput& in, uint32_t bg, BackgroundRow& row) {
    const uint16_t control = in.reg(0x08 + 2 * bg);
    const uint32_t hofs = in.reg(0x10 + 4 * bg) & 0x1FF;
    const uint32_t vofs = in.reg(0x12 + 4 * bg) & 0x1FF;
    const uint32_t width = (control & 0x4000) ? 512 : 256;
    const uint32_t height = (control & 0x8000) ? 512 : 256;
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    const TextLayout layout{((control >> 2) & 3u) * 0x4000u, 0, (control & 0x80) != 0};

    const uint32_t my = (vofs + static_cast<uint32_t>(in.line)) & (height - 1);
    const uint32_t row_block = my >= 256 ? (width == 512 ? 2 : 1) : 0;
    const uint32_t map_row = screen_base + 2 * (row_block * 1024 + ((my / 8) % 32) * 32);
    TextLayout tiles = layout;
    tiles.row_in_tile = my % 8;

    // Column j shows map x (hofs + j - left); it lands at px[j + shift]. The map row of each 256-pixel
    // block is 32 consecutive entries.
    const uint32_t start = (hofs - static_cast<uint32_t>(in.left)) & (width - 1);
    row.shift = start % 8;
    const uint32_t first_tile = start / 8;
    const uint32_t tile_mask = width / 8 - 1;
    const uint32_t count = (in.span() + row.shift + 7) / 8;

    // All map entries first, then all tile rows, then the decoding: independent loads overlap instead of
    // each waiting for the one before.
    // The entries come in runs of consecutive map columns up to the end of a 32-entry block row.
    uint16_t entries[kMaxLineTiles];
    for (uint32_t t = 0; t < count;) {
        const uint32_t column = (first_tile + t) & tile_mask;
        const uint32_t run = std::min(32 - column % 32, count - t);
        const uint8_t* from = in.vram + map_row + 2 * ((column / 32) * 1024 + column % 32);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(entries + t, from, run * 2);
        } else {
            for (uint32_t k = 0; k < run; ++k)
                entries[t + k] = load16(from, 2 * k);
        }
        t += run;
    }
    uint64_t bits[kMaxLineTiles];
    for (uint32_t t = 0; t < count; ++t)
        bits[t] = tile_row_bits(in, tiles, entries[t]);
    if (tiles.colour_256) {
        decode_rows256(entries, bits, count, in.palette, row.px);
    } else {
        decode_rows16(entries, bits, count, in.text_pixels, row.px);
    }

    // The tile-map hook of the extended view replaces the entries of margin pixels, tile by tile.
    if (!in.hooks || !g_ws_tilemap_provider) return;
    const bool whole_line = !in.visible;
    for (uint32_t t = 0; t < count; ++t) {
        const int32_t column = static_cast<int32_t>(t * 8) - static_cast<int32_t>(row.shift);
        const int32_t x0 = column - in.left;
        if (!whole_line && x0 >= 0 && x0 + 8 <= static_cast<int32_t>(kScreenWidth)) continue;
        apply_tilemap_hook(in, bg, tiles, column, row.px + t * 8);
    }
}

void draw_text_background_remapped(const LineInput& in, uint32_t bg, LineLayers& layers) {
    const uint16_t control = in.reg(0x08 + 2 * bg);
    const uint32_t hofs = in.reg(0x10 + 4 * bg) & 0x1FF;
    const uint32_t vofs = in.reg(0x12 + 4 * bg) & 0x1FF;
    const uint32_t map_w = (control & 0x4000) ? 512 : 256;
    const uint32_t map_h = (control & 0x8000) ? 512 : 256;
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    TextLayout tiles{((control >> 2) & 3u) * 0x4000u, 0, (control & 0x80) != 0};
    const uint32_t bit = 1u << bg;
    const uint32_t first_target = (in.reg(0x50) & bit) ? kPxFirstTarget : 0;
    const WsBgXyProvider xy = (g_ws_bg_xy_provider_layers & bit) ? g_ws_bg_xy_provider : nullptr;
    const WsBgXProvider xp = (g_ws_bg_x_provider_layers & bit) ? g_ws_bg_x_provider : nullptr;
    const bool authored = g_ws_authored_margin_layers != 0;
    const auto native_x = [](int32_t x) { return x >= 0 && x < static_cast<int32_t>(kScreenWidth); };
    const auto native_y = [](int32_t y) { return y >= 0 && y < static_cast<int32_t>(kScreenHeight); };

    BackgroundRow& row = layers.bg[bg];
    row.shift = 0;
    std::memset(row.px, 0, sizeof(row.px));
    layers.own_window |= static_cast<uint8_t>(bit);
    for (uint32_t j = 0; j < in.width; ++j) {
        const int32_t x = static_cast<int32_t>(j) - in.left;
        int32_t sx = x, sy = in.line;
        // The window control that decides the sample: the column's own, or the one where a moved
        // sample is taken.
        uint8_t control_here = column_window(in, layers, j);
        bool remapped = false;
        if (xy) {
            int ox = x, oy = in.line;
            const int r = xy(static_cast<int>(bg), x, in.line, &ox, &oy);
            if (r < 0) continue;
            if (r > 0) {
                bool dropped = false;
                control_here =
                    oy == in.line ? screen_window(in, layers, ox) : window_at_line(in, ox, oy, dropped);
                if (dropped || !(control_here & bit)) continue;
                sx = ox;
                sy = oy;
                remapped = true;
            }
        }
        if (!remapped) {
            const bool margin_pixel = authored && (!in.visible || !native_x(x));
            if (!(control_here & bit) && !margin_pixel) continue;
            if (xp) {
                int ox = x;
                const int r = xp(static_cast<int>(bg), static_cast<int>(j), in.line, &ox);
                if (r < 0) continue;
                if (r > 0) {
                    if (!native_x(x) && native_x(ox) && !(screen_window(in, layers, ox) & bit)) continue;
                    sx = ox;
                }
            }
        }
        const uint32_t mx = (hofs + static_cast<uint32_t>(sx)) & (map_w - 1);
        const uint32_t my = (vofs + static_cast<uint32_t>(sy)) & (map_h - 1);
        const uint32_t block = (mx >= 256 ? 1 : 0) + (my >= 256 ? (map_w == 512 ? 2 : 1) : 0);
        uint16_t entry =
            load16(in.vram, screen_base + 2 * (block * 1024 + ((my / 8) % 32) * 32 + (mx / 8) % 32));
        if (g_ws_tilemap_provider && (!native_x(sx) || !native_y(sy))) {
            uint16_t supplied = 0;
            const int r = g_ws_tilemap_provider(static_cast<int>(bg), sx, sy, &supplied);
            if (r == 1) {
                entry = supplied;
            } else if (r != 2) {
                continue;
            }
        }
        tiles.row_in_tile = my % 8;
        uint32_t decoded[8];
        decode_tile_row(in, tiles, entry, decoded);
        // The decoded row is in screen order (flipped already), so map x picks its pixel directly.
        const uint32_t px = decoded[mx % 8];
        if (px == 0) continue;
        row.px[j] = px | ((control_here & kWinEffects) ? first_target : 0);
    }
}

void draw_affine_background(const LineInput& in, uint32_t bg, BackgroundRow& row) {
    const uint16_t control = in.reg(0x08 + 2 * bg);
    const int32_t size = 128 << ((control >> 14) & 3);
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    const uint32_t char_base = ((control >> 2) & 3) * 0x4000;
    const bool wrap = control & 0x2000;
    const int32_t tiles_per_row = size / 8;

    // Palette index of texel (u, v), or 0 outside the map without wraparound.
    const auto texel = [&](int32_t u, int32_t v) -> uint32_t {
        if (wrap) {
            u &= size - 1;
            v &= size - 1;
        } else if (u < 0 || u >= size || v < 0 || v >= size) {
            return 0;
        }
        const uint32_t map = in.vram[screen_base + static_cast<uint32_t>((v / 8) * tiles_per_row + u / 8)];
        return in.vram[char_base + map * 64 + static_cast<uint32_t>((v % 8) * 8 + (u % 8))];
    };

    AffineWalk walk = start_affine_walk(in, bg);
    row.shift = 0;
    const uint32_t span = in.span();
    if (!affine_filter_on(in, bg, control)) {
        for (uint32_t x = 0; x < span; ++x, walk.x += walk.pa, walk.y += walk.pc) {
            const uint32_t index = texel(walk.x >> 8, walk.y >> 8);
            row.px[x] = index ? (in.bg_colour(index) | kPxValid) : 0;
        }
        return;
    }
    for (uint32_t x = 0; x < span; ++x, walk.x += walk.pa, walk.y += walk.pc) {
        const int32_t u = walk.x >> 8, v = walk.y >> 8;
        const uint32_t index = texel(u, v);
        if (index == 0) {
            row.px[x] = 0;
            continue;
        }
        uint16_t colour = in.bg_colour(index);
        const uint32_t i10 = texel(u + 1, v), i01 = texel(u, v + 1), i11 = texel(u + 1, v + 1);
        if (i10 != 0 && i01 != 0 && i11 != 0) {
            const uint16_t c[4] = {colour, in.bg_colour(i10), in.bg_colour(i01), in.bg_colour(i11)};
            colour = bilinear(c, static_cast<uint32_t>(walk.x) & 0xFF, static_cast<uint32_t>(walk.y) & 0xFF);
        }
        row.px[x] = colour | kPxValid;
    }
}

void draw_bitmap_background(const LineInput& in, BackgroundRow& row) {
    const uint32_t mode = in.dispcnt & 7;
    const int32_t width = mode == 5 ? 160 : 240;
    const int32_t height = mode == 5 ? 128 : 160;
    const uint32_t bytes = mode == 4 ? 1 : 2;
    const uint32_t frame_base = (mode != 3 && (in.dispcnt & 0x10)) ? 0xA000 : 0;

    AffineWalk walk = start_affine_walk(in, 2);
    row.shift = 0;
    const uint32_t span = in.span();
    for (uint32_t x = 0; x < span; ++x, walk.x += walk.pa, walk.y += walk.pc) {
        const int32_t u = walk.x >> 8;
        const int32_t v = walk.y >> 8;
        row.px[x] = 0;
        if (u < 0 || u >= width || v < 0 || v >= height) continue;
        const uint32_t at = frame_base + static_cast<uint32_t>(u + width * v) * bytes;
        if (at + bytes > kVramEnd) continue;
        if (mode == 4) {
            const uint32_t index = in.vram[at];
            if (index) row.px[x] = in.bg_colour(index) | kPxValid;
        } else {
            row.px[x] = load16(in.vram, at) | kPxValid;
        }
    }
}

} // namespace tova::detail
