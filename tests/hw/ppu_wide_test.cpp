// The extended-view renderer (identity with the native renderer without margins, the native picture kept
// at its offset with margins, the margin policy with and without hooks) and the foreign presentation layers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "hw/ppu.h"
#include "hw/ppu_foreign.h"
#include "hw/ppu_random_state.h"
#include "hw/ppu_render.h"
#include "hw/ppu_wide.h"

namespace {

using ppu_corpus::Memories;
using ppu_corpus::random_state;
using tova::kScreenHeight;
using tova::kScreenWidth;

struct View {
    uint32_t left = 0, right = 0, top = 0, bottom = 0;
    uint32_t width() const { return kScreenWidth + left + right; }
};

// Row `line` of a wide frame drawn by the extended renderer (width() x 3 bytes).
std::vector<uint8_t> wide_line(const Memories& m, int32_t line, const View& v) {
    const size_t rows = kScreenHeight + v.top + v.bottom;
    std::vector<uint8_t> frame(size_t{v.width()} * rows * 3, 0x5A);
    tova::render_scanline_wide(frame.data(), line, m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(),
                               m.pal.data(), v.width(), v.left, v.top);
    const size_t stride = size_t{v.width()} * 3;
    const auto at = frame.begin() + static_cast<std::ptrdiff_t>((v.top + line) * stride);
    return std::vector<uint8_t>(at, at + static_cast<std::ptrdiff_t>(stride));
}

// Row `line` of the native renderer (720 bytes).
std::vector<uint8_t> native_line(const Memories& m, uint32_t line) {
    std::vector<uint8_t> frame(tova::kNativeFrameBytes);
    tova::render_scanline_internal(frame.data(), line, m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(),
                                   m.pal.data());
    const auto at = frame.begin() + static_cast<std::ptrdiff_t>(line * 720);
    return std::vector<uint8_t>(at, at + 720);
}

// The 720 bytes of a wide row that show screen x 0..239.
std::vector<uint8_t> native_part(const std::vector<uint8_t>& row, uint32_t left) {
    return std::vector<uint8_t>(row.begin() + left * 3, row.begin() + left * 3 + 720);
}

// RGB888 of a console colour.
std::array<uint8_t, 3> rgb(uint16_t c) {
    const auto e = [](uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
    return {e(c & 31), e((c >> 5) & 31), e((c >> 10) & 31)};
}
std::array<uint8_t, 3> pixel(const std::vector<uint8_t>& row, uint32_t column) {
    return {row[column * 3], row[column * 3 + 1], row[column * 3 + 2]};
}

// Resets every extended-view and foreign hook around each test.
class PpuWide : public ::testing::Test {
  protected:
    void SetUp() override {
        tova::ws_reset_hooks();
        tova::foreign_presentation_internal::clear();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(PpuWide, zero_margins_are_byte_identical_to_the_native_renderer_on_the_random_corpus) {
    // A foreign hook sends the line through the foreign-layer path; for the third rendering an invalid
    // focus transform (version 8) and an overlay above the picture are set, which must then change nothing.
    tova::TovaForeignObjFocusTransform ignored{};
    ignored.version = 8;
    const uint16_t overlay_pixel = 0x7FFF;
    const uint8_t overlay_alpha = 16;
    tova::TovaForeignScreenOverlay above{};
    above.version = 1;
    above.pixels = &overlay_pixel;
    above.alpha = &overlay_alpha;
    above.y = -2;
    above.width = above.height = above.stride = 1;
    std::mt19937 rng(0x7E57);
    for (int index = 0; index < 2400; ++index) {
        const Memories m = random_state(rng, index);
        for (uint32_t line : {static_cast<uint32_t>(index % 160), static_cast<uint32_t>(rng() % 160)}) {
            const auto want = native_line(m, line);
            ASSERT_EQ(want, wide_line(m, static_cast<int32_t>(line), View{}))
                << "state " << index << " line " << line << " dispcnt 0x" << std::hex << m.dispcnt;
            tova::foreign_presentation_internal::set_obj_focus(&ignored);
            tova::foreign_presentation_internal::set_screen_overlay(&above);
            const auto foreign = native_line(m, line);
            tova::foreign_presentation_internal::clear();
            ASSERT_EQ(want, foreign) << "state " << index << " line " << line;
        }
    }
}

TEST_F(PpuWide, margins_leave_the_native_picture_unchanged_at_its_offset) {
    const View views[] = {{40, 40, 16, 16}, {168, 168, 0, 0}, {0, 7, 0, 3}, {13, 0, 5, 0}};
    std::mt19937 rng(0xC0FFEE);
    for (int index = 0; index < 800; ++index) {
        const Memories m = random_state(rng, index);
        const View& v = views[index % 4];
        const uint32_t line = static_cast<uint32_t>(rng() % 160);
        ASSERT_EQ(native_line(m, line), native_part(wide_line(m, static_cast<int32_t>(line), v), v.left))
            << "state " << index << " line " << line << " dispcnt 0x" << std::hex << m.dispcnt;
    }
}

// Hooks for the comparison of the tile path with the per-pixel text path: the tile-map hook answers by
// map tile (the entry it supplies serves a whole tile), reading the scroll of the state being drawn.
const Memories* g_hooked_state = nullptr;

int tile_hook(int layer, int x, int y, uint16_t* entry) {
    const auto reg = [](uint32_t off) { return g_hooked_state->io[off] | g_hooked_state->io[off + 1] << 8; };
    const int tx = (x + (reg(0x10 + 4 * layer) & 0x1FF)) >> 3;
    const int ty = (y + (reg(0x12 + 4 * layer) & 0x1FF)) >> 3;
    const uint32_t h = static_cast<uint32_t>(tx * 7919 + ty * 104729 + layer * 31) * 2654435761u;
    *entry = static_cast<uint16_t>(h >> 8);
    return static_cast<int>((h >> 28) % 4); // 0 transparent, 1 supplied, 2 the map's own, 3 transparent
}
int filter_hook(int layer, int line, uint8_t, int32_t) { return (line + layer) % 3 != 0; }
int attr_x_hook(int slot, uint16_t, uint16_t a1, uint16_t, int* out) {
    if (slot % 5 != 0) return 0;
    *out = static_cast<int>(a1 & 0x1FF) - 300;
    return 1;
}
int x_hook(int x9, int* out) {
    if (x9 % 3 != 0) return 0;
    *out = x9 - 200;
    return 1;
}
std::array<tova::WsMarginObject, 600> g_margin_records;
const tova::WsMarginObject* margin_hook(int line, int* start, int* count, int) {
    *start = -200 + line % 50;
    *count = 400 + line % 150;
    return g_margin_records.data();
}
// "No remap" for every pixel: installing it sends the text backgrounds through the per-pixel path, which
// asks the tile-map hook per pixel, while everything else is drawn as before.
int no_remap(int, int, int, int*, int*) { return 0; }

TEST_F(PpuWide, text_tile_path_matches_the_per_pixel_path_with_margins_and_hooks) {
    std::mt19937 rng(0x71E5);
    for (auto& r : g_margin_records) {
        r.colour = static_cast<uint16_t>(rng());
        r.priority = static_cast<uint8_t>(rng() % 5);
        r.order = static_cast<uint8_t>(rng());
    }
    const View views[] = {{40, 40, 16, 16}, {168, 168, 8, 8}, {13, 0, 5, 3}, {0, 21, 0, 7}};
    struct Hooks {
        const char* name;
        bool tilemap;
        uint32_t authored, pillarbox, left_bar, right_bar, clip;
        bool objects, filter;
    };
    const Hooks configs[] = {
        {"none", false, 0, 0, 0, 0, 0, false, false},
        {"tile map, authored, margin objects", true, 1, 0, 0, 0, 0, true, false},
        {"tile map, not authored", true, 0, 0, 0, 0, 0, false, false},
        {"object hooks, clip, filter", false, 0, 0, 0, 0, 1, true, true},
        {"object hooks, filter, authored", true, 1, 0, 1, 0, 0, true, true},
        {"pillarbox", true, 1, 1, 0, 0, 0, true, false},
        {"right bar, margin objects", false, 0, 0, 0, 1, 0, true, false},
    };
    for (int index = 0; index < 700; ++index) {
        const Memories m = random_state(rng, index);
        g_hooked_state = &m;
        const View& v = views[index % 4];
        const Hooks& h = configs[(index / 4) % 7];
        tova::ws_reset_hooks();
        tova::g_ws_tilemap_provider = h.tilemap ? tile_hook : nullptr;
        tova::g_ws_authored_margin_layers = h.authored;
        tova::g_ws_pillarbox = h.pillarbox;
        tova::g_ws_pillarbox_left = h.left_bar;
        tova::g_ws_pillarbox_right = h.right_bar;
        tova::g_ws_obj_native_clip = h.clip;
        if (h.objects) {
            tova::g_ws_obj_attr_x_provider = attr_x_hook;
            tova::g_ws_obj_x_provider = x_hook;
            tova::g_ws_obj_margin_provider = margin_hook;
        }
        if (h.filter) {
            tova::g_ws_affine_filter_enabled = 1;
            tova::g_ws_affine_filter_provider = filter_hook;
        }
        const int32_t lines[] = {static_cast<int32_t>(rng() % 160), -static_cast<int32_t>(v.top),
                                 159 + static_cast<int32_t>(v.bottom), static_cast<int32_t>(index % 160)};
        for (const int32_t line : lines) {
            tova::g_ws_bg_xy_provider = nullptr;
            const auto tiles = wide_line(m, line, v);
            tova::g_ws_bg_xy_provider = no_remap;
            const auto per_pixel = wide_line(m, line, v);
            ASSERT_EQ(tiles, per_pixel)
                << h.name << ": state " << index << " line " << line << " view " << v.left << "/" << v.right
                << "/" << v.top << "/" << v.bottom << " dispcnt 0x" << std::hex << m.dispcnt;
        }
    }
    g_hooked_state = nullptr;
}

// The state with every text background scrolled by dx pixels and every affine reference point moved by dx
// columns: what the native renderer shows at screen x + dx.
Memories shifted(const Memories& m, int32_t dx) {
    Memories s = m;
    for (uint32_t bg = 0; bg < 4; ++bg) {
        const uint32_t hofs = m.io[0x10 + 4 * bg] | m.io[0x11 + 4 * bg] << 8;
        s.set16(s.io, 0x10 + 4 * bg, (hofs + static_cast<uint32_t>(dx)) & 0x1FF);
    }
    for (uint32_t base : {0x20u, 0x30u}) {
        const auto pa = static_cast<int16_t>(m.io[base] | m.io[base + 1] << 8);
        const auto pc = static_cast<int16_t>(m.io[base + 4] | m.io[base + 5] << 8);
        uint32_t x, y;
        std::memcpy(&x, m.io.data() + base + 8, 4);
        std::memcpy(&y, m.io.data() + base + 12, 4);
        s.set32(s.io, base + 8, (x + static_cast<uint32_t>(dx * pa)) & 0x0FFFFFFF);
        s.set32(s.io, base + 12, (y + static_cast<uint32_t>(dx * pc)) & 0x0FFFFFFF);
    }
    return s;
}

TEST_F(PpuWide, side_margins_continue_scrolled_affine_and_bitmap_layers) {
    // Without objects and windows the margins show exactly what the native renderer shows for the picture
    // scrolled sideways (text maps wrap, affine and bitmap layers continue their transform).
    const View v{40, 40, 0, 0};
    std::mt19937 rng(0x51DE);
    for (int index = 0; index < 400; ++index) {
        Memories m = random_state(rng, index);
        m.dispcnt &= 0x0FFF;
        m.set16(m.io, 0, m.dispcnt);
        const uint32_t line = static_cast<uint32_t>(rng() % 160);
        const auto row = wide_line(m, static_cast<int32_t>(line), v);
        ASSERT_EQ(native_line(shifted(m, -40), line), native_part(row, 0)) << "state " << index;
        ASSERT_EQ(native_line(shifted(m, 40), line), native_part(row, 80)) << "state " << index;
    }
}

// A 256-colour text background 0 whose map column c shows palette colour c / 8 + 1 (colour i is i * 33).
Memories striped_background() {
    Memories m;
    m.set16(m.io, 0x08, 0x80 | 16 << 8 | 1 << 2); // 256 colours, screen block 16, character block 1
    for (uint32_t row = 0; row < 32; ++row)
        for (uint32_t col = 0; col < 32; ++col)
            m.set16(m.vram, 16 * 0x800 + 2 * (row * 32 + col), col + 1);
    for (uint32_t t = 1; t <= 32; ++t)
        std::memset(m.vram.data() + 0x4000 + t * 64, static_cast<int>(t), 64);
    for (uint32_t i = 0; i < 256; ++i)
        m.set16(m.pal, i * 2, (i * 33) & 0x7FFF);
    m.dispcnt = 0x0100;
    return m;
}
uint16_t stripe_colour(int32_t map_x) {
    return static_cast<uint16_t>(((((map_x % 256) + 256) % 256) / 8 + 1) * 33);
}

TEST_F(PpuWide, text_background_wraps_around_its_map_into_the_margins) {
    const Memories m = striped_background();
    const View v{40, 40, 0, 0};
    const auto row = wide_line(m, 5, v);
    for (int32_t x = -40; x < 280; ++x)
        ASSERT_EQ(pixel(row, static_cast<uint32_t>(x + 40)), rgb(stripe_colour(x))) << "screen x " << x;
}

TEST_F(PpuWide, margin_lines_follow_the_line_policy) {
    Memories m = striped_background();
    m.set16(m.pal, 0, 0x03E0); // green backdrop
    const View v{8, 8, 16, 4};
    static int calls = 0;
    const auto keep = [](int, int, int, uint16_t*) { return ++calls, 2; };
    struct Case {
        const char* name;
        bool tilemap;
        uint32_t authored;
        uint32_t pillarbox;
        bool drawn;
    };
    const Case cases[] = {
        {"no hooks: black", false, 0, 0, false},
        {"tile-map hook, not authored: black", true, 0, 0, false},
        {"authored without tile-map hook: black", false, 1, 0, false},
        {"authored with tile-map hook: drawn", true, 1, 0, true},
        {"authored, tile-map hook, pillarbox: black", true, 1, 1, false},
    };
    for (const Case& c : cases) {
        tova::ws_reset_hooks();
        tova::g_ws_tilemap_provider = c.tilemap ? +keep : nullptr;
        tova::g_ws_authored_margin_layers = c.authored;
        tova::g_ws_pillarbox = c.pillarbox;
        for (int32_t line : {-16, -1, 160, 163}) {
            const auto row = wide_line(m, line, v);
            for (uint32_t j = 0; j < v.width(); ++j) {
                const auto want = c.drawn ? rgb(stripe_colour(static_cast<int32_t>(j) - 8)) : std::array<uint8_t, 3>{};
                ASSERT_EQ(pixel(row, j), want) << c.name << " line " << line << " column " << j;
            }
        }
    }
    EXPECT_GT(calls, 0);
    // Forced blank makes a drawn margin line white.
    tova::ws_reset_hooks();
    tova::g_ws_tilemap_provider = +keep;
    tova::g_ws_authored_margin_layers = 1;
    m.dispcnt |= 0x80;
    EXPECT_EQ(wide_line(m, -3, v), std::vector<uint8_t>(v.width() * 3, 0xFF));
}

TEST_F(PpuWide, tile_map_hook_results_choose_the_margin_entry) {
    Memories m = striped_background();
    m.set16(m.pal, 0, 0x7C00); // blue backdrop
    const View v{16, 0, 0, 0};
    static int answer = 0;
    tova::g_ws_tilemap_provider = [](int, int x, int, uint16_t* entry) {
        *entry = 5; // tile 5: colour 5 * 33
        return x < 0 ? answer : 99;
    };
    struct Case {
        int result;
        uint16_t margin_colour;
    };
    const Case cases[] = {{2, stripe_colour(-16)}, {1, 5 * 33}, {0, 0x7C00}, {-1, 0x7C00}, {3, 0x7C00}};
    for (const Case& c : cases) {
        answer = c.result;
        const auto row = wide_line(m, 20, v);
        EXPECT_EQ(pixel(row, 0), rgb(c.margin_colour)) << "result " << c.result;
        EXPECT_EQ(pixel(row, 16), rgb(stripe_colour(0))) << "native pixels never ask the hook";
    }
}

// Background 0 striped, one 32 x 32 16-colour object of colour 0x001F at x = -20 (slot 0), green backdrop.
Memories object_scene() {
    Memories m = striped_background();
    m.set16(m.pal, 0, 0x03E0);
    m.set16(m.oam, 0, 10);                   // y = 10, square
    m.set16(m.oam, 2, (0x200 - 20) | 2 << 14); // x = -20, size 2 (32 x 32)
    m.set16(m.oam, 4, 0);                    // tile 0, priority 0, bank 0
    for (uint32_t i = 0; i < 128; ++i)
        if (i != 0) m.set16(m.oam, i * 8, 0x200); // others hidden
    std::memset(m.vram.data() + 0x10000, 0x11, 0x8000); // every object tile opaque, colour 1
    m.set16(m.pal, 512 + 2, 0x001F);
    m.dispcnt = 0x1100;
    return m;
}

TEST_F(PpuWide, objects_partly_off_screen_show_in_the_margin_unless_clipped) {
    const Memories m = object_scene();
    const View v{40, 0, 0, 0};
    struct Case {
        uint32_t clip;
        int32_t first_visible;
    };
    for (const Case& c : {Case{0, -20}, Case{1, 0}}) {
        tova::g_ws_obj_native_clip = c.clip;
        const auto row = wide_line(m, 12, v);
        for (int32_t x = -40; x < 40; ++x) {
            const bool object = x >= c.first_visible && x < 12;
            const auto want = object ? rgb(0x001F) : rgb(stripe_colour(x));
            ASSERT_EQ(pixel(row, static_cast<uint32_t>(x + 40)), want) << "clip " << c.clip << " x " << x;
        }
    }
}

TEST_F(PpuWide, object_x_hooks_place_objects) {
    const Memories m = object_scene();
    const View v{40, 0, 0, 0};
    tova::g_ws_obj_x_provider = [](int x9, int* out) { return x9 == 0x200 - 20 ? (*out = -36, 1) : 0; };
    auto row = wide_line(m, 12, v);
    EXPECT_EQ(pixel(row, 4), rgb(0x001F));
    EXPECT_EQ(pixel(row, 3), rgb(stripe_colour(-37)));
    // The attribute hook goes first.
    tova::g_ws_obj_attr_x_provider = [](int slot, uint16_t, uint16_t, uint16_t, int* out) {
        return slot == 0 ? (*out = 100, 1) : 0;
    };
    row = wide_line(m, 12, v);
    EXPECT_EQ(pixel(row, 140), rgb(0x001F));
    EXPECT_EQ(pixel(row, 139), rgb(stripe_colour(99)));
}

TEST_F(PpuWide, pillarbox_bars_the_side_margins_only_while_a_background_is_enabled) {
    Memories m = object_scene();
    const View v{40, 40, 0, 0};
    const auto black = std::array<uint8_t, 3>{};
    struct Case {
        uint32_t full, left, right;
        uint16_t dispcnt;
        bool left_black, right_black;
    };
    const Case cases[] = {
        {1, 0, 0, 0x1100, true, true},   {0, 1, 0, 0x1100, true, false}, {0, 0, 1, 0x1100, false, true},
        {1, 1, 1, 0x1000, false, false}, {0, 0, 0, 0x1100, false, false},
    };
    for (const Case& c : cases) {
        tova::g_ws_pillarbox = c.full;
        tova::g_ws_pillarbox_left = c.left;
        tova::g_ws_pillarbox_right = c.right;
        m.dispcnt = c.dispcnt;
        const auto row = wide_line(m, 12, v);
        // Column 30 (x = -10) holds the object; column 300 (x = 260) the backdrop or background.
        EXPECT_EQ(pixel(row, 30) == black, c.left_black) << c.full << c.left << c.right;
        EXPECT_EQ(pixel(row, 300) == black, c.right_black) << c.full << c.left << c.right;
        EXPECT_EQ(pixel(row, 40 + 5), rgb(0x001F)) << "the native picture is never barred";
        if (!c.left_black) {
            EXPECT_EQ(pixel(row, 30), rgb(0x001F));
        }
    }
}

TEST_F(PpuWide, windows_under_the_tile_map_hook_copy_a_uniform_control_or_blank_the_margins) {
    Memories m = striped_background();
    m.set16(m.pal, 0, 0x03E0);
    const View v{16, 16, 0, 0};
    tova::g_ws_tilemap_provider = [](int, int, int, uint16_t*) { return 2; };
    m.set16(m.io, 0x4A, 0x0001); // outside: background 0 only
    m.set16(m.io, 0x48, 0x0000); // window 0 inside: nothing
    m.set16(m.io, 0x44, 0 << 8 | 160);
    struct Case {
        uint16_t win0h; // left << 8 | right
        bool blank;
    };
    for (const Case& c : {Case{0x0000, false}, Case{0x0A14, true}}) {
        m.set16(m.io, 0x40, c.win0h);
        m.dispcnt = 0x2100;
        const auto row = wide_line(m, 30, v);
        const auto margin = c.blank ? std::array<uint8_t, 3>{} : rgb(stripe_colour(-16));
        EXPECT_EQ(pixel(row, 0), margin) << std::hex << c.win0h;
        EXPECT_EQ(pixel(row, 16 + 240 + 15), c.blank ? margin : rgb(stripe_colour(255))) << std::hex << c.win0h;
    }
    // Without the tile-map hook a margin column takes the outside control.
    tova::g_ws_tilemap_provider = nullptr;
    const auto row = wide_line(m, 30, v);
    EXPECT_EQ(pixel(row, 0), rgb(stripe_colour(-16)));
}

TEST_F(PpuWide, margin_object_records_land_in_the_margins_by_their_rules) {
    Memories m = striped_background();
    const View v{8, 8, 4, 0};
    static std::array<tova::WsMarginObject, 20> records;
    for (uint32_t k = 0; k < records.size(); ++k)
        records[k] = tova::WsMarginObject{0x001F, 0, 0};
    records[1].colour = 0x801F; // transparent
    records[2].priority = 4;    // skipped
    records[3].priority = 3;    // behind background 0 (priority 0)
    tova::g_ws_obj_margin_provider = [](int, int* start, int* count, int) {
        *start = -8;
        *count = static_cast<int>(records.size());
        return static_cast<const tova::WsMarginObject*>(records.data());
    };
    m.dispcnt = 0x1100;
    auto row = wide_line(m, 0, v);
    EXPECT_EQ(pixel(row, 0), rgb(0x001F));
    EXPECT_EQ(pixel(row, 1), rgb(stripe_colour(-7)));
    EXPECT_EQ(pixel(row, 2), rgb(stripe_colour(-6)));
    EXPECT_EQ(pixel(row, 3), rgb(stripe_colour(-5)));
    EXPECT_EQ(pixel(row, 8 + 5), rgb(stripe_colour(5))) << "native columns of a visible line are skipped";
    // Objects disabled, or the pillarbox on: nothing from the provider.
    m.dispcnt = 0x0100;
    row = wide_line(m, 0, v);
    EXPECT_EQ(pixel(row, 0), rgb(stripe_colour(-8)));
    m.dispcnt = 0x1000;
    tova::g_ws_pillarbox = 1;
    row = wide_line(m, 0, v);
    EXPECT_EQ(pixel(row, 0), rgb(0));
    // A count outside 1..576 adds nothing.
    tova::g_ws_pillarbox = 0;
    tova::g_ws_obj_margin_provider = [](int, int* start, int* count, int) {
        *start = -8;
        *count = 577;
        return static_cast<const tova::WsMarginObject*>(records.data());
    };
    row = wide_line(m, 0, v);
    EXPECT_EQ(pixel(row, 0), rgb(0));
}

TEST_F(PpuWide, background_position_hooks_remap_or_hide_samples) {
    Memories m = striped_background();
    m.set16(m.pal, 0, 0x7C00);
    const View v{8, 0, 0, 0};
    tova::g_ws_bg_x_provider = [](int, int column, int, int* out) {
        if (column == 0) return -1;               // transparent
        if (column == 1) return (*out = 100, 1); // sample at x = 100
        return 0;
    };
    auto row = wide_line(m, 3, v);
    EXPECT_EQ(pixel(row, 0), rgb(0x7C00));
    EXPECT_EQ(pixel(row, 1), rgb(stripe_colour(100)));
    EXPECT_EQ(pixel(row, 2), rgb(stripe_colour(-6)));
    // Layer mask without background 0: the hook is not asked.
    tova::g_ws_bg_x_provider_layers = 0x0E;
    row = wide_line(m, 3, v);
    EXPECT_EQ(pixel(row, 0), rgb(stripe_colour(-8)));
    // The position hook goes first and may move the sample to another line.
    tova::g_ws_bg_xy_provider = [](int, int x, int y, int* ox, int* oy) {
        if (x == 0) return (*ox = 64, *oy = y + 8, 1);
        return x == 1 ? -1 : 0;
    };
    row = wide_line(m, 3, v);
    EXPECT_EQ(pixel(row, 8), rgb(stripe_colour(64)));
    EXPECT_EQ(pixel(row, 9), rgb(0x7C00));
    EXPECT_EQ(pixel(row, 10), rgb(stripe_colour(2)));
}

TEST_F(PpuWide, bilinear_filter_mixes_four_opaque_texels_and_keeps_the_nearest_otherwise) {
    // Mode 1, affine background 2 (128 x 128, wraparound), texel (u, v) of tile 0 has index 1 + (u & 1) +
    // 2 * (v & 1): four colours in every 2 x 2 square.
    Memories m;
    m.set16(m.io, 0x0C, 0x2000 | 4 << 8 | 1 << 2);
    for (uint32_t i = 0; i < 64; ++i)
        m.vram[0x4000 + i] = static_cast<uint8_t>(1 + (i & 1) + 2 * ((i >> 3) & 1));
    const uint16_t colours[4] = {0x0000, 0x001F, 0x03E0, 0x7C00};
    for (uint32_t i = 0; i < 4; ++i)
        m.set16(m.pal, (i + 1) * 2, colours[i]);
    m.set16(m.io, 0x20, 0x100); // PA = 1
    m.set16(m.io, 0x26, 0x100); // PD = 1
    m.set32(m.io, 0x28, 0x80);  // X = 0.5
    m.set32(m.io, 0x2C, 0x80);  // Y = 0.5
    m.dispcnt = 0x0401;
    const View v{8, 0, 0, 0};
    tova::g_ws_affine_filter_enabled = 1;
    tova::g_ws_affine_filter_provider = [](int layer, int, uint8_t, int32_t reference_x) {
        return layer == 2 && reference_x == 0x80 ? 1 : 0;
    };
    const auto row = wide_line(m, 0, v);
    // Screen x 0 samples (0.5, 0.5): each channel is the mean of 0, 31 (one texel) -> (31 * 0.25 + 0.5).
    const uint16_t mean = static_cast<uint16_t>(8 | 8 << 5 | 8 << 10);
    EXPECT_EQ(pixel(row, 8), rgb(mean));
    // Switched off by the setting: the nearest texel (u 0, v 0) shows.
    tova::g_ws_affine_filter_enabled = 0;
    EXPECT_EQ(pixel(wide_line(m, 0, v), 8), rgb(colours[0]));
    // A transparent neighbour keeps the nearest texel's colour.
    tova::g_ws_affine_filter_enabled = 1;
    m.vram[0x4000 + 1] = 0;
    EXPECT_EQ(pixel(wide_line(m, 0, v), 8), rgb(colours[0]));
}

TEST_F(PpuWide, the_unit_draws_with_margins_through_the_extended_renderer_and_ignores_hooks_without) {
    std::mt19937 rng(0xBADA55);
    for (int index = 0; index < 6; ++index) {
        const Memories m = random_state(rng, index);
        tova::TovaPpu plain;
        std::vector<uint8_t> want(tova::kNativeFrameBytes);
        plain.render(want.data(), m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(), m.pal.data());
        // Extended-view hooks change nothing without margins.
        tova::g_ws_pillarbox = 1;
        tova::g_ws_obj_native_clip = 1;
        tova::g_ws_tilemap_provider = [](int, int, int, uint16_t*) { return 0; };
        tova::g_ws_bg_x_provider = [](int, int, int, int*) { return -1; };
        std::vector<uint8_t> got(tova::kNativeFrameBytes);
        plain.render(got.data(), m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(), m.pal.data());
        ASSERT_EQ(want, got) << "state " << index;
        tova::ws_reset_hooks();
        // With margins: every row equals the extended renderer's.
        tova::TovaPpu ppu;
        ppu.set_view_margins(24, 8, 6, 2);
        const View v{24, 8, 6, 2};
        std::vector<uint8_t> frame(ppu.frame_bytes());
        ppu.render(frame.data(), m.dispcnt, m.io.data(), m.vram.data(), m.oam.data(), m.pal.data());
        for (int32_t line = -6; line < 162; ++line) {
            const auto row = wide_line(m, line, v);
            ASSERT_EQ(0, std::memcmp(row.data(), frame.data() + (6 + line) * v.width() * 3, row.size()))
                << "state " << index << " line " << line;
        }
    }
}

// A transform that passes validation, with nothing focused by tile.
tova::TovaForeignObjFocusTransform valid_transform() {
    tova::TovaForeignObjFocusTransform t{};
    t.version = 9;
    t.source_x = 100;
    t.source_y = 80;
    t.target_x = 50;
    t.target_y = 40;
    t.half_width = 20;
    t.half_height = 20;
    return t;
}

TEST_F(PpuWide, focus_transforms_are_validated_field_by_field) {
    using T = tova::TovaForeignObjFocusTransform;
    struct Case {
        const char* name;
        void (*edit)(T&);
        bool valid;
    };
    const Case cases[] = {
        {"plain", [](T&) {}, true},
        {"version 8", [](T& t) { t.version = 8; }, false},
        {"scale 200 without the tile filter", [](T& t) { t.scale = 200; }, false},
        {"scale 200 with the tile filter", [](T& t) { t.flags = 4, t.tile_count = 1, t.scale = 200; }, true},
        {"scale 100", [](T& t) { t.flags = 4, t.tile_count = 1, t.scale = 100; }, false},
        {"slot mask without the tile filter", [](T& t) { t.flags = 32; }, false},
        {"tile filter with an empty range", [](T& t) { t.flags = 4; }, false},
        {"tile range past 1,024", [](T& t) { t.flags = 4, t.tile_first = 1000, t.tile_count = 25; }, false},
        {"second range past 1,024", [](T& t) { t.flags = 4, t.tile_count = 1, t.tile2_first = 1023, t.tile2_count = 2; }, false},
        {"flags above 63", [](T& t) { t.flags = 64; }, false},
        {"half width 241", [](T& t) { t.half_width = 241; }, false},
        {"reserved field", [](T& t) { t.reserved1 = 1; }, false},
        {"capture rectangle while off", [](T& t) { t.bg_tile_w = 1; }, false},
        {"capture on", [](T& t) { t.bg_enable = 1, t.bg_layers = 1, t.bg_tile_w = t.bg_tile_h = 4, t.bg_screen_w = t.bg_screen_h = 8; }, true},
        {"capture rectangle past the screen", [](T& t) { t.bg_enable = 1, t.bg_tile_w = t.bg_tile_h = 4, t.bg_screen_x = 239, t.bg_screen_w = 2, t.bg_screen_h = 1; }, false},
    };
    for (const Case& c : cases) {
        T t = valid_transform();
        c.edit(t);
        EXPECT_EQ(tova::valid_foreign_obj_focus(&t), c.valid) << c.name;
    }
    EXPECT_FALSE(tova::valid_foreign_obj_focus(nullptr));
}

TEST_F(PpuWide, focus_moves_scales_and_hides_objects) {
    tova::TovaForeignObjFocusTransform t = valid_transform();
    t.flags = 4;
    t.tile_first = 10;
    t.tile_count = 1;
    t.scale = 128;
    tova::foreign_presentation_internal::set_obj_focus(&t);
    int32_t x = 110, y = 77;
    auto r = tova::apply_foreign_obj_focus(x, y, 16, 16, 10, true, 0);
    EXPECT_EQ(r.action, 1);
    EXPECT_EQ(r.scale, 128u);
    EXPECT_EQ(x, 55);
    EXPECT_EQ(y, 38);
    // An affine focus object moves without scaling; an object far away stays.
    x = 110, y = 77;
    r = tova::apply_foreign_obj_focus(x, y, 16, 16, 10, false, 0);
    EXPECT_EQ(r.scale, 256u);
    EXPECT_EQ(x, 60);
    x = 0, y = 0;
    EXPECT_EQ(tova::apply_foreign_obj_focus(x, y, 16, 16, 10, true, 0).action, 0);
    EXPECT_EQ(x, 0);
    // Non-focus objects inside: hidden with flag 4, or with flag 3 only when 32 pixels or more.
    struct Case {
        uint32_t flags;
        int32_t size;
        int action;
    };
    for (const Case& c : {Case{4, 16, 0}, Case{4 | 16, 16, 2}, Case{4 | 8, 16, 0}, Case{4 | 8, 32, 2}}) {
        t.flags = c.flags;
        x = 100, y = 80;
        EXPECT_EQ(tova::apply_foreign_obj_focus(x, y, c.size, c.size, 3, true, 5).action, c.action) << c.flags;
    }
    // Flag 5: only listed slots stay.
    t.flags = 4 | 32;
    t.slot_mask[1] = 1u << 2; // slot 66
    x = 0, y = 0;
    EXPECT_EQ(tova::apply_foreign_obj_focus(x, y, 8, 8, 3, true, 66).action, 0);
    EXPECT_EQ(tova::apply_foreign_obj_focus(x, y, 8, 8, 3, true, 65).action, 2);
    // Version 8: ignored entirely.
    t.version = 8;
    x = 110, y = 77;
    EXPECT_EQ(tova::apply_foreign_obj_focus(x, y, 16, 16, 10, true, 0).action, 0);
    EXPECT_EQ(x, 110);
}

TEST_F(PpuWide, a_scaled_focus_object_draws_at_half_size) {
    Memories m = object_scene(); // 32 x 32 object of tile 0 at x = -20, y = 10
    m.set16(m.oam, 2, 100 | 2 << 14);
    tova::TovaForeignObjFocusTransform t = valid_transform();
    t.source_x = 100, t.source_y = 10, t.target_x = 100, t.target_y = 10;
    t.flags = 4;
    t.tile_first = 0;
    t.tile_count = 1;
    t.scale = 128;
    tova::foreign_presentation_internal::set_obj_focus(&t);
    const auto row = native_line(m, 12);
    for (uint32_t x = 96; x < 136; ++x)
        EXPECT_EQ(pixel(row, x), (x >= 100 && x < 116) ? rgb(0x001F) : rgb(stripe_colour(static_cast<int32_t>(x))))
            << x;
    EXPECT_EQ(pixel(native_line(m, 25), 100), rgb(0x001F));
    EXPECT_EQ(pixel(native_line(m, 26), 100), rgb(stripe_colour(100))) << "16 rows high";
}

TEST_F(PpuWide, foreign_background_replaces_the_backgrounds_except_captured_tiles) {
    Memories m = object_scene();
    m.set16(m.oam, 2, 100 | 2 << 14); // object at x = 100..131
    std::vector<uint16_t> image(240 * 160, 0x4210);
    tova::foreign_presentation_internal::set_background(image.data());
    auto row = native_line(m, 12);
    for (uint32_t x = 0; x < 240; ++x)
        ASSERT_EQ(pixel(row, x), (x >= 100 && x < 132) ? rgb(0x001F) : rgb(0x4210)) << x;
    // Lifting map tiles 0-3 of background 0 over screen columns 0-23 of lines 8-15.
    tova::TovaForeignObjFocusTransform t = valid_transform();
    t.bg_enable = 1;
    t.bg_layers = 1;
    t.bg_tile_x = 0, t.bg_tile_y = 0, t.bg_tile_w = 4, t.bg_tile_h = 64;
    t.bg_screen_x = 0, t.bg_screen_y = 8, t.bg_screen_w = 24, t.bg_screen_h = 8;
    tova::foreign_presentation_internal::set_obj_focus(&t);
    row = native_line(m, 12);
    for (uint32_t x = 0; x < 40; ++x)
        ASSERT_EQ(pixel(row, x), x < 24 ? rgb(stripe_colour(static_cast<int32_t>(x))) : rgb(0x4210)) << x;
    EXPECT_EQ(pixel(native_line(m, 16), 0), rgb(0x4210)) << "outside the screen rectangle";
    // The extended view draws neither the image nor the capture.
    EXPECT_EQ(pixel(wide_line(m, 12, View{8, 0, 0, 0}), 8), rgb(stripe_colour(0)));
    // The unit's reset switches every hook off.
    tova::TovaPpu ppu;
    ppu.reset();
    EXPECT_EQ(tova::foreign_presentation_internal::background(), nullptr);
    EXPECT_EQ(tova::foreign_presentation_internal::obj_focus(), nullptr);
}

TEST_F(PpuWide, screen_overlay_mixes_by_alpha_and_refuses_bad_layouts) {
    Memories m = striped_background(); // column x shows colour stripe_colour(x)
    m.set16(m.pal, 2 * 2, 0x0000);     // map columns 8-15: black
    std::array<uint16_t, 64 * 2> pixels{};
    std::array<uint8_t, 64 * 2> alpha{};
    pixels.fill(0x7FFF);
    alpha[0] = 16; // column 10: replaced
    alpha[1] = 8;  // column 11: the rounded average of black and white
    alpha[2] = 0;  // column 12: untouched
    alpha[3] = 17; // column 13: untouched
    tova::TovaForeignScreenOverlay o{};
    o.version = 1;
    o.pixels = pixels.data();
    o.alpha = alpha.data();
    o.x = 10;
    o.y = 4;
    o.width = 4;
    o.height = 2;
    o.stride = 64;
    tova::foreign_presentation_internal::set_screen_overlay(&o);
    const auto row = native_line(m, 4);
    EXPECT_EQ(pixel(row, 10), rgb(0x7FFF));
    // Red and blue (31 x 8 + 8) >> 4 = 16; green at 6 bits (62 x 8 + 8) >> 4 = 31, so 15 at 5 bits.
    EXPECT_EQ(pixel(row, 11), rgb(16 | 15 << 5 | 16 << 10));
    EXPECT_EQ(pixel(row, 12), rgb(0));
    EXPECT_EQ(pixel(row, 13), rgb(0));
    EXPECT_EQ(pixel(native_line(m, 6), 10), rgb(0)) << "below the overlay";
    // The extended view draws it at column x + left.
    EXPECT_EQ(pixel(wide_line(m, 4, View{20, 0, 0, 0}), 30), rgb(0x7FFF));
    // A stride below the width means no overlay; so does a foreign background.
    o.stride = 3;
    EXPECT_EQ(pixel(native_line(m, 4), 10), rgb(0));
    o.stride = 64;
    std::vector<uint16_t> image(240 * 160, 0);
    tova::foreign_presentation_internal::set_background(image.data());
    EXPECT_EQ(pixel(wide_line(m, 4, View{20, 0, 0, 0}), 30), rgb(0));
}

} // namespace

namespace {

// Hooks and layers for the recorded pictures below. The position hooks hide, keep or move samples by a
// hash of the position, to other columns, other lines and into the margins.
uint32_t mix_hash(int32_t a, int32_t b, int32_t c) {
    return (static_cast<uint32_t>(a) * 2654435761u ^ static_cast<uint32_t>(b) * 40503u ^
            static_cast<uint32_t>(c) * 97u) *
           2246822519u;
}
int xy_position_hook(int layer, int x, int y, int* ox, int* oy) {
    const uint32_t h = mix_hash(x, y, layer);
    switch ((h >> 28) % 4) {
    case 0:
        return 0;
    case 1:
        return -1;
    case 2:
        *ox = x + static_cast<int>((h >> 4) % 64) - 32;
        return 1;
    default:
        *ox = x - 7;
        *oy = y + static_cast<int>((h >> 8) % 9) - 4;
        return 1;
    }
}
int x_position_hook(int layer, int column, int line, int* ox) {
    const uint32_t h = mix_hash(column, line, layer + 9);
    switch ((h >> 29) % 4) {
    case 0:
    case 1:
        return 0;
    case 2:
        return -1;
    default:
        *ox = *ox + static_cast<int>((h >> 4) % 300) - 150;
        return 1;
    }
}

// FNV-1a over bytes.
uint64_t fnv(uint64_t h, const std::vector<uint8_t>& bytes) {
    for (const uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

} // namespace

// Lines drawn under the background position hooks and the foreign presentation layers, native and with
// margins, against digests of pictures recorded from an earlier, separate per-pixel engine that drew
// these lines (it matched the tile renderer pixel by pixel on every other hook and on the random corpus).
TEST_F(PpuWide, position_hooks_and_foreign_layers_draw_the_recorded_pictures) {
    std::mt19937 rng(0x90D5);
    std::vector<uint16_t> image(240 * 160);
    for (auto& c : image)
        c = static_cast<uint16_t>(rng());
    std::array<uint16_t, 64 * 48> overlay_pixels{};
    std::array<uint8_t, 64 * 48> overlay_alpha{};
    for (size_t i = 0; i < overlay_pixels.size(); ++i) {
        overlay_pixels[i] = static_cast<uint16_t>(rng());
        overlay_alpha[i] = static_cast<uint8_t>(rng() % 19);
    }
    tova::TovaForeignScreenOverlay overlay{};
    overlay.version = 1;
    overlay.pixels = overlay_pixels.data();
    overlay.alpha = overlay_alpha.data();
    overlay.x = -20;
    overlay.y = 30;
    overlay.width = 60;
    overlay.height = 48;
    overlay.stride = 64;

    tova::TovaForeignObjFocusTransform move = valid_transform();
    move.half_width = 120;
    move.half_height = 90;
    move.flags = 16;
    tova::TovaForeignObjFocusTransform scaled = move;
    scaled.flags = 4 | 8;
    scaled.tile_first = 0;
    scaled.tile_count = 600;
    scaled.tile2_first = 700;
    scaled.tile2_count = 100;
    scaled.scale = 160;
    tova::TovaForeignObjFocusTransform lift = scaled;
    lift.flags = 4 | 32;
    lift.slot_mask[0] = 0x5555555555555555ull;
    lift.slot_mask[1] = 0x0F0F0F0F0F0F0F0Full;
    lift.scale = 0;
    lift.bg_enable = 1;
    lift.bg_layers = 0x0B;
    lift.bg_tile_x = 3, lift.bg_tile_y = 0, lift.bg_tile_w = 40, lift.bg_tile_h = 50;
    lift.bg_screen_x = 16, lift.bg_screen_y = 20, lift.bg_screen_w = 180, lift.bg_screen_h = 120;

    struct Config {
        const char* name;
        bool xy, x, tilemap;
        uint32_t xy_layers, x_layers, authored;
        const tova::TovaForeignObjFocusTransform* focus;
        bool background, overlay;
        uint64_t digest;
    };
    const Config configs[] = {
        {"position hooks", true, true, false, 0x0F, 0x0F, 0, nullptr, false, false, 0x4c9daf9501e61071ull},
        {"xy hook on 0 and 2, tile map, authored", true, false, true, 0x05, 0x0F, 1, nullptr, false, false,
         0x367a6fb581c3d965ull},
        {"x hook on 1 and 3, tile map", false, true, true, 0x0F, 0x0A, 0, nullptr, false, false,
         0x2528287677bf4523ull},
        {"focus moves and hides", false, false, false, 0x0F, 0x0F, 0, &move, false, false,
         0xad933156761f7256ull},
        {"focus scales", false, false, false, 0x0F, 0x0F, 0, &scaled, false, false, 0x02b72315bcd1e42aull},
        {"background image with lifted tiles", false, false, false, 0x0F, 0x0F, 0, &lift, true, false,
         0xdd08f40167dbaeefull},
        {"background image", false, false, false, 0x0F, 0x0F, 0, nullptr, true, false, 0x81da5c8758d16861ull},
        {"overlay", false, false, false, 0x0F, 0x0F, 0, nullptr, false, true, 0x73e80d4ba0e0d369ull},
        {"everything", true, true, true, 0x0F, 0x0F, 1, &scaled, false, true, 0xcb1925cdd5c090d0ull},
    };
    const View views[] = {{0, 0, 0, 0}, {40, 40, 16, 16}, {168, 168, 8, 8}, {13, 0, 5, 3}};
    for (const Config& c : configs) {
        uint64_t digest = 0xCBF29CE484222325ull;
        for (int index = 0; index < 48; ++index) {
            const Memories m = random_state(rng, index);
            g_hooked_state = &m;
            const View& v = views[index % 4];
            tova::ws_reset_hooks();
            tova::foreign_presentation_internal::clear();
            if (c.xy) tova::g_ws_bg_xy_provider = xy_position_hook;
            if (c.x) tova::g_ws_bg_x_provider = x_position_hook;
            tova::g_ws_bg_xy_provider_layers = c.xy_layers;
            tova::g_ws_bg_x_provider_layers = c.x_layers;
            if (c.tilemap) tova::g_ws_tilemap_provider = tile_hook;
            tova::g_ws_authored_margin_layers = c.authored;
            tova::foreign_presentation_internal::set_obj_focus(c.focus);
            if (c.background) tova::foreign_presentation_internal::set_background(image.data());
            if (c.overlay) tova::foreign_presentation_internal::set_screen_overlay(&overlay);
            for (int32_t line = -static_cast<int32_t>(v.top); line < 160 + static_cast<int32_t>(v.bottom);
                 line += 3) {
                digest = fnv(digest, wide_line(m, line, v));
                if (line >= 0 && line < 160)
                    digest = fnv(digest, native_line(m, static_cast<uint32_t>(line)));
            }
        }
        g_hooked_state = nullptr;
        EXPECT_EQ(digest, c.digest) << c.name;
    }
}
