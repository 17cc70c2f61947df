// The power-bomb explosion: the frame step, the start, the beginning and the end, each cartridge
// word pointing at its own relocated copy of the record or register block it names.
#include <gtest/gtest.h>

#include "game/destructible_terrain/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kSubGameMode1 = 0x03000BE0, kIoRegisters = 0x03000070;
constexpr uint32_t kDma3 = 0x040000D4, kPaletteBuffer = 0x02035000;

class PowerBombProcessTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        bomb = relocate(0x08068100, kCurrentPowerBomb, 20, "process.bomb");
        for (uint32_t entry : {kPowerBombExplosionSet0x12To0, kPowerBombExplosionBegin, kPowerBombExplosionEnd,
                               kPowerBombExplosion})
            stub(entry, true, [this, entry] { order.push_back(entry); });
        sweep_keeps(order);
    }
    uint32_t bomb = 0;
    std::vector<uint32_t> order;
};

TEST_F(PowerBombProcessTest, StageChoosesTheStep) {
    struct Case {
        uint8_t stage;
        std::vector<uint32_t> calls;
    };
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {2, {kPowerBombExplosionSet0x12To0, kPowerBombExplosionBegin}},
        {3, {kPowerBombExplosionSet0x12To0, kPowerBombExplosion}},
        {4, {kPowerBombExplosionSet0x12To0, kPowerBombExplosion}},
        {5, {kPowerBombExplosionSet0x12To0, kPowerBombExplosionEnd}},
        {0x86, {kPowerBombExplosionSet0x12To0, kPowerBombExplosion}},
    };
    for (const Case& c : cases) {
        order.clear();
        machine.poke8(bomb, c.stage);
        ASSERT_TRUE(call_routine(kPowerBombExplosionProcess).returned);
        EXPECT_EQ(order, c.calls) << int(c.stage);
    }
}

class PowerBombStartTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        mode = relocate(0x080683E8, kSubGameMode1, 2, "start.mode");
        bomb = relocate(0x080683EC, kCurrentPowerBomb, 20, "start.bomb");
        hold = &stub(kPowerBombExplosionSet0x12To0);
        begin = &stub(kPowerBombExplosionBegin);
        seed_pattern(bomb, 20);
    }
    void start() {
        set_args({0xAB8123, 0xCD8456, 0x301});
        ASSERT_TRUE(call_routine(kPowerBombExplosionStart).returned);
    }
    uint32_t mode = 0, bomb = 0;
    StubRecord *hold = nullptr, *begin = nullptr;
};

TEST_F(PowerBombStartTest, OnlyInPlayAndOnlyWithAFreeRecord) {
    machine.poke16(mode, 0x8002);
    start();
    EXPECT_TRUE(hold->calls.empty());
    machine.poke16(mode, 2);
    machine.poke8(bomb, 3);
    start();
    EXPECT_EQ(hold->calls.size(), 1u);
    EXPECT_TRUE(begin->calls.empty());
    EXPECT_EQ(machine.peek16(bomb + 4), 0xC5C5u);
    machine.poke8(bomb, 0);
    start();
    EXPECT_EQ(begin->calls.size(), 1u);
    EXPECT_EQ(machine.peek16(bomb + 4), 0x8123u);
    EXPECT_EQ(machine.peek16(bomb + 6), 0x8456u);
    EXPECT_EQ(machine.peek8(bomb + 0x11), 1u);
}

class PowerBombBeginTest : public TerrainTest {};

TEST_F(PowerBombBeginTest, HoldFlagIsClearedThroughItsOwnWord) {
    const uint32_t own = relocate(0x08068404, kCurrentPowerBomb, 20, "hold.bomb");
    machine.poke8(own + 0x12, 0xFF);
    machine.poke8(own + 0x11, 0xEE);
    ASSERT_TRUE(call_routine(kPowerBombExplosionSet0x12To0).returned);
    EXPECT_EQ(machine.peek8(own + 0x12), 0u);
    EXPECT_EQ(machine.peek8(own + 0x11), 0xEEu);
}

TEST_F(PowerBombBeginTest, BeginSetsTheRecordCopiesThePaletteAndStartsEffectShakeAndSound) {
    const uint32_t own = relocate(0x08068458, kCurrentPowerBomb, 20, "begin.bomb");
    seed_pattern(own, 20);
    machine.poke16(own + 4, 0x8111);
    cart.word(0x0806845C, kDma3, "begin.dma");
    cart.word(0x08068460, kPaletteBuffer, "begin.buffer");
    cart.word(0x08068464, 0x84000100, "begin.control");
    for (uint32_t i = 0; i < 512; ++i) machine.poke16(0x05000000 + 2 * i, static_cast<uint16_t>(0x4000 + i));
    seed_pattern(kPaletteBuffer, 1024);
    StubRecord& effect = stub(kTerScanlineEffectStart);
    StubRecord& shake = stub(kTerScreenShakeStartHorizontal);
    StubRecord& sound = stub(kTerSoundPlay);
    ASSERT_TRUE(call_routine(kPowerBombExplosionBegin).returned);
    const uint8_t expected[20] = {3, 0, 4, 0, 0x11, 0x81, 0xC5, 0xC5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC5, 0, 0xC5};
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(machine.peek8(own + i), expected[i]) << i;
    EXPECT_EQ(machine.peek16(kPaletteBuffer), 0u);
    EXPECT_EQ(machine.peek16(kPaletteBuffer + 2 * 511), 0x4000u + 511);
    ASSERT_EQ(effect.calls.size(), 1u);
    EXPECT_EQ(effect.calls[0].r[0], 8u);
    ASSERT_EQ(shake.calls.size(), 1u);
    EXPECT_EQ(shake.calls[0].r[0], 120u);
    EXPECT_EQ(shake.calls[0].r[1], 128u);
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].r[0], 224u);
}

// --- The end ---

class PowerBombEndTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        bomb = relocate(0x08068498, kCurrentPowerBomb, 20, "end.bomb");
        io = relocate(0x080684A4, kIoRegisters, 20, "end.io");
        io_step = relocate(0x08068568, kIoRegisters, 20, "end.io_step");
        for (uint32_t i = 0; i < kDestinations.size(); ++i) cart.word(kDestinations[i].first, kDestinations[i].second);
        seed_pattern(0x03000E00, 0x80);
        const uint8_t io_bytes[16] = {0x41, 0x92, 0x52, 0x83, 0x10, 0x0C, 0x3F, 0x1E,
                                      0x01, 0x8A, 0x02, 0x8B, 0x03, 0x8C, 0x04, 0x8D};
        for (uint32_t i = 0; i < 16; ++i) {
            machine.poke8(io + i, io_bytes[i]);
            machine.poke8(io_step + i, io_bytes[i]);
        }
        for (uint32_t i = 0; i < 4; ++i) machine.poke8(0x03000E40 + i, static_cast<uint8_t>(0x81 + i));
        machine.poke8(0x03000E60 + 0x10, 3);
        machine.poke8(bomb, 5);
        machine.poke8(bomb + 0x11, 1);
        machine.poke16(bomb + 4, 0x8123);
    }
    void end() { ASSERT_TRUE(call_routine(kPowerBombExplosionEnd).returned); }

    // Cartridge words of the end and the RAM each names in this test.
    static constexpr std::array<std::pair<uint32_t, uint32_t>, 14> kDestinations = {{
        {0x0806849C, 0x03000E00}, {0x080684A0, 0x03000E02}, {0x080684A8, 0x03000E60}, {0x080684AC, 0x03000E04},
        {0x08068520, 0x03000E06}, {0x08068524, 0x03000E08}, {0x0806852C, 0x03000E40}, {0x08068528, 0x03000E0A},
        {0x08068530, 0x03000E0C}, {0x08068534, 0x03000E0E}, {0x08068538, 0x03000E0F}, {0x0806853C, 0x03000E10},
        {0x08068564, 0x03000E20}, {0x0806859C, 0x03000E20},
    }};
    uint32_t bomb = 0, io = 0, io_step = 0;
};

TEST_F(PowerBombEndTest, FirstFrameRestoresTheRegisters) {
    machine.poke16(0x04000000, 0x0100);
    machine.poke16(0x05000000, 0x7FFF);
    end();
    EXPECT_EQ(machine.peek16(0x03000E00), 0u);
    EXPECT_EQ(machine.peek16(0x03000E02), 0x8352u);
    EXPECT_EQ(machine.peek16(0x03000E04), 0xC5C5u);
    EXPECT_EQ(machine.peek16(0x03000E06), 0x1000u);
    EXPECT_EQ(machine.peek16(0x04000000) & 0x4000, 0x4000u);
    EXPECT_EQ(machine.peek16(0x03000E08), 0x9241u) << "replaced by the display control copy";
    EXPECT_EQ(machine.peek16(0x03000E0A), 0x8182u);
    EXPECT_EQ(machine.peek16(0x03000E0C), 0x8384u);
    EXPECT_EQ(machine.peek16(0x05000000), 0u);
    EXPECT_EQ(machine.peek8(0x03000E0E), 0x3Fu);
    EXPECT_EQ(machine.peek8(0x03000E0F), 0x1Eu);
    for (uint32_t bg = 0; bg < 4; ++bg) EXPECT_EQ(machine.peek16(0x03000E10 + 2 * bg), 0x8A01u + 0x101 * bg);
    EXPECT_EQ(machine.peek8(bomb + 1), 1u);
}

TEST_F(PowerBombEndTest, SelectingByte9Or10WritesTheFirstAlternative) {
    for (uint32_t select : {0u, 8u, 9u, 10u, 11u, 255u}) {
        machine.poke8(bomb + 1, 0);
        machine.poke8(0x03000E60 + 0x10, static_cast<uint8_t>(select));
        machine.poke16(0x03000E04, 0xC5C5);
        machine.poke16(0x03000E06, 0xC5C5);
        end();
        const bool first = select == 9 || select == 10;
        EXPECT_EQ(machine.peek16(0x03000E04), first ? 16u : 0xC5C5u) << select;
        EXPECT_EQ(machine.peek16(0x03000E06), first ? 0xC5C5u : 0x1000u) << select;
    }
}

TEST_F(PowerBombEndTest, CoefficientsWalkBackOneUnitPerFrameThenTheRecordIsFreed) {
    // Copies: second 16, first 0 (io +5 and +4); current: second 10, first 6.
    machine.poke8(io_step + 5, 16);
    machine.poke8(io_step + 4, 0);
    machine.poke16(0x03000E20, 10 << 8 | 6);
    uint32_t frames = 0;
    while (machine.peek8(bomb) != 0 && frames < 20) {
        end();
        ++frames;
        if (frames >= 2 && frames <= 7) {
            const uint32_t moved = frames - 1;
            EXPECT_EQ(machine.peek16(0x03000E20), (10 + moved) << 8 | (6 - moved)) << frames;
        }
    }
    EXPECT_EQ(frames, 9u);
    EXPECT_EQ(machine.peek16(0x03000E20), 16u << 8);
    EXPECT_EQ(machine.peek8(bomb + 0x11), 0u);
    EXPECT_EQ(machine.peek8(bomb + 1), 0u);
    EXPECT_EQ(machine.peek16(bomb + 4), 0x8123u) << "centre kept";
}

} // namespace
} // namespace tovaquarn::test
