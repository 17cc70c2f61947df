// The in-game vertical-blank routines: which variant each sub-mode installs, the object copy, the
// per-line effect's stop, refresh and restart, the player graphics call, the pending, brightness
// and mosaic registers, the scroll offsets, and the load sequence's one-time transfer.
#include "game/in_game/in_game_fixture.h"
#include "game/in_game/resume_points.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kLineTarget = 0x04000040; // the register the per-line transfer writes
constexpr uint32_t kOam = 0x07000000;

constexpr uint16_t kMosaicHighSeed = 0x8A03, kMosaicLowSeed = 0x9402;

class VblankTest : public InGameTest {
  protected:
    void SetUp() override {
        InGameTest::SetUp();
        stub_other_subsystems();
        stub_own(ig::kTransferRavikGraphics, "TransferRavikGraphics");
        // A running effect: 2-byte units, a 320-byte line table.
        machine.poke32(var::kHazeInfo, kLineTarget);
        machine.poke16(var::kHazeInfo + 4, 320);
        machine.poke8(var::kHazeInfo + 6, 2);
        machine.poke8(var::kHazeInfo + 7, 0x81);
        machine.poke16(var::kBackdropColor, 0x7C1F);
        for (uint32_t i = 0; i < 10; ++i)
            machine.poke16(var::kBackgroundPositions + 2 * i, 0x100 + i);
        machine.poke16(var::kWrittenToBldy, 0x0010);
        machine.poke16(var::kMosaicHigh, kMosaicHighSeed);  // high bits set: a byte access loses them
        machine.poke16(var::kMosaicLow, kMosaicLowSeed);
    }
    // The eight background offset registers.
    std::vector<uint16_t> offsets() {
        std::vector<uint16_t> v;
        for (uint32_t i = 0; i < 8; ++i)
            v.push_back(machine.peek16(io::kBg0HorizontalOffset + 2 * i));
        return v;
    }
    size_t writes_in(uint32_t first, uint32_t last) const {
        size_t n = 0;
        for (const BusAccess& a : machine.log)
            if (a.write && a.address >= first && a.address <= last) ++n;
        return n;
    }
};

TEST_F(VblankTest, SetVblankChoosesTheVariantBySignedSubMode) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0, value::kLoadVariant},      {1, value::kLoadVariant}, {3, value::kLoadVariant},
        {2, value::kPlayVariant},      {4, value::kPlayVariant}, {5, value::kPlayVariant},
        {6, value::kPlayVariant},      {7, value::kPlayVariant}, {0x8000, value::kPlayVariant},
        {0xFFFF, value::kPlayVariant},
    };
    for (const auto& [mode, variant] : cases) {
        SCOPED_TRACE(mode);
        machine.poke16(var::kSubMode, mode);
        order.clear();
        stubbed("CallbackSetVBlank").calls.clear();
        call_routine(ig::kInGameSetVblank);
        ASSERT_EQ(stubbed("CallbackSetVBlank").calls.size(), 1u);
        EXPECT_EQ(stubbed("CallbackSetVBlank").calls[0].r[0], variant);
        EXPECT_EQ(order, (std::vector<std::string>{"CallbackSetVBlank"}));
    }
}

TEST_F(VblankTest, SetVblankReadsTheSubModeThroughItsOwnWordAsAHalfword) {
    // The sub-mode's word points at a copy of its own; the high byte decides for 0x0103 and 0x0200,
    // so a byte read would pick the loading variant.
    const uint32_t sub_mode = relocate(0x0800DF70, var::kSubMode, 2, "set_vblank.sub_mode");
    const std::pair<uint16_t, uint32_t> cases[] = {
        {3, value::kLoadVariant}, {0x0103, value::kPlayVariant}, {0x0200, value::kPlayVariant},
        {0xFF01, value::kPlayVariant}, {0x0001, value::kLoadVariant}};
    for (const auto& [mode, variant] : cases) {
        SCOPED_TRACE(mode);
        machine.poke16(sub_mode, mode);
        stubbed("CallbackSetVBlank").calls.clear();
        call_routine(ig::kInGameSetVblank);
        ASSERT_EQ(stubbed("CallbackSetVBlank").calls.size(), 1u);
        EXPECT_EQ(stubbed("CallbackSetVBlank").calls[0].r[0], variant);
        EXPECT_EQ(stubbed("CallbackSetVBlank").calls[0].lr, ig::kSetVblankReturn | 1u);
    }
}

TEST_F(VblankTest, LoadingVariantPushesObjectsEffectGraphicsPendingBrightnessAndOffsets) {
    machine.poke16(var::kPendingValue, 0x1234);
    machine.poke8(var::kBg3PairIndex, 4);
    call_routine(ig::kVBlankCodeInGameLoad);

    EXPECT_EQ(dma_programs(io::kDma3),
              (std::vector<DmaProgram>{{var::kOamData, kOam, value::kOamControl},
                                       {var::kWorkTable, var::kLineBuffer, 0x80000000u | 160}}));
    EXPECT_EQ(dma_programs(io::kDma0),
              (std::vector<DmaProgram>{{var::kLineBuffer, kLineTarget, value::kLineStopWord | 1},
                                       {var::kLineBuffer, kLineTarget, 0x00600000u | 1},
                                       {var::kLineBuffer, kLineTarget, value::kLineRestartWord | 1}}));
    EXPECT_EQ(reads_of(io::kDma0 + 8), 3u);
    EXPECT_EQ(reads_of(io::kDma3 + 8), 2u);
    EXPECT_EQ(machine.peek16(0x05000000), 0x7C1F);
    // The channel is programmed again last, after the refresh; then the player's graphics without palettes.
    const StubCall& transfer = stubbed("TransferRavikGraphics").calls.at(0);
    EXPECT_EQ(transfer.r[0], 0u);
    const size_t backdrop = first_write(0x05000000);
    const size_t restart = first_write(io::kDma0 + 8, backdrop);
    EXPECT_GT(backdrop, first_write(io::kDma0 + 8));
    EXPECT_LT(restart, transfer.log_position);

    EXPECT_EQ(machine.peek16(io::kBlendControl), 0x1234);
    EXPECT_EQ(machine.peek16(var::kPendingValue), 0);
    EXPECT_EQ(machine.peek16(io::kBrightness), 0x0010);
    EXPECT_EQ(machine.peek16(var::kWrittenToBldy), 0x0010);
    // Backgrounds 0-2 from pairs 0-2, background 3 from pair 4 (+16 and +18).
    EXPECT_EQ(offsets(), (std::vector<uint16_t>{0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x108, 0x109}));
    EXPECT_EQ(writes_in(io::kMosaic, io::kMosaic + 1), 0u);
}

TEST_F(VblankTest, PlayingVariantPushesPalettesMosaicAndAllFourPairs) {
    machine.poke16(var::kPendingValue, 0x1234);
    machine.poke8(var::kBg3PairIndex, 4);
    call_routine(ig::kVBlankCodeInGame);

    EXPECT_EQ(dma_programs(io::kDma3).size(), 2u);
    EXPECT_EQ(dma_programs(io::kDma0).size(), 3u);
    EXPECT_EQ(stubbed("TransferRavikGraphics").calls.at(0).r[0], 1u);
    EXPECT_EQ(machine.peek16(io::kMosaic), static_cast<uint16_t>(kMosaicHighSeed << 4 | kMosaicLowSeed));
    EXPECT_EQ(machine.peek16(var::kMosaicHigh), kMosaicHighSeed);
    EXPECT_EQ(offsets(), (std::vector<uint16_t>{0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107}));
    EXPECT_EQ(writes_in(io::kBrightness, io::kBrightness + 1), 0u);
    EXPECT_EQ(machine.peek16(var::kPendingValue), 0x1234); // the pending value is the loading variant's
    EXPECT_EQ(reads_of(var::kBg3PairIndex), 0u);
}

TEST_F(VblankTest, PerLineEffectCases) {
    struct Case {
        const char* what;
        uint8_t flags;
        uint16_t refresh;
        size_t line_programs, copy_programs;
        bool backdrop;
    };
    const Case cases[] = {
        {"not running, refresh allowed: channel untouched", 0x01, 0, 0, 1, false},
        {"not running, no effect at all", 0x00, 1, 0, 1, false},
        {"running, refresh held: stop and restart only", 0x80, 0x0001, 3, 1, false},
        {"running, refresh flag without bit 0", 0x80, 0x0002, 3, 2, true},
    };
    const GameMachine::Memories initial = machine.memories();
    for (uint32_t entry : {ig::kVBlankCodeInGameLoad, ig::kVBlankCodeInGame}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " in 0x" << std::hex << entry);
            machine.restore(initial);
            machine.log.clear();
            machine.poke8(var::kHazeInfo + 7, c.flags);
            machine.poke16(var::kRefreshFlag, c.refresh);
            call_routine(entry);
            EXPECT_EQ(writes_in(io::kDma0, io::kDma0 + 11), 3 * c.line_programs);
            EXPECT_EQ(reads_of(io::kDma0 + 8), c.line_programs);
            EXPECT_EQ(dma_programs(io::kDma3).size(), c.copy_programs);
            EXPECT_EQ(writes_in(0x05000000, 0x05000001), c.backdrop ? 1u : 0u);
        }
    }
}

TEST_F(VblankTest, PendingValueZeroWritesNothing) {
    machine.poke16(var::kPendingValue, 0);
    call_routine(ig::kVBlankCodeInGameLoad);
    EXPECT_EQ(writes_in(io::kBlendControl, io::kBlendControl + 1), 0u);
    EXPECT_EQ(writes_in(var::kPendingValue, var::kPendingValue + 1), 0u);
}

TEST_F(VblankTest, Bg3PairIndexThreeSelectsPairThree) {
    machine.poke8(var::kBg3PairIndex, 3);
    call_routine(ig::kVBlankCodeInGameLoad);
    EXPECT_EQ(offsets()[6], 0x106);
    EXPECT_EQ(offsets()[7], 0x107);
}

TEST_F(VblankTest, LoadTransferCopiesObjectsTilesAndOffsetsOnly) {
    machine.poke8(var::kBg3PairIndex, 4);
    machine.poke16(var::kPendingValue, 0x1234);
    call_routine(ig::kInGameLoadTransferGraphicsAndScroll);
    EXPECT_EQ(dma_programs(io::kDma3), (std::vector<DmaProgram>{{var::kOamData, kOam, value::kOamControl}}));
    EXPECT_EQ(stubbed("TransferRavikGraphics").calls.at(0).r[0], 0u);
    EXPECT_EQ(offsets(), (std::vector<uint16_t>{0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x108, 0x109}));
    EXPECT_EQ(writes_in(io::kDma0, io::kDma0 + 11), 0u);
    EXPECT_EQ(writes_in(io::kBrightness, io::kBrightness + 1), 0u);
    EXPECT_EQ(writes_in(io::kBlendControl, io::kBlendControl + 1), 0u);
    EXPECT_EQ(writes_in(io::kMasterEnable, io::kMasterEnable + 3), 0u);
    EXPECT_EQ(writes_in(0x05000000, 0x050003FF), 0u);
    EXPECT_TRUE(order == (std::vector<std::string>{"TransferRavikGraphics"}));
}

TEST_F(VblankTest, EmptyRoutineOnlyStepsTheSoundDriver) {
    call_routine(ig::kVBlankInGameEmpty);
    EXPECT_EQ(order, (std::vector<std::string>{"UpdateAudio"}));
    EXPECT_EQ(writes_in(0x04000000, 0x040003FF), 0u);
}

} // namespace
} // namespace tovaquarn::test
