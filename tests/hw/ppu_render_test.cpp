// The scanline renderer against the naive per-pixel model on randomised states, plus the named quirks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "hw/ppu.h"
#include "hw/ppu_random_state.h"
#include "hw/ppu_reference_model.h"
#include "hw/ppu_render.h"

namespace {

using tova::kScreenHeight;
using tova::kScreenWidth;

using ppu_corpus::Memories;
using ppu_corpus::random_state;

std::vector<uint8_t> reference_line(const Memories& m, uint32_t line) {
    std::vector<uint8_t> row(kScreenWidth * 3);
    ppu_reference::render_line(row.data(), line, m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(),
                               m.pal.data());
    return row;
}

std::vector<uint8_t> renderer_line(const Memories& m, uint32_t line) {
    std::vector<uint8_t> frame(kScreenWidth * kScreenHeight * 3);
    tova::render_scanline_internal(frame.data(), line, m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(),
                                   m.pal.data());
    return std::vector<uint8_t>(frame.begin() + line * kScreenWidth * 3,
                                frame.begin() + (line + 1) * kScreenWidth * 3);
}

// Index of the first differing pixel, or -1.
int first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<int>(i / 3);
    }
    return -1;
}

TEST(PpuRender, matches_reference_model_on_random_states) {
    std::mt19937 rng(0x7E57);
    for (int index = 0; index < 2400; ++index) {
        const Memories m = random_state(rng, index);
        for (uint32_t line : {static_cast<uint32_t>(index % 160), static_cast<uint32_t>(rng() % 160)}) {
            const auto want = reference_line(m, line);
            const auto got = renderer_line(m, line);
            const int x = first_difference(want, got);
            ASSERT_EQ(x, -1) << "state " << index << " line " << line << " dispcnt 0x" << std::hex
                             << m.dispcnt << std::dec << " column " << x;
        }
    }
}

TEST(PpuRender, whole_frame_render_and_per_line_drawing_match_reference) {
    std::mt19937 rng(0xF4A3E);
    for (int index = 0; index < 8; ++index) {
        const Memories m = random_state(rng, index);
        tova::TovaPpu ppu;
        std::vector<uint8_t> frame(tova::kNativeFrameBytes);
        ppu.render(frame.data(), m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(), m.pal.data());
        for (uint32_t line = 0; line < kScreenHeight; ++line) {
            ppu.render_scanline(line, m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(), m.pal.data());
            const auto want = reference_line(m, line);
            ASSERT_EQ(0, std::memcmp(want.data(), frame.data() + line * 720, 720))
                << "state " << index << " line " << line;
            // Unchanged registers: the carried reference point equals the register formula.
            ASSERT_EQ(0, std::memcmp(want.data(), ppu.live_framebuffer.get() + line * 720, 720))
                << "state " << index << " line " << line;
        }
    }
}

// Sets background 0 to a single 16-colour tile of colour `index` everywhere (map 0 all zero = tile 0).
void solid_background(Memories& m, uint32_t bg, uint32_t screen_block, uint32_t char_block, uint32_t priority,
                      uint32_t index, uint16_t colour) {
    m.set16(m.io, 0x08 + 2 * bg, priority | char_block << 2 | screen_block << 8);
    std::memset(m.vram.data() + screen_block * 0x800, 0, 0x800);
    std::memset(m.vram.data() + char_block * 0x4000, static_cast<int>(index * 0x11), 32);
    m.set16(m.pal, index * 2, colour);
}

TEST(PpuRender, named_quirks_give_hand_computed_colours) {
    Memories m;
    // Forced blank: white whatever else is set.
    m.dispcnt = 0x1F80;
    EXPECT_EQ(renderer_line(m, 10), std::vector<uint8_t>(720, 0xFF));

    // Background 0 colour 31 red; EVA 31 acts as 16 and EVB 0: the first target keeps its colour.
    m = Memories{};
    solid_background(m, 0, 8, 0, 0, 1, 0x001F);
    m.set16(m.pal, 0, 0x7C00);   // backdrop blue
    m.set16(m.io, 0x50, 0x2041); // bg0 first target, alpha, backdrop second target
    m.set16(m.io, 0x52, 0x001F);
    m.dispcnt = 0x0100;
    auto row = renderer_line(m, 0);
    EXPECT_EQ(row[0], 255);
    EXPECT_EQ(row[2], 0);

    // Brightness decrease EVY 1: a channel of 8 stays, 9 drops by one (red 9 -> 8 gives 66).
    m.set16(m.pal, 2, 0x0008 | 0x0009 << 10);
    m.set16(m.io, 0x50, 0x00C1);
    m.set16(m.io, 0x54, 1);
    row = renderer_line(m, 0);
    EXPECT_EQ(row[0], 8 << 3 | 8 >> 2);
    EXPECT_EQ(row[2], 8 << 3 | 8 >> 2);

    // Brightness increase EVY 16 whitens a first target; decrease EVY 16 blackens it.
    m.set16(m.io, 0x54, 16);
    m.set16(m.io, 0x50, 0x0081);
    EXPECT_EQ(renderer_line(m, 0), std::vector<uint8_t>(720, 0xFF));
    m.set16(m.io, 0x50, 0x00C1);
    EXPECT_EQ(renderer_line(m, 0), std::vector<uint8_t>(720, 0x00));

    // WIN0H left 200, right 100 covers 200-239; WIN0V bottom 0xFF reaches line 159.
    m = Memories{};
    solid_background(m, 0, 8, 0, 0, 1, 0x03E0);
    m.dispcnt = 0x2100;
    m.set16(m.io, 0x40, 200 << 8 | 100);
    m.set16(m.io, 0x44, 10 << 8 | 0xFF);
    m.set16(m.io, 0x48, 0x0001); // inside window 0: background 0
    m.set16(m.io, 0x4A, 0x0000); // outside: nothing
    row = renderer_line(m, 159);
    EXPECT_EQ(row[199 * 3 + 1], 0);
    EXPECT_EQ(row[200 * 3 + 1], 255);
    EXPECT_EQ(row[239 * 3 + 1], 255);
    EXPECT_EQ(renderer_line(m, 9)[220 * 3 + 1], 0);
}

TEST(PpuRender, objects_follow_position_priority_and_mode_rules) {
    Memories m;
    m.dispcnt = 0x1040; // objects, one-dimensional tiles
    // Tiles 1-511 colour 1 (red), tiles 512 up colour 2 (green).
    std::memset(m.vram.data() + 0x10000 + 32, 0x11, 511 * 32);
    std::memset(m.vram.data() + 0x10000 + 512 * 32, 0x22, 512 * 32);
    m.set16(m.pal, 512 + 2, 0x001F);
    m.set16(m.pal, 512 + 4, 0x03E0);
    // Slot 10: 64 x 64 at y = 200 (taken as -56) and x = 0x1F8 (-8): lines 0-7, columns 0-55.
    m.set16(m.oam, 10 * 8, 200);
    m.set16(m.oam, 10 * 8 + 2, 0xC000 | 0x1F8);
    m.set16(m.oam, 10 * 8 + 4, 1);
    // Slot 3: 8 x 8 at y = 250 (-6), x = -4, same priority: in front of slot 10 on lines 0-1, columns 0-3.
    m.set16(m.oam, 3 * 8, 250);
    m.set16(m.oam, 3 * 8 + 2, 0x1FC);
    m.set16(m.oam, 3 * 8 + 4, 600);
    const auto green_at = [](const std::vector<uint8_t>& row, int x) { return row[x * 3 + 1] == 255; };
    const auto red_at = [](const std::vector<uint8_t>& row, int x) { return row[x * 3] == 255; };
    auto row = renderer_line(m, 1);
    EXPECT_TRUE(green_at(row, 0) && green_at(row, 3) && !red_at(row, 3));
    EXPECT_TRUE(red_at(row, 4) && red_at(row, 55));
    EXPECT_FALSE(red_at(row, 56));
    EXPECT_TRUE(red_at(renderer_line(m, 7), 0));
    EXPECT_FALSE(red_at(renderer_line(m, 8), 0));

    // Mode 3: slot 10's tile 1 is below 512 and not drawn; slot 3's tile 600 is.
    m.dispcnt = 0x1043;
    row = renderer_line(m, 1);
    EXPECT_TRUE(green_at(row, 0));
    EXPECT_FALSE(red_at(row, 10));
    EXPECT_EQ(row, reference_line(m, 1));
}

TEST(PpuRender, mosaic_bits_change_nothing) {
    std::mt19937 rng(0x3051);
    for (int index = 0; index < 40; ++index) {
        Memories m = random_state(rng, index);
        const auto plain = renderer_line(m, 77);
        for (uint32_t bg = 0; bg < 4; ++bg)
            m.io[0x08 + 2 * bg] ^= 0x40;
        m.set16(m.io, 0x4C, 0xFFFF);
        for (uint32_t slot = 0; slot < 128; ++slot)
            m.oam[slot * 8 + 1] ^= 0x10;
        EXPECT_EQ(renderer_line(m, 77), plain) << "state " << index;
    }
}

TEST(PpuRender, object_window_mask_marks_opaque_columns_of_window_objects_only) {
    Memories m;
    std::memset(m.vram.data() + 0x10000 + 32, 0x01, 32); // tile 1: even columns opaque
    m.set16(m.oam, 0, 2 << 10 | 5);                      // window mode, y = 5
    m.set16(m.oam, 2, 20);
    m.set16(m.oam, 4, 1);
    m.set16(m.oam, 8, 7); // a normal object on the same line leaves the mask alone
    m.set16(m.oam, 10, 100);
    m.set16(m.oam, 12, 1);
    uint8_t mask[240];
    tova::mark_obj_window_scanline(mask, 7, 0, m.vram.data(), m.oam.data());
    for (uint32_t x = 0; x < 240; ++x) {
        EXPECT_EQ(mask[x], (x >= 20 && x < 28 && x % 2 == 0) ? 1 : 0) << x;
    }
}

} // namespace
