// Draws the launcher's flag sheet (26 x 26 cells indexed by the two letters of a country code) from plain
// shapes and writes it as a PNG: make_flag_sheet <output.png>. Cells without a design stay transparent.
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCellW = 32; // pixels per cell, 4:3
constexpr int kCellH = 24;
constexpr int kSheetW = kCellW * 26;
constexpr int kSheetH = kCellH * 26;

struct Rgb {
    uint8_t r, g, b;
};

enum class Shape {
    kHorizontal, // equal horizontal stripes, top first
    kVertical,   // equal vertical stripes, left first
    kDisc,       // field colour 0, centred disc colour 1
    kCross,      // field colour 0, off-centre cross colour 1, optional inner cross colour 2
    kPlus,       // field colour 0, centred plus colour 1
};

struct Design {
    const char* code;
    Shape shape;
    int colours; // colours used (stripes: count)
    Rgb colour[3];
};

constexpr Rgb kWhite{250, 250, 250}, kBlack{20, 20, 20}, kRed{206, 32, 41}, kBlue{0, 56, 168},
    kSky{90, 160, 220}, kGreen{0, 132, 72}, kYellow{252, 209, 22}, kOrange{245, 130, 32}, kGold{255, 190, 0};

const Design kDesigns[] = {
    {"DE", Shape::kHorizontal, 3, {kBlack, kRed, kGold}},   {"NL", Shape::kHorizontal, 3, {kRed, kWhite, kBlue}},
    {"RU", Shape::kHorizontal, 3, {kWhite, kBlue, kRed}},   {"AT", Shape::kHorizontal, 3, {kRed, kWhite, kRed}},
    {"HU", Shape::kHorizontal, 3, {kRed, kWhite, kGreen}},  {"BG", Shape::kHorizontal, 3, {kWhite, kGreen, kRed}},
    {"EE", Shape::kHorizontal, 3, {kSky, kBlack, kWhite}},  {"LT", Shape::kHorizontal, 3, {kYellow, kGreen, kRed}},
    {"LU", Shape::kHorizontal, 3, {kRed, kWhite, kSky}},    {"AM", Shape::kHorizontal, 3, {kRed, kBlue, kOrange}},
    {"YE", Shape::kHorizontal, 3, {kRed, kWhite, kBlack}},  {"SL", Shape::kHorizontal, 3, {kGreen, kWhite, kSky}},
    {"GA", Shape::kHorizontal, 3, {kGreen, kYellow, kBlue}}, {"UA", Shape::kHorizontal, 2, {kBlue, kYellow}},
    {"PL", Shape::kHorizontal, 2, {kWhite, kRed}},          {"ID", Shape::kHorizontal, 2, {kRed, kWhite}},
    {"MC", Shape::kHorizontal, 2, {kRed, kWhite}},          {"FR", Shape::kVertical, 3, {kBlue, kWhite, kRed}},
    {"IT", Shape::kVertical, 3, {kGreen, kWhite, kRed}},    {"IE", Shape::kVertical, 3, {kGreen, kWhite, kOrange}},
    {"BE", Shape::kVertical, 3, {kBlack, kYellow, kRed}},   {"RO", Shape::kVertical, 3, {kBlue, kYellow, kRed}},
    {"TD", Shape::kVertical, 3, {kBlue, kYellow, kRed}},    {"ML", Shape::kVertical, 3, {kGreen, kYellow, kRed}},
    {"GN", Shape::kVertical, 3, {kRed, kYellow, kGreen}},   {"NG", Shape::kVertical, 3, {kGreen, kWhite, kGreen}},
    {"CI", Shape::kVertical, 3, {kOrange, kWhite, kGreen}}, {"PE", Shape::kVertical, 3, {kRed, kWhite, kRed}},
    {"JP", Shape::kDisc, 2, {kWhite, kRed}},                {"BD", Shape::kDisc, 2, {kGreen, kRed}},
    {"PW", Shape::kDisc, 2, {kSky, kYellow}},               {"SE", Shape::kCross, 2, {kBlue, kYellow}},
    {"FI", Shape::kCross, 2, {kWhite, kBlue}},              {"DK", Shape::kCross, 2, {kRed, kWhite}},
    {"NO", Shape::kCross, 3, {kRed, kWhite, kBlue}},        {"IS", Shape::kCross, 3, {kBlue, kWhite, kRed}},
    {"CH", Shape::kPlus, 2, {kRed, kWhite}},
};

// Colour index of the design at cell pixel (x, y).
int colour_at(const Design& d, int x, int y) {
    switch (d.shape) {
    case Shape::kHorizontal:
        return y * d.colours / kCellH;
    case Shape::kVertical:
        return x * d.colours / kCellW;
    case Shape::kDisc: {
        const double dx = x + 0.5 - kCellW / 2.0;
        const double dy = y + 0.5 - kCellH / 2.0;
        return std::sqrt(dx * dx + dy * dy) <= kCellH * 0.3 ? 1 : 0;
    }
    case Shape::kCross: {
        const int cx = kCellW * 3 / 8;
        const int cy = kCellH / 2;
        const int ox = std::abs(2 * x + 1 - 2 * cx);
        const int oy = std::abs(2 * y + 1 - 2 * cy);
        if (d.colours == 3 && (ox <= 3 || oy <= 3)) return 2;
        return ox <= 7 || oy <= 7 ? 1 : 0;
    }
    case Shape::kPlus: {
        const int ox = std::abs(2 * x + 1 - kCellW);
        const int oy = std::abs(2 * y + 1 - kCellH);
        return (ox <= 4 && oy <= 15) || (oy <= 4 && ox <= 15) ? 1 : 0;
    }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_flag_sheet <output.png>\n");
        return 2;
    }
    std::vector<uint8_t> sheet(static_cast<size_t>(kSheetW) * kSheetH * 4, 0);
    for (const Design& d : kDesigns) {
        const int x0 = (d.code[1] - 'A') * kCellW;
        const int y0 = (d.code[0] - 'A') * kCellH;
        for (int y = 0; y < kCellH; ++y) {
            for (int x = 0; x < kCellW; ++x) {
                const Rgb c = d.colour[colour_at(d, x, y)];
                uint8_t* p = &sheet[((static_cast<size_t>(y0) + y) * kSheetW + x0 + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
            }
        }
    }
    if (stbi_write_png(argv[1], kSheetW, kSheetH, 4, sheet.data(), kSheetW * 4) == 0) {
        std::fprintf(stderr, "make_flag_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
