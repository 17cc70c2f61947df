// Line set-up of the scanline renderer: forced blank, window evaluation over the line's columns (with the
// margin rules of the extended view) and the choice of layers by mode.
#include "hw/ppu_render.h"

#include <cstring>

#include "hw/ppu_foreign.h"
#include "hw/ppu_line.h"
#include "hw/ppu_wide.h"

namespace tova::detail {
namespace {

// Whether a window with vertical register `v` (top in the high byte) covers `line`; margin lines never.
bool window_covers_line(uint16_t v, int32_t line) {
    const int32_t top = v >> 8;
    int32_t bottom = v & 0xFF;
    if (bottom > static_cast<int32_t>(kScreenHeight) || bottom < top) bottom = kScreenHeight;
    return line >= top && line < bottom;
}

// Marks screen columns [left, right) of a window with horizontal register `h` by writing `control` into
// them; `native` points at the window control of screen x 0.
void fill_window_columns(uint16_t h, uint8_t control, uint8_t* native) {
    const uint32_t left = h >> 8;
    uint32_t right = h & 0xFF;
    if (right > kScreenWidth || right < left) right = kScreenWidth;
    if (left < right) std::memset(native + left, control, right - left);
}

// Text backgrounds of the mode, whose pixels in authored margins ignore the windows.
uint8_t text_layers(uint16_t dispcnt) {
    switch (dispcnt & 7) {
    case 0:
        return 0x0F;
    case 1:
        return 0x03;
    default:
        return 0;
    }
}

// The extended view's margin rules for the window controls of the margin columns.
void apply_margin_windows(const LineInput& in, LineLayers& layers) {
    uint8_t* window = layers.window;
    const auto left = static_cast<uint32_t>(in.left);
    const uint32_t right_start = left + kScreenWidth;
    if (in.width != kScreenWidth && g_ws_tilemap_provider && g_ws_authored_margin_layers == 0) {
        // The margins copy a window control that is the same over the whole native line; otherwise they
        // get none and are painted black.
        const uint8_t first = window[left];
        bool uniform = true;
        for (uint32_t x = 1; x < kScreenWidth && uniform; ++x)
            uniform = window[left + x] == first;
        const uint8_t margin = uniform ? first : kWinAlways;
        std::memset(window, margin, left);
        std::memset(window + right_start, margin, in.width - right_start);
        layers.margin_blank = !uniform;
        return;
    }
    if (g_ws_authored_margin_layers == 0) return;
    const uint8_t bypass = text_layers(in.dispcnt);
    layers.margin_bypass = true;
    if (!in.visible) {
        for (uint32_t j = 0; j < in.width; ++j)
            window[j] |= bypass;
        return;
    }
    for (uint32_t j = 0; j < left; ++j)
        window[j] |= bypass;
    for (uint32_t j = right_start; j < in.width; ++j)
        window[j] |= bypass;
}

} // namespace

void evaluate_windows(const LineInput& in, LineLayers& layers) {
    layers.windows_active = (in.dispcnt & 0xE000) != 0;
    layers.margin_blank = false;
    layers.margin_bypass = false;
    const uint32_t span = in.span();
    if (!layers.windows_active) {
        std::memset(layers.window, kWinAll, span);
        return;
    }
    const uint16_t winin = in.reg(0x48);
    const uint16_t winout = in.reg(0x4A);
    // Lowest precedence first, so each higher window simply overwrites its columns. Margin columns lie
    // outside windows 0 and 1 and the object window, so they keep WINOUT's outside control.
    std::memset(layers.window, (winout & 0x3F) | kWinAlways, span);
    uint8_t* native = layers.window + in.left;
    if ((in.dispcnt & 0x8000) && in.visible) {
        uint8_t mask[kScreenWidth];
        mark_obj_window_scanline(mask, static_cast<uint32_t>(in.line), in.dispcnt, in.vram, in.oam);
        const auto inside = static_cast<uint8_t>(((winout >> 8) & 0x3F) | kWinAlways);
        for (uint32_t x = 0; x < kScreenWidth; ++x) {
            if (mask[x]) native[x] = inside;
        }
    }
    if ((in.dispcnt & 0x4000) && window_covers_line(in.reg(0x46), in.line)) {
        fill_window_columns(in.reg(0x42), static_cast<uint8_t>(((winin >> 8) & 0x3F) | kWinAlways), native);
    }
    if ((in.dispcnt & 0x2000) && window_covers_line(in.reg(0x44), in.line)) {
        fill_window_columns(in.reg(0x40), static_cast<uint8_t>((winin & 0x3F) | kWinAlways), native);
    }
    if (in.hooks) apply_margin_windows(in, layers);
}

uint8_t column_window(const LineInput& in, const LineLayers& layers, uint32_t column) {
    const int32_t x = static_cast<int32_t>(column) - in.left;
    const bool native = in.visible && x >= 0 && x < static_cast<int32_t>(kScreenWidth);
    if (layers.margin_bypass && !native) return in.reg(0x4A) & 0x3F;
    return layers.window[column];
}

uint8_t screen_window(const LineInput& in, const LineLayers& layers, int32_t x) {
    if (!layers.windows_active) return kWinAll;
    if (in.visible && x >= 0 && x < static_cast<int32_t>(kScreenWidth))
        return layers.window[static_cast<uint32_t>(x + in.left)];
    return in.reg(0x4A) & 0x3F;
}

uint8_t window_at_line(const LineInput& in, int32_t x, int32_t y, bool& dropped) {
    if ((in.dispcnt & 0xE000) == 0) return kWinAll;
    if (in.dispcnt & 0x8000) dropped = true;
    const auto covers_column = [](uint16_t h, int32_t sx) {
        const int32_t left = h >> 8;
        int32_t right = h & 0xFF;
        if (right > static_cast<int32_t>(kScreenWidth) || right < left) right = kScreenWidth;
        return sx >= left && sx < right;
    };
    if ((in.dispcnt & 0x2000) && window_covers_line(in.reg(0x44), y) && covers_column(in.reg(0x40), x))
        return in.reg(0x48) & 0x3F;
    if ((in.dispcnt & 0x4000) && window_covers_line(in.reg(0x46), y) && covers_column(in.reg(0x42), x))
        return (in.reg(0x48) >> 8) & 0x3F;
    return in.reg(0x4A) & 0x3F;
}

void render_line_row(uint8_t* out_row, LineInput& in) {
    const uint16_t dispcnt = in.dispcnt;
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
    layers.foreign =
        in.hooks ? !g_foreign_background && valid_foreign_screen_overlay(g_foreign_screen_overlay)
                 : g_foreign_background != nullptr || valid_foreign_screen_overlay(g_foreign_screen_overlay);

    // Backgrounds by mode; the composition pass orders them by key, so drawing order does not matter.
    // Margin lines of the extended view show text backgrounds only.
    const auto draw = [&](uint32_t bg, void (*pass)(const LineInput&, uint32_t, BackgroundRow&)) {
        if (!((dispcnt >> (8 + bg)) & 1)) return;
        pass(in, bg, layers.bg[bg]);
        layers.bg_drawn[bg] = true;
    };
    const auto affine = [&](uint32_t bg) {
        if (in.visible) draw(bg, draw_affine_background);
    };
    const auto bitmap = [](const LineInput& input, uint32_t, BackgroundRow& row) {
        draw_bitmap_background(input, row);
    };
    // Text backgrounds under a background position hook go pixel by pixel.
    const auto text = [&](uint32_t bg) {
        const uint32_t bit = 1u << bg;
        const bool remapped = in.hooks && ((g_ws_bg_xy_provider && (g_ws_bg_xy_provider_layers & bit)) ||
                                           (g_ws_bg_x_provider && (g_ws_bg_x_provider_layers & bit)));
        if (!remapped) return draw(bg, draw_text_background);
        if (!((dispcnt >> (8 + bg)) & 1)) return;
        draw_text_background_remapped(in, bg, layers);
        layers.bg_drawn[bg] = true;
    };
    switch (dispcnt & 7) {
    case 0:
        for (uint32_t bg = 0; bg < 4; ++bg)
            text(bg);
        break;
    case 1:
        text(0);
        text(1);
        affine(2);
        break;
    case 2:
        affine(2);
        affine(3);
        break;
    case 3:
    case 4:
    case 5:
        if (in.visible) draw(2, bitmap);
        break;
    default:
        break;
    }
    const uint32_t span = in.span();
    std::memset(layers.obj.key, 0xFF, span * sizeof(uint16_t));
    std::memset(layers.obj.key2, 0xFF, span * sizeof(uint16_t));
    if ((dispcnt & 0x1000) && in.visible) draw_objects(in, layers);
    if (in.hooks && (dispcnt & 0x1000) && g_ws_obj_margin_provider && !g_ws_pillarbox) {
        draw_margin_objects(in, layers);
    }
    compose_line(in, layers, out_row);
}

} // namespace tova::detail

namespace tova {

void render_scanline_internal(uint8_t* out_base, uint32_t line, uint16_t dispcnt, const uint8_t* io,
                              const uint8_t* vram, const uint8_t* oam, const uint8_t* palette) {
    if (line >= kScreenHeight) return;
    uint8_t* out_row = out_base + size_t{line} * kScreenWidth * 3;
    if (dispcnt & 0x80) {
        std::memset(out_row, 0xFF, kScreenWidth * 3);
        return;
    }
    detail::LineInput in;
    in.line = static_cast<int32_t>(line);
    in.dispcnt = dispcnt;
    in.io = io;
    in.vram = vram;
    in.oam = oam;
    in.palette = palette;
    detail::render_line_row(out_row, in);
}

} // namespace tova
