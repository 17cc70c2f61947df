// Colour-correction table: names, reference colours of each screen model, and mapping rules.
#include "host/color_lut.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tovaquarn {
namespace {

std::array<int, 3> entry(const ColorLut& lut, uint32_t index) {
    const uint8_t* e = lut.entry(index);
    return {e[0], e[1], e[2]};
}

TEST(ColorLut, screen_kind_names_are_exact) {
    ScreenKind kind = ScreenKind::Raw;
    EXPECT_TRUE(screen_kind_from_name("backlit", kind));
    EXPECT_EQ(kind, ScreenKind::Backlit);
    for (const char* bad : std::initializer_list<const char*>{"Classic", "", "raw ", nullptr}) {
        kind = ScreenKind::Unlit;
        EXPECT_FALSE(screen_kind_from_name(bad, kind));
        EXPECT_EQ(kind, ScreenKind::Unlit);
    }
}

TEST(ColorLut, black_and_white_of_each_screen_model) {
    const struct {
        ScreenKind kind;
        std::array<int, 3> black, white;
    } cases[] = {
        {ScreenKind::Classic, {0, 0, 0}, {252, 238, 242}},
        {ScreenKind::Unlit, {66, 66, 66}, {245, 245, 245}},
        {ScreenKind::Frontlit, {48, 48, 48}, {245, 245, 245}},
        {ScreenKind::Backlit, {7, 7, 7}, {248, 248, 248}},
    };
    for (const auto& c : cases) {
        const ColorLut lut(ColorSettings{c.kind, -1.0, 0});
        ASSERT_FALSE(lut.identity());
        EXPECT_EQ(entry(lut, 0), c.black) << int(c.kind);
        EXPECT_EQ(entry(lut, 0x7FFF), c.white) << int(c.kind);
    }
}

TEST(ColorLut, rgb_to_xyz_maps_white_to_the_white_point_and_inverse_inverts) {
    const Mat3 m = rgb_to_xyz(kSrgb);
    const double white_x = m[0][0] + m[0][1] + m[0][2];
    const double white_y = m[1][0] + m[1][1] + m[1][2];
    EXPECT_NEAR(white_y, 1.0, 1e-12);
    EXPECT_NEAR(white_x, 0.3127 / 0.329, 1e-12);
    EXPECT_NEAR(m[1][0], 0.2126, 5e-4); // the well-known sRGB luminance weight of red
    const Mat3 inverse = mat_inverse(m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += m[r][k] * inverse[k][c];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }
}

TEST(ColorLut, display_p3_target_is_less_saturated_but_keeps_grey) {
    const ColorLut srgb(ColorSettings{ScreenKind::Backlit, -1.0, 0});
    const ColorLut p3(ColorSettings{ScreenKind::Backlit, -1.0, 1});
    EXPECT_EQ(entry(srgb, 0), entry(p3, 0));
    EXPECT_EQ(entry(srgb, 0x7FFF), entry(p3, 0x7FFF));
    const auto spread = [](std::array<int, 3> c) {
        return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
    };
    for (uint32_t pure : {31u, 31u << 5, 31u << 10})
        EXPECT_LT(spread(entry(p3, pure)), spread(entry(srgb, pure))) << pure;
}

TEST(ColorLut, gamma_boost_above_one_is_taken_as_one) {
    const ColorLut one(ColorSettings{ScreenKind::Unlit, 1.0, 0});
    const ColorLut five(ColorSettings{ScreenKind::Unlit, 5.0, 0});
    const ColorLut zero(ColorSettings{ScreenKind::Unlit, 0.0, 0});
    EXPECT_EQ(entry(one, 0x3DEF), entry(five, 0x3DEF));
    EXPECT_GT(entry(zero, 0x3DEF)[1], entry(one, 0x3DEF)[1]); // a smaller gamma gives brighter mid-tones
}

TEST(ColorLut, mapping_ignores_low_bits_and_raw_leaves_frames_unchanged) {
    const ColorLut classic(ColorSettings{ScreenKind::Classic, -1.0, 0});
    std::vector<uint8_t> frame = {0x80, 0x40, 0x20, 0x87, 0x47, 0x27, 255, 255, 255};
    std::vector<uint8_t> out(frame.size());
    classic.map_rgb888(frame.data(), out.data(), 3, 1);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 3, out.begin() + 3));
    const uint32_t index = (0x80 >> 3) | (0x40 >> 3) << 5 | (0x20 >> 3) << 10;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3),
              std::vector<uint8_t>(classic.entry(index), classic.entry(index) + 3));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.end()), (std::vector<uint8_t>{252, 238, 242}));

    const ColorLut raw(ColorSettings{});
    EXPECT_TRUE(raw.identity());
    EXPECT_EQ(raw.entry(0), nullptr);
    const std::vector<uint8_t> original = frame;
    raw.map_rgb888(frame.data(), frame.data(), 3, 1); // in place
    EXPECT_EQ(frame, original);
    raw.map_rgb888(frame.data(), out.data(), 3, 1);
    EXPECT_EQ(out, original);
}

} // namespace
} // namespace tovaquarn
