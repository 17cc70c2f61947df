// Object pass of the scanline renderer: the per-line object list, regular and affine object rows and the
// object-window mask.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#include <immintrin.h>
#endif

#include "hw/ppu_foreign.h"
#include "hw/ppu_line.h"
#include "hw/ppu_render.h"
#include "hw/ppu_wide.h"

namespace tova::detail {
namespace {

// Width and height in pixels by shape (row) and size (column).
constexpr uint8_t kSpriteWH[3][4][2] = {
    {{8, 8}, {16, 16}, {32, 32}, {64, 64}},
    {{16, 8}, {32, 8}, {32, 16}, {64, 32}},
    {{8, 16}, {8, 32}, {16, 32}, {32, 64}},
};

// Object tiles start here in video RAM; texels at or beyond kObjTileEnd are skipped.
constexpr uint32_t kObjTileBase = 0x10000;
constexpr uint32_t kObjTileEnd = 0x18000;

// An object that covers the current line, decoded from its attributes.
struct LineObject {
    uint32_t slot;
    int32_t x;     // screen column of the box's left edge
    int32_t row;   // line - y, row within the box
    int32_t width; // picture size in pixels
    int32_t height;
    int32_t box_width; // drawn box (twice the picture for double-size affine objects)
    int32_t box_height;
    bool affine;
    bool scaled; // a regular object drawn at box size by the focus transform's scale
    bool colour_256;
    bool hflip;
    bool vflip;
    uint32_t mode; // 0 normal, 1 semi-transparent, 2 object window
    uint32_t tile;
    uint32_t priority;
    uint32_t bank;
    int32_t pa, pb, pc, pd;
};

// Height of an object's box by attribute 0 bits 8-9 (affine, double size / hidden), shape and size, at
// index kind x 16 + shape x 4 + size; 0 for hidden objects and shape 3, which are never drawn. 32-bit
// entries, so that the per-line list can read them with vector gathers.
constexpr std::array<uint32_t, 64> make_box_heights() {
    std::array<uint32_t, 64> table{};
    for (uint32_t kind = 0; kind < 4; ++kind) {
        for (uint32_t shape = 0; shape < 3; ++shape) {
            for (uint32_t size = 0; size < 4; ++size) {
                const uint32_t height = kSpriteWH[shape][size][1];
                table[kind * 16 + shape * 4 + size] = kind == 2 ? 0 : kind == 3 ? height * 2 : height;
            }
        }
    }
    return table;
}
constexpr auto kBoxHeights = make_box_heights();

// Coverage bits of the 128 attribute slots into mask[0] (slots 0-63) and mask[1] (64-127): the box covers
// the line and the object is not hidden. The test runs as vector code over all slots, then eight coverage
// bytes (0 or 1) become eight mask bits with one multiply.
void coverage_masks_generic(const LineInput& in, uint64_t* mask) {
    uint8_t covers[128];
    const auto line = static_cast<uint32_t>(in.line);
    for (size_t slot = 0; slot < 128; ++slot) {
        const uint32_t attrs = load32(in.oam, static_cast<uint32_t>(slot * 8));
        const uint32_t attr0 = attrs & 0xFFFF, attr1 = attrs >> 16;
        const uint32_t height = kBoxHeights[((attr0 >> 4) & 0x30) | (attr0 >> 14) << 2 | attr1 >> 14];
        const uint32_t y = attr0 & 0xFF;
        const uint32_t top = y >= kScreenHeight ? y - 256 : y;
        covers[slot] = static_cast<uint8_t>((line - top) < height);
    }
    mask[0] = mask[1] = 0;
    for (uint32_t group = 0; group < 16; ++group) {
        uint64_t bytes;
        std::memcpy(&bytes, covers + group * 8, 8);
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
        mask[group / 8] |= ((bytes * 0x0102040810204080ull) >> 56) << (group % 8 * 8);
    }
}

#if TOVA_LOAD_TIME_DISPATCH
__attribute__((target("default"))) void coverage_masks(const LineInput& in, uint64_t* mask) {
    coverage_masks_generic(in, mask);
}
// With 256-bit vectors: eight slots a step, their first attribute words picked from two 32-byte loads,
// the box heights gathered, and the eight results turned into mask bits by one sign-bit extraction.
__attribute__((target("avx2"))) void coverage_masks(const LineInput& in, uint64_t* mask) {
    const __m256i line = _mm256_set1_epi32(in.line);
    const __m256i last_line = _mm256_set1_epi32(static_cast<int>(kScreenHeight) - 1);
    const __m256i wrap = _mm256_set1_epi32(256), low_byte = _mm256_set1_epi32(0xFF);
    const __m256i zero = _mm256_setzero_si256();
    const auto* heights = reinterpret_cast<const int*>(kBoxHeights.data());
    mask[0] = mask[1] = 0;
    for (uint32_t slot = 0; slot < 128; slot += 8) {
        const __m256 first = _mm256_loadu_ps(reinterpret_cast<const float*>(in.oam + slot * 8));
        const __m256 second = _mm256_loadu_ps(reinterpret_cast<const float*>(in.oam + slot * 8 + 32));
        // Even words of both loads (slots 0, 1, 4, 5 | 2, 3, 6, 7), then in slot order; attribute 0 in
        // the low half of each (x86-64 is little-endian).
        const __m256i attrs =
            _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(first, second, 0x88)), 0xD8);
        const __m256i index = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_and_si256(_mm256_srli_epi32(attrs, 4), _mm256_set1_epi32(0x30)),
                _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(attrs, 14), _mm256_set1_epi32(3)), 2)),
            _mm256_srli_epi32(attrs, 30));
        const __m256i height = _mm256_i32gather_epi32(heights, index, 4);
        const __m256i y = _mm256_and_si256(attrs, low_byte);
        const __m256i top = _mm256_sub_epi32(y, _mm256_and_si256(_mm256_cmpgt_epi32(y, last_line), wrap));
        const __m256i row = _mm256_sub_epi32(line, top);
        const __m256i covers =
            _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, row), _mm256_cmpgt_epi32(height, row));
        const auto bits = static_cast<uint64_t>(_mm256_movemask_ps(_mm256_castsi256_ps(covers)));
        mask[slot / 64] |= bits << (slot % 64);
    }
}
#else
void coverage_masks(const LineInput& in, uint64_t* mask) {
    coverage_masks_generic(in, mask);
}
#endif

// Fills `slots` with the attribute slots, 127 down to 0, whose box covers the line and that are not
// hidden; returns their number: the per-line object list. The list visits only the covering slots,
// highest first.
uint32_t collect_line_objects(const LineInput& in, uint8_t* slots) {
    uint64_t mask[2];
    coverage_masks(in, mask);
    uint32_t count = 0;
    for (uint32_t half = 2; half-- > 0;) {
        for (uint64_t bits = mask[half]; bits != 0;) {
            const auto bit = static_cast<uint32_t>(63 - std::countl_zero(bits));
            slots[count++] = static_cast<uint8_t>(half * 64 + bit);
            bits &= ~(uint64_t{1} << bit);
        }
    }
    return count;
}

// Decodes slot `slot` when it is selected; `want_window` picks mode-2 objects. `*y` receives the box's top
// line; obj.row is left for the caller.
bool decode_object(const LineInput& in, uint32_t slot, bool want_window, LineObject& obj, int32_t* y) {
    const uint16_t attr0 = load16(in.oam, slot * 8);
    const uint16_t attr1 = load16(in.oam, slot * 8 + 2);
    const uint16_t attr2 = load16(in.oam, slot * 8 + 4);
    const bool affine = attr0 & 0x100;
    if (!affine && (attr0 & 0x200)) return false; // hidden
    const uint32_t shape = attr0 >> 14;
    if (shape == 3) return false;
    const uint32_t mode = (attr0 >> 10) & 3;
    if (want_window ? mode != 2 : (mode == 2 || mode == 3)) return false;
    const uint32_t display_mode = in.dispcnt & 7;
    if (display_mode >= 3 && display_mode <= 5 && (attr2 & 0x3FF) < 512) return false;

    const uint32_t size = attr1 >> 14;
    obj.width = kSpriteWH[shape][size][0];
    obj.height = kSpriteWH[shape][size][1];
    const bool double_size = affine && (attr0 & 0x200);
    obj.box_width = double_size ? obj.width * 2 : obj.width;
    obj.box_height = double_size ? obj.height * 2 : obj.height;

    *y = attr0 & 0xFF;
    if (*y >= 160) *y -= 256;
    obj.slot = slot;
    obj.x = static_cast<int32_t>((attr1 & 0x1FF) ^ 0x100) - 0x100;
    obj.affine = affine;
    obj.scaled = false;
    obj.colour_256 = attr0 & 0x2000;
    obj.hflip = !affine && (attr1 & 0x1000);
    obj.vflip = !affine && (attr1 & 0x2000);
    obj.mode = mode;
    obj.tile = attr2 & 0x3FF;
    obj.priority = (attr2 >> 10) & 3;
    obj.bank = attr2 >> 12;
    if (affine) {
        const uint32_t group = (attr1 >> 9) & 0x1F;
        obj.pa = static_cast<int16_t>(load16(in.oam, group * 32 + 6));
        obj.pb = static_cast<int16_t>(load16(in.oam, group * 32 + 14));
        obj.pc = static_cast<int16_t>(load16(in.oam, group * 32 + 22));
        obj.pd = static_cast<int16_t>(load16(in.oam, group * 32 + 30));
    }
    return true;
}

// Sets obj.row for a box whose top is line `y`; false when the box misses the line.
bool place_row(const LineInput& in, int32_t y, LineObject& obj) {
    const uint32_t row = static_cast<uint32_t>(in.line) - static_cast<uint32_t>(y);
    if (row >= static_cast<uint32_t>(obj.box_height)) return false;
    obj.row = static_cast<int32_t>(row);
    return true;
}

// Decodes slot `slot` when it is selected and covers the line; `want_window` picks mode-2 objects.
bool select_object(const LineInput& in, uint32_t slot, bool want_window, LineObject& obj) {
    int32_t y = 0;
    return decode_object(in, slot, want_window, obj, &y) && place_row(in, y, obj);
}

// On-screen size of a regular object of `size` pixels at scale `scale` (256 = 1.0).
int32_t scaled_size(int32_t size, uint32_t scale) {
    const auto product = static_cast<int32_t>(size * static_cast<int32_t>(scale));
    return product < 384 ? 1 : (product + 128) >> 8;
}

// Applies the foreign focus transform to a decoded object with box top `y`: moves it, draws it scaled
// (its box becomes the scaled size) or hides it; false when hidden or off the line.
bool apply_focus(const LineInput& in, int32_t y, LineObject& obj) {
    const FocusResult focus =
        apply_foreign_obj_focus(obj.x, y, obj.box_width, obj.box_height, obj.tile, !obj.affine, obj.slot);
    if (focus.action == 2) return false;
    if (!obj.affine && focus.scale != 256) {
        obj.scaled = true;
        obj.box_width = scaled_size(obj.width, focus.scale);
        obj.box_height = scaled_size(obj.height, focus.scale);
    }
    return place_row(in, y, obj);
}

// A 16-colour tile row with its eight 4-bit texels in reverse order.
inline uint32_t reverse_nibbles(uint32_t bits) {
    bits = __builtin_bswap32(bits);
    return ((bits >> 4) & 0x0F0F0F0Fu) | ((bits & 0x0F0F0F0Fu) << 4);
}

// Palette index (0 = transparent) of texel (sx, sy) of the object's picture; 16-colour indices come
// back with the palette bank added.
[[gnu::always_inline]] inline uint32_t texel_index(const LineInput& in, const LineObject& obj, uint32_t sx,
                                                   uint32_t sy) {
    const bool one_d = in.dispcnt & 0x40;
    uint32_t address;
    if (obj.colour_256) {
        const uint32_t row_stride = one_d ? static_cast<uint32_t>(obj.width / 8) * 2 : 32;
        const uint32_t tile = obj.tile + (sx / 8) * 2 + (sy / 8) * row_stride;
        address = kObjTileBase + tile * 32 + (sy % 8) * 8 + (sx % 8);
        return address < kObjTileEnd ? in.vram[address] : 0;
    }
    const uint32_t row_stride = one_d ? static_cast<uint32_t>(obj.width / 8) : 32;
    const uint32_t tile = obj.tile + sx / 8 + (sy / 8) * row_stride;
    address = kObjTileBase + tile * 32 + (sy % 8) * 4 + (sx % 8) / 2;
    if (address >= kObjTileEnd) return 0;
    const uint32_t nibble = (in.vram[address] >> ((sx & 1) * 4)) & 0xF;
    return nibble ? obj.bank * 16 + nibble : 0;
}

// Calls visit(column, indices, count) for runs of texels of the object at screen x `lo` to `hi` - 1: the
// palette indices (0 = transparent) of `count` consecutive columns from `column` (= screen x + `offset`).
// Regular objects come in runs of up to 8 columns of one tile row, affine objects one opaque texel at a
// time.
template <typename Visit>
void for_each_texel(const LineInput& in, const LineObject& obj, int32_t lo, int32_t hi, int32_t offset,
                    Visit&& visit) {
    const int32_t first = std::max(0, lo - obj.x);
    const int32_t last = std::min(obj.box_width, hi - obj.x);
    if (obj.scaled) {
        // Scaled by the focus transform: each box pixel samples the picture texel under its centre.
        auto sy = static_cast<uint32_t>(obj.height * (2 * obj.row + 1) / (2 * obj.box_height));
        if (obj.vflip) sy = static_cast<uint32_t>(obj.height - 1) - sy;
        for (int32_t j = first; j < last; ++j) {
            auto sx = static_cast<uint32_t>(obj.width * (2 * j + 1) / (2 * obj.box_width));
            if (obj.hflip) sx = static_cast<uint32_t>(obj.width - 1) - sx;
            const uint32_t index = texel_index(in, obj, sx, sy);
            if (index) visit(static_cast<uint32_t>(obj.x + j + offset), &index, 1);
        }
        return;
    }
    if (!obj.affine) {
        // Regular objects go tile by tile: one fetch of the tile row serves up to 8 columns.
        const auto sy = static_cast<uint32_t>(obj.vflip ? obj.height - 1 - obj.row : obj.row);
        const bool one_d = in.dispcnt & 0x40;
        const uint32_t width_tiles = static_cast<uint32_t>(obj.width) / 8;
        const uint32_t bank = obj.bank * 16;
        for (int32_t j = first; j < last;) {
            const auto sx = static_cast<uint32_t>(obj.hflip ? obj.width - 1 - j : j);
            const uint32_t in_tile = sx % 8;
            const int32_t run = std::min<int32_t>(
                obj.hflip ? static_cast<int32_t>(in_tile) + 1 : 8 - static_cast<int32_t>(in_tile), last - j);
            const auto column = static_cast<uint32_t>(obj.x + j + offset);
            if (obj.colour_256) {
                const uint32_t tile = obj.tile + (sx / 8) * 2 + (sy / 8) * (one_d ? width_tiles * 2 : 32);
                const uint32_t address = kObjTileBase + tile * 32 + (sy % 8) * 8;
                if (address < kObjTileEnd) { // a row of 8 bytes starting below the end lies wholly inside
                    uint32_t indices[8];
                    for (int32_t k = 0; k < run; ++k)
                        indices[k] = in.vram[address + (obj.hflip ? in_tile - k : in_tile + k)];
                    visit(column, indices, run);
                }
            } else {
                const uint32_t tile = obj.tile + sx / 8 + (sy / 8) * (one_d ? width_tiles : 32);
                const uint32_t address = kObjTileBase + tile * 32 + (sy % 8) * 4;
                if (address < kObjTileEnd) {
                    uint32_t bits = load32(in.vram, address);
                    if (bits != 0) {
                        // The whole tile row in screen order (nibbles reversed for a flip), then the run's
                        // part of it.
                        if (obj.hflip) bits = reverse_nibbles(bits);
                        uint32_t indices[8];
#pragma GCC unroll 8
                        for (uint32_t k = 0; k < 8; ++k) {
                            const uint32_t nibble = (bits >> (k * 4)) & 0xF;
                            indices[k] = nibble ? bank + nibble : 0;
                        }
                        visit(column, indices + (obj.hflip ? 7 - in_tile : in_tile), run);
                    }
                }
            }
            j += run;
        }
        return;
    }
    const int32_t iy = obj.row - obj.box_height / 2;
    for (int32_t j = first; j < last; ++j) {
        const int32_t jx = j - obj.box_width / 2;
        const int32_t tx = obj.width / 2 + ((iy * obj.pb + jx * obj.pa) >> 8);
        const int32_t ty = obj.height / 2 + ((iy * obj.pd + jx * obj.pc) >> 8);
        if (tx < 0 || tx >= obj.width || ty < 0 || ty >= obj.height) continue;
        const uint32_t index = texel_index(in, obj, static_cast<uint32_t>(tx), static_cast<uint32_t>(ty));
        if (index) visit(static_cast<uint32_t>(obj.x + j + offset), &index, 1);
    }
}

// Screen x of an object in the extended view: the attribute hook's answer, else the x hook's, else its own.
int32_t hooked_x(const LineInput& in, uint32_t slot, int32_t x) {
    const uint16_t a0 = load16(in.oam, slot * 8);
    const uint16_t a1 = load16(in.oam, slot * 8 + 2);
    const uint16_t a2 = load16(in.oam, slot * 8 + 4);
    int out = 0;
    if (g_ws_obj_attr_x_provider && g_ws_obj_attr_x_provider(static_cast<int>(slot), a0, a1, a2, &out))
        return out;
    if (g_ws_obj_x_provider && g_ws_obj_x_provider(a1 & 0x1FF, &out)) return out;
    return x;
}

// Inserts the opaque pixels of a run into the object row by the insertion rule (equal keys never
// replace), without branches: which texels are transparent and which objects overlap is too irregular to
// predict. `allowed` gives the columns where objects may show. Returns whether any pixel landed.
// A whole tile row (count 8, the common case) goes through a copy with a fixed trip count.
template <int32_t kCount, typename Allowed>
[[gnu::always_inline]] inline bool insert_texels(const LineInput& in, ObjectRow& row, uint32_t column,
                                                 const uint32_t* indices, int32_t count, uint16_t key,
                                                 uint32_t flags, Allowed&& allowed) {
    if constexpr (kCount != 0) count = kCount;
    uint32_t landed = 0;
#pragma GCC unroll 8
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t c = column + static_cast<uint32_t>(k);
        const uint32_t show = static_cast<uint32_t>(indices[k] != 0) & allowed(c);
        const uint16_t key1 = row.key[c], key2 = row.key2[c];
        const uint32_t front = show & static_cast<uint32_t>(key < key1);
        const uint32_t second = show & static_cast<uint32_t>(key < key2) & (front ^ 1);
        row.key2[c] = front ? key1 : (second ? key : key2);
        row.key[c] = front ? key : key1;
        row.px[c] = front ? (in.obj_colour(indices[k]) | flags) : row.px[c];
        landed |= show;
    }
    return landed != 0;
}
#if defined(__SSE2__)
// The key update of eight columns from `column` for an object of key `key` that shows where the 16-bit
// lanes of `show` are all ones: the keys of each rank are one 128-bit vector. Returns the lanes where the
// object became the front one (its pixel goes there).
[[gnu::always_inline]] inline __m128i insert_keys8(ObjectRow& row, uint32_t column, __m128i show,
                                                   uint16_t key) {
    const auto select = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    __m128i* key_at = reinterpret_cast<__m128i*>(row.key + column);
    __m128i* key2_at = reinterpret_cast<__m128i*>(row.key2 + column);
    // Unsigned 16-bit "key < k" as a signed comparison with the sign bits flipped.
    const __m128i sign = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(key));
    const __m128i key1 = _mm_loadu_si128(key_at), key2 = _mm_loadu_si128(key2_at);
    const __m128i flipped = _mm_xor_si128(keys, sign);
    const __m128i front = _mm_and_si128(show, _mm_cmplt_epi16(flipped, _mm_xor_si128(key1, sign)));
    const __m128i second =
        _mm_andnot_si128(front, _mm_and_si128(show, _mm_cmplt_epi16(flipped, _mm_xor_si128(key2, sign))));
    _mm_storeu_si128(key2_at, select(front, key1, select(second, keys, key2)));
    _mm_storeu_si128(key_at, select(front, keys, key1));
    return front;
}

// insert_texels for a whole tile row in 128-bit vectors: the eight keys of each rank are one vector, the
// eight pixels two.
template <typename Allowed>
[[gnu::always_inline]] inline bool insert_row8(const LineInput& in, ObjectRow& row, uint32_t column,
                                               const uint32_t* indices, uint16_t key, uint32_t flags,
                                               Allowed&& allowed) {
    alignas(16) uint32_t colour[8];
    alignas(16) uint16_t allow[8];
    for (uint32_t k = 0; k < 8; ++k) {
        colour[k] = in.obj_colour(indices[k]) | flags;
        allow[k] = static_cast<uint16_t>(0u - allowed(column + k));
    }
    const auto load = [](const void* from) { return _mm_loadu_si128(static_cast<const __m128i*>(from)); };
    const auto store = [](void* to, __m128i value) { _mm_storeu_si128(static_cast<__m128i*>(to), value); };
    const auto select = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i transparent =
        _mm_packs_epi32(_mm_cmpeq_epi32(load(indices), zero), _mm_cmpeq_epi32(load(indices + 4), zero));
    const __m128i show = _mm_andnot_si128(transparent, load(allow));
    const __m128i front = insert_keys8(row, column, show, key);
    store(row.px + column, select(_mm_unpacklo_epi16(front, front), load(colour), load(row.px + column)));
    store(row.px + column + 4,
          select(_mm_unpackhi_epi16(front, front), load(colour + 4), load(row.px + column + 4)));
    return _mm_movemask_epi8(show) != 0;
}
#endif

template <typename Allowed>
inline bool insert_run(const LineInput& in, ObjectRow& row, uint32_t column, const uint32_t* indices,
                       int32_t count, uint16_t key, uint32_t flags, Allowed&& allowed) {
#if defined(__SSE2__)
    if (count == 8) return insert_row8(in, row, column, indices, key, flags, allowed);
#else
    if (count == 8) return insert_texels<8>(in, row, column, indices, count, key, flags, allowed);
#endif
    return insert_texels<0>(in, row, column, indices, count, key, flags, allowed);
}

// Inserts an object pixel of key `key` at `column` by the insertion rule (equal keys never replace).
inline void insert_object(ObjectRow& row, uint32_t column, uint16_t key, uint32_t px) {
    if (key < row.key[column]) {
        row.key2[column] = row.key[column];
        row.key[column] = key;
        row.px[column] = px;
    } else if (key < row.key2[column]) {
        row.key2[column] = key;
    }
}

// Inserts the pixels of an object's row (of any kind) into the object row, texel runs as for_each_texel
// gives them; `window` is the line's window control, or null without windows. Returns whether any pixel
// landed.
bool draw_object_row_generic(const LineInput& in, const LineObject& obj, int32_t lo, int32_t hi,
                             const uint8_t* window, uint16_t key, uint32_t flags, ObjectRow& row) {
    bool landed = false;
    const auto draw = [&](auto allowed) {
        for_each_texel(in, obj, lo, hi, in.left, [&](uint32_t column, const uint32_t* indices, int32_t n) {
            landed |= insert_run(in, row, column, indices, n, key, flags, allowed);
        });
    };
    if (window) {
        draw([&](uint32_t column) { return static_cast<uint32_t>(window[column] >> 4) & 1; });
    } else {
        draw([](uint32_t) { return 1u; });
    }
    return landed;
}

// Inserts pixels px[0..count - 1] (0 = transparent) at columns from `column` one by one; `window` as for
// draw_object_row_generic. Returns whether any pixel landed.
inline bool insert_pixels(ObjectRow& row, uint32_t column, const uint32_t* px, int32_t count,
                          const uint8_t* window, uint16_t key) {
    bool landed = false;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t c = column + static_cast<uint32_t>(k);
        if (px[k] == 0 || (window && !(window[c] & kWinObjects))) continue;
        landed = true;
        insert_object(row, c, key, px[k]);
    }
    return landed;
}

#if TOVA_LOAD_TIME_DISPATCH
// Inserts eight pixels (0 = transparent) at columns `column` to `column` + 7 at once: the keys of each rank
// in one 128-bit vector, the pixels in one 256-bit vector. Returns whether any pixel landed.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) bool
insert_pixels8(ObjectRow& row, uint32_t column, __m256i pixels, const uint8_t* window, uint16_t key) {
    const __m256i transparent = _mm256_cmpeq_epi32(pixels, _mm256_setzero_si256());
    __m128i show = _mm_xor_si128(
        _mm_packs_epi32(_mm256_castsi256_si128(transparent), _mm256_extracti128_si256(transparent, 1)),
        _mm_set1_epi32(-1));
    if (window) {
        const __m128i objects_bit = _mm_set1_epi8(kWinObjects);
        const __m128i allowed = _mm_cmpeq_epi8(
            _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(window + column)), objects_bit),
            objects_bit);
        show = _mm_and_si128(show, _mm_unpacklo_epi8(allowed, allowed));
    }
    const __m128i front = insert_keys8(row, column, show, key);
    __m256i* px_at = reinterpret_cast<__m256i*>(row.px + column);
    _mm256_storeu_si256(px_at,
                        _mm256_blendv_epi8(_mm256_loadu_si256(px_at), pixels, _mm256_cvtepi16_epi32(front)));
    return _mm_movemask_epi8(show) != 0;
}

// Packed pixels of object palette colours `index` (0-255) where `opaque`, with `extra` ORed in; 0
// elsewhere. Each colour comes from the aligned 32-bit word of palette memory that holds it.
[[gnu::always_inline]] inline __attribute__((target("avx2"))) __m256i
object_pixels(const uint8_t* palette, __m256i index, __m256i opaque, __m256i extra) {
    const __m256i offset = _mm256_add_epi32(_mm256_set1_epi32(512), _mm256_slli_epi32(index, 1));
    const __m256i words =
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(palette),
                                    _mm256_andnot_si256(_mm256_set1_epi32(3), offset), opaque, 1);
    const __m256i colours = _mm256_and_si256(
        _mm256_srlv_epi32(words, _mm256_slli_epi32(_mm256_and_si256(offset, _mm256_set1_epi32(2)), 3)),
        _mm256_set1_epi32(0xFFFF));
    return _mm256_and_si256(opaque, _mm256_or_si256(colours, extra));
}

// The row of a regular object (neither affine nor scaled); the generic way here.
__attribute__((target("default"))) bool draw_regular_row(const LineInput& in, const LineObject& obj,
                                                         int32_t lo, int32_t hi, const uint8_t* window,
                                                         uint16_t key, uint32_t flags, ObjectRow& row) {
    return draw_object_row_generic(in, obj, lo, hi, window, key, flags, row);
}
// With 256-bit vectors (chosen at load time where the processor has them): each tile row decodes into
// eight pixels at once. A 16-colour row's texels are shifted down lane by lane (a flip reverses the shift
// amounts) and take their colours from the bank's 16 colours by two 8-entry permutes; a 256-colour row's
// bytes (reversed for a flip) are widened and their colours gathered. A whole tile row is then inserted
// at once, a run cut by the line's edge pixel by pixel.
__attribute__((target("avx2"))) bool draw_regular_row(const LineInput& in, const LineObject& obj, int32_t lo,
                                                      int32_t hi, const uint8_t* window, uint16_t key,
                                                      uint32_t flags, ObjectRow& row) {
    const int32_t first = std::max(0, lo - obj.x);
    const int32_t last = std::min(obj.box_width, hi - obj.x);
    const auto sy = static_cast<uint32_t>(obj.vflip ? obj.height - 1 - obj.row : obj.row);
    const bool c256 = obj.colour_256;
    const uint32_t row_stride =
        (in.dispcnt & 0x40) ? static_cast<uint32_t>(obj.width) / 8 * (c256 ? 2 : 1) : 32;
    const uint32_t row_base =
        kObjTileBase + (obj.tile + (sy / 8) * row_stride) * 32 + (sy % 8) * (c256 ? 8 : 4);
    const uint32_t tile_bytes = c256 ? 64 : 32;

    const uint8_t* bank = in.palette + 512 + obj.bank * 32;
    const __m256i extra = _mm256_set1_epi32(static_cast<int>(flags));
    const __m256i low_colours = _mm256_or_si256(
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bank))), extra);
    const __m256i high_colours = _mm256_or_si256(
        _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bank + 16))), extra);
    const __m256i shifts = _mm256_xor_si256(_mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28),
                                            _mm256_set1_epi32(obj.hflip ? 28 : 0));
    const __m256i nibble_mask = _mm256_set1_epi32(0xF);

    bool landed = false;
    for (int32_t j = first; j < last;) {
        const auto sx = static_cast<uint32_t>(obj.hflip ? obj.width - 1 - j : j);
        const uint32_t in_tile = sx % 8;
        const int32_t run = std::min<int32_t>(
            obj.hflip ? static_cast<int32_t>(in_tile) + 1 : 8 - static_cast<int32_t>(in_tile), last - j);
        const auto column = static_cast<uint32_t>(obj.x + j + in.left);
        const uint32_t address = row_base + (sx / 8) * tile_bytes;
        j += run;
        // A row starting below the end lies wholly inside.
        if (address >= kObjTileEnd) continue;
        // The tile row's eight pixels in screen order; 0 where the texel is transparent.
        __m256i pixels;
        if (c256) {
            uint64_t bytes;
            std::memcpy(&bytes, in.vram + address, 8);
            if (bytes == 0) continue;
            if (obj.hflip) bytes = __builtin_bswap64(bytes);
            const __m256i index = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes)));
            const __m256i opaque =
                _mm256_xor_si256(_mm256_cmpeq_epi32(index, _mm256_setzero_si256()), _mm256_set1_epi32(-1));
            pixels = object_pixels(in.palette, index, opaque, extra);
        } else {
            const uint32_t bits = load32(in.vram, address);
            if (bits == 0) continue;
            const __m256i nibbles = _mm256_and_si256(
                _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(bits)), shifts), nibble_mask);
            const __m256i colours = _mm256_castps_si256(
                _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(low_colours, nibbles)),
                                 _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(high_colours, nibbles)),
                                 _mm256_castsi256_ps(_mm256_slli_epi32(nibbles, 28))));
            pixels = _mm256_andnot_si256(_mm256_cmpeq_epi32(nibbles, _mm256_setzero_si256()), colours);
        }
        if (run == 8) {
            landed |= insert_pixels8(row, column, pixels, window, key);
        } else {
            alignas(32) uint32_t px[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(px), pixels);
            landed |= insert_pixels(row, column, px + (obj.hflip ? 7 - in_tile : in_tile), run, window, key);
        }
    }
    return landed;
}

// The row of an affine object; the generic way here.
__attribute__((target("default"))) bool draw_affine_row(const LineInput& in, const LineObject& obj,
                                                        int32_t lo, int32_t hi, const uint8_t* window,
                                                        uint16_t key, uint32_t flags, ObjectRow& row) {
    return draw_object_row_generic(in, obj, lo, hi, window, key, flags, row);
}
// With 256-bit vectors: eight columns at a time, their texel coordinates by the affine parameters, the
// texels (aligned 32-bit words, masked to the picture and to object video RAM) and colours (aligned 32-bit
// words of the object palette) gathered, the eight pixels inserted at once; a last group that reaches past
// the object's span goes pixel by pixel.
__attribute__((target("avx2"))) bool draw_affine_row(const LineInput& in, const LineObject& obj, int32_t lo,
                                                     int32_t hi, const uint8_t* window, uint16_t key,
                                                     uint32_t flags, ObjectRow& row) {
    const int32_t first = std::max(0, lo - obj.x);
    const int32_t last = std::min(obj.box_width, hi - obj.x);
    const int32_t iy = obj.row - obj.box_height / 2;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i pa = _mm256_set1_epi32(obj.pa), pc = _mm256_set1_epi32(obj.pc);
    // Texture coordinates in 1/256 texel of the group's first column, advanced by 8 columns a group.
    const int32_t jx = first - obj.box_width / 2;
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(iy * obj.pb + jx * obj.pa), _mm256_mullo_epi32(lanes, pa));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(iy * obj.pd + jx * obj.pc), _mm256_mullo_epi32(lanes, pc));
    const __m256i u_step = _mm256_set1_epi32(obj.pa * 8), v_step = _mm256_set1_epi32(obj.pc * 8);
    const __m256i half_w = _mm256_set1_epi32(obj.width / 2), half_h = _mm256_set1_epi32(obj.height / 2);
    const __m256i last_x = _mm256_set1_epi32(obj.width - 1), last_y = _mm256_set1_epi32(obj.height - 1);
    const __m256i zero = _mm256_setzero_si256();
    const bool one_d = in.dispcnt & 0x40;
    const auto width_tiles = static_cast<uint32_t>(obj.width) / 8;
    const bool c256 = obj.colour_256;
    // Tile steps: per tile column and per tile row, in tiles of 32 bytes.
    const __m256i tile_x_step = _mm256_set1_epi32(c256 ? 2 : 1);
    const __m256i tile_row_step =
        _mm256_set1_epi32(static_cast<int>(one_d ? (c256 ? width_tiles * 2 : width_tiles) : 32));
    const __m256i tile_base = _mm256_set1_epi32(static_cast<int>(kObjTileBase + obj.tile * 32));
    const __m256i tile_end = _mm256_set1_epi32(static_cast<int>(kObjTileEnd));
    const __m256i seven = _mm256_set1_epi32(7), three = _mm256_set1_epi32(3),
                  low_byte = _mm256_set1_epi32(0xFF);
    const __m256i bank = _mm256_set1_epi32(static_cast<int>(obj.bank * 16));
    const __m256i extra = _mm256_set1_epi32(static_cast<int>(flags));
    const auto* vram = reinterpret_cast<const int*>(in.vram);

    bool landed = false;
    for (int32_t j = first; j < last; j += 8) {
        const __m256i tx = _mm256_add_epi32(_mm256_srai_epi32(u, 8), half_w);
        const __m256i ty = _mm256_add_epi32(_mm256_srai_epi32(v, 8), half_h);
        u = _mm256_add_epi32(u, u_step);
        v = _mm256_add_epi32(v, v_step);
        // Inside the picture: 0 <= tx <= width - 1 and 0 <= ty <= height - 1.
        const __m256i outside =
            _mm256_or_si256(_mm256_cmpgt_epi32(zero, _mm256_or_si256(tx, ty)),
                            _mm256_or_si256(_mm256_cmpgt_epi32(tx, last_x), _mm256_cmpgt_epi32(ty, last_y)));
        const __m256i tile = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(tx, 3), tile_x_step),
                                              _mm256_mullo_epi32(_mm256_srli_epi32(ty, 3), tile_row_step));
        const __m256i fine_x = _mm256_and_si256(tx, seven), fine_y = _mm256_and_si256(ty, seven);
        const __m256i in_row =
            c256 ? _mm256_add_epi32(_mm256_slli_epi32(fine_y, 3), fine_x)
                 : _mm256_add_epi32(_mm256_slli_epi32(fine_y, 2), _mm256_srli_epi32(fine_x, 1));
        const __m256i address =
            _mm256_add_epi32(_mm256_add_epi32(tile_base, _mm256_slli_epi32(tile, 5)), in_row);
        const __m256i fetch = _mm256_andnot_si256(outside, _mm256_cmpgt_epi32(tile_end, address));
        const __m256i words =
            _mm256_mask_i32gather_epi32(zero, vram, _mm256_andnot_si256(three, address), fetch, 1);
        __m256i index = _mm256_and_si256(
            _mm256_srlv_epi32(words, _mm256_slli_epi32(_mm256_and_si256(address, three), 3)), low_byte);
        if (!c256) {
            const __m256i nibble = _mm256_and_si256(
                _mm256_srlv_epi32(index, _mm256_slli_epi32(_mm256_and_si256(tx, _mm256_set1_epi32(1)), 2)),
                _mm256_set1_epi32(0xF));
            index = _mm256_andnot_si256(_mm256_cmpeq_epi32(nibble, zero), _mm256_add_epi32(bank, nibble));
        }
        const __m256i opaque = _mm256_xor_si256(_mm256_cmpeq_epi32(index, zero), _mm256_set1_epi32(-1));
        if (_mm256_testz_si256(opaque, opaque)) continue;
        const __m256i pixels = object_pixels(in.palette, index, opaque, extra);
        const auto column = static_cast<uint32_t>(obj.x + j + in.left);
        if (last - j >= 8) {
            landed |= insert_pixels8(row, column, pixels, window, key);
        } else {
            alignas(32) uint32_t px[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(px), pixels);
            landed |= insert_pixels(row, column, px, last - j, window, key);
        }
    }
    return landed;
}
#else
bool draw_regular_row(const LineInput& in, const LineObject& obj, int32_t lo, int32_t hi,
                      const uint8_t* window, uint16_t key, uint32_t flags, ObjectRow& row) {
    return draw_object_row_generic(in, obj, lo, hi, window, key, flags, row);
}
bool draw_affine_row(const LineInput& in, const LineObject& obj, int32_t lo, int32_t hi,
                     const uint8_t* window, uint16_t key, uint32_t flags, ObjectRow& row) {
    return draw_object_row_generic(in, obj, lo, hi, window, key, flags, row);
}
#endif

} // namespace

void draw_objects(const LineInput& in, LineLayers& layers) {
    ObjectRow& row = layers.obj;
    layers.obj_priorities = 0;
    layers.any_semi = false;

    // Screen x range that objects may cover: the whole line, or the native picture under the clip hook.
    int32_t lo = -in.left;
    int32_t hi = static_cast<int32_t>(in.width) - in.left;
    if (in.hooks && g_ws_obj_native_clip != 0) {
        lo = std::max(lo, 0);
        hi = std::min(hi, static_cast<int32_t>(kScreenWidth));
    }
    const bool x_hooks = in.hooks && (g_ws_obj_attr_x_provider || g_ws_obj_x_provider);
    const bool windowed = layers.windows_active;
    LineObject obj{};
    uint8_t slots[128];
    // The foreign focus transform may move any object onto the line, so it sees every slot.
    const bool focus = g_foreign_obj_focus != nullptr;
    uint32_t count = 128;
    if (focus) {
        for (uint32_t i = 0; i < 128; ++i)
            slots[i] = static_cast<uint8_t>(127 - i);
    } else {
        count = collect_line_objects(in, slots);
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = slots[i];
        int32_t y = 0;
        if (!decode_object(in, slot, false, obj, &y)) continue;
        if (x_hooks) obj.x = hooked_x(in, slot, obj.x);
        if (!(focus ? apply_focus(in, y, obj) : place_row(in, y, obj))) continue;
        const auto key = static_cast<uint16_t>(obj.priority * 256 + slot);
        const uint32_t flags = kPxValid | (obj.mode == 1 ? kPxSemiTransparent : 0);
        const uint8_t* window = windowed ? layers.window : nullptr;
        bool landed;
        if (obj.affine) {
            landed = draw_affine_row(in, obj, lo, hi, window, key, flags, row);
        } else if (!obj.scaled) {
            landed = draw_regular_row(in, obj, lo, hi, window, key, flags, row);
        } else {
            landed = draw_object_row_generic(in, obj, lo, hi, window, key, flags, row);
        }
        if (landed) {
            layers.obj_priorities |= 1u << obj.priority;
            if (obj.mode == 1) layers.any_semi = true;
        }
    }
}

void draw_margin_objects(const LineInput& in, LineLayers& layers) {
    int start = 0, count = 0;
    const WsMarginObject* records = g_ws_obj_margin_provider(in.line, &start, &count, 0);
    if (!records || count < 1 || count > static_cast<int>(kMaxFrameWidth) || start < -576 || start > 576)
        return;
    const bool gated = layers.windows_active && g_ws_authored_margin_layers == 0;
    for (int k = 0; k < count; ++k) {
        const int32_t x = start + k;
        if (in.visible && x >= 0 && x < static_cast<int32_t>(kScreenWidth)) continue;
        const int32_t column = x + in.left;
        if (column < 0 || column >= static_cast<int32_t>(in.width)) continue;
        const WsMarginObject& rec = records[k];
        if ((rec.colour & 0x8000) || rec.priority > 3) continue;
        const auto c = static_cast<uint32_t>(column);
        if (gated && !(layers.window[c] & kWinObjects)) continue;
        insert_object(layers.obj, c, static_cast<uint16_t>(rec.priority * 256 + (rec.order & 0x7F)),
                      rec.colour | kPxValid);
        layers.obj_priorities |= 1u << rec.priority;
    }
}

} // namespace tova::detail

namespace tova {

void mark_obj_window_scanline(uint8_t* mask, uint32_t line, uint16_t dispcnt, const uint8_t* vram,
                              const uint8_t* oam) {
    std::memset(mask, 0, kScreenWidth);
    if (line >= kScreenHeight) return;
    detail::LineInput in;
    in.line = static_cast<int32_t>(line);
    in.dispcnt = dispcnt;
    in.vram = vram;
    in.oam = oam;
    detail::LineObject obj{};
    uint8_t slots[128];
    const uint32_t count = detail::collect_line_objects(in, slots);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = slots[i];
        if (!detail::select_object(in, slot, true, obj)) continue;
        detail::for_each_texel(in, obj, 0, static_cast<int32_t>(kScreenWidth), 0,
                               [&](uint32_t column, const uint32_t* indices, int32_t n) {
                                   for (int32_t k = 0; k < n; ++k)
                                       mask[column + k] |= static_cast<uint8_t>(indices[k] != 0);
                               });
    }
}

} // namespace tova
