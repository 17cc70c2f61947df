// Builds the colour-correction table from a screen model and maps frames through it.
#include "host/color_lut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tovaquarn {
namespace {

struct ScreenModel {
    Primaries primaries;
    double luminance_scale;
    bool boosted_gamma; // gamma 2.2 + 1.6 x boost, else 2.2
    double black_lift;
    double default_boost;
};

constexpr Primaries kReflectivePanel{0.4925, 0.31, 0.315, 0.4825, 0.1625, 0.1925, 0.3127, 0.329};
constexpr ScreenModel kUnlit{kReflectivePanel, 0.91, true, 0.055, 0.7};
constexpr ScreenModel kFrontlit{kReflectivePanel, 0.91, true, 0.03, 0.15};
constexpr ScreenModel kBacklit{
    {0.6191, 0.3454, 0.3269, 0.6003, 0.1436, 0.0893, 0.3127, 0.329}, 0.935, false, 0.002, 0.0};

Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            for (int k = 0; k < 3; ++k)
                out[row][col] += a[row][k] * b[k][col];
    return out;
}

uint8_t classic_byte(double value) {
    if (value < 0) return 0;
    return static_cast<uint8_t>(std::floor(0.5 + std::min(value, 1.0) * 255));
}

void build_classic(uint8_t* table) {
    constexpr double kScale = 0.9107142857142857;
    constexpr double kExponent = 0.45454545454545453;
    for (uint32_t index = 0; index < ColorLut::kEntries; ++index) {
        const double lr = std::pow((index & 31) / 31.0, 4);
        const double lg = std::pow(((index >> 5) & 31) / 31.0, 4);
        const double lb = std::pow(((index >> 10) & 31) / 31.0, 4);
        uint8_t* out = table + index * 3;
        out[0] = classic_byte(std::pow((255 * lr + 50 * lg + 0 * lb) / 255, kExponent) * kScale);
        out[1] = classic_byte(std::pow((10 * lr + 230 * lg + 30 * lb) / 255, kExponent) * kScale);
        out[2] = classic_byte(std::pow((50 * lr + 10 * lg + 220 * lb) / 255, kExponent) * kScale);
    }
}

void build_colorimetric(uint8_t* table, const ScreenModel& model, const ColorSettings& settings) {
    const Mat3 screen = rgb_to_xyz(model.primaries);
    const Mat3 target = rgb_to_xyz(settings.target_gamut == 1 ? kDisplayP3 : kSrgb);
    const Mat3 convert = multiply(mat_inverse(target), screen);
    double gamma = 2.2;
    if (model.boosted_gamma) {
        const double boost =
            settings.gamma_boost < 0 ? model.default_boost : std::min(settings.gamma_boost, 1.0);
        gamma = 2.2 + 1.6 * boost;
    }
    for (uint32_t index = 0; index < ColorLut::kEntries; ++index) {
        const double channel[3] = {(index & 31) / 31.0, ((index >> 5) & 31) / 31.0,
                                   ((index >> 10) & 31) / 31.0};
        double linear[3];
        for (int i = 0; i < 3; ++i)
            linear[i] = std::min(1.0, std::pow(channel[i], gamma) * model.luminance_scale);
        uint8_t* out = table + index * 3;
        for (int row = 0; row < 3; ++row) {
            const double mixed =
                convert[row][0] * linear[0] + convert[row][1] * linear[1] + convert[row][2] * linear[2];
            double v = std::clamp(mixed, 0.0, 1.0) * (1 - model.black_lift) + model.black_lift;
            v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            out[row] = v < 0 ? 0 : static_cast<uint8_t>(std::floor(std::min(v, 1.0) * 255 + 0.5));
        }
    }
}

} // namespace

bool screen_kind_from_name(const char* name, ScreenKind& kind) {
    if (name == nullptr) return false;
    static constexpr std::pair<std::string_view, ScreenKind> kNames[] = {
        {"raw", ScreenKind::Raw},           {"unlit", ScreenKind::Unlit},
        {"frontlit", ScreenKind::Frontlit}, {"backlit", ScreenKind::Backlit},
        {"classic", ScreenKind::Classic},
    };
    for (const auto& [text, value] : kNames) {
        if (text == name) {
            kind = value;
            return true;
        }
    }
    return false;
}

Mat3 rgb_to_xyz(const Primaries& p) {
    const double xs[3] = {p.red_x, p.green_x, p.blue_x};
    const double ys[3] = {p.red_y, p.green_y, p.blue_y};
    Mat3 a{};
    for (int i = 0; i < 3; ++i) {
        a[0][i] = xs[i] / ys[i];
        a[1][i] = 1.0;
        a[2][i] = (1 - xs[i] - ys[i]) / ys[i];
    }
    const double white[3] = {p.white_x / p.white_y, 1.0, (1 - p.white_x - p.white_y) / p.white_y};
    const Mat3 inverse = mat_inverse(a);
    Mat3 out = a;
    for (int col = 0; col < 3; ++col) {
        const double s = inverse[col][0] * white[0] + inverse[col][1] * white[1] + inverse[col][2] * white[2];
        for (int row = 0; row < 3; ++row)
            out[row][col] = a[row][col] * s;
    }
    return out;
}

Mat3 mat_inverse(const Mat3& m) {
    Mat3 c{};
    c[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    c[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    c[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    c[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    c[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    c[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    c[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    c[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    c[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double determinant = m[0][0] * c[0][0] + m[0][1] * c[1][0] + m[0][2] * c[2][0];
    for (auto& row : c)
        for (double& value : row)
            value /= determinant;
    return c;
}

ColorLut::ColorLut(const ColorSettings& settings) {
    const ScreenModel* model = nullptr;
    switch (settings.kind) {
    case ScreenKind::Unlit:
        model = &kUnlit;
        break;
    case ScreenKind::Frontlit:
        model = &kFrontlit;
        break;
    case ScreenKind::Backlit:
        model = &kBacklit;
        break;
    case ScreenKind::Classic:
        break;
    default:
        return; // raw (and any unknown value): no table, frames unchanged
    }
    table_ = std::make_unique<std::array<uint8_t, kEntries * 3>>();
    identity_ = false;
    if (model == nullptr) {
        build_classic(table_->data());
    } else {
        build_colorimetric(table_->data(), *model, settings);
    }
}

void ColorLut::map_rgb888(const uint8_t* src, uint8_t* dst, int width, int height) const {
    if (width <= 0 || height <= 0) return;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!table_) {
        if (src != dst) std::memmove(dst, src, pixels * 3);
        return;
    }
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* in = src + i * 3;
        const uint32_t index = uint32_t(in[0] >> 3) | uint32_t(in[1] >> 3) << 5 | uint32_t(in[2] >> 3) << 10;
        const uint8_t* mapped = &(*table_)[index * 3];
        uint8_t* out = dst + i * 3;
        out[0] = mapped[0];
        out[1] = mapped[1];
        out[2] = mapped[2];
    }
}

} // namespace tovaquarn
