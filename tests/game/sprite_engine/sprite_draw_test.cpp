// Drawing one sprite: the object entries and rotation groups of a table of sprites (positions,
// flips, priorities, palettes, tiles, budget, whole-sprite and per-part rotation) compared over the
// whole attribute shadow with a model of the drawing written here, the reciprocal and product
// services stubbed with models of their fixed-point rules, plus hand-worked placements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sprite_fixture.h"

namespace tovaquarn::test::sprites {
namespace {

constexpr uint32_t kCurrent = 0x02031800, kNextOam = 0x02030060, kOam = 0x02032000;
constexpr uint32_t kCameraY = 0x02030064, kCameraX = 0x02030068, kLowerPriority = 0x0203006C;
constexpr uint32_t kWidths = 0x08390000, kHeights = 0x08390100, kSines = 0x08391000;
constexpr uint32_t kAnimationData = 0x08380000, kFrames = 0x08381000;

// Object sizes in units of 8 pixels by shape * 4 + size (square, wide, tall, unused).
constexpr uint8_t kWidthTable[16] = {1, 2, 4, 8, 2, 4, 4, 8, 1, 1, 2, 4, 0, 0, 0, 0};
constexpr uint8_t kHeightTable[16] = {1, 2, 4, 8, 1, 1, 2, 4, 2, 4, 4, 8, 0, 0, 0, 0};

int32_t sine(uint32_t i) {
    return static_cast<int32_t>(std::lround(256.0 * std::sin(2.0 * M_PI * (i & 255) / 256.0)));
}

int32_t q(int64_t v) {
    const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(v));
    return (s < 0 ? s + 255 : s) >> 8;
}
int32_t s16v(int64_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v));
}
// The services' rules: the reciprocal and the product of signed 8.8 values, wrapped to 16 bits.
int32_t fixed_inverse(uint32_t x) {
    const int32_t v = s16v(x);
    return v == 0 ? 0 : s16v(0x10000 / v);
}
int32_t fixed_multiply(uint32_t a, uint32_t b) {
    return s16v(q(static_cast<int64_t>(s16v(a)) * s16v(b)));
}

struct Part {
    uint16_t a0, a1, a2;
};

struct SpriteCase {
    const char* name;
    uint16_t status = 0x0003;
    uint16_t y = 0x8140, x = 0x8A00;
    uint16_t cam_y = 0x8000, cam_x = 0x8800;
    uint8_t gfx = 3, palette_row = 2, priority = 2, properties = 0, rotation = 0, lower = 0;
    uint16_t scaling = 0x0100;
    uint8_t first_entry = 10;
    uint32_t slot = 5;
    std::vector<Part> parts = {};
};

const std::vector<Part> kParts = {
    {0x00F8, 0x01F0, 0x3010}, // square 8x8 at (-8, -16), palette 3, tile 0x10
    {0x4004, 0x5008, 0xF3FE}, // wide 16x8 size 1, flipped in the frame, palette 15, tile 0x3FE
    {0x80F0, 0xC1FC, 0x0A05}, // tall size 3 (32x64), priority bits in the frame
    {0x1000, 0x2000, 0x0100}, // mosaic and vertical flip bits in the frame
};

struct Entry {
    uint16_t a0, a1, a2, a3;
};

class SpriteDrawTest : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        cart.word(0x0800EED4, kNextOam, "next oam read");
        cart.word(0x0800EFF4, kNextOam, "next oam write");
        cart.word(0x0800F478, kNextOam, "next oam, parts path");
        cart.word(0x0800EED8, kCurrent);
        for (uint32_t w : {0x0800EEDCu, 0x0800EFFCu, 0x0800F0B8u, 0x0800F25Cu, 0x0800F480u, 0x0800F544u})
            cart.word(w, kOam);
        cart.word(0x0800EEE0, kCameraY);
        cart.word(0x0800EEE4, kCameraX);
        cart.word(0x0800EEE8, kLowerPriority);
        // Masks: distinct words, the same low 16 bits (the upper halves never reach a halfword).
        cart.word(0x0800EEEC, 0x000101FF);
        cart.word(0x0800EEF0, 0x0001FE00);
        cart.word(0x0800EEF4, 0x000203FF);
        cart.word(0x0800EEF8, 0x0002FC00);
        cart.word(0x0800F260, 0x000303FF);
        cart.word(0x0800F264, 0x0003FC00);
        cart.word(0x0800F270, 0x000401FF);
        cart.word(0x0800F2C0, 0x000501FF);
        cart.word(0x0800F2C4, 0x0005FE00);
        cart.word(0x0800F310, 0x000601FF);
        cart.word(0x0800F314, 0x0006FE00);
        cart.word(0x0800F358, 0x000701FF);
        cart.word(0x0800F35C, 0x0007FE00);
        cart.word(0x0800EEFC, kWidths);
        cart.word(0x0800EF00, kHeights);
        cart.word(0x0800F26C, kWidths + 0x20);
        cart.word(0x0800F268, kHeights + 0x20);
        cart.blob(kWidths, kWidthTable);
        cart.blob(kHeights, kHeightTable);
        cart.blob(kWidths + 0x20, kWidthTable);
        cart.blob(kHeights + 0x20, kHeightTable);
        for (uint32_t w : {0x0800EFF8u, 0x0800F0B4u, 0x0800F274u, 0x0800F47Cu})
            cart.word(w, kSines);
        for (uint32_t i = 0; i < 320; ++i)
            cart.half(kSines + 2 * i, static_cast<uint16_t>(sine(i)));
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t parameter = k % 4, group = k / 4; // plain to the even group, mirrored to the odd
            cart.word(0x0800F484 + 4 * k, 32 * (28 + group) + 8 * parameter + 6);
            cart.word(0x0800F548 + 4 * k, 32 * (30 + group) + 8 * parameter + 6);
        }
        cart.word(kAnimationData, 0x08380F00); // entry 0 is not the one drawn
        cart.byte(kAnimationData + 4, 3);
        cart.word(kAnimationData + 8, kFrames);
        cart.byte(kAnimationData + 12, 7);
        sweep_keeps(calls);
        stub(kSpritesFixedInverse, true, [this] {
            calls.push_back("FI " + std::to_string(s16v(g_cpu.R[0])));
            if (inverse_flips_form)
                machine.poke16(kCurrent + kStatus, machine.peek16(kCurrent + kStatus) ^ (kStatusXFlip | kStatusMosaic));
            g_cpu.R[0] = static_cast<uint32_t>(fixed_inverse(g_cpu.R[0]));
        });
        stub(kSpritesFixedMultiplication, true, [this] {
            calls.push_back("FM " + std::to_string(s16v(g_cpu.R[0])) + " " +
                            std::to_string(static_cast<int32_t>(g_cpu.R[1])));
            g_cpu.R[0] = static_cast<uint32_t>(fixed_multiply(g_cpu.R[0], g_cpu.R[1]));
        });
    }

    // Places the case's frame and sprite; the shadow starts as a pattern no drawing writes.
    std::vector<Entry> set_up(const SpriteCase& c) {
        std::vector<uint8_t> frame = {static_cast<uint8_t>(c.parts.size()),
                                      static_cast<uint8_t>(c.parts.size() >> 8)};
        for (const Part& p : c.parts)
            for (uint16_t h : {p.a0, p.a1, p.a2}) {
                frame.push_back(static_cast<uint8_t>(h));
                frame.push_back(static_cast<uint8_t>(h >> 8));
            }
        cart.blob(kFrames, frame);
        Record r = seeded_record(11);
        set16(r, kStatus, c.status);
        set16(r, kY, c.y);
        set16(r, kX, c.x);
        set16(r, kScaling, c.scaling);
        set16(r, kAnimationFrame, 1);
        set32(r, kAnimation, kAnimationData);
        r[kGfxSlot] = c.gfx;
        r[kPaletteRow] = c.palette_row;
        r[kPriority] = c.priority;
        r[kProperties] = c.properties;
        r[kRotation] = c.rotation;
        write_record(kCurrent, r);
        machine.poke16(kCameraY, c.cam_y);
        machine.poke16(kCameraX, c.cam_x);
        machine.poke8(kLowerPriority, c.lower);
        machine.poke8(kNextOam, c.first_entry);
        std::vector<Entry> oam(128);
        for (uint32_t n = 0; n < 128; ++n) {
            oam[n] = {static_cast<uint16_t>(0xC5C5 ^ n), static_cast<uint16_t>(0xA5A5 ^ n),
                      static_cast<uint16_t>(0x9595 ^ n), static_cast<uint16_t>(0xE5E5 ^ n)};
            machine.poke16(kOam + 8 * n, oam[n].a0);
            machine.poke16(kOam + 8 * n + 2, oam[n].a1);
            machine.poke16(kOam + 8 * n + 4, oam[n].a2);
            machine.poke16(kOam + 8 * n + 6, oam[n].a3);
        }
        calls.clear();
        return oam;
    }

    std::vector<Entry> read_oam() {
        std::vector<Entry> oam(128);
        for (uint32_t n = 0; n < 128; ++n)
            oam[n] = {machine.peek16(kOam + 8 * n), machine.peek16(kOam + 8 * n + 2),
                      machine.peek16(kOam + 8 * n + 4), machine.peek16(kOam + 8 * n + 6)};
        return oam;
    }

    void run(const SpriteCase& c) {
        set_args({0xFFFFFF00u | c.slot});
        call_routine(kSpriteDraw);
    }

    std::vector<std::string> calls;
    // The reciprocal's stand-in flips the sprite's mirrored form and group pair each time it runs
    // (an even number of times per drawing), as other code could while a call waits.
    bool inverse_flips_form = false;
};

bool operator==(const Entry& a, const Entry& b) {
    return a.a0 == b.a0 && a.a1 == b.a1 && a.a2 == b.a2 && a.a3 == b.a3;
}
std::ostream& operator<<(std::ostream& o, const Entry& e) {
    return o << std::hex << "{" << e.a0 << " " << e.a1 << " " << e.a2 << " " << e.a3 << "}";
}

// ---------------------------------------------------------------- the model

struct Model {
    std::vector<Entry> oam;
    uint32_t next;
    std::vector<std::string> calls;
    // The reciprocal's stand-in flips the sprite's mirrored form and group pair each time it runs
    // (an even number of times per drawing), as other code could while a call waits.
    bool inverse_flips_form = false;
};

uint32_t screen(uint16_t position, uint16_t camera, bool fixed) {
    return fixed ? position : ((position >> 2) - (camera >> 2)) & 0xFFFF;
}

uint16_t attribute2(const SpriteCase& c, uint16_t a2) {
    uint32_t priority = c.priority;
    if (c.lower != 0 && priority != 0) priority -= 1;
    const uint32_t palette = ((a2 >> 12) + c.gfx + c.palette_row) & 15;
    const uint32_t tile = ((a2 & 0x3FF) + c.gfx * 64) & 0x3FF;
    return static_cast<uint16_t>(palette << 12 | (priority & 3) << 10 | tile);
}

// One parameter: the reciprocal of `scaling`, the product with the table value, noted as calls.
int32_t parameter(Model& m, int32_t value, uint32_t scaling) {
    const int32_t inverse = fixed_inverse(scaling);
    m.calls.push_back("FI " + std::to_string(s16v(scaling)));
    m.calls.push_back("FM " + std::to_string(value) + " " + std::to_string(inverse));
    return fixed_multiply(static_cast<uint32_t>(value), static_cast<uint32_t>(inverse));
}

void set_a3(Model& m, uint32_t group, uint32_t index, int32_t value) {
    m.oam[4 * group + index].a3 = static_cast<uint16_t>(value);
}

Model model(const SpriteCase& c, std::vector<Entry> oam) {
    Model m{std::move(oam), c.first_entry, {}};
    const uint32_t n_parts = static_cast<uint32_t>(c.parts.size());
    if (c.first_entry + n_parts > 127) return m;
    const bool fixed = c.properties & 0x20;
    const uint32_t sy = screen(c.y, c.cam_y, fixed), sx = screen(c.x, c.cam_x, fixed);
    const int32_t sin = sine(c.rotation), cos = sine(c.rotation + 64u);
    const uint32_t s = c.scaling, neg_s = (0x10000 - s) & 0xFFFF;
    m.next = (c.first_entry + n_parts) & 0xFF;
    if (c.status & 0x0008) {
        const uint32_t yb = (sy + 64) & 0xFFFF, xb = (sx + 64) & 0xFFFF;
        const bool pair = c.status & 0x0020, ds = c.status & 0x4000;
        for (uint32_t i = 0; i < n_parts; ++i) {
            const Part& p = c.parts[i];
            Entry& e = m.oam[c.first_entry + i];
            const uint32_t size = (p.a0 >> 14) * 4 + (p.a1 >> 14);
            const int32_t hh = 4 * kHeightTable[size], hw = 4 * kWidthTable[size];
            int64_t ty = (yb + p.a0) & 0xFF, tx = (xb + p.a1) & 0x1FF;
            const int32_t dy = s16v(ty - yb + hh), dx = s16v(tx - xb + hw);
            tx = (tx + q(static_cast<int64_t>(dx) * s) - dx) & 0xFFFF;
            ty = (ty + q(static_cast<int64_t>(dy) * s) - dy) & 0xFFFF;
            const int32_t dx2 = s16v(tx - xb + hw), dy2 = s16v(ty - yb + hh);
            const int32_t rx = s16v(q(static_cast<int64_t>(dx2) * cos - static_cast<int64_t>(dy2) * sin));
            const int32_t ry = s16v(q(static_cast<int64_t>(dy2) * cos + static_cast<int64_t>(dx2) * sin));
            const int32_t x0 = s16v(rx - (ds ? 2 : 1) * hw), y0 = s16v(ry - (ds ? 2 : 1) * hh);
            uint32_t a0 = (p.a0 & 0xFC00) | ((yb + y0 - 64) & 0xFF) | 0x100 | (ds ? 0x200 : 0);
            uint32_t x = (x0 + xb - 64) & 0x1FF;
            const bool flipped = p.a1 & 0x1000;
            if (flipped) x = (x - 1) & 0x1FF;
            const uint32_t group = (pair ? 28 : 30) + (flipped ? 1 : 0);
            e.a0 = static_cast<uint16_t>(a0);
            e.a1 = static_cast<uint16_t>((p.a1 & 0xC100 & ~0x100u) | (x & 0x1FF) | group << 9);
            e.a2 = attribute2(c, p.a2);
        }
        const uint32_t base = pair ? 28 : 30;
        const int32_t pc = parameter(m, s16v(-sin), s), pd = parameter(m, cos, s);
        set_a3(m, base, 0, parameter(m, cos, s));
        set_a3(m, base, 1, parameter(m, sin, s));
        set_a3(m, base, 2, pc);
        set_a3(m, base, 3, pd);
        set_a3(m, base + 1, 0, parameter(m, cos, neg_s));
        set_a3(m, base + 1, 1, parameter(m, sin, neg_s));
        set_a3(m, base + 1, 2, pc);
        set_a3(m, base + 1, 3, pd);
        return m;
    }
    for (uint32_t i = 0; i < n_parts; ++i) {
        const Part& p = c.parts[i];
        Entry& e = m.oam[c.first_entry + i];
        const uint32_t size = (p.a0 >> 14) * 4 + (p.a1 >> 14);
        uint32_t a0 = (p.a0 & 0xFF00) | ((sy + p.a0) & 0xFF);
        uint32_t a1 = (p.a1 & 0xFE00) | ((sx + p.a1) & 0x1FF);
        if (c.status & 0x0040)
            a1 = ((a1 ^ 0x1000) & 0xFE00) | ((sx - (kWidthTable[size] * 8 + p.a1)) & 0x1FF);
        if (c.status & 0x0100) {
            a1 ^= 0x2000;
            a0 = (a0 & 0xFF00) | ((sy - (kHeightTable[size] * 8 + p.a0)) & 0xFF);
        }
        if (c.status & 0x0080) {
            a0 = (a0 & ~0x300u) | 0x100 | (c.status & 0x4000 ? 0x200 : 0);
            a1 = (a1 & ~0x3E00u) | (c.slot & 31) << 9;
        }
        if (c.status & 0x0020) a0 |= 0x1000;
        e.a0 = static_cast<uint16_t>(a0);
        e.a1 = static_cast<uint16_t>(a1);
        e.a2 = attribute2(c, p.a2);
    }
    if (c.status & 0x0080) {
        const bool mirrored = c.status & 0x0040;
        const uint32_t g = c.slot & 0xFF;
        set_a3(m, g, 0, parameter(m, cos, mirrored ? neg_s : s));
        set_a3(m, g, 1, parameter(m, sin, mirrored ? neg_s : s));
        set_a3(m, g, 2, parameter(m, s16v(-sin), s));
        set_a3(m, g, 3, parameter(m, cos, s));
    }
    return m;
}

std::vector<SpriteCase> draw_cases() {
    std::vector<SpriteCase> cases;
    auto add = [&](SpriteCase c) {
        if (c.parts.empty() && std::string(c.name).find("no parts") == std::string::npos) c.parts = kParts;
        cases.push_back(c);
    };
    add({.name = "plain"});
    add({.name = "x flip", .status = 0x0043});
    add({.name = "y flip", .status = 0x0103});
    add({.name = "both flips and mosaic", .status = 0x0163});
    add({.name = "left of and above the camera", .y = 0x8000 - 40, .x = 0x8000 - 40});
    add({.name = "shift before subtraction", .y = 0x8005, .x = 0x8007, .cam_y = 0x8003, .cam_x = 0x8002});
    add({.name = "screen-fixed", .y = 0x0050, .x = 0x01F0, .properties = 0x20});
    add({.name = "priority lowered", .priority = 2, .lower = 0x80});
    add({.name = "priority 0 stays", .priority = 0, .lower = 1});
    add({.name = "priority 7 lowered", .priority = 7, .lower = 1});
    add({.name = "palette and tile wrap", .gfx = 7, .palette_row = 0xFE});
    add({.name = "budget 127 fits", .first_entry = 123});
    add({.name = "budget 128 left out", .status = 0x0083, .first_entry = 124});
    add({.name = "rotation", .status = 0x0083, .rotation = 0x25, .scaling = 0x0180, .slot = 23});
    add({.name = "rotation double size, x flip",
         .status = 0x40C3,
         .rotation = 0xFF,
         .scaling = 0x0200,
         .slot = 0x1F});
    add({.name = "rotation scaling 2", .status = 0x00C3, .rotation = 0x80, .scaling = 2, .slot = 1});
    add({.name = "rotation scaling 0", .status = 0x0083, .scaling = 0, .slot = 2});
    add({.name = "rotation negative scaling",
         .status = 0x0083,
         .rotation = 0x10,
         .scaling = 0x8100,
         .slot = 3});
    add({.name = "rotation no parts", .status = 0x0083, .rotation = 0x40, .scaling = 0x0100, .slot = 4});
    add({.name = "parts path, pair 30", .status = 0x40CB, .rotation = 0x20, .scaling = 0x0100, .slot = 6});
    add({.name = "parts path, pair 28", .status = 0x01AB, .rotation = 0xC3, .scaling = 0x0180});
    add({.name = "parts path, scaled down", .status = 0x002B, .rotation = 0x05, .scaling = 0x0080});
    add({.name = "parts path, double size", .status = 0x400B, .rotation = 0xFF, .scaling = 0x0300});
    add({.name = "parts path no parts", .status = 0x000B, .rotation = 0x33, .scaling = 0x0100});
    add({.name = "parts path, scaling 0", .status = 0x000B, .rotation = 0x33, .scaling = 0});
    add({.name = "parts path, scaling from 0x8000", .status = 0x002B, .rotation = 0x71, .scaling = 0x8100});
    return cases;
}

TEST_F(SpriteDrawTest, SpritesAgainstTheModel) {
    for (const SpriteCase& c : draw_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Entry> before = set_up(c);
        run(c);
        const Model m = model(c, before);
        const std::vector<Entry> oam = read_oam();
        for (uint32_t n = 0; n < 128; ++n)
            EXPECT_EQ(oam[n], m.oam[n]) << "entry " << n;
        EXPECT_EQ(machine.peek8(kNextOam), m.next);
        EXPECT_EQ(calls, m.calls);
    }
}

// The form (mirrored or plain) and the group pair are read once, before the first parameter call:
// a status that changes while the calls wait changes neither the plain run nor a resumed one (the
// unwind sweep resumes after each call and compares the end states).
TEST_F(SpriteDrawTest, StatusChangedDuringTheGroupCallsKeepsTheFormAndPair) {
    inverse_flips_form = true;
    for (const SpriteCase& c : draw_cases()) {
        if (!(c.status & (kStatusRotation | kStatusPartRotation))) continue;
        SCOPED_TRACE(c.name);
        const std::vector<Entry> before = set_up(c);
        run(c);
        const Model m = model(c, before);
        const std::vector<Entry> oam = read_oam();
        for (uint32_t n = 0; n < 128; ++n)
            EXPECT_EQ(oam[n], m.oam[n]) << "entry " << n;
        EXPECT_EQ(calls, m.calls);
    }
}

// Hand-worked values, independent of the model.
TEST_F(SpriteDrawTest, HandWorkedPlacements) {
    SpriteCase c{.name = "wrap", .y = 0x8000 - 40, .x = 0x8000 - 40, .first_entry = 0};
    c.parts = {{0x0000, 0x0000, 0x0000}};
    set_up(c);
    run(c);
    EXPECT_EQ(machine.peek16(kOam) & 0xFF, 246);
    EXPECT_EQ(machine.peek16(kOam + 2) & 0x1FF, 502);

    c = {.name = "shift", .y = 5, .x = 0, .cam_y = 3, .cam_x = 0, .first_entry = 0};
    c.parts = {{0x0000, 0x0000, 0x0000}};
    set_up(c);
    run(c);
    EXPECT_EQ(machine.peek16(kOam) & 0xFF, 1);

    // Quarter turn at natural size: a part centred 10 pixels right of the origin ends centred 10
    // pixels below it, one centred 10 pixels below ends 10 pixels left.
    c = {.name = "quarter turn",
         .status = 0x000B,
         .y = 100 * 4,
         .x = 100 * 4,
         .cam_y = 0,
         .cam_x = 0,
         .rotation = 64,
         .scaling = 0x0100,
         .first_entry = 0};
    c.parts = {{0x00FC, 0x0006, 0}, {0x0006, 0x01FC, 0}}; // 8x8 parts centred at (+10, 0) and (0, +10)
    set_up(c);
    run(c);
    auto centre = [this](uint32_t n) {
        const int32_t y = machine.peek16(kOam + 8 * n) & 0xFF, x = machine.peek16(kOam + 8 * n + 2) & 0x1FF;
        return std::pair<int32_t, int32_t>{y + 4, x + 4};
    };
    EXPECT_EQ(centre(0), (std::pair<int32_t, int32_t>{110, 100}));
    EXPECT_EQ(centre(1), (std::pair<int32_t, int32_t>{100, 90}));
    EXPECT_EQ((machine.peek16(kOam + 2) >> 9) & 31, 30);

    // No turn at natural size: the plain position; a part flipped in the frame sits one pixel left
    // and takes the odd group.
    c = {.name = "no turn",
         .status = 0x000B,
         .y = 100 * 4,
         .x = 100 * 4,
         .cam_y = 0,
         .cam_x = 0,
         .rotation = 0,
         .scaling = 0x0100,
         .first_entry = 0};
    c.parts = {{0x00F8, 0x01F0, 0}, {0x00F8, 0x11F0, 0}};
    set_up(c);
    run(c);
    EXPECT_EQ(machine.peek16(kOam) & 0xFF, 92);
    EXPECT_EQ(machine.peek16(kOam + 2) & 0x1FF, 84);
    EXPECT_EQ(machine.peek16(kOam + 10) & 0x1FF, 83);
    EXPECT_EQ((machine.peek16(kOam + 10) >> 9) & 31, 31);

    // Rounding toward zero: an offset of -3 pixels scaled by one half is -1.
    c = {.name = "rounding",
         .status = 0x000B,
         .y = 100 * 4,
         .x = 100 * 4,
         .cam_y = 0,
         .cam_x = 0,
         .rotation = 0,
         .scaling = 0x0080,
         .first_entry = 0};
    c.parts = {{0x00F9, 0x01F9, 0}}; // centre at (-3, -3)
    set_up(c);
    run(c);
    EXPECT_EQ(centre(0), (std::pair<int32_t, int32_t>{99, 99}));
}

TEST_F(SpriteDrawTest, WholeSpriteGroupAtNaturalSizeHoldsTheTableValues) {
    SpriteCase c{
        .name = "natural", .status = 0x0083, .rotation = 0, .scaling = 0x0100, .first_entry = 0, .slot = 9};
    c.parts = kParts;
    set_up(c);
    run(c);
    EXPECT_EQ(static_cast<int16_t>(machine.peek16(kOam + 32 * 9 + 6)), 256);
    EXPECT_EQ(static_cast<int16_t>(machine.peek16(kOam + 32 * 9 + 14)), 0);
    EXPECT_EQ(static_cast<int16_t>(machine.peek16(kOam + 32 * 9 + 22)), 0);
    EXPECT_EQ(static_cast<int16_t>(machine.peek16(kOam + 32 * 9 + 30)), 256);
    c.status = 0x00C3; // mirrored: PA negated
    set_up(c);
    run(c);
    EXPECT_EQ(static_cast<int16_t>(machine.peek16(kOam + 32 * 9 + 6)), -256);
    EXPECT_EQ(static_cast<int16_t>(machine.peek16(kOam + 32 * 9 + 30)), 256);
}

} // namespace
} // namespace tovaquarn::test::sprites
