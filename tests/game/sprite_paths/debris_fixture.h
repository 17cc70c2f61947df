// Shared pieces of the debris tests: a synthetic cartridge with twelve step tables, three
// animations with part lists, the camera words and the attribute masks; record helpers; a model
// of one piece's update written here; and a stub ground probe with a flat floor.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "game/sprite_paths/sprite_paths.h"
#include "support/game_harness.h"

namespace tovaquarn::test::sprite_paths {

using namespace tovaquarn::game;
using namespace tovaquarn::game::sprite_paths;

struct Piece {
    uint32_t animation = 0;
    uint16_t frame = 0, y = 0, x = 0;
    uint8_t timer = 0, exists = 0, kind = 0, age = 0, arc = 0, spare = 0;
};

// Literal words of the step tables by kind, and the kinds' drift, wait, ground test and landing.
struct KindModel {
    uint8_t kind;
    uint32_t word;
    int drift;
    int wait;
    int ground; // 0 none, 1 every update, 2 from age 20
    uint8_t landed;
};
inline constexpr KindModel kKindModels[] = {
    {0x01, 0x08013E20, -1, 8, 1, 0x81}, {0x02, 0x08013E84, 1, 5, 1, 0x82}, {0x03, 0x08013EE8, 2, 2, 1, 0x83},
    {0x04, 0x08013F2C, -2, 0, 1, 0x84}, {0x05, 0x08013F8C, -1, 0, 2, 0x81}, {0x06, 0x08013FCC, 1, 0, 2, 0x82},
    {0x07, 0x0801400C, 1, 0, 2, 0x83},  {0x08, 0x08014054, -1, 0, 2, 0x84}, {0x11, 0x08013E20, -1, 0, 1, 0x81},
    {0x12, 0x08013E84, 1, 0, 1, 0x82},  {0x13, 0x08013EE8, 2, 0, 1, 0x83},  {0x81, 0x08013E44, -1, 0, 0, 0},
    {0x82, 0x08013EA8, 1, 0, 0, 0},     {0x83, 0x08013F0C, 2, 0, 0, 0},     {0x84, 0x08013F4C, -2, 0, 0, 0},
};
inline constexpr uint32_t kStepWords[] = {0x08013E20, 0x08013E84, 0x08013EE8, 0x08013F2C, 0x08013F8C, 0x08013FCC,
                                          0x0801400C, 0x08014054, 0x08013E44, 0x08013EA8, 0x08013F0C, 0x08013F4C};
inline constexpr uint32_t kStepTables = 0x08360000;
inline constexpr uint32_t kAnimationWords[] = {0x080142C4, 0x080142D8, 0x0801430C};
inline constexpr uint32_t kAnimations[] = {0x08361000, 0x08361100, 0x08361200};
inline constexpr uint32_t kCameraYWord = 0x08014138, kCameraXWord = 0x080141F4;
inline constexpr uint32_t kCameraY = 0x02030050, kCameraX = 0x02030054;
inline constexpr uint32_t kXFieldMask = 0x000001FF, kOtherBitsMask = 0xFFFFFE00;

// Step entry i of step table t: downward and upward steps, distinct per table.
inline uint16_t step_value(uint32_t t, uint32_t i) {
    static constexpr int16_t kBase[] = {-40, -28, -18, -10, -4, 2, 9, 17, 26};
    return static_cast<uint16_t>(kBase[i] + static_cast<int>(t));
}
inline uint32_t table_of(uint32_t word) {
    for (uint32_t t = 0; t < 12; ++t)
        if (kStepWords[t] == word) return t;
    return 0;
}

// Animation a: durations per frame (0 ends); each frame's part list has a part count of its own.
inline constexpr uint8_t kDurations[3][4] = {{3, 1, 0, 0}, {2, 0, 0, 0}, {1, 4, 2, 0}};
inline constexpr uint8_t kPartCounts[3][3] = {{2, 1, 0}, {3, 0, 0}, {1, 2, 0}};
inline uint32_t part_list(uint32_t a, uint32_t f) {
    return 0x08362000 + a * 0x100 + f * 0x40;
}
// Attribute k of part j of list (a, f): distinct halfwords with high bits.
inline uint16_t part_attribute(uint32_t a, uint32_t f, uint32_t j, uint32_t k) {
    return static_cast<uint16_t>(0x81F0 + a * 0x1111 + f * 0x0321 + j * 0x0107 + k * 0x2013);
}

// One update of the model (probe: the ground y returned and whether the point is at or below it).
template <class Probe>
Piece model_update(Piece p, Probe probe) {
    p.age = static_cast<uint8_t>(p.age + 1);
    if (p.age == 0) {
        p.exists = 0;
    } else {
        const KindModel* k = nullptr;
        for (const KindModel& m : kKindModels)
            if (m.kind == p.kind) k = &m;
        const uint32_t i = std::min<uint32_t>(p.arc >> 1, 8);
        if (k == nullptr) {
            p.exists = 0;
            ++p.arc;
        } else if (p.age > k->wait) {
            p.y = static_cast<uint16_t>(p.y + step_value(table_of(k->word), i));
            p.x = static_cast<uint16_t>(p.x + k->drift);
            if (k->ground == 1 || (k->ground == 2 && p.age >= 20)) {
                const auto [ground, hit] = probe(p.y, p.x);
                if (hit) {
                    p.y = ground;
                    p.kind = k->landed;
                    p.arc = 0;
                }
            }
            ++p.arc;
        }
    }
    return p;
}

inline Piece model_animate(Piece p) {
    const uint32_t a = p.animation == kAnimations[0] ? 0 : p.animation == kAnimations[1] ? 1 : 2;
    p.timer = static_cast<uint8_t>(p.timer + 1);
    if (kDurations[a][p.frame] < p.timer) {
        p.timer = 1;
        ++p.frame;
        if (kDurations[a][p.frame] == 0) p.frame = 0;
    }
    return p;
}

class DebrisTest : public GameRoutineTest {
  protected:
    static constexpr uint16_t kFloor = 0x0500;

    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(sprite_paths_routines());
        for (uint32_t t = 0; t < 12; ++t) {
            cart.word(kStepWords[t], kStepTables + 0x40 * t);
            for (uint32_t i = 0; i < 9; ++i) cart.half(kStepTables + 0x40 * t + 2 * i, step_value(t, i));
        }
        for (uint32_t a = 0; a < 3; ++a) {
            cart.word(kAnimationWords[a], kAnimations[a]);
            for (uint32_t f = 0; f < 4; ++f) {
                cart.byte(kAnimations[a] + 8 * f + 4, kDurations[a][f]);
                // The end entry's part list is read only by the draw test of a 0-part frame.
                if (kDurations[a][f] == 0 && a != 0) break;
                cart.word(kAnimations[a] + 8 * f, part_list(a, f));
                if (kDurations[a][f] == 0) break;
                cart.byte(kAnimations[a] + 8 * f + 5, 0xEE);
            }
            for (uint32_t f = 0; f < 3; ++f) {
                cart.byte(part_list(a, f), kPartCounts[a][f]);
                cart.byte(part_list(a, f) + 1, 0xD7);
                for (uint32_t j = 0; j < kPartCounts[a][f]; ++j)
                    for (uint32_t k = 0; k < 3; ++k)
                        cart.half(part_list(a, f) + 2 + 6 * j + 2 * k, part_attribute(a, f, j, k));
            }
        }
        cart.word(kCameraYWord, kCameraY);
        cart.word(kCameraXWord, kCameraX);
        cart.word(0x080141F8, kXFieldMask);
        cart.word(0x080141FC, kOtherBitsMask);
        machine.poke16(kSubGameMode1, 2);
        seed_pattern(kSpriteDebris, 0x90);
        for (uint32_t s = 0; s < kDebrisSlots; ++s) machine.poke8(kSpriteDebris + 16 * s + kDebrisExists, 0);
        probe = &stub(kSpriteUtilCheckVerticalCollisionAtPositionSlopes, true, [this] {
            const uint32_t y = g_cpu.R[0] & 0xFFFF;
            machine.poke8(kPreviousVerticalCollisionCheck, y >= kFloor ? 17 : 0);
            g_cpu.R[0] = kFloor;
        });
    }
    static std::pair<uint16_t, bool> floor_probe(uint16_t y, uint16_t) { return {kFloor, y >= kFloor}; }

    void put(uint32_t address, const Piece& p) {
        machine.poke32(address, p.animation);
        machine.poke16(address + 4, p.frame);
        machine.poke16(address + 6, p.y);
        machine.poke16(address + 8, p.x);
        machine.poke8(address + 10, p.timer);
        machine.poke8(address + 11, p.exists);
        machine.poke8(address + 12, p.kind);
        machine.poke8(address + 13, p.age);
        machine.poke8(address + 14, p.arc);
        machine.poke8(address + 15, p.spare);
    }
    Piece get(uint32_t address) {
        return {machine.peek32(address),     machine.peek16(address + 4), machine.peek16(address + 6),
                machine.peek16(address + 8), machine.peek8(address + 10), machine.peek8(address + 11),
                machine.peek8(address + 12), machine.peek8(address + 13), machine.peek8(address + 14),
                machine.peek8(address + 15)};
    }
    static uint32_t slot(uint32_t k) { return kSpriteDebris + 16 * k; }

    StubRecord* probe = nullptr;
};

inline void expect_piece(const Piece& a, const Piece& b) {
    EXPECT_EQ(a.animation, b.animation);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.timer, b.timer);
    EXPECT_EQ(a.exists, b.exists);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.age, b.age);
    EXPECT_EQ(a.arc, b.arc);
    EXPECT_EQ(a.spare, b.spare);
}

} // namespace tovaquarn::test::sprite_paths
