// Colour correction: a 32,768-entry table from the console's 15-bit colours to what its screen showed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tovaquarn {

// Screen model; the numbers are part of the interface.
enum class ScreenKind : int32_t { Raw = 0, Unlit = 1, Frontlit = 2, Backlit = 3, Classic = 4 };

// What to build: the screen kind, a gamma boost (negative selects the kind's default) and the target
// gamut (1 Display P3, anything else sRGB).
struct ColorSettings {
    ScreenKind kind = ScreenKind::Raw;
    double gamma_boost = -1.0;
    int32_t target_gamut = 0;
};

// CIE 1931 chromaticities of three primaries and a white point.
struct Primaries {
    double red_x, red_y, green_x, green_y, blue_x, blue_y, white_x, white_y;
};

// 3 x 3 matrix of doubles, row-major.
using Mat3 = std::array<std::array<double, 3>, 3>;

inline constexpr Primaries kSrgb{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.329};
inline constexpr Primaries kDisplayP3{0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.3127, 0.329};

// Exact, case-sensitive match of "raw", "unlit", "frontlit", "backlit", "classic"; sets kind only on a match.
bool screen_kind_from_name(const char* name, ScreenKind& kind);

// RGB-to-XYZ matrix of the primaries and white point (standard derivation).
Mat3 rgb_to_xyz(const Primaries& primaries);
// Cofactor inverse divided by the determinant (no singularity check).
Mat3 mat_inverse(const Mat3& m);

// The colour table of one screen kind; immutable once built.
class ColorLut {
  public:
    static constexpr int kEntries = 32768;

    explicit ColorLut(const ColorSettings& settings);

    // True for the raw kind: frames are shown unchanged and no table exists.
    bool identity() const { return identity_; }
    // Entry for index red5 | green5 << 5 | blue5 << 10 (3 bytes: red, green, blue); null when identity.
    const uint8_t* entry(uint32_t index) const { return table_ ? &(*table_)[index * 3] : nullptr; }

    // Maps width x height RGB888 pixels of src into dst (both width*height*3 bytes; they may be the same
    // buffer). Without a table the image is copied unless src and dst are the same buffer.
    void map_rgb888(const uint8_t* src, uint8_t* dst, int width, int height) const;

  private:
    std::unique_ptr<std::array<uint8_t, kEntries * 3>> table_;
    bool identity_ = true;
};

} // namespace tovaquarn
