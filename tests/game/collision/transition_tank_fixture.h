// The fixture of the transition and tank tests: a player whose four body probes read four
// different blocks, the probe and tank slot tables, the tank table and the connection, minimap and
// sprite routines as stubs.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/collision/collision_fixture.h"

namespace tovaquarn::test {

inline constexpr uint32_t kProbeSlots = 0x08440000, kTankSlots = 0x08440100;
inline constexpr uint32_t kContactTanks = 0x08441000, kFinishTanks = 0x08442000;
inline constexpr uint32_t kTankGate = 0x02030200, kSequence = 0x02030300;
inline constexpr uint32_t kEnergyLimit = 1299, kClipdataAfter = 0x00008047;
inline constexpr FixedTables kElevatorFixed{0x0806C0F0, 0x0806C0F4, 0x08443000, 0x00FF, true};
inline constexpr FixedTables kSideFixed{0x0806C248, 0x0806C24C, 0x08444000, 0x01FF, true};
inline constexpr FixedTables kCentreFixed{0x0806C2BC, 0x0806C2C0, 0x08445000, 0x03FF, true};

// Player at x = 672, y = 660 with hitbox offsets left -80, top -200, right 80, bottom 0: probe 0 at
// (8, 11), probe 1 at (8, 9), probe 2 at (9, 10), probe 3 at (7, 10).
struct ProbeBlock {
    uint32_t row, column;
};
inline constexpr ProbeBlock kProbes[4] = {{8, 11}, {8, 9}, {9, 10}, {7, 10}};

class TransitionTankTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        room(30, 20);
        for (const FixedTables& f : {kElevatorFixed, kSideFixed, kCentreFixed}) {
            cart.word(f.types_word, f.table);
            cart.word(f.mask_word, f.mask);
        }
        // {row slot, column slot}: probe 0 {0, 0}, 1 {0, 1}, 2 {1, 2}, 3 {2, 2}.
        for (const auto& [table, word] :
             {std::pair{kProbeSlots, 0x0806C34Cu}, std::pair{kTankSlots, 0x0806C3F4u}}) {
            cart.word(word, table);
            const uint8_t pairs[8] = {0, 0, 0, 1, 1, 2, 2, 2};
            cart.blob(table, pairs);
        }
        cart.word(0x0806C3E8, kTankGate);
        cart.word(0x0806C3F0, kContactTanks);
        cart.word(0x0806C4F0, kFinishTanks);
        cart.word(0x0806C41C, kEnergyLimit);
        cart.word(0x0806C4F4, 0x7FFF0000 | kClipdataAfter);
        machine.poke8(kTankGate, 0);
        clear_sequence();
        // Behaviour b (0-63) is room value b; tanks 36-44: {kind, after, message, 0}.
        for (uint16_t b = 0; b < 64; ++b)
            define(b, 0, b);
        const uint8_t tanks[9][4] = {{1, 0, 0x81, 0}, {2, 0, 0x82, 0}, {3, 0, 0x83, 0},
                                     {2, 0, 0, 0},    {0, 0, 0x85, 0}, {4, 0, 0x86, 0},
                                     {1, 1, 0x87, 0}, {2, 1, 0x88, 0}, {3, 1, 0x89, 0}};
        for (uint32_t t = 0; t < 9; ++t)
            for (uint32_t i = 0; i < 4; ++i) {
                cart.byte(kContactTanks + 4 * t + i, tanks[t][i]);
                cart.byte(kFinishTanks + 4 * t + i, tanks[t][i]);
            }
        player(672, 660, -80, -200, 80, 0);
        door = &stub(kColConnectionCheckEnterDoor, true, [this] {
            note('D');
            g_cpu.R[0] = door_result;
        });
        area = &stub(kColConnectionCheckAreaConnection, true, [this] {
            note('A');
            g_cpu.R[0] = area_result;
        });
        minimap = &stub(kColMinimapCheckItemCollected, true, [this] { g_cpu.R[0] = minimap_result; });
        spawn = &stub(kColSpriteSpawnPrimary, true, [] { g_cpu.R[0] = 0xFF; });
        machine.poke8(kCollectingTank, 0);
        machine.poke32(kLastTankCollected, 0xC5C5C5C5);
        equipment(0x8005, 0x8099, 0x80, 250, 0x80, 252);
    }
    void player(uint16_t x, uint16_t y, int16_t left, int16_t top, int16_t right, int16_t bottom) {
        machine.poke16(kRavikData + 22, x);
        machine.poke16(kRavikData + 24, y);
        machine.poke16(kRavikData + 36, static_cast<uint16_t>(left));
        machine.poke16(kRavikData + 38, static_cast<uint16_t>(top));
        machine.poke16(kRavikData + 40, static_cast<uint16_t>(right));
        machine.poke16(kRavikData + 42, static_cast<uint16_t>(bottom));
    }
    void equipment(uint16_t energy, uint16_t max_energy, uint16_t missiles, uint16_t max_missiles,
                   uint8_t bombs, uint8_t max_bombs) {
        machine.poke16(kEquipment + 0, energy);
        machine.poke16(kEquipment + 2, max_energy);
        machine.poke16(kEquipment + 4, missiles);
        machine.poke16(kEquipment + 6, max_missiles);
        machine.poke8(kEquipment + 8, bombs);
        machine.poke8(kEquipment + 9, max_bombs);
    }
    // Behaviours under probes 0-3.
    void probes(std::array<uint16_t, 4> behaviours) {
        for (uint32_t k = 0; k < 4; ++k)
            block(kProbes[k].row, kProbes[k].column, behaviours[k]);
    }
    // The stubs' call order, kept in guest memory (so a rerun from a saved state replays it): 'D'
    // door, 'A' area connection.
    void note(char c) {
        const uint8_t n = machine.peek8(kSequence);
        machine.poke8(kSequence + 1 + n, static_cast<uint8_t>(c));
        machine.poke8(kSequence, static_cast<uint8_t>(n + 1));
    }
    std::string sequence() {
        std::string s;
        for (uint8_t i = 0; i < machine.peek8(kSequence); ++i)
            s.push_back(static_cast<char>(machine.peek8(kSequence + 1 + i)));
        return s;
    }
    void clear_sequence() { machine.poke8(kSequence, 0); }
    void touch() { ASSERT_TRUE(call_routine(kBgClipCheckTouchingTransitionOrTank).returned); }

    StubRecord *door = nullptr, *area = nullptr, *minimap = nullptr, *spawn = nullptr;
    uint32_t door_result = 0, area_result = 0, minimap_result = 1;
};

} // namespace tovaquarn::test
