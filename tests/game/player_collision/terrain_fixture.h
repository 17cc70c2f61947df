// The fixture of the player terrain tests: every cartridge word the routines read, placed with the
// game's addresses of their variables (each variable relocated, so the routines reach it only through
// its words), the hitbox tables, and a model of the room's block queries (a block map with the slope
// solidity rules) standing in for the collision layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/common/guest_routine.h"
#include "game/player_collision/player_collision.h"
#include "game/player_pose/player_records.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

using namespace tovaquarn::game;
using namespace tovaquarn::game::player_collision;

inline constexpr uint32_t kJumpFlag = 0x03000704;
inline constexpr uint32_t kPoseCollisionTable = 0x08520000, kEdgeTable = 0x08521000,
                          kCeilingTable = 0x08522000;
// Cartridge constants (distinct values).
inline constexpr uint32_t kGrabLeft = 0x0000FFE0, kLadderLeft = 0x0000FFDF, kCeilingStep = 0x0000003F,
                          kCeilingMask = 0x0000FFC0, kLadderMask = 0x1000FFC0, kCeilingEndMask = 0x2000FFC0;
// The point probe's per-type block masks and the type-5 constant, each distinct.
inline constexpr uint32_t kMask2 = 0x0000FFC0, kMask3 = 0x00007FC0, kMask4 = 0x0000BFC0, kMask5 = 0x0000DFC0,
                          kMask6 = 0x0000EFC0, kMask7 = 0x0000F7C0, kMaskDefault = 0x0000FBC0, kOffset5 = 3;
inline constexpr uint32_t kEdgeMask = 0x0000FFC0, kStandMaskRight = 0x4000FFC0, kStandMaskLeft = 0x5000FFC0,
                          kJumpMaskLeft = 0x6000FFC0, kJumpMaskRight = 0x7000FFC0,
                          kJumpMaskCeiling = 0x8000FFC0, kLedgeMask = 0x9000FFC0;

// Hitbox rows: {left, right, top}; ceiling rows: four x offsets.
inline constexpr int16_t kHitbox[][3] = {{-24, 23, -120}, {-40, 40, -60}, {-24, 23, -40}, {-20, 31, -100}};
inline constexpr int16_t kCeilingPoints[][4] = {{-24, -8, 8, 23}, {-40, -14, 14, 40}};

inline std::vector<PlacedWord> terrain_words() {
    std::vector<PlacedWord> w = {
        {kPointTableWord, 0x0800A528},
        {kPointMask2, kMask2},
        {kPointMask3, kMask3},
        {kPointMask4, kMask4},
        {kPointMask5, kMask5},
        {kPointOffset5, kOffset5},
        {kPointMask6, kMask6},
        {kPointMask7, kMask7},
        {kPointMaskDefault, kMaskDefault},
        {kEdgeRavikWord, kRavik},
        {kEdgeTableWord, kEdgeTable},
        {kEdgeCollisionWord, kCollision},
        {kEdgeMaskWord, kEdgeMask},
        {kAbovePreviousYWord, kPreviousY},
        {kAboveRavikWord, kRavik},
        {kAboveTableWord, kCeilingTable},
        {kStandCollisionWord, kCollision},
        {kStandEdgeTopWord, kEdgeTable},
        {kStandEdgeSidesWord, kEdgeTable},
        {kStandCeilLeftWord, kCeilingTable},
        {kStandCeilRightWord, kCeilingTable},
        {kStandMaskRightWord, kStandMaskRight},
        {kStandMaskLeftWord, kStandMaskLeft},
        {kLcColWord, kCollision},
        {kJumpMaskLeftWord, kJumpMaskLeft},
        {kJumpMaskRightWord, kJumpMaskRight},
        {kJumpMaskCeilingWord, kJumpMaskCeiling},
        {kJumpFlagWord, kJumpFlag},
        {kLedgeRavikWord, kRavik},
        {kLedgeMaskWord, kLedgeMask},
        {kLedgePreviousXWord, kPreviousX},
        {kLedgeDirectionWord, kCollision},
        {kDamageRavikWord, kRavik},
        {kDamageCollisionWord, kCollision},
        {kDamageTableWord, kEdgeTable},
        {kDamageCollisionWord2, kCollision},
        {kDrvPoseTableWord, kPoseCollisionTable},
        {kDrvEdgeTableWord, kEdgeTable},
        {kDrvPreviousXWord, kPreviousX},
        {kDrvPreviousYWord, kPreviousY},
        {kDrvGrabLeftWord, kGrabLeft},
        {kDrvLadderLeftWord, kLadderLeft},
        {kDrvCeilingStepWord, kCeilingStep},
        {kDrvCeilingMaskWord, kCeilingMask},
        {kDrvLadderMaskWord, kLadderMask},
        {kDrvCeilingEndMaskWord, kCeilingEndMask},
        {kDrvLedgeTableWord, 0x0800A1BC},
        {kDrvCeilingTableWord, 0x0800A2BC},
    };
    auto all = [&w](std::initializer_list<uint32_t> words, uint32_t value) {
        for (uint32_t a : words)
            w.push_back({a, value});
    };
    for (uint32_t a : kLineRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kLineTableWords)
        w.push_back({a, kEdgeTable});
    for (uint32_t a : kWalkCollisionWords)
        w.push_back({a, kCollision});
    for (uint32_t a : kWalkRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kWalkTableWords)
        w.push_back({a, kEdgeTable});
    for (uint32_t a : kStandRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kLcRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kLcTableWords)
        w.push_back({a, kEdgeTable});
    for (uint32_t a : kLcPreviousYWords)
        w.push_back({a, kPreviousY});
    for (uint32_t a : kJumpRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kJumpColWords)
        w.push_back({a, kCollision});
    for (uint32_t a : kJumpTableWords)
        w.push_back({a, kEdgeTable});
    for (uint32_t a : kDrvRavikWords)
        w.push_back({a, kRavik});
    for (uint32_t a : kDrvCollisionWords)
        w.push_back({a, kCollision});
    all({kDrvButtonsWords[0], kDrvButtonsWords[1]}, kButtons);
    all({kDrvSoundFlagWords[0], kDrvSoundFlagWords[1], kDrvSoundFlagWords[2]}, kSoundFlag);
    return w;
}

// The room: blocks of 64 x 64 units, a collision type per block (0 when absent) and a movement kind.
struct Room {
    uint32_t width = 64, height = 32; // in blocks
    uint32_t outside = 0x01000001;    // the answer beyond the right edge
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> types, kinds;

    void set(uint32_t column, uint32_t row, uint32_t type) { types[{column, row}] = type; }
    // The player's block query: the collision type and, when the point lies in the solid part, bit 24.
    uint32_t query(uint32_t y, uint32_t x) const {
        x &= 0xFFFF;
        y &= 0xFFFF;
        if (x >= 64 * width) return outside;
        if (y >= 64 * height) return 0;
        const auto it = types.find({x >> 6, y >> 6});
        const uint32_t type = it == types.end() ? 0 : it->second;
        const uint32_t xs = x & 63, ys = y & 63;
        bool solid = false;
        switch (type) {
        case 1:
            solid = true;
            break;
        case 2:
            solid = ys >= xs;
            break;
        case 3:
            solid = ys >= 63 - xs;
            break;
        case 4:
            solid = ys >= xs >> 1;
            break;
        case 5:
            solid = ys >= (xs + 63) >> 1;
            break;
        case 6:
            solid = ys >= 63 - (xs >> 1);
            break;
        case 7:
            solid = ys >= (63 - xs) >> 1;
            break;
        default:
            break;
        }
        if (type > 12) return 0;
        return (solid ? 0x01000000u : 0u) | type;
    }
    uint32_t affecting(uint32_t y, uint32_t x) const {
        x &= 0xFFFF;
        y &= 0xFFFF;
        if (x >= 64 * width || y >= 64 * height) return 0;
        const auto it = kinds.find({x >> 6, y >> 6});
        return it == kinds.end() ? 0 : it->second << 16;
    }
};

class TerrainTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(player_collision_routines());
        for (const PlacedWord& p : terrain_words())
            if (scope.has(p.address)) cart.word(p.address, p.value);
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t c = 0; c < 3; ++c)
                cart.half(kEdgeTable + 6 * r + 2 * c, static_cast<uint16_t>(kHitbox[r][c]));
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t c = 0; c < 4; ++c)
                cart.half(kCeilingTable + 8 * r + 2 * c, static_cast<uint16_t>(kCeilingPoints[r][c]));
        place_point_table();
        for (const auto& v : {std::pair{kRavik, 44u},
                              {kCollision, 16u},
                              {kButtons, 2u},
                              {kPreviousX, 2u},
                              {kPreviousY, 2u},
                              {kSoundFlag, 1u},
                              {kJumpFlag, 1u}})
            relocate_variable(v.first, v.second, "");
        query = &stub(kTerClipdataProcessForRavik, true,
                      [this] { g_cpu.R[0] = room.query(g_cpu.R[0], g_cpu.R[1]); });
        sweep_keeps(room);
        seed();
    }
    void place_point_table() {
        const uint32_t bodies[11] = {kPointBody2,   kPointBody3,   kPointBody4,   kPointBody5,
                                     kPointBody6,   kPointBody7,   kPointDefault, kPointDefault,
                                     kPointDefault, kPointDefault, kPointBody12};
        for (uint32_t i = 0; i < 11; ++i)
            if (scope.has(0x0800A528)) cart.word(0x0800A528 + 4 * i, bodies[i] | 1);
    }
    // The records: high-bit seeds; the player at a chosen place with collision rows 0.
    void seed() {
        for (uint32_t i = 0; i < 44; ++i)
            machine.poke8(kRavik + i, static_cast<uint8_t>(0x80 | (i * 7)));
        for (uint32_t i = 0; i < 16; ++i)
            machine.poke8(kCollision + i, 0);
        machine.poke8(kRavik + kStanding, 0);
        machine.poke16(kRavik + kSlope, 0);
        machine.poke8(kJumpFlag, 0);
        machine.poke8(kSoundFlag, 0);
    }
    void place(uint16_t x, uint16_t y) {
        machine.poke16(kRavik + kX, x);
        machine.poke16(kRavik + kY, y);
    }
    // Moving right (leading side 1, adjustment -1) or left (leading side 0, adjustment 64).
    void moving(int direction) {
        machine.poke16(kCollision + kColHorizontal, direction > 0 ? 16 : direction < 0 ? 32 : 0);
        machine.poke8(kCollision + kColLeading, direction >= 0 ? 1 : 0);
        machine.poke8(kCollision + kColTrailing, direction >= 0 ? 0 : 1);
        machine.poke16(kCollision + kColSideAdjust, direction >= 0 ? 0xFFFF : 64);
    }
    void rows(uint8_t hitbox, uint8_t ceiling, uint8_t ground) {
        machine.poke8(kCollision + kColHitboxRow, hitbox);
        machine.poke8(kCollision + kColCeilingRow, ceiling);
        machine.poke8(kCollision + kColGroundRow, ground);
    }

    Room room;
    StubRecord* query = nullptr;
    // The routines whose words the suite places (set in the suite's constructor).
    WordScope scope;
};

} // namespace tovaquarn::test
