// Background passes of the scanline renderer: text backgrounds tile by tile, affine and bitmap backgrounds.
#include <cstring>

#include "hw/ppu_line.h"

namespace tova::detail {
namespace {

// Last byte of video RAM that holds data (96 KiB).
constexpr uint32_t kVramLastByte = 0x17FFF;

// One 8-pixel row of a 16-colour tile: `bits` is the row's four bytes, low nibble first.
void decode_row_16(const LineInput& in, uint32_t bits, uint32_t bank_base, bool hflip, uint32_t* out) {
    if (bits == 0) {
        std::memset(out, 0, 8 * sizeof(uint32_t));
        return;
    }
    const uint32_t* pixels = in.text_pixels + bank_base;
    const auto pixel = [&](uint32_t nibble) { return pixels[nibble]; };
    if (hflip) {
        for (uint32_t i = 0; i < 8; ++i)
            out[i] = pixel((bits >> ((7 - i) * 4)) & 0xF);
    } else {
        for (uint32_t i = 0; i < 8; ++i)
            out[i] = pixel((bits >> (i * 4)) & 0xF);
    }
}

// One 8-pixel row of a 256-colour tile starting at video RAM offset `address`.
void decode_row_256(const LineInput& in, uint32_t address, bool hflip, uint32_t* out) {
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t at = address + (hflip ? 7 - i : i);
        const uint32_t index = at <= kVramLastByte ? in.vram[at] : 0;
        out[i] = index ? (in.bg_colour(index) | kPxValid) : 0;
    }
}

// Start of a line of an affine background or bitmap: reference point plus line steps, 1/256 pixel.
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
    const auto line = static_cast<int32_t>(in.line);
    return AffineWalk{ref_x + line * pb, ref_y + line * pd, pa, pc};
}

} // namespace

void draw_text_background(const LineInput& in, uint32_t bg, BackgroundRow& row) {
    const uint16_t control = in.reg(0x08 + 2 * bg);
    const uint32_t hofs = in.reg(0x10 + 4 * bg) & 0x1FF;
    const uint32_t vofs = in.reg(0x12 + 4 * bg) & 0x1FF;
    const uint32_t width = (control & 0x4000) ? 512 : 256;
    const uint32_t height = (control & 0x8000) ? 512 : 256;
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    const uint32_t char_base = ((control >> 2) & 3) * 0x4000;
    const bool colour_256 = control & 0x80;

    const uint32_t my = (vofs + in.line) & (height - 1);
    const uint32_t row_block = my >= 256 ? (width == 512 ? 2 : 1) : 0;
    const uint32_t map_row = screen_base + 2 * (row_block * 1024 + ((my / 8) % 32) * 32);
    const uint32_t row_in_tile = my % 8;

    // 31 whole tiles cover the 240 columns at any fine scroll; column x lands at px[x + shift]. The map
    // row of each 256-pixel block is 32 consecutive entries.
    row.shift = hofs % 8;
    const uint32_t first_tile = hofs / 8;
    const uint32_t tile_mask = width / 8 - 1;
    uint32_t* out = row.px;
    for (uint32_t t = 0; t < 31; ++t, out += 8) {
        const uint32_t column = (first_tile + t) & tile_mask;
        const uint16_t entry = load16(in.vram, map_row + 2 * ((column / 32) * 1024 + column % 32));
        const uint32_t tile = entry & 0x3FF;
        const bool hflip = entry & 0x400;
        const uint32_t r = (entry & 0x800) ? 7 - row_in_tile : row_in_tile;
        if (colour_256) {
            decode_row_256(in, char_base + tile * 64 + r * 8, hflip, out);
        } else {
            const uint32_t bits = load32(in.vram, char_base + tile * 32 + r * 4);
            decode_row_16(in, bits, (entry >> 12) * 16, hflip, out);
        }
    }
}

void draw_affine_background(const LineInput& in, uint32_t bg, BackgroundRow& row) {
    const uint16_t control = in.reg(0x08 + 2 * bg);
    const int32_t size = 128 << ((control >> 14) & 3);
    const uint32_t screen_base = ((control >> 8) & 0x1F) * 0x800;
    const uint32_t char_base = ((control >> 2) & 3) * 0x4000;
    const bool wrap = control & 0x2000;
    const int32_t tiles_per_row = size / 8;

    AffineWalk walk = start_affine_walk(in, bg);
    row.shift = 0;
    for (uint32_t x = 0; x < kScreenWidth; ++x, walk.x += walk.pa, walk.y += walk.pc) {
        int32_t u = walk.x >> 8;
        int32_t v = walk.y >> 8;
        if (wrap) {
            u &= size - 1;
            v &= size - 1;
        } else if (u < 0 || u >= size || v < 0 || v >= size) {
            row.px[x] = 0;
            continue;
        }
        const uint32_t map = in.vram[screen_base + (v / 8) * tiles_per_row + u / 8];
        const uint32_t index = in.vram[char_base + map * 64 + (v % 8) * 8 + (u % 8)];
        row.px[x] = index ? (in.bg_colour(index) | kPxValid) : 0;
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
    for (uint32_t x = 0; x < kScreenWidth; ++x, walk.x += walk.pa, walk.y += walk.pc) {
        const int32_t u = walk.x >> 8;
        const int32_t v = walk.y >> 8;
        row.px[x] = 0;
        if (u < 0 || u >= width || v < 0 || v >= height) continue;
        const uint32_t at = frame_base + static_cast<uint32_t>(u + width * v) * bytes;
        if (at + bytes > kVramLastByte + 1) continue;
        if (mode == 4) {
            const uint32_t index = in.vram[at];
            if (index) row.px[x] = in.bg_colour(index) | kPxValid;
        } else {
            row.px[x] = load16(in.vram, at) | kPxValid;
        }
    }
}

} // namespace tova::detail
