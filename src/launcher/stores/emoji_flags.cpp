// The flag sheet: loading a 26 x 26 cell image indexed by two letters, and box-filtering one cell to a size.
#include "launcher/stores/emoji.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tovaquarn {
namespace {

constexpr int kLetters = 26;

std::vector<uint8_t> g_sheet; // red, green, blue, alpha; empty when no sheet is loaded
int g_sheet_w = 0;            // pixels
int g_cell_w = 0;             // pixels
int g_cell_h = 0;             // pixels
bool g_present[kLetters][kLetters] = {}; // [first letter][second letter]

// 0..25 for 'A'..'Z' or 'a'..'z', else -1.
int letter_index(int c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    return -1;
}

// Integer division rounding halves up, for non-negative operands.
int64_t round_div(int64_t numerator, int64_t denominator) {
    return (2 * numerator + denominator) / (2 * denominator);
}

} // namespace

int quarn_emoji_flags_load(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path, &w, &h, &channels, 4);
    if (pixels == nullptr) return 0;
    if (w < kLetters || h < kLetters || w % kLetters != 0 || h % kLetters != 0) {
        stbi_image_free(pixels);
        return 0;
    }
    g_sheet.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    g_sheet_w = w;
    g_cell_w = w / kLetters;
    g_cell_h = h / kLetters;
    for (int row = 0; row < kLetters; ++row) {
        for (int col = 0; col < kLetters; ++col) {
            bool any = false;
            for (int y = 0; y < g_cell_h && !any; ++y) {
                const uint8_t* line = &g_sheet[((static_cast<size_t>(row) * g_cell_h + y) * w + col * g_cell_w) * 4];
                for (int x = 0; x < g_cell_w && !any; ++x) any = line[x * 4 + 3] != 0;
            }
            g_present[row][col] = any;
        }
    }
    return 1;
}

int quarn_emoji_flags_available() {
    return g_sheet.empty() ? 0 : 1;
}

int quarn_emoji_flags_has(int first, int second) {
    const int row = letter_index(first);
    const int col = letter_index(second);
    if (g_sheet.empty() || row < 0 || col < 0) return 0;
    return g_present[row][col] ? 1 : 0;
}

int quarn_emoji_flags_render(int first, int second, int pixel_size, QuarnEmojiImage* image) {
    if (image == nullptr || quarn_emoji_flags_has(first, second) == 0 || pixel_size <= 0) return 0;
    const int row = letter_index(first);
    const int col = letter_index(second);
    const int out_h = pixel_size;
    const int64_t out_w64 = round_div(static_cast<int64_t>(g_cell_w) * pixel_size, g_cell_h);
    if (out_w64 <= 0 || out_w64 > 1 << 20) return 0;
    const int out_w = static_cast<int>(out_w64);
    auto* out = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(out_w) * out_h, 4));
    if (out == nullptr) return 0;
    // Source span [first, last) of output index i over `cells` source pixels mapped to `size` outputs.
    auto span = [](int i, int cells, int size, int* begin, int* end) {
        *begin = static_cast<int>(static_cast<int64_t>(i) * cells / size);
        *end = static_cast<int>(static_cast<int64_t>(i + 1) * cells / size);
        if (*end <= *begin) *end = *begin + 1;
        if (*end > cells) *end = cells;
    };
    const int x0 = col * g_cell_w;
    const int y0 = row * g_cell_h;
    for (int oy = 0; oy < out_h; ++oy) {
        int sy0, sy1;
        span(oy, g_cell_h, out_h, &sy0, &sy1);
        for (int ox = 0; ox < out_w; ++ox) {
            int sx0, sx1;
            span(ox, g_cell_w, out_w, &sx0, &sx1);
            double r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = &g_sheet[((static_cast<size_t>(y0) + sy) * g_sheet_w + x0 + sx) * 4];
                    const double weight = p[3] / 255.0;
                    r += p[0] * weight;
                    g += p[1] * weight;
                    b += p[2] * weight;
                    a += weight;
                    ++count;
                }
            }
            if (count == 0 || a == 0) continue;
            uint8_t* o = &out[(static_cast<size_t>(oy) * out_w + ox) * 4];
            o[0] = static_cast<uint8_t>(r / a + 0.5);
            o[1] = static_cast<uint8_t>(g / a + 0.5);
            o[2] = static_cast<uint8_t>(b / a + 0.5);
            o[3] = static_cast<uint8_t>(a / count * 255 + 0.5);
        }
    }
    image->width = out_w;
    image->height = out_h;
    image->pixels = out;
    return 1;
}

} // namespace tovaquarn
