// Hatch flashing and unlocked-hatch flashing run frame by frame: counters, rows copied into palette
// memory and the colour count per security level, against a model of the two cycles written here.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kHatchTable = 0x08400000, kUnlockedTable = 0x08400200;
constexpr uint32_t kHatchDest = 0x05000040, kUnlockedDest = 0x05000100;
constexpr uint32_t kUnlockedControl = 0x80000010;  // 16 halfwords, start now
constexpr uint32_t kGates[3] = {0x03000300, 0x03000301, 0x03000302};

uint16_t colour(uint32_t table, uint32_t row, uint32_t i) { return static_cast<uint16_t>((table >> 8) ^ (row * 37 + i)); }

class HatchFlashingTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        // Variables the routine reaches through its own words, each relocated to a copy of its own.
        sub_mode = relocate(0x08065C18, kSubGameMode1, 2, "flashing.sub_mode");
        level = relocate(0x08065C1C, kSecurityHatchLevel, 1, "flashing.security_level");
        flash = relocate(0x08065C20, kHatchFlashAnimation, 4, "flashing.record");
        use_routines(rooms_routines());
        cart.word(0x08065C24, 0x040000D4);  // DMA channel 3
        cart.word(0x08065C28, kHatchTable);
        cart.word(0x08065C2C, kHatchDest);
        cart.word(0x08065C3C, kUnlockedTable);
        cart.word(0x08065C40, kUnlockedDest);
        cart.word(0x08065C44, kUnlockedControl);
        for (int i = 0; i < 3; ++i) cart.word(0x08065C30 + 4 * i, kGates[i]);
        for (uint32_t t : {kHatchTable, kUnlockedTable}) {
            std::vector<uint16_t> rows;
            for (uint32_t r = 0; r < 8; ++r)
                for (uint32_t i = 0; i < 16; ++i) rows.push_back(colour(t, r, i));
            std::vector<uint8_t> bytes;
            for (uint16_t c : rows) bytes.push_back(c & 0xFF), bytes.push_back(c >> 8);
            cart.blob(t, bytes);
        }
    }
    uint32_t sub_mode = 0, level = 0, flash = 0;  // the relocated copies
};

TEST_F(HatchFlashingTest, CyclesCountersAndRowsByLevelAndGates) {
    struct Case {
        const char* name;
        int16_t sub_mode;
        uint8_t level;
        uint8_t gates[3];
        int gate_off_at;  // call after which the first gate byte becomes 1 (-1: never)
    };
    const Case cases[] = {
        {"level 0, unlocked on", 2, 0, {0, 1, 0x80}, -1},
        {"level 4, unlocked on", 2, 4, {0, 9, 0xFF}, -1},
        {"level 2, unlocked stops at 30", 2, 2, {0, 1, 0x80}, 30},
        {"level 255: none", 2, 255, {0, 1, 0x80}, -1},
        {"level 5: none", 2, 5, {0, 1, 0x80}, -1},
        {"first gate set", 2, 1, {1, 1, 0x80}, -1},
        {"second gate 0", 2, 1, {0, 0, 0x80}, -1},
        {"third gate 0x7F", 2, 1, {0, 1, 0x7F}, -1},
        {"third gate 0", 2, 1, {0, 1, 0}, -1},
        {"not play", 1, 1, {0, 1, 0x80}, -1},
        {"not play, negative", -2, 1, {0, 1, 0x80}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine.poke16(sub_mode, static_cast<uint16_t>(c.sub_mode));
        machine.poke8(level, c.level);
        for (int i = 0; i < 3; ++i) machine.poke8(kGates[i], c.gates[i]);
        for (uint32_t i = 0; i < 4; ++i) machine.poke8(flash + i, 0);
        for (uint32_t i = 0; i < 0x200; i += 2) machine.poke16(0x05000000 + i, 0x7BDE);
        uint32_t delay0 = 0, frame0 = 0, delay2 = 0, frame2 = 0;
        int last0 = -1, last2 = -1;  // row last copied
        bool gate_open = c.gates[0] == 0 && c.gates[1] != 0 && static_cast<int8_t>(c.gates[2]) < 0;
        for (int call = 1; call <= 70; ++call) {
            ASSERT_TRUE(call_routine(kRoomUpdateHatchFlashingAnimation).returned);
            if (c.sub_mode == 2) {
                if (c.level <= 4 && ++delay0 > 7) {
                    delay0 = 0;
                    frame0 = frame0 + 1 > 5 ? 0 : frame0 + 1;
                    last0 = static_cast<int>(frame0);
                }
                if (gate_open && ++delay2 > 7) {
                    delay2 = 0;
                    frame2 = frame2 + 1 > 7 ? 0 : frame2 + 1;
                    last2 = static_cast<int>(frame2);
                }
            }
            if (call == 8 && c.sub_mode == 2 && c.level <= 4) {
                EXPECT_EQ(last0, 1);  // the first row change uses row 1
            }
            if (call == c.gate_off_at) {
                machine.poke8(kGates[0], 1);
                gate_open = false;
            }
            ASSERT_EQ(machine.peek8(flash + 0), delay0) << call;
            ASSERT_EQ(machine.peek8(flash + 1), frame0) << call;
            ASSERT_EQ(machine.peek8(flash + 2), delay2) << call;
            ASSERT_EQ(machine.peek8(flash + 3), frame2) << call;
            const uint32_t count = (c.level + 1u) * 2u;
            for (uint32_t i = 0; i < 16; ++i) {
                const uint16_t want0 = (last0 >= 0 && i < count) ? colour(kHatchTable, last0, i) : 0x7BDE;
                ASSERT_EQ(machine.peek16(kHatchDest + 2 * i), want0) << "call " << call << " colour " << i;
                const uint16_t want2 = last2 >= 0 ? colour(kUnlockedTable, last2, i) : 0x7BDE;
                ASSERT_EQ(machine.peek16(kUnlockedDest + 2 * i), want2) << "call " << call << " colour " << i;
            }
        }
        if (c.sub_mode == 2 && c.level <= 4) {
            EXPECT_EQ(frame0, 70u / 8 % 6);  // wrapped past row 5
        }
    }
}

}  // namespace
}  // namespace tovaquarn::test
