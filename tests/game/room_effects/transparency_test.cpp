// The room's look at load against a model written from the rules: layer arrangement and
// coefficients by transparency kind (through the cartridge's two jump tables), background sizes,
// blend control, the window-1 start of the reveal, the blend override, the blend cycle and the
// displayed layers; the rebuild after the pause screen; and the background size codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

// Variables reached through words, each at a test address of its own.
constexpr uint32_t kPause = 0x02031200, kKeep = 0x02031201, kOnTop = 0x02031202, kCleared = 0x02031203,
                   kOverrideFlag = 0x02031204, kCycle = 0x02031206, kOverride = 0x02031208,
                   kDefaults = 0x02031210, kViewX = 0x02031218, kViewY = 0x0203121C;
// The two outputs of the set-up and the override, and the rebuild's, each at its own place.
constexpr uint32_t kAlphaRebuild = 0x02031220, kAlphaSetup = 0x02031224, kAlphaOverride = 0x02031228,
                   kBrightness = 0x0203122C;
// Where the lighting stub finds its result.
constexpr uint32_t kLightingResult = 0x02031230;
constexpr uint32_t kBg0Const = 0x1A40, kBg1Const = 0x2B00, kBg2Const = 0x3C80, kBg3Const = 0x4D00;
constexpr uint32_t kHighBlend = 0x2A51, kKind20Mask = 0xFFFFF3FF;

struct Layer {
    uint32_t body, bg0, bg1, bg2;
    bool on_top;
};
constexpr Layer kLayerDefault{0x080628EC, 0, 1, 2, false};
constexpr Layer kLayer5{0x08062902, 1, 0, 2, false}, kLayer6{0x08062922, 1, 0, 2, true},
    kLayer7{0x0806294C, 2, 0, 1, true};
struct Blend {
    uint32_t body, eva, evb, mode;
};
constexpr Blend kBlends[] = {{0x08062A60, 7, 16, 1},  {0x08062A64, 10, 16, 1}, {0x08062A68, 13, 16, 1},
                             {0x08062A6C, 16, 16, 1}, {0x08062A44, 16, 0, 0},  {0x08062A48, 13, 3, 0},
                             {0x08062A4C, 10, 6, 0},  {0x08062A50, 7, 9, 0},   {0x08062A54, 5, 11, 0},
                             {0x08062A58, 3, 13, 0},  {0x08062A5C, 0, 16, 0}};
constexpr Blend kBlendDefault{0x08062A6E, 16, 0, 0};

// The test cartridge's tables: kinds 5, 6, 7 their bodies, kinds 0 and 30 the body of kind 6, every
// other kind the default; coefficients of kind k the body of the multiple of 4 below it, except
// kind 9 (the default body) and kind 51 (the body of kind 8).
Layer layer_of(uint32_t kind) {
    if (kind == 5) return kLayer5;
    if (kind == 6 || kind == 0 || kind == 30) return kLayer6;
    if (kind == 7) return kLayer7;
    return kLayerDefault;
}
Blend blend_of(uint32_t kind) {
    if (kind < 8 || kind > 51 || kind == 9) return kBlendDefault;
    if (kind == 51) return kBlends[0];
    return kBlends[(kind - 8) / 4];
}
uint32_t size_bits(uint32_t code) {
    return code == 0 ? 0 : code == 2 ? 0x8000 : 0x4000;
}

struct Room {
    uint8_t bg0_kind = 0x11, transparency = 60, first_target = 0x33, bg0_size = 2, bg3_size = 1;
    uint8_t fade = 0;
    uint16_t px = 0x8400, py = 0x8300, vx = 0x8200, vy = 0x8100;
    uint8_t override_flag = 0;
    std::array<uint8_t, 4> override{};
    uint16_t lighting = 0;
};

struct Look {
    std::array<uint8_t, 20> io{};
    std::array<uint8_t, 3> defaults{};
    std::array<uint8_t, 2> cycle{};
    std::array<uint8_t, 5> window{};
    uint8_t on_top = 0;
    uint16_t alpha_setup = 0, alpha_override = 0;
    bool override_written = false;
};

void put16(std::array<uint8_t, 20>& io, uint32_t at, uint32_t v) {
    io[at] = v & 0xFF;
    io[at + 1] = (v >> 8) & 0xFF;
}

// The full set-up, written from the rules.
Look model(const Room& r) {
    Look l{};
    l.io.fill(kSeedPattern);
    uint32_t bg[4];
    bg[0] = (r.bg0_kind & 0x40) ? (size_bits(r.bg0_size) | 8) : kBg0Const;
    bg[1] = kBg1Const;
    bg[2] = kBg2Const;
    bg[3] = kBg3Const | 8 | size_bits(r.bg3_size);
    const Layer layer = layer_of(r.transparency);
    bg[0] |= layer.bg0;
    bg[1] |= layer.bg1;
    bg[2] |= layer.bg2;
    l.on_top = layer.on_top;
    const Blend blend = blend_of(r.transparency);
    l.io[4] = blend.eva;
    l.io[5] = blend.evb;
    l.defaults = {static_cast<uint8_t>(blend.mode), static_cast<uint8_t>(blend.evb),
                  static_cast<uint8_t>(blend.eva)};
    l.alpha_setup = static_cast<uint16_t>(blend.evb << 8 | blend.eva);
    l.cycle = {static_cast<uint8_t>(r.bg0_kind == 18), 0};
    if (r.fade == 13) {
        int64_t dx = (int64_t{r.px} - r.vx) / 4, dy = (int64_t{r.py} - (int64_t{r.vy} + 63)) / 4;
        uint32_t left = static_cast<uint32_t>(dx) & 0xFF, top = static_cast<uint32_t>(dy) & 0xFF;
        // Floor division of a negative difference: the same low bits as the shift.
        if (int64_t{r.px} - r.vx < 0) left = static_cast<uint32_t>((int64_t{r.px} - r.vx) >> 2) & 0xFF;
        if (int64_t{r.py} - r.vy - 63 < 0)
            top = static_cast<uint32_t>((int64_t{r.py} - r.vy - 63) >> 2) & 0xFF;
        if (left > 240) left = r.px >= r.vx ? 240 : 0;
        if (top > 160) top = int64_t{r.py} - 63 >= r.vy ? 160 : 0;
        l.window = {static_cast<uint8_t>(left), static_cast<uint8_t>(left), static_cast<uint8_t>(top),
                    static_cast<uint8_t>(top), 0};
    } else {
        l.window = {0, 240, 0, 160, 0};
    }
    l.io[6] = 63;
    l.io[7] = 32;
    put16(l.io, 8, bg[0]);
    put16(l.io, 16, bg[0]);
    put16(l.io, 10, bg[1]);
    put16(l.io, 12, bg[2]);
    put16(l.io, 14, bg[3]);
    uint32_t control = r.transparency <= 7 ? 0x3F40 : kHighBlend;
    if (r.first_target == 9) control |= 8;
    if (r.first_target == 10) control |= 4;
    if (r.bg0_kind == 20) control &= kKind20Mask;
    put16(l.io, 2, control & 0xFFFF);
    put16(l.io, 0, r.lighting ? (0x5F00 & r.lighting) : 0x5F00);
    if (r.override_flag) {
        if (r.override[2] | r.override[3]) {
            l.io[4] = r.override[3];
            l.io[5] = r.override[2];
            l.alpha_override = static_cast<uint16_t>(r.override[2] << 8 | r.override[3]);
            l.override_written = true;
        }
        const uint32_t c = r.override[0] | r.override[1] << 8;
        if (c) put16(l.io, 2, c);
    }
    return l;
}

class TransparencyTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(0x08062768, kPause);
        cart.word(0x0806276C, kKeep);
        cart.word(0x08062780, kAlphaRebuild);
        cart.word(0x08062B04, kAlphaSetup);
        cart.word(0x08062C84, kAlphaOverride);
        cart.word(0x080627B4, kOnTop);
        cart.word(0x08062948, kOnTop);
        cart.word(0x08062988, kOnTop);
        cart.word(0x08062804, kBg0Const);
        cart.word(0x08062808, kBg1Const);
        cart.word(0x0806280C, kBg2Const);
        cart.word(0x08062810, kBg3Const);
        cart.word(0x08062A88, kDefaults);
        cart.word(0x08062B00, kDefaults);
        cart.word(0x08062B08, kBrightness);
        cart.word(0x08062B0C, kCycle);
        cart.word(0x08062B1C, kViewX);
        cart.word(0x08062B48, kViewY);
        cart.word(0x08062BE4, kCleared);
        cart.word(0x08062C08, kHighBlend);
        cart.word(0x08062C78, kKind20Mask);
        cart.word(0x08062C7C, kOverrideFlag);
        cart.word(0x08062C80, kOverride);
        for (uint32_t k = 0; k < 52; ++k)
            cart.word(0x0806281C + 4 * k, layer_of(k).body);
        for (uint32_t k = 8; k <= 51; ++k)
            cart.word(0x08062994 + 4 * (k - 8), blend_of(k).body);
        if (stub_lighting)
            lighting = &stub(kRoomEffectCheckLightingConditions, true,
                             [this] { g_cpu.R[0] = machine.peek16(kLightingResult); });
    }

    void place(const Room& r) {
        machine.poke8(kCurrentRoomEntry + 1, r.bg0_kind);
        machine.poke8(kCurrentRoomEntry + 7, r.transparency);
        machine.poke8(kCurrentRoomEntry + 16, r.first_target);
        machine.poke8(kCurrentRoomEntry + 24, r.bg0_size);
        machine.poke8(kCurrentRoomEntry + 25, r.bg3_size);
        machine.poke8(kColorFading, r.fade);
        machine.poke16(kRavikData + 22, r.px);
        machine.poke16(kRavikData + 24, r.py);
        machine.poke16(kViewX, r.vx);
        machine.poke16(kViewY, r.vy);
        machine.poke8(kOverrideFlag, r.override_flag);
        for (uint32_t i = 0; i < 4; ++i)
            machine.poke8(kOverride + i, r.override[i]);
        machine.poke16(kLightingResult, r.lighting);
        machine.poke8(kPause, 0);
        machine.poke8(kKeep, 0x80);
        seed_pattern(kIoRegisters, 20);
        seed_pattern(kDefaults, 3);
        seed_pattern(kCycle, 2);
        seed_pattern(kWindow1Border, 5);
        seed_pattern(kOnTop, 2);
        seed_pattern(kAlphaRebuild, 16);
        seed_pattern(0x04000008, 0x48);
    }

    void check(const Room& r) {
        place(r);
        ASSERT_TRUE(call_routine(kRoomEffectSetTransparency).returned);
        const Look want = model(r);
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(machine.peek8(kIoRegisters + i), want.io[i]) << "io +" << i;
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(machine.peek8(kDefaults + i), want.defaults[i]) << "default +" << i;
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(machine.peek8(kCycle + i), want.cycle[i]) << "cycle +" << i;
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(machine.peek8(kWindow1Border + i), want.window[i]) << "window +" << i;
        EXPECT_EQ(machine.peek8(kOnTop), want.on_top);
        EXPECT_EQ(machine.peek8(kCleared), 0);
        EXPECT_EQ(machine.peek16(kAlphaSetup), want.alpha_setup);
        EXPECT_EQ(machine.peek16(kAlphaOverride), want.override_written ? want.alpha_override : 0xC5C5);
        EXPECT_EQ(machine.peek16(kAlphaRebuild), 0xC5C5);
        EXPECT_EQ(machine.peek16(kBrightness), 0);
        // Registers: backgrounds 1 and 2, the windows; backgrounds 0 and 3 are not written.
        EXPECT_EQ(machine.peek16(0x04000008), 0xC5C5);
        EXPECT_EQ(machine.peek16(0x0400000A), want.io[10] | want.io[11] << 8);
        EXPECT_EQ(machine.peek16(0x0400000C), want.io[12] | want.io[13] << 8);
        EXPECT_EQ(machine.peek16(0x0400000E), 0xC5C5);
        EXPECT_EQ(machine.peek16(0x04000040), 0);
        EXPECT_EQ(machine.peek16(0x04000044), 0);
        EXPECT_EQ(machine.peek16(0x04000042), want.window[0] << 8 | want.window[1]);
        EXPECT_EQ(machine.peek16(0x04000046), want.window[2] << 8 | want.window[3]);
        EXPECT_EQ(machine.peek8(0x04000048), 0xC5) << "window 0's inside byte is kept";
        EXPECT_EQ(machine.peek8(0x04000049), 63);
        EXPECT_EQ(machine.peek8(0x0400004A), 32);
        EXPECT_EQ(machine.peek8(0x0400004B), 0xC5);
    }
    StubRecord* lighting = nullptr;
    bool stub_lighting = true;
};

TEST_F(TransparencyTest, EveryTransparencyKind) {
    unwind_sweep = false; // swept in the focused tests below
    for (uint32_t kind : {0u,  1u,  4u,  5u,  6u,  7u,  8u,  9u,  10u, 12u, 16u, 20u, 23u,
                          24u, 28u, 30u, 32u, 36u, 40u, 44u, 48u, 50u, 51u, 52u, 200u}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        Room r;
        r.transparency = static_cast<uint8_t>(kind);
        check(r);
    }
}

TEST_F(TransparencyTest, RoomVariantsWithTheSweep) {
    struct Case {
        const char* name;
        Room room;
    };
    std::array<Case, 10> cases{};
    cases[0] = {"own background-0 map, size 3", {}};
    cases[0].room.bg0_kind = 0x40 | 0x12;
    cases[0].room.bg0_size = 3;
    cases[0].room.bg3_size = 0;
    cases[1] = {"dim room, first target 9, kind 6", {}};
    cases[1].room.bg0_kind = 18;
    cases[1].room.first_target = 9;
    cases[1].room.transparency = 6;
    cases[1].room.lighting = 0xBEFF;
    cases[2] = {"kind-20 background, first target 10, kind 40", {}};
    cases[2].room.bg0_kind = 20;
    cases[2].room.first_target = 10;
    cases[2].room.transparency = 40;
    cases[3] = {"reveal from the player's position", {}};
    cases[3].room.fade = 13;
    cases[3].room.px = 0x8200 + 400;
    cases[3].room.py = 0x8100 + 303;
    cases[4] = {"reveal, player far left and above", {}};
    cases[4].room.fade = 13;
    cases[4].room.px = 0x8000;
    cases[4].room.py = 0x8000;
    cases[5] = {"reveal, player far right and below", {}};
    cases[5].room.fade = 13;
    cases[5].room.px = 0xC000;
    cases[5].room.py = 0xC000;
    cases[6] = {"override of coefficients and control", {}};
    cases[6].room.override_flag = 0x81;
    cases[6].room.override = {0x44, 0x3E, 9, 4};
    cases[6].room.transparency = 32;
    cases[7] = {"override with coefficients 0 replaces only the control", {}};
    cases[7].room.override_flag = 1;
    cases[7].room.override = {0x42, 0x20, 0, 0};
    cases[8] = {"override flag clear", {}};
    cases[8].room.override = {0x42, 0x20, 3, 5};
    cases[9] = {"override with only EVB", {}};
    cases[9].room.override_flag = 1;
    cases[9].room.override = {0, 0, 12, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.room);
    }
    // The reveal case of the rules: the point (100, 60).
    place(cases[3].room);
    ASSERT_TRUE(call_routine(kRoomEffectSetTransparency).returned);
    EXPECT_EQ(machine.peek8(kWindow1Border), 100);
    EXPECT_EQ(machine.peek8(kWindow1Border + 1), 100);
    EXPECT_EQ(machine.peek8(kWindow1Border + 2), 60);
    EXPECT_EQ(machine.peek8(kWindow1Border + 3), 60);
}

TEST_F(TransparencyTest, RebuildAfterThePauseScreenWritesTheStoredCopies) {
    struct Case {
        uint8_t keep;
        uint16_t lighting, dispcnt_before, dispcnt_after;
        size_t lighting_calls;
    };
    const Case cases[] = {
        {0, 0, 0x5E00, 0x5E00, 1},      // no lighting kind: untouched
        {0, 0xBEFF, 0x5E00, 0x1E00, 1}, // background 0 on, then the mask
        {0, 0xBFFF, 0x5E00, 0x1F00, 1},
        {0x80, 0xBEFF, 0x5F00, 0x5F00, 0}, // the lighting is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep " << int(c.keep) << " lighting " << c.lighting);
        Room r;
        place(r);
        lighting->calls.clear();
        const uint8_t io[20] = {0x00, 0x5E, 0x41, 0x3F, 0x87, 0x8A, 0x9B, 0xAC, 0x01, 0x11,
                                0x02, 0x92, 0x03, 0x93, 0x04, 0x94, 0x05, 0x95, 0x06, 0x96};
        for (uint32_t i = 0; i < 20; ++i)
            machine.poke8(kIoRegisters + i, io[i]);
        machine.poke16(kIoRegisters, c.dispcnt_before);
        const uint8_t window[5] = {0x91, 0xE2, 0x83, 0x9C, 0xF5};
        for (uint32_t i = 0; i < 5; ++i)
            machine.poke8(kWindow1Border + i, window[i]);
        machine.poke8(kPause, 0x80);
        machine.poke8(kKeep, c.keep);
        machine.poke16(kLightingResult, c.lighting);
        ASSERT_TRUE(call_routine(kRoomEffectSetTransparency).returned);
        EXPECT_EQ(lighting->calls.size(), c.lighting_calls);
        EXPECT_EQ(machine.peek16(kIoRegisters), c.dispcnt_after);
        for (uint32_t i = 2; i < 20; ++i)
            EXPECT_EQ(machine.peek8(kIoRegisters + i), io[i]) << "io +" << i;
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(machine.peek8(kWindow1Border + i), window[i]);
        EXPECT_EQ(machine.peek16(0x0400000A), 0x9202);
        EXPECT_EQ(machine.peek16(0x0400000C), 0x9303);
        EXPECT_EQ(machine.peek8(0x0400004A), 0xAC);
        EXPECT_EQ(machine.peek8(0x04000049), 0x9B);
        EXPECT_EQ(machine.peek8(0x04000048), 0xC5);
        EXPECT_EQ(machine.peek16(0x04000042), 0x91E2);
        EXPECT_EQ(machine.peek16(0x04000046), 0x839C);
        EXPECT_EQ(machine.peek16(kAlphaRebuild), 0x8A87);
        EXPECT_EQ(machine.peek16(kAlphaSetup), 0xC5C5);
        EXPECT_EQ(machine.peek16(0x04000040), 0xC5C5) << "window 0 is not touched";
        EXPECT_EQ(machine.peek8(kOnTop), 0xC5);
        EXPECT_EQ(machine.peek16(kDefaults), 0xC5C5);
    }
}

TEST_F(TransparencyTest, BackgroundSizeCodes) {
    for (uint32_t code = 0; code < 256; ++code) {
        set_args({0xABCD00 | code});
        const CallResult r = call_routine(kRoomEffectGetBgSizeFlag);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), size_bits(code)) << "code " << code;
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// Room load, main road: the look of a meltdown room during the meltdown, with the real lighting
// predicates (the meltdown predicate makes effect 6 current), then the hand-over of the queued
// effect: a queued 4 leaves effect 6, a queued 22 replaces it.
class RoomLoadMainRoadTest : public TransparencyTest {
  protected:
    void SetUp() override {
        stub_lighting = false; // the lighting and its predicates run for real
        TransparencyTest::SetUp();
        cart.word(0x08062CF4, 0xFEFF);
        cart.word(0x08062DD4, kCurrentEffect);
        cart.word(0x08063420, kPause);
        cart.word(0x08063424, 0x02031240);
    }
};

TEST_F(RoomLoadMainRoadTest, MeltdownRoomGetsItsLookAndItsEffect) {
    for (uint8_t queued : {4, 22}) {
        SCOPED_TRACE(testing::Message() << "queued " << int(queued));
        Room r;
        r.bg0_kind = 72;
        r.transparency = 20;
        place(r);
        machine.poke8(kEventCounter, 59);
        set_effect(0);
        machine.poke8(kQueuedEffect, queued);
        ASSERT_TRUE(call_routine(kRoomEffectSetTransparency).returned);
        EXPECT_EQ(machine.peek16(kIoRegisters), 0x5F00) << "background 0 shown";
        EXPECT_EQ(machine.peek8(kIoRegisters + 4), 16);
        EXPECT_EQ(machine.peek8(kIoRegisters + 5), 16);
        EXPECT_EQ(current(), 6);
        ASSERT_TRUE(call_routine(kRoomEffectCheckSetCurrentEventBased).returned);
        EXPECT_EQ(current(), queued == 22 ? 22 : 6);
        // After the meltdown the overlay is hidden and no effect is chosen.
        machine.poke8(kEventCounter, 61);
        set_effect(0);
        ASSERT_TRUE(call_routine(kRoomEffectSetTransparency).returned);
        EXPECT_EQ(machine.peek16(kIoRegisters), 0x5E00);
        EXPECT_EQ(current(), 0);
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// The size calls stubbed too, so that the sweep unwinds each of the set-up's three calls.
TEST_F(TransparencyTest, EveryCallUnwindsAndResumes) {
    StubRecord& size =
        stub(kRoomEffectGetBgSizeFlag, true, [] { g_cpu.R[0] = size_bits(g_cpu.R[0] & 0xFF); });
    Room r;
    r.bg0_kind = 0x40 | 18;
    r.bg0_size = 2;
    r.bg3_size = 1;
    r.transparency = 7;
    r.lighting = 0xBEFF;
    const uint32_t runs = sweep_runs;
    check(r);
    EXPECT_EQ(size.calls.size(), 2u);
    EXPECT_EQ(sweep_runs - runs, 3u) << "two size calls and the lighting";
}

} // namespace
} // namespace tovaquarn::test
