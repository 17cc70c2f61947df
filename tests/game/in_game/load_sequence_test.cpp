// The in-game load sequence: the flag-selected steps (graphics clear, dark or partly visible display,
// the two graphics blocks, the physics pre-pass and the first sprite update), the masked registers,
// the DMA3 transfers, the line-counter waits, and a whole load frame of the handler.
#include <string>
#include <vector>

#include "game/in_game/in_game_fixture.h"

namespace tovaquarn::test {
namespace {

using Calls = std::vector<std::string>;

struct Flags {
    uint8_t keep_graphics = 1, block_and_dark = 0, dark = 0, first_request = 0, second_request = 0,
            sprites_started = 1;
};

class LoadSequenceTest : public InGameTest {
  protected:
    void SetUp() override {
        InGameTest::SetUp();
        stub_other_subsystems();
        machine.poke16(var::kRavikPaletteLength, 96);
        machine.poke16(io::kInterruptEnable, 0x0001);
        machine.poke16(io::kDisplayStatus, 0x0008);
        machine.poke8(var::kEndByte, 7);
        machine.poke16(var::kSpriteStartHalfword, 9);
    }
    void set(const Flags& f) {
        machine.poke8(var::kKeepGraphics, f.keep_graphics);
        machine.poke8(var::kBlockAndDark, f.block_and_dark);
        machine.poke8(var::kDark, f.dark);
        machine.poke8(var::kFirstBlockRequest, f.first_request);
        machine.poke8(var::kSecondBlockRequest, f.second_request);
        machine.poke8(var::kSpritesStarted, f.sprites_started);
    }
    size_t writes_to(uint32_t address) const {
        size_t n = 0;
        for (const BusAccess& a : machine.log)
            if (a.write && a.address == address) ++n;
        return n;
    }
};

struct LoadCase {
    const char* what;
    Flags flags;
    Calls calls;
    bool dark_path;
    int block_copies; // 0 none, 1 the first block, 2 the second block
};

const Calls kBefore = {"CallbackSetVBlank"};
const Calls kFreshGraphics = {"ClearGfxRam", "ParticleLoadGraphics"};
const Calls kPlayerAndRoom = {"RavikInit", "RoomLoad"};
const Calls kPrePass = {"RavikUpdatePhysics", "RavikUpdateCollisionData"};
const Calls kGraphicsAndReload = {"RavikCallUpdateGraphics", "InGameLoadTransferGraphicsAndScroll",
                                  "ParticleResetForRoomLoad", "SpriteLoadAllData",
                                  "ProjectileCallLoadGraphicsAndClearProjectiles"};
const Calls kEffectsAndMusic = {"RoomEffectSetupCurrentEventBased", "ColorFadingTransferPaletteOnTransition",
                                "CheckUpdateMusicDuringRoomLoad"};
const Calls kSpriteStart = {"SpriteUpdate"};
const Calls kAfter = {"CallbackSetVBlank"};

Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(LoadSequenceTest, FlagsSelectTheSteps) {
    stub_own(ig::kInGameLoadTransferGraphicsAndScroll, "InGameLoadTransferGraphicsAndScroll");
    const Calls first_block = {"DmaTransfer"};
    const LoadCase cases[] = {
        {"fresh entry: clear, dark, first sprite update, no pre-pass",
         {.keep_graphics = 0, .sprites_started = 0},
         join({kBefore, kFreshGraphics, kPlayerAndRoom, kGraphicsAndReload, kEffectsAndMusic, kSpriteStart,
               kAfter}),
         true,
         0},
        {"fresh entry overrides the visible path",
         {.keep_graphics = 0,
          .block_and_dark = 0,
          .dark = 0,
          .first_request = 0,
          .second_request = 0,
          .sprites_started = 1},
         join({kBefore, kFreshGraphics, kPlayerAndRoom, kPrePass, kGraphicsAndReload, kEffectsAndMusic,
               kAfter}),
         true,
         0},
        {"kept graphics, no display flags: partly visible, pre-pass, no sprite update",
         {},
         join({kBefore, kPlayerAndRoom, kPrePass, kGraphicsAndReload, kEffectsAndMusic, kAfter}),
         false,
         0},
        {"block-and-dark: dark and the first block without a request",
         {.block_and_dark = 1},
         join({kBefore, first_block, kPlayerAndRoom, kPrePass, kGraphicsAndReload, kEffectsAndMusic, kAfter}),
         true,
         1},
        {"first-block request with the dark flag",
         {.dark = 1, .first_request = 1},
         join({kBefore, first_block, kPlayerAndRoom, kPrePass, kGraphicsAndReload, kEffectsAndMusic, kAfter}),
         true,
         1},
        {"first-block request alone: visible path",
         {.first_request = 1},
         join({kBefore, first_block, kPlayerAndRoom, kPrePass, kGraphicsAndReload, kEffectsAndMusic, kAfter}),
         false,
         1},
        {"second-block request: no pre-pass, the block after the projectiles",
         {.second_request = 1},
         join({kBefore, kPlayerAndRoom, kGraphicsAndReload, Calls{"DmaTransfer"}, kEffectsAndMusic, kAfter}),
         false,
         2},
    };
    const GameMachine::Memories initial = machine.memories();
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        machine.restore(initial);
        machine.log.clear();
        order.clear();
        for (const char* n : {"CallbackSetVBlank", "DmaTransfer", "SpriteUpdate"})
            stubbed(n).calls.clear();
        set(c.flags);
        call_routine(ig::kInitAndLoadGenerics);
        EXPECT_EQ(order, c.calls);

        if (c.dark_path) {
            EXPECT_EQ(machine.peek16(io::kBlendControl), 0xFF);
            EXPECT_EQ(machine.peek16(io::kBrightness), 16);
            EXPECT_EQ(writes_to(io::kBg3Control), 0u);
            EXPECT_EQ(writes_to(var::kBrightnessTarget), 0u);
            EXPECT_EQ(machine.peek16(io::kDisplayControl), 0);
        } else {
            EXPECT_EQ(machine.peek16(io::kBlendControl), 0xE7);
            EXPECT_EQ(writes_to(io::kBrightness), 0u);
            EXPECT_EQ(machine.peek16(var::kBrightnessTarget), 16);
            EXPECT_EQ(machine.peek16(io::kBg3Control), 0x1E0B);
            EXPECT_EQ(machine.peek16(io::kDisplayControl), 0x1800);
        }
        EXPECT_EQ(writes_to(io::kDisplayControl), 1u);

        const std::vector<StubCall>& copies = stubbed("DmaTransfer").calls;
        ASSERT_EQ(copies.size(), c.block_copies == 0 ? 0u : 1u);
        if (c.block_copies != 0) {
            const bool first = c.block_copies == 1;
            EXPECT_EQ(copies[0].r,
                      (std::array<uint32_t, 4>{
                          3, first ? value::kFirstBlockSource : value::kSecondBlockSource,
                          first ? value::kFirstBlockDestination : value::kSecondBlockDestination, 0x4000}));
            EXPECT_EQ(copies[0].stacked[0], 16u);
        }
        // DMA3: the pre-init transfer, the player's palette and, with the second block, the post-block one.
        std::vector<DmaProgram> expected = {
            {value::kPreInitSource, value::kPreInitDestination, value::kPreInitControl},
            {var::kRavikPalette, value::kRavikPaletteDestination, 0x80000030}};
        if (c.block_copies == 2)
            expected.push_back(
                {value::kPostBlockSource, value::kPostBlockDestination, value::kPostBlockControl});
        EXPECT_EQ(dma_programs(io::kDma3), expected);
        EXPECT_EQ(reads_of(io::kDma3 + 8), expected.size());

        // Always: the installed routines, the one-shot bytes, the fifteen halfword, the sprite start.
        const std::vector<StubCall>& vblank = stubbed("CallbackSetVBlank").calls;
        ASSERT_EQ(vblank.size(), 2u);
        EXPECT_EQ(vblank[0].r[0], value::kEmptyVariant);
        EXPECT_EQ(vblank[1].r[0], value::kLoadVariant);
        EXPECT_EQ(machine.peek8(var::kFirstBlockRequest), 0);
        EXPECT_EQ(machine.peek8(var::kSecondBlockRequest), 0);
        EXPECT_EQ(machine.peek8(var::kEndByte), 0);
        EXPECT_EQ(machine.peek16(var::kFifteenHalfword), 15);
        EXPECT_EQ(machine.peek8(var::kPlayerInitByte), 0);
        EXPECT_EQ(machine.peek16(var::kWrittenToBldy), 16);
        EXPECT_EQ(machine.peek8(var::kSpritesStarted), 1);
        EXPECT_EQ(machine.peek16(var::kSpriteStartHalfword), c.flags.sprites_started ? 9 : 0);
        // Flags that are only read stay as they were.
        EXPECT_EQ(machine.peek8(var::kKeepGraphics), c.flags.keep_graphics);
        EXPECT_EQ(machine.peek8(var::kDark), c.flags.dark);
    }
}

TEST_F(LoadSequenceTest, MasksTwoRegistersWithInterruptsOffAndOrdersItsTransfers) {
    stub_own(ig::kInGameLoadTransferGraphicsAndScroll, "InGameLoadTransferGraphicsAndScroll");
    machine.poke16(io::kInterruptEnable, 0x0003);
    set({});
    call_routine(ig::kInitAndLoadGenerics);
    const size_t ime_off = first_write(io::kMasterEnable);
    const size_t ie = first_write(io::kInterruptEnable);
    const size_t dispstat = first_write(io::kDisplayStatus);
    const size_t ime_on = first_write(io::kMasterEnable, ime_off + 1);
    ASSERT_LT(ime_on, machine.log.size());
    EXPECT_EQ(machine.log[ime_off].value, 0u);
    EXPECT_EQ(machine.log[ime_on].value, 1u);
    EXPECT_LT(ime_off, ie);
    EXPECT_LT(ie, dispstat);
    EXPECT_LT(dispstat, ime_on);
    EXPECT_EQ(machine.ie, 0x0002);
    EXPECT_EQ(machine.io[4] & 0x08, 0x00); // the status bits read back are the console's own
    EXPECT_LT(ime_on, stubbed("CallbackSetVBlank").calls[0].log_position);

    // The pre-init transfer before the player's initialisation; the palette after its graphics
    // pass and before the one-time transfer.
    EXPECT_LT(first_write(io::kDma3), stubbed("RavikInit").calls[0].log_position);
    const size_t palette =
        first_write(io::kDma3 + 8, stubbed("RavikCallUpdateGraphics").calls[0].log_position);
    EXPECT_EQ(machine.log[palette].value, 0x80000030u);
    EXPECT_LT(palette, stubbed("InGameLoadTransferGraphicsAndScroll").calls[0].log_position);
}

TEST_F(LoadSequenceTest, WaitsEndOutsideTheVisibleLines) {
    stub_own(ig::kInGameLoadTransferGraphicsAndScroll, "InGameLoadTransferGraphicsAndScroll");
    set({});
    // Already outside lines 21-160: each of the four waits reads the counter once.
    machine.line = 0;
    call_routine(ig::kInitAndLoadGenerics);
    EXPECT_EQ(reads_of(io::kLineCounter), 4u);

    // Inside: the steps after the waits run from line 161 on.
    std::vector<uint32_t> lines;
    sweep_keeps(lines);
    for (const char* n : {"RoomLoad", "RavikUpdatePhysics", "ParticleResetForRoomLoad"})
        stubbed(n).behaviour = [this, &lines, n] {
            order.push_back(n);
            lines.push_back(machine.line);
        };
    machine.line = 100;
    machine.dot = 0;
    call_routine(ig::kInitAndLoadGenerics);
    ASSERT_EQ(lines.size(), 3u);
    for (uint32_t line : lines)
        EXPECT_TRUE(line < 21 || line > 160) << "line " << line;
}

// One load frame of the handler with this subsystem's own routines and only the other subsystems
// stubbed: the room loads inside the frame, the fade-in routine is installed, the sub-mode becomes 1
// and the whole per-frame order already runs.
TEST_F(LoadSequenceTest, LoadFrameLoadsARoomAndRunsTheFrameAsFadeIn) {
    set({.keep_graphics = 0, .sprites_started = 0});
    machine.poke16(var::kSubMode, 0);
    // A demo playback is starting: its first entry reaches the buttons before the load.
    machine.poke8(var::kDemoState, 2);
    machine.poke8(var::kDemoResetFlag, 0);
    machine.poke16(var::kDemoInputs, ig::kButtonRight);
    machine.poke16(var::kDemoInputDurations, 5);
    machine.poke16(var::kDemoInputCounter, 9);
    uint32_t buttons_at_room_load = 0;
    stubbed("RoomLoad").behaviour = [&] {
        order.push_back("RoomLoad");
        buttons_at_room_load = machine.peek16(variable_copy(var::kButtonInput)); // the routines' copy
    };
    for (uint32_t i = 0; i < 10; ++i)
        machine.poke16(var::kBackgroundPositions + 2 * i, 0x40 + i);
    machine.poke8(var::kBg3PairIndex, 3);

    const CallResult r = call_routine(ig::kInGameHandler);
    EXPECT_EQ(r.r(0), 0u);
    EXPECT_EQ(machine.peek16(var::kSubMode), 1);
    EXPECT_EQ(order,
              join({Calls{"CallbackSetVBlank"}, kBefore, kFreshGraphics, kPlayerAndRoom,
                    Calls{"RavikCallUpdateGraphics", "ParticleResetForRoomLoad", "SpriteLoadAllData",
                          "ProjectileCallLoadGraphicsAndClearProjectiles"},
                    kEffectsAndMusic, kSpriteStart, kAfter,
                    Calls{"RoomUpdateAnimatedGraphicsAndPalette", "SpriteUpdate", "ScrollProcessGeneral",
                          "RavikCallUpdateGraphics", "ProjectileUpdateAll", "HudDraw",
                          "SpriteDrawAllHighPriority", "ParticleProcessAll", "ProjectileDrawAll_False",
                          "SpriteDrawAll", "RavikDraw", "SpriteDrawAllLowPriority", "ProjectileDrawAll_True",
                          "ResetFreeOam", "RoomUpdate", "RavikCallCheckPlayLowHealthSound"}}));
    EXPECT_EQ(stubbed("RoomLoad").calls.size(), 1u);

    // The handler's loading variant, then the load's own routine, then the fade-in routine.
    const std::vector<StubCall>& vblank = stubbed("CallbackSetVBlank").calls;
    ASSERT_EQ(vblank.size(), 3u);
    EXPECT_EQ(vblank[0].r[0], value::kLoadVariant);
    EXPECT_EQ(vblank[1].r[0], value::kEmptyVariant);
    EXPECT_EQ(vblank[2].r[0], value::kLoadVariant);

    // Demo playback reset and copy: counter 0, timer at the first duration, entry 0 in the buttons.
    EXPECT_EQ(buttons_at_room_load, ig::kButtonRight);
    EXPECT_EQ(machine.peek16(var::kDemoInputCounter), 0);
    EXPECT_EQ(machine.peek16(var::kDemoInputTimer), 5);
    EXPECT_EQ(machine.peek16(var::kDemoInput), ig::kButtonRight);

    // The one-time transfer ran for real: objects copied, scroll offsets with background 3's pair 3.
    EXPECT_EQ(dma_programs(io::kDma3).at(2), (DmaProgram{var::kOamData, 0x07000000, value::kOamControl}));
    EXPECT_EQ(machine.peek16(io::kBg0HorizontalOffset), 0x40);
    EXPECT_EQ(machine.peek16(io::kBg0HorizontalOffset + 10), 0x45);
    EXPECT_EQ(machine.peek16(io::kBg3HorizontalOffset), 0x46);
    EXPECT_EQ(machine.peek16(io::kBg3HorizontalOffset + 2), 0x47);
    EXPECT_EQ(machine.peek8(var::kSpritesStarted), 1);
}

} // namespace
} // namespace tovaquarn::test
