// The fixture of the destructible-terrain tests: a room whose clipdata and background 1 maps lie
// in relocated buffers, the room's behaviour table and block tilemap, and every cartridge table
// the routines read, each word pointing at its own copy so a routine reading a sibling's word
// reads a table the test did not fill.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/runtime_library/runtime_library.h"
#include "game/destructible_terrain/destructible_terrain.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::terrain;

// Relocated map buffers (the game's own are at 0x02026000 and 0x0202C000).
inline constexpr uint32_t kClipMapBuffer = 0x02031000, kBg1MapBuffer = 0x02034000;
inline constexpr uint32_t kRoomBehaviours = 0x02037800, kRoomTiles = 0x02039000;
inline constexpr uint32_t kNeverReformStore = 0x02010000;
inline constexpr uint32_t kScrollY = 0x03000F00, kScrollX = 0x03000F02;
inline constexpr uint32_t kScreenBlock1 = 0x0600E000, kScreenBlock2 = 0x0600E800;

// The block-type table, as each of its words names it (every copy at its own address).
inline constexpr std::array<uint32_t, 8> kTypeTableWords = {0x0806AD00, 0x0806AD30, 0x0806AE40, 0x0806AF40,
                                                            0x0806AFA8, 0x0806AFEC, 0x0806B0A8, 0x0806B414};
inline constexpr std::array<uint32_t, 3> kFlagWords = {0x0806ADEC, 0x0806AEA0, 0x0806AED8};
inline constexpr std::array<uint32_t, 4> kChainTypeWords = {0x0806AEAC, 0x0806BC5C, 0x0806BCF0, 0x0806BF10};
inline constexpr uint32_t kTypeTables = 0x08420000, kFlagTables = 0x08421000, kChainTables = 0x08422000;
inline constexpr uint32_t kCommonBehaviours = 0x08423000, kCommonMask = 0x01FF;
inline constexpr uint32_t kDestroyRoutines = 0x08424000, kBreakingActions = 0x08424100, kRevealedValues = 0x08424200;
inline constexpr uint32_t kDurations = 0x08425000, kReformValues = 0x08425400, kBreakFrames = 0x08425500;
inline constexpr uint32_t kCommonTilemap = 0x08426000, kCommonTileMask = 0x03FF, kNeighbours = 0x08427000;

// Values the cartridge words give, distinct from one another.
inline constexpr uint32_t kSpeedBoosterSound = 0x1B3, kMakeSolidValue = 0x8052, kGrowthSolidValue = 0x8061;
inline constexpr std::array<uint16_t, 4> kFixedFrames = {0x8111, 0x8122, 0x0033, 0x8144};

class TerrainTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(runtime_library_routines());
        use_routines(destructible_terrain_routines());
        room(32, 24);
        machine.poke32(kTilemapAndClipPointers + 0, kRoomTiles);
        machine.poke32(kTilemapAndClipPointers + 8, kRoomBehaviours);
        for (uint32_t v = 0; v < 0x200; ++v) machine.poke16(kRoomBehaviours + 2 * v, 0);
        for (uint32_t i = 0; i < 0x200 * 4; ++i) machine.poke16(kRoomTiles + 2 * i, static_cast<uint16_t>(0x4000 + i));
        place_tables();
        clear_lists();
    }

    // A room of width × height blocks, every block 0.
    void room(uint32_t width, uint32_t height) {
        width_ = width;
        machine.poke32(kBackgroundsData + 8, kBg1MapBuffer);
        machine.poke16(kBackgroundsData + 12, static_cast<uint16_t>(width));
        machine.poke16(kBackgroundsData + 14, static_cast<uint16_t>(height));
        machine.poke32(kBackgroundsData + 24, kClipMapBuffer);
        machine.poke16(kBackgroundsData + 28, static_cast<uint16_t>(width));
        machine.poke16(kBackgroundsData + 30, static_cast<uint16_t>(height));
        for (uint32_t i = 0; i < width * height + 64; ++i) {
            machine.poke16(kClipMapBuffer + 2 * i, 0);
            machine.poke16(kBg1MapBuffer + 2 * i, 0);
        }
    }

    void clear_lists() {
        for (uint32_t i = 0; i < 32; ++i) {
            machine.poke32(kBrokenReformBlocks + 4 * i, 0);
            machine.poke32(kBrokenNonReformBlocks + 4 * i, 0);
            machine.poke16(kBrokenBlockBg1Values + 2 * i, 0);
        }
        for (uint32_t i = 0; i < 4; ++i) machine.poke32(kBombChains + 4 * i, 0);
        machine.poke8(kActiveBombChainTypes, 0);
        for (uint32_t i = 0; i < 64; ++i) machine.poke16(kMakeSolidBlocks + 2 * i, 0);
        for (uint32_t i = 0; i < 4608; ++i) machine.poke8(kNeverReformStore + i, 0xFF);
        for (uint32_t i = 0; i < 8; ++i) machine.poke8(kNumberOfNeverReformBlocks + i, 0);
        machine.poke8(kCurrentClipdataAffectingAction, 0);
        machine.poke8(kCurrentPowerBomb + 0x11, 0);
    }

    void place_tables() {
        // The action routine's jump table: entry n for action n + 1.
        cart.word(0x0806B494, 0x0806B498, "apply.jump");
        const std::array<uint32_t, 13> actions = {0x0806B522, 0x0806B53E, 0x0806B560, 0x0806B4DC, 0x0806B57A,
                                                  0x0806B4CC, 0x0806B4DC, 0x0806B4DC, 0x0806B4DC, 0x0806B4E8,
                                                  0x0806B4E8, 0x0806B4FC, 0x0806B50C};
        table(0x0806B498, actions);
        cart.word(0x0806B458, kCommonBehaviours, "apply.common");
        cart.word(0x0806B45C, kCommonMask, "apply.mask");
        for (uint32_t i = 0; i <= kCommonMask; ++i) cart.half(kCommonBehaviours + 2 * i, 0);
        cart.word(0x0806B4F8, kSpeedBoosterSound, "apply.sound");
        cart.word(0x0806B55C, kMakeSolidValue, "apply.solid");
        cart.word(0x0806B584, kGrowthSolidValue, "apply.growth");
        // The block rules' jump table: entry n for block type n + 2.
        cart.word(0x0806AD34, 0x0806AD38, "rules.jump");
        std::vector<uint32_t> rules;
        for (uint32_t t = 2; t <= 36; ++t) {
            uint32_t body = 0x0806AE20;
            if (t == 2) body = 0x0806ADC4;
            if (t == 3) body = 0x0806ADD2;
            if (t == 4) body = 0x0806ADCC;
            if (t == 6) body = 0x0806ADF0;
            if (t == 7) body = 0x0806ADDA;
            if (t == 19) body = 0x0806ADFA;
            if (t == 5) body = 0x0806AE24; // the exit
            if (t >= 29) body = 0x0806AE02 + 4 * (t - 29);
            rules.push_back(body);
        }
        table(0x0806AD38, rules);
        for (uint32_t i = 0; i < kTypeTableWords.size(); ++i) {
            cart.word(kTypeTableWords[i], kTypeTables + 0x100 * i);
            cart.words(kTypeTables + 0x100 * i, std::vector<uint32_t>(37, 0));
        }
        for (uint32_t i = 0; i < kFlagWords.size(); ++i) {
            cart.word(kFlagWords[i], kFlagTables + 0x20 * i);
            for (uint32_t a = 0; a < 16; ++a) cart.byte(kFlagTables + 0x20 * i + a, 0);
        }
        for (uint32_t i = 0; i < kChainTypeWords.size(); ++i) {
            cart.word(kChainTypeWords[i], kChainTables + 0x40 * i);
            for (uint32_t c = 0; c < 8; ++c) {
                cart.byte(kChainTables + 0x40 * i + 4 * c, static_cast<uint8_t>(1u << c));
                cart.byte(kChainTables + 0x40 * i + 4 * c + 1, 0);
                cart.half(kChainTables + 0x40 * i + 4 * c + 2, static_cast<uint16_t>(45 + c));
            }
        }
        // Destroying: branch table (0 call, 1 and 2 store, 3 refuse, 4 call) and destroy routines.
        const std::array<uint32_t, 5> branches = {0x0806AF2A, 0x0806AF1C, 0x0806AF1C, 0x0806AF28, 0x0806AF2A};
        table(0x0806AF08, branches);
        cart.word(0x0806AF44, kDestroyRoutines, "destroy.routines");
        const std::array<uint32_t, 5> routines = {kBlockDestroySingleBreakableBlock, kBlockDestroySingleBreakableBlock,
                                                  kBlockDestroySquareBlock, kBlockDestroySingleBreakableBlock,
                                                  kBlockDestroyBombChainBlock};
        table(kDestroyRoutines, routines);
        cart.word(0x0806B418, kBreakingActions, "reveal.breaking");
        cart.word(0x0806B41C, kRevealedValues, "reveal.values");
        for (uint32_t k = 0; k < 16; ++k) {
            cart.half(kBreakingActions + 2 * k, 0);
            cart.half(kRevealedValues + 2 * k, static_cast<uint16_t>(0x8300 + k));
        }
        // Reforming: durations (13 per type, one more row), reform values, break frames, stage table.
        cart.word(0x0806B808, kDurations, "update.durations");
        cart.word(0x0806B80C, kReformValues, "update.reform");
        for (uint32_t i = 0; i < 17 * 13; ++i) cart.byte(kDurations + i, 4);
        for (uint32_t k = 0; k < 16; ++k) {
            cart.half(kReformValues + 2 * k, static_cast<uint16_t>(0x8400 + k));
            cart.half(kBreakFrames + 2 * k, static_cast<uint16_t>(0x8500 + k));
        }
        const std::array<uint32_t, 14> stages = {0x0806B914, 0x0806B914, 0x0806B91C, 0x0806B930, 0x0806B938,
                                                 0x0806B940, 0x0806B948, 0x0806B950, 0x0806B948, 0x0806B940,
                                                 0x0806B938, 0x0806B930, 0x0806B91C, 0x0806B91C};
        table(0x0806B8E4, stages);
        cart.word(0x0806BA10, kBreakFrames, "draw.frames");
        for (uint32_t i = 0; i < 4; ++i) cart.word(0x0806BA14 + 4 * i, kFixedFrames[i]);
        cart.word(0x0806BA24, kCommonTilemap, "draw.common");
        cart.word(0x0806BA28, kCommonTileMask, "draw.mask");
        for (uint32_t i = 0; i <= kCommonTileMask * 4 + 3; ++i)
            cart.half(kCommonTilemap + 2 * i, static_cast<uint16_t>(0x7000 + i));
        cart.word(0x0806BA2C, kScreenBlock1, "draw.screen1");
        cart.word(0x0806BA30, kScreenBlock2, "draw.screen2");
        cart.word(0x0806BA34, kScrollY, "draw.scroll_y");
        cart.word(0x0806BA38, kScrollX, "draw.scroll_x");
        machine.poke16(kScrollY, 0);
        machine.poke16(kScrollX, 0);
        cart.word(0x0806B8BC, kBrokenReformBlocks, "redraw.list");
        // Never-reform store and the removal's flag.
        cart.word(0x0806B0F0, kNeverReformStore, "store.store");
        cart.word(0x0806B1FC, kNeverReformStore, "remove.store");
        cart.word(0x0806B160, 0x03000F10, "remove.flag");
        machine.poke8(0x03000F10, 0);
        // Sub-chain neighbours: up (-1,0)/(+1,0), down likewise, left (0,-1)/(0,+1), right likewise.
        cart.word(0x0806BFC0, kNeighbours, "subchain.neighbours");
        const std::array<int8_t, 16> n = {-1, 0, 1, 0, -1, 0, 1, 0, 0, -1, 0, 1, 0, -1, 0, 1};
        for (uint32_t i = 0; i < n.size(); ++i) cart.byte(kNeighbours + i, static_cast<uint8_t>(n[i]));
    }

    // A table of Thumb code addresses (bit 0 set).
    template <class Values>
    void table(uint32_t address, const Values& values) {
        std::vector<uint32_t> words;
        for (uint32_t v : values) words.push_back(v | 1);
        cart.words(address, words);
    }

    // Block type t's entry in every copy of the block-type table.
    void type_entry(uint32_t t, uint8_t outcome, uint8_t kind, uint8_t broken, uint8_t contact) {
        for (uint32_t i = 0; i < kTypeTableWords.size(); ++i) {
            const uint32_t e = kTypeTables + 0x100 * i + 4 * t;
            cart.byte(e, outcome);
            cart.byte(e + 1, kind);
            cart.byte(e + 2, broken);
            cart.byte(e + 3, contact);
        }
    }
    // Action a's flags in the copy read with mask index `which` (0: 0x5A, 1: 0x8A, 2: 0x0F).
    void action_flags(uint32_t which, uint32_t a, uint8_t flags) { cart.byte(kFlagTables + 0x20 * which + a, flags); }

    void behaviour(uint32_t value, uint16_t b) { machine.poke16(kRoomBehaviours + 2 * value, b); }
    void block(uint32_t column, uint32_t row, uint16_t value) {
        machine.poke16(kClipMapBuffer + 2 * (row * width_ + column), value);
    }
    void bg1_block(uint32_t column, uint32_t row, uint16_t value) {
        machine.poke16(kBg1MapBuffer + 2 * (row * width_ + column), value);
    }
    uint16_t clip(uint32_t column, uint32_t row) { return machine.peek16(kClipMapBuffer + 2 * (row * width_ + column)); }
    uint16_t bg1(uint32_t column, uint32_t row) { return machine.peek16(kBg1MapBuffer + 2 * (row * width_ + column)); }
    uint32_t reform(uint32_t slot) { return machine.peek32(kBrokenReformBlocks + 4 * slot); }
    uint32_t non_reform(uint32_t slot) { return machine.peek32(kBrokenNonReformBlocks + 4 * slot); }
    void set_reform(uint32_t slot, uint8_t byte0, uint8_t timer, uint8_t column, uint8_t row) {
        machine.poke32(kBrokenReformBlocks + 4 * slot, record(byte0, timer, column, row));
    }
    void set_non_reform(uint32_t slot, uint8_t byte0, uint8_t timer, uint8_t column, uint8_t row) {
        machine.poke32(kBrokenNonReformBlocks + 4 * slot, record(byte0, timer, column, row));
    }
    static uint32_t record(uint32_t byte0, uint32_t timer, uint32_t column, uint32_t row) {
        return byte0 | timer << 8 | column << 16 | row << 24;
    }

    // Stubs of the block writers of the collision subsystem that write the maps as they do.
    void stub_writers() {
        stub(kTerBgClipSetClipdataBlockValue, true,
             [this] { block(g_cpu.R[2] & 0xFFFF, g_cpu.R[1] & 0xFFFF, static_cast<uint16_t>(g_cpu.R[0])); });
        stub(kTerBgClipSetBg1BlockValue, true,
             [this] { bg1_block(g_cpu.R[2] & 0xFFFF, g_cpu.R[1] & 0xFFFF, static_cast<uint16_t>(g_cpu.R[0])); });
        stub(kTerBgClipSetBg1BlockValueCommon, true,
             [this] { bg1_block(g_cpu.R[2] & 0xFFFF, g_cpu.R[1] & 0xFFFF, static_cast<uint16_t>(g_cpu.R[0])); });
        stub(kTerBgClipClearClipAndBg1BlockValue, true, [this] {
            block(g_cpu.R[1] & 0xFFFF, g_cpu.R[0] & 0xFFFF, 0);
            bg1_block(g_cpu.R[1] & 0xFFFF, g_cpu.R[0] & 0xFFFF, 0);
        });
    }

    uint32_t width_ = 0;
};

} // namespace tovaquarn::test
