// Background 0's position and the effect height: streamed layers, effect kinds (through the
// cartridge's kind table), the liquid layer with its wave, size bits and clamps.
#include <gtest/gtest.h>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kBg0X = 0x03001224, kBg0Y = 0x03001226;
constexpr uint32_t kWater = 0x03004E30, kIo = 0x03000030, kControl = 0x03000060, kEffectY = 0x03000070;
constexpr uint32_t kAnchor = 0x03000074, kPairX = 0x03000078, kPairY = 0x0300007A;
constexpr uint32_t kWaveTable = 0x08420000, kHold = 0x0300007C;
constexpr uint16_t kNoEffect = 0xFFFF;
constexpr uint32_t kShadow = 0x0806A978, kPlanet = 0x0806AC14;

class EffectTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        const std::pair<uint32_t, uint32_t> words[] = {
            {0x0806A328, kWater}, {0x0806A5DC, kWater}, {0x0806A32C, cvar::kRoomEntry}, {0x0806A59C, cvar::kRoomEntry},
            {0x0806A3F4, kIo}, {0x0806A438, kIo}, {0x0806A4C4, cvar::kRavikData}, {0x0806A5B4, kEffectY},
            {0x0806A5E0, kEffectY}, {0x0806A3DC, 0xABCD0000u | kNoEffect}, {0x0806A5B0, 0xABCD0000u | kNoEffect},
            {0x0806A3EC, kWaveTable}, {0x0806A3F0, kHold}, {0x0806A3F8, 0xFFFF3FFF}, {0x0806A3FC, kControl},
            {0x0806A43C, kControl}, {0x0806A534, kAnchor}, {0x0806A558, kPairX}, {0x0806A560, kPairY}};
        for (const auto& [address, value] : words) cart.word(address, value);
        for (uint32_t a : {0x0806A330u, 0x0806A3E0u, 0x0806A494u, 0x0806A4BCu, 0x0806A52Cu, 0x0806A554u, 0x0806A5A0u})
            cart.word(a, kBg0X);
        for (uint32_t a : {0x0806A338u, 0x0806A440u, 0x0806A498u, 0x0806A4C8u, 0x0806A538u, 0x0806A55Cu, 0x0806A5A8u})
            cart.word(a, kBg0Y);
        for (uint32_t a : {0x0806A334u, 0x0806A3E4u, 0x0806A4C0u, 0x0806A530u, 0x0806A5A4u}) cart.word(a, cvar::kBg1X);
        for (uint32_t a : {0x0806A33Cu, 0x0806A3E8u, 0x0806A4CCu, 0x0806A53Cu, 0x0806A5ACu}) cart.word(a, cvar::kBg1Y);
        // Kind table 0x41..0x4A: 0x42 shares 0x41's body, 0x46 shares 0x44's, 0x45 and 0x48 the default.
        const uint32_t bodies[10] = {0x0806A480, 0x0806A480, 0x0806A4A0, 0x0806A500, 0x0806A590, 0x0806A500,
                                     0x0806A540, 0x0806A590, 0x0806A570, 0x0806A580};
        for (uint32_t i = 0; i < 10; ++i) cart.word(0x0806A460 + 4 * i, bodies[i] | 1);
        // Wave: offsets 8, 9, 10, ..., durations 2 except stage 3 (0x80: negative).
        for (uint32_t s = 0; s < 8; ++s) {
            cart.byte(kWaveTable + 2 * s, static_cast<uint8_t>(8 + s));
            cart.byte(kWaveTable + 2 * s + 1, s == 3 ? 0x80 : 2);
        }
        machine.poke16(cvar::kBg1X, 1000);
        machine.poke16(cvar::kBg1Y, 800);
    }
    void room(uint8_t property, uint16_t effect_y) {
        machine.poke8(cvar::kRoomEntry + 1, property);
        machine.poke16(cvar::kRoomEntry + 18, effect_y);
    }
    void run() {
        set_args({cvar::kPoint});
        call_routine(cam::kScrollUpdateEffectAndHazePosition);
    }
    uint16_t bg0x() { return machine.peek16(kBg0X); }
    uint16_t bg0y() { return machine.peek16(kBg0Y); }
};

TEST_F(EffectTest, LayersAndKindsWithoutAnEffect) {
    StubRecord& shadow = stub(kShadow);
    StubRecord& planet = stub(kPlanet);
    machine.poke16(kAnchor, 0x8000);
    machine.poke16(kAnchor + 2, 0x8000);
    machine.poke16(kPairX, 0x1357);
    machine.poke16(kPairY, 0x2468);
    set_player(1400, 1100);
    struct Case {
        const char* what;
        uint8_t property;
        uint16_t bg1x, bg0x, bg0y;
    };
    const Case cases[] = {
        {"0x11: half speed", 0x11, 0xFFFF, 0x7FFF, 800},
        {"0x12: copy", 0x12, 1000, 1000, 800},
        {"0x40: copy", 0x40, 1000, 1000, 800},
        {"0x4B: copy", 0x4B, 1000, 1000, 800},
        {"0x41: fixed", 0x41, 1000, 0, 0},
        {"0x42 through the table: fixed", 0x42, 1000, 0, 0},
        {"0x45 through the table: copy", 0x45, 1000, 1000, 800},
        {"0x43: follows the player", 0x43, 1000, 0xFE70, 0xFF14},
        {"0x44 out of range: x 0x200", 0x44, 0x100, 0x200, static_cast<uint16_t>(800 - 0x8000 + 0x440)},
        {"0x46 through the table as 0x44", 0x46, 0x100, 0x200, static_cast<uint16_t>(800 - 0x8000 + 0x440)},
        {"0x47: the pair", 0x47, 1000, 0x1357, 0x2468},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room(c.property, kNoEffect);
        machine.poke16(cvar::kBg1X, c.bg1x);
        machine.poke16(kEffectY, 0x5555);
        run();
        EXPECT_EQ(bg0x(), c.bg0x);
        EXPECT_EQ(bg0y(), c.bg0y);
        EXPECT_EQ(machine.peek16(kEffectY), 0);
    }
    // 0x44 in range: dx = 0x100 and dy = -0x40 are inside, dx 0x101 is not.
    machine.poke16(kAnchor, 1000 - 0x100);
    machine.poke16(kAnchor + 2, 800 + 0x40);
    machine.poke16(cvar::kBg1X, 1000);
    room(0x44, kNoEffect);
    run();
    EXPECT_EQ(bg0x(), 0x100 + 0x800);
    machine.poke16(kAnchor, 1000 - 0x101);
    run();
    EXPECT_EQ(bg0x(), 0x200);
    // 0x49 and 0x4A call their scripted scrolls and leave background 0 to them.
    machine.poke16(kBg0X, 0x4444);
    room(0x49, kNoEffect);
    run();
    room(0x4A, kNoEffect);
    run();
    EXPECT_EQ(shadow.calls.size(), 1u);
    EXPECT_EQ(planet.calls.size(), 1u);
    EXPECT_EQ(bg0x(), 0x4444);
}

TEST_F(EffectTest, LiquidSurfaceStillAndSizeBits) {
    machine.poke8(kWater, 0); // not moving: wave 0, offset -32
    machine.poke16(kWater + 8, static_cast<uint16_t>(-64));
    machine.poke16(kIo + 8, 0xC001);
    struct Case {
        const char* what;
        uint16_t effect_y;
        uint16_t in_use_before, in_use_after, control_before, control_after;
        uint16_t bg0y, effect;
    };
    // Screen top at 800 (200 px). Surface row = (e - 64) / 4 - 200.
    const Case cases[] = {
        {"300 px below the top: capped at 256", 800 + 64 + 1200, 0xC001, 0xC001, 0x1111, 0x1111, 0xFC00,
         800 + 1200 - 32},
        {"10 px above the top: size bits masked", 800 + 64 - 40, 0xC001, 0x0001, 0x1111, 0x0001, 40, 800 - 40 - 32},
        {"at the top: size bits restored", 800 + 64, 0x0001, 0xC001, 0x0101, 0xC101, 0, 800 - 32},
        {"a negative height is 0", 32, 0x0001, 0x0001, 0x0101, 0x0101, 832, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room(0x41, c.effect_y); // an effect present: the liquid path, not the kind
        machine.poke16(kIo + 16, c.in_use_before);
        machine.poke16(kControl, c.control_before);
        run();
        EXPECT_EQ(machine.peek16(kWater + 4), 0xFFE0);
        EXPECT_EQ(bg0x(), 1000);
        EXPECT_EQ(bg0y(), c.bg0y);
        EXPECT_EQ(machine.peek16(kIo + 16), c.in_use_after);
        EXPECT_EQ(machine.peek16(kControl), c.control_after);
        EXPECT_EQ(machine.peek16(kEffectY), c.effect);
    }
}

TEST_F(EffectTest, WaveStagesAndHold) {
    room(0x41, 2000);
    machine.poke8(kWater, 1);
    machine.poke8(kWater + 1, 0xFF); // the first call's increment makes 0
    machine.poke8(kWater + 2, 0);
    // Stage s shows for 2 calls (stage 3, duration 0x80, for one), offsets 8 + s.
    const int stages[] = {0, 0, 1, 1, 2, 2, 3, 4, 4};
    for (int stage : stages) {
        run();
        EXPECT_EQ(machine.peek8(kWater + 2), stage);
        EXPECT_EQ(static_cast<int16_t>(machine.peek16(kWater + 4)), (8 + stage - 8) * 4);
    }
    machine.poke16(kHold, 1);
    for (int i = 0; i < 5; ++i) run();
    EXPECT_EQ(machine.peek8(kWater + 2), 4) << "held";
    machine.poke16(kHold, 0);
    run();
    EXPECT_EQ(machine.peek8(kWater + 2), 5);
    EXPECT_EQ(machine.peek8(kWater + 1), 0);
    // Stage 7 is followed by 0.
    machine.poke8(kWater + 2, 7);
    machine.poke8(kWater + 1, 5);
    run();
    EXPECT_EQ(machine.peek8(kWater + 2), 0);
}

} // namespace
} // namespace tovaquarn::test
