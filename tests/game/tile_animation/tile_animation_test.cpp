// Animated background tiles and tank animations: entries chosen at room load (alternate graphics
// included), the frame sequences of each kind through the cartridge's jump table, the transfer of
// staged frames, and the staggered tank copies.
#include <gtest/gtest.h>

#include <vector>

#include "game/tile_animation/tile_animation.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

namespace ta = game::tile_animation;

constexpr uint32_t kToUpdate = 0x03000028, kData = 0x0300531C, kTanks = 0x030053DC;
constexpr uint32_t kAlternateFlags = 0x03000058, kPaletteAndTileset = 0x03004FC8;
constexpr uint32_t kDataSize = 12 * 16, kTanksSize = 12;  // 16 entries; 3 tank records
constexpr uint32_t kDma3 = 0x040000D4, kControl = 0x84000020; // 32 words, now
constexpr uint32_t kTilesetTable = 0x08500000, kDefinitions = 0x08501000, kJumpTable = 0x08069848;
constexpr uint32_t kFrames = 0x08510000; // graphics id g: frames at kFrames + 0x1000 * g
constexpr uint32_t kLoadSlotBase = 0x06008000, kStaging = 0x02030000;
constexpr uint32_t kTankGraphics = 0x08520000, kTankDestination = 0x06009000;
// Code addresses of the kind steps in the fixture's jump table (kind 0 shares kind 1's; kind 2 none).
constexpr uint32_t kStepCode[7] = {0x08069870, 0x08069870, 0x080698F0, 0x08069880, 0x08069890, 0x080698A0,
                                   0x080698B0};

struct Definition {
    uint8_t kind, duration, count;
};

class TileAnimationTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(game::tile_animation_routines());
        // The RAM variables each word names are relocated: every word points at a copy of its own
        // and the game's addresses fail the test. Tests that chain routines hand a variable from
        // one word's copy to the next with `hand_over`.
        to_update_load = relocate(ta::kWordLoadToUpdate, kToUpdate, 2, "load.to_update");
        data_load = relocate(ta::kWordLoadData, kData, kDataSize, "load.data");
        cart.word(ta::kWordLoadTilesetTable, kTilesetTable);
        cart.word(ta::kWordLoadDefinitions, kDefinitions);
        alternate_flags = relocate(ta::kWordLoadAlternateFlags, kAlternateFlags, 8, "load.alternate_flags");
        cart.word(ta::kWordLoadDma, kDma3);
        palette_and_tileset = relocate(ta::kWordLoadPaletteAndTileset, kPaletteAndTileset, 2, "load.palette_and_tileset");
        cart.word(ta::kWordLoadSlotBase, kLoadSlotBase);
        cart.word(ta::kWordLoadControl, kControl);
        cart.word(ta::kWordLoadLastDma, kDma3);
        cart.word(ta::kWordLoadLastSource, kFrames);
        cart.word(ta::kWordLoadLastDestination, 0x0600A000);
        cart.word(ta::kWordLoadLastControl, kControl);
        data_update = relocate(ta::kWordUpdateData, kData, kDataSize, "update.data");
        cart.word(ta::kWordUpdateJumpTable, kJumpTable);
        for (uint32_t k = 0; k < 7; ++k) cart.word(kJumpTable + 4 * k, kStepCode[k] | 1);
        cart.word(ta::kWordUpdateDma, kDma3);
        cart.word(ta::kWordUpdateSlotBase, kStaging);
        cart.word(ta::kWordUpdateControl, kControl);
        to_update_update = relocate(ta::kWordUpdateToUpdate, kToUpdate, 2, "update.to_update");
        to_update_transfer = relocate(ta::kWordTransferToUpdate, kToUpdate, 2, "transfer.to_update");
        cart.word(ta::kWordTransferDma, kDma3);
        cart.word(ta::kWordTransferControl, kControl);
        for (uint32_t i = 0; i < 16; ++i) {
            cart.word(ta::transfer_source_word(i), kStaging + 128 * i);
            cart.word(ta::transfer_destination_word(i), 0x06010000 + 128 * i);
            if (i >= 12) cart.word(ta::transfer_destination_word(i) + 4, 0x06012000 + 128 * i);
        }
        tanks_reset = relocate(ta::kWordResetTanks, kTanks, kTanksSize, "reset_tanks.tanks");
        tanks_update = relocate(ta::kWordTanks, kTanks, kTanksSize, "update_tanks.tanks");
        cart.word(ta::kWordTanksDma, kDma3);
        cart.word(ta::kWordTankGraphics, kTankGraphics);
        cart.word(ta::kWordTankDestination, kTankDestination);
        cart.word(ta::kWordTanksControl, kControl);
        for (uint32_t i = 0; i < 1536; i += 4) cart.word(kTankGraphics + i, 0x7A000000 + i);
    }
    // Copies `size` bytes from one word's copy of a variable to another's (the routines share the
    // variable in the game).
    void hand_over(uint32_t from, uint32_t to, uint32_t size) {
        for (uint32_t i = 0; i < size; ++i) machine.poke8(to + i, machine.peek8(from + i));
    }
    // The room load, its entries then seen by the update.
    void load() {
        call_routine(ta::kAnimatedGraphicsLoad);
        hand_over(data_load, data_update, kDataSize);
    }
    // Graphics ids 0..n-1 with these definitions; frames of id g hold words (g << 16 | frame << 8 | k).
    void define(const std::vector<Definition>& definitions) {
        for (uint32_t g = 0; g < definitions.size(); ++g) {
            const Definition& d = definitions[g];
            const uint8_t bytes[8] = {d.kind, d.duration, d.count, 0};
            cart.blob(kDefinitions + 8 * g, bytes);
            cart.word(kDefinitions + 8 * g + 4, kFrames + 0x1000 * g);
            for (uint32_t f = 0; f < 8; ++f)
                for (uint32_t k = 0; k < 32; ++k) cart.word(kFrames + 0x1000 * g + 128 * f + 4 * k, g << 16 | f << 8 | k);
        }
    }
    // Animated tileset 2: slot i names graphics id ids[i] (0 for the rest), flag index flags[i]
    // (7 for the rest), alternate id alternates[i].
    void tileset(const std::vector<uint8_t>& ids, const std::vector<uint8_t>& flags = {},
                 const std::vector<uint8_t>& alternates = {}) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint8_t triple[3] = {i < ids.size() ? ids[i] : uint8_t{0}, i < flags.size() ? flags[i] : uint8_t{7},
                                       i < alternates.size() ? alternates[i] : uint8_t{0}};
            cart.blob(kTilesetTable + 48 * 2 + 3 * i, triple);
        }
        machine.poke8(palette_and_tileset + 1, 2);
    }
    // The frame staged for slot i by the last update (from the staged bytes), or -1 when none.
    std::vector<int> staged_frames_of_update(uint32_t slot) {
        std::vector<int> frames;
        machine.dma_log.clear();
        machine.poke16(to_update_update, 0);
        call_routine(ta::kAnimatedGraphicsUpdate);
        for (const auto& t : machine.dma_log)
            if (t.destination == kStaging + 128 * slot) frames.push_back(static_cast<int>((t.source - kFrames) % 0x1000 / 128));
        return frames;
    }
    int frame_after_update(uint32_t slot) {
        const std::vector<int> frames = staged_frames_of_update(slot);
        const bool bit = machine.peek16(to_update_update) & (1u << slot);
        EXPECT_EQ(bit, !frames.empty()) << "mask bit set exactly when a frame was staged";
        return frames.empty() ? -1 : frames.front();
    }

    uint32_t to_update_load = 0, to_update_update = 0, to_update_transfer = 0, data_load = 0, data_update = 0;
    uint32_t alternate_flags = 0, palette_and_tileset = 0, tanks_reset = 0, tanks_update = 0;
};

TEST_F(TileAnimationTest, LoadChoosesGraphicsAndCopiesStartingFrames) {
    define({{1, 4, 3}, {3, 2, 5}, {6, 1, 4}, {4, 1, 4}});
    tileset({0, 1, 2, 3, 0}, {7, 7, 7, 7, 3}, {0, 0, 0, 0, 2});
    machine.poke8(alternate_flags + 3, 1); // slot 4 takes its alternate id 2
    machine.poke8(alternate_flags + 7, 2); // bit 0 clear: normal ids
    machine.poke16(to_update_load, 0xFFFF);
    seed_pattern(data_load, kDataSize);
    call_routine(ta::kAnimatedGraphicsLoad);
    EXPECT_EQ(machine.peek16(to_update_load), 0);
    struct Want {
        uint8_t kind, duration, count, frame;
        uint32_t id;
    };
    const Want want[5] = {{1, 4, 3, 0, 0}, {3, 2, 5, 4, 1}, {6, 1, 4, 3, 2}, {4, 1, 4, 0, 3}, {6, 1, 4, 3, 2}};
    ASSERT_EQ(machine.dma_log.size(), 17u);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const uint32_t e = data_load + 12 * i;
        EXPECT_EQ(machine.peek8(e), want[i].kind);
        EXPECT_EQ(machine.peek8(e + 1), want[i].duration);
        EXPECT_EQ(machine.peek8(e + 2), 0);
        EXPECT_EQ(machine.peek8(e + 3), want[i].count);
        EXPECT_EQ(machine.peek8(e + 4), want[i].frame);
        EXPECT_EQ(machine.peek32(e + 8), kFrames + 0x1000 * want[i].id);
        EXPECT_EQ(machine.dma_log[i].source, kFrames + 0x1000 * want[i].id + 128 * want[i].frame);
        EXPECT_EQ(machine.dma_log[i].destination, kLoadSlotBase + 128 * i);
        EXPECT_EQ(machine.peek32(kLoadSlotBase + 128 * i + 4), want[i].id << 16 | want[i].frame << 8 | 1);
    }
    EXPECT_EQ(machine.dma_log[16].destination, 0x0600A000u) << "the last copy";
}

TEST_F(TileAnimationTest, FrameSequencesByKind) {
    struct Case {
        const char* what;
        Definition definition;
        std::vector<int> shown; // frame staged by each update, -1 for none
    };
    const Case cases[] = {
        {"kind 4, 4 frames: back and forth", {4, 1, 4}, {1, 2, 3, 2, 1, 0, 1, 2}},
        {"kind 4, 2 frames", {4, 1, 2}, {1, 0, 1, 0}},
        {"kind 6, 3 frames: backward loop from 2", {6, 1, 3}, {1, 0, 2, 1, 0, 2}},
        {"kind 1, 1 frame: still stages frame 0", {1, 1, 1}, {0, 0, 0}},
        {"kind 1, 3 frames, duration 2", {1, 2, 3}, {-1, 1, -1, 2, -1, 0}},
        {"kind 3 rests on its last frame", {3, 1, 4}, {-1, -1, -1}},
        {"kind 5 rests on frame 0", {5, 1, 4}, {-1, -1, -1}},
        {"kind 7 never changes", {7, 1, 4}, {-1, -1, -1}},
        {"kind 0 takes kind 1's step through the table", {0, 1, 3}, {1, 2, 0, 1}},
        {"kind 2 has no step", {2, 1, 3}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        define({c.definition});
        tileset({});
        load();
        for (size_t u = 0; u < c.shown.size(); ++u) EXPECT_EQ(frame_after_update(5), c.shown[u]) << "update " << u;
    }
}

TEST_F(TileAnimationTest, DurationZeroStepsEvery256Updates) {
    define({{1, 0, 3}});
    tileset({});
    load();
    for (int u = 1; u < 256; ++u) ASSERT_EQ(frame_after_update(0), -1) << u;
    EXPECT_EQ(frame_after_update(0), 1);
}

TEST_F(TileAnimationTest, SlotsWithTheSameGraphicsStepIndependently) {
    define({{1, 2, 4}});
    tileset({});
    load();
    machine.poke8(data_update + 12 * 3 + 2, 1); // slot 3's timer one ahead
    EXPECT_EQ(frame_after_update(3), 1);
    EXPECT_EQ(frame_after_update(0), 1);
    EXPECT_EQ(machine.peek16(to_update_update) & 0x0008, 0) << "slot 3 rests this update";
}

TEST_F(TileAnimationTest, TransferCopiesFlaggedSlots) {
    machine.poke16(to_update_transfer, 0);
    machine.dma_log.clear();
    const size_t log_begin = machine.log.size();
    call_routine(ta::kAnimatedGraphicsTransfer);
    EXPECT_TRUE(machine.dma_log.empty());
    for (size_t i = log_begin; i < machine.log.size(); ++i) EXPECT_FALSE(machine.log[i].write) << "no store";

    machine.poke16(to_update_transfer, 0x2000);
    call_routine(ta::kAnimatedGraphicsTransfer);
    const std::vector<GameMachine::DmaTransfer> two = {{3, kStaging + 128 * 13, 0x06010000 + 128 * 13, kControl},
                                                       {3, kStaging + 128 * 13, 0x06012000 + 128 * 13, kControl}};
    EXPECT_EQ(machine.dma_log, two);
    EXPECT_EQ(machine.peek16(to_update_transfer), 0);

    machine.dma_log.clear();
    machine.poke16(to_update_transfer, 0x0805);
    call_routine(ta::kAnimatedGraphicsTransfer);
    ASSERT_EQ(machine.dma_log.size(), 3u);
    EXPECT_EQ(machine.dma_log[0].destination, 0x06010000u);
    EXPECT_EQ(machine.dma_log[1].destination, 0x06010000u + 256);
    EXPECT_EQ(machine.dma_log[2].destination, 0x06010000u + 128 * 11);
}

TEST_F(TileAnimationTest, TanksCopyOnStaggeredUpdates) {
    seed_pattern(tanks_reset, kTanksSize);
    call_routine(ta::kAnimatedGraphicsResetTanks);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(machine.peek8(tanks_reset + 4 * i), i + 1);
        EXPECT_EQ(machine.peek8(tanks_reset + 4 * i + 1), 0);
    }
    hand_over(tanks_reset, tanks_update, kTanksSize);
    // update -> (tank, frame) copied
    const std::vector<std::tuple<int, uint32_t, uint32_t>> want = {
        {2, 2, 1}, {3, 1, 1}, {4, 0, 1}, {7, 2, 2}, {8, 1, 2}, {9, 0, 2}, {12, 2, 3}, {13, 1, 3}, {14, 0, 3},
        {17, 2, 0}, {18, 1, 0}, {19, 0, 0}};
    std::vector<std::tuple<int, uint32_t, uint32_t>> seen;
    for (int u = 1; u <= 20; ++u) {
        machine.dma_log.clear();
        call_routine(ta::kAnimatedGraphicsUpdateTanks);
        ASSERT_LE(machine.dma_log.size(), 1u) << "at most one tank copy per update";
        for (const auto& t : machine.dma_log) {
            const uint32_t tank = (t.destination - kTankDestination) / 128;
            EXPECT_EQ(t.source, kTankGraphics + 512 * tank + 128 * ((t.source - kTankGraphics) % 512 / 128));
            seen.emplace_back(u, tank, (t.source - kTankGraphics - 512 * tank) / 128);
        }
    }
    EXPECT_EQ(seen, want);
    EXPECT_EQ(machine.peek32(kTankDestination + 128 * 0 + 4), 0x7A000000u + 4) << "tank 0 shows frame 0 again";
    // A timer of 255 wraps to 0 and does not advance the frame.
    machine.poke8(tanks_update, 255);
    machine.poke8(tanks_update + 1, 2);
    machine.dma_log.clear();
    call_routine(ta::kAnimatedGraphicsUpdateTanks);
    EXPECT_EQ(machine.peek8(tanks_update), 0);
    EXPECT_EQ(machine.peek8(tanks_update + 1), 2);
}

} // namespace
} // namespace tovaquarn::test
