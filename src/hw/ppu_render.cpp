// Line set-up of the scanline renderer: forced blank, window evaluation and the choice of layers by mode.
#include "hw/ppu_render.h"

#include <cstring>

#include "hw/ppu_foreign.h"
#include "hw/ppu_line.h"

namespace tova::detail {
namespace {

// Whether a window with vertical register `v` (top in the high byte) covers `line`.
bool window_covers_line(uint16_t v, uint32_t line) {
    const uint32_t top = v >> 8;
    uint32_t bottom = v & 0xFF;
    if (bottom > kScreenHeight || bottom < top) bottom = kScreenHeight;
    return line >= top && line < bottom;
}

// Marks columns [left, right) of a window with horizontal register `h` by writing `control` into them.
void fill_window_columns(uint16_t h, uint8_t control, uint8_t* window) {
    const uint32_t left = h >> 8;
    uint32_t right = h & 0xFF;
    if (right > kScreenWidth || right < left) right = kScreenWidth;
    if (left < right) std::memset(window + left, control, right - left);
}

} // namespace

void evaluate_windows(const LineInput& in, LineLayers& layers) {
    layers.windows_active = (in.dispcnt & 0xE000) != 0;
    if (!layers.windows_active) {
        std::memset(layers.window, kWinAll, kScreenWidth);
        return;
    }
    const uint16_t winin = in.reg(0x48);
    const uint16_t winout = in.reg(0x4A);
    // Lowest precedence first, so each higher window simply overwrites its columns.
    std::memset(layers.window, winout & 0x3F, kScreenWidth);
    if (in.dispcnt & 0x8000) {
        uint8_t mask[kScreenWidth];
        mark_obj_window_scanline(mask, in.line, in.dispcnt, in.vram, in.oam);
        const auto inside = static_cast<uint8_t>((winout >> 8) & 0x3F);
        for (uint32_t x = 0; x < kScreenWidth; ++x) {
            if (mask[x]) layers.window[x] = inside;
        }
    }
    if ((in.dispcnt & 0x4000) && window_covers_line(in.reg(0x46), in.line)) {
        fill_window_columns(in.reg(0x42), static_cast<uint8_t>((winin >> 8) & 0x3F), layers.window);
    }
    if ((in.dispcnt & 0x2000) && window_covers_line(in.reg(0x44), in.line)) {
        fill_window_columns(in.reg(0x40), static_cast<uint8_t>(winin & 0x3F), layers.window);
    }
}

} // namespace tova::detail

namespace tova {

void render_scanline_internal(uint8_t* out_base, uint32_t line, uint16_t dispcnt, const uint8_t* io,
                              const uint8_t* vram, const uint8_t* oam, const uint8_t* palette) {
    if (line >= kScreenHeight) return;
    detail::render_line_row(out_base + size_t{line} * kScreenWidth * 3, line, dispcnt, io, vram, oam,
                            palette);
}

} // namespace tova

namespace tova::detail {

void render_line_row(uint8_t* out_row, uint32_t line, uint16_t dispcnt, const uint8_t* io,
                     const uint8_t* vram, const uint8_t* oam, const uint8_t* palette) {
    if (dispcnt & 0x80) {
        std::memset(out_row, 0xFF, kScreenWidth * 3);
        return;
    }
    if (foreign_presentation_active()) {
        render_foreign_line_row(out_row, line, dispcnt, io, vram, oam, palette);
        return;
    }
    LineInput in{line, dispcnt, io, vram, oam, palette};
    uint32_t text_pixels[256];
    if ((dispcnt & 7) <= 1) {
        for (uint32_t i = 0; i < 256; ++i)
            text_pixels[i] = in.bg_colour(i) | kPxValid;
        for (uint32_t bank = 0; bank < 16; ++bank)
            text_pixels[bank * 16] = 0;
        in.text_pixels = text_pixels;
    }
    LineLayers layers;
    evaluate_windows(in, layers);

    // Backgrounds by mode; the composition pass orders them by key, so drawing order does not matter.
    const auto draw = [&](uint32_t bg, void (*pass)(const LineInput&, uint32_t, BackgroundRow&)) {
        if (!((dispcnt >> (8 + bg)) & 1)) return;
        pass(in, bg, layers.bg[bg]);
        layers.bg_drawn[bg] = true;
    };
    const auto bitmap = [](const LineInput& input, uint32_t, BackgroundRow& row) {
        draw_bitmap_background(input, row);
    };
    switch (dispcnt & 7) {
    case 0:
        for (uint32_t bg = 0; bg < 4; ++bg)
            draw(bg, draw_text_background);
        break;
    case 1:
        draw(0, draw_text_background);
        draw(1, draw_text_background);
        draw(2, draw_affine_background);
        break;
    case 2:
        draw(2, draw_affine_background);
        draw(3, draw_affine_background);
        break;
    case 3:
    case 4:
    case 5:
        draw(2, bitmap);
        break;
    default:
        break;
    }
    if (dispcnt & 0x1000) {
        draw_objects(in, layers);
    } else {
        std::memset(layers.obj.key, 0xFF, sizeof(layers.obj.key));
        std::memset(layers.obj.key2, 0xFF, sizeof(layers.obj.key2));
    }
    compose_line(in, layers, out_row);
}

} // namespace tova::detail
