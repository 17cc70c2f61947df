// Opt-in: with TOVAQUARN_TEST_CARTRIDGE naming the user's cartridge image, each routine of this
// subsystem that calls no other routine runs through its host function and through the reference
// interpreter over the cartridge's own code from the same random room states; registers and the
// memories that follow must match. Without the variable the tests skip.
#include <random>
#include <sstream>

#include "game/collision/collision.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace game::collision;

constexpr uint32_t kDeadStackLow = kHarnessStackTop - 0x400;
constexpr uint32_t kClipMap = 0x02026000, kBg1Map = 0x0202C000;
constexpr uint32_t kTiles = 0x02030000, kTypes = 0x02034000, kBehaviours = 0x02035000;
constexpr uint32_t kRecord = 0x03006000; // a CollisionQuery record for the conversion
constexpr uint32_t kRoomValues = 0x400;

class CollisionCartridgeTest : public GameRoutineTest {
  protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        use_routines(game::collision_routines());
        std::optional<std::vector<uint8_t>> image = user_cartridge();
        if (!image) GTEST_SKIP() << "TOVAQUARN_TEST_CARTRIDGE is not set";
        cart.image(std::move(*image));
    }
    uint32_t variable(uint32_t word) { return machine.peek32(word); }

    // A room of random size and blocks, with random room tables.
    void random_room(std::mt19937& rng) {
        width = 16 + rng() % 48;
        height = 12 + rng() % 30;
        machine.poke32(kBackgroundsData + 8, kBg1Map);
        machine.poke16(kBackgroundsData + 12, static_cast<uint16_t>(width));
        machine.poke16(kBackgroundsData + 14, static_cast<uint16_t>(height));
        machine.poke32(kBackgroundsData + 24, kClipMap);
        machine.poke16(kBackgroundsData + 28, static_cast<uint16_t>(width));
        machine.poke16(kBackgroundsData + 30, static_cast<uint16_t>(height));
        machine.poke32(kTilemapAndClipPointers + 0, kTiles);
        machine.poke32(kTilemapAndClipPointers + 4, kTypes);
        machine.poke32(kTilemapAndClipPointers + 8, kBehaviours);
        for (uint32_t v = 0; v < kRoomValues; ++v) {
            machine.poke8(kTypes + v, static_cast<uint8_t>(rng() % 15));
            machine.poke16(kBehaviours + 2 * v, static_cast<uint16_t>(rng() % 4 ? rng() % 160 : rng()));
        }
        for (uint32_t i = 0; i < 4 * kRoomValues; ++i)
            machine.poke16(kTiles + 2 * i, static_cast<uint16_t>(rng()));
        for (uint32_t i = 0; i < width * height + width; ++i) {
            machine.poke16(kClipMap + 2 * i,
                           static_cast<uint16_t>(rng() % 8 ? rng() % kRoomValues : 0x8000 | rng() % 0x100));
            machine.poke16(kBg1Map + 2 * i, static_cast<uint16_t>(rng()));
        }
    }

    GameMachine::Memories live_memories() {
        GameMachine::Memories m = machine.memories();
        std::fill(m.iwram.begin() + (kDeadStackLow & 0x7FFF), m.iwram.begin() + (kHarnessStackTop & 0x7FFF),
                  0);
        return m;
    }
    void compare(uint32_t entry, std::initializer_list<uint32_t> args, int state) {
        const GameMachine::Memories start = machine.memories();
        set_args(args);
        const ArmCpuState cpu = g_cpu;
        const CallResult host = call_routine(entry);
        const GameMachine::Memories host_memory = live_memories();
        machine.restore(start);
        g_cpu = cpu;
        call_reference(entry);
        const GameMachine::Memories ref_memory = live_memories();
        std::ostringstream where;
        where << "routine 0x" << std::hex << entry << " state " << std::dec << state;
        EXPECT_EQ(register_differences(host.cpu, g_cpu, 0x2FF1), "") << where.str();
        EXPECT_TRUE(host_memory.ewram == ref_memory.ewram) << where.str();
        EXPECT_TRUE(host_memory.iwram == ref_memory.iwram) << where.str();
        EXPECT_TRUE(host_memory.vram == ref_memory.vram) << where.str();
        machine.restore(start);
        g_cpu = cpu;
        machine.log.clear();
    }
    uint32_t width = 0, height = 0;
};

TEST_F(CollisionCartridgeTest, ConversionAndGroundEffect) {
    std::mt19937 rng(1201);
    auto r = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int state = 0; state < 40; ++state) {
        random_room(rng);
        for (uint32_t s = 0; s < 6; ++s)
            machine.poke8(kHatchData + 4 * s + 1, static_cast<uint8_t>(rng()));
        for (int i = 0; i < 20; ++i) {
            machine.poke32(kRecord + 0, rng() % 16);
            machine.poke32(kRecord + 4, rng() % 64);
            machine.poke32(kRecord + 8, rng() % 64);
            machine.poke32(kRecord + 20, rng() % 3);
            machine.poke16(kRecord + 24, static_cast<uint16_t>(rng() % width));
            machine.poke16(kRecord + 26, static_cast<uint16_t>(rng() % height));
            compare(kClipdataConvertToCollision, {kRecord}, state);
            compare(kClipdataGetGroundEffect, {r(height * 64 + 100), r(width * 64 + 100)}, state);
        }
    }
}

TEST_F(CollisionCartridgeTest, BlockWriters) {
    std::mt19937 rng(1212);
    auto r = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    for (int state = 0; state < 40; ++state) {
        random_room(rng);
        for (uint32_t word : {0x0806C6D0u, 0x0806C6D4u})
            machine.poke16(variable(word), static_cast<uint16_t>(rng() % 3000));
        for (int i = 0; i < 10; ++i) {
            const uint32_t value = r(kRoomValues), row = r(height), column = r(width);
            compare(kBgClipSetBg1BlockValue, {value, row, column}, state);
            compare(kBgClipSetBg1BlockValueCommon, {r(0x300), row, column}, state);
            compare(kBgClipSetBg1TilemapValue, {r(0x300), r(64), r(64)}, state);
            compare(kBgClipSetClipdataBlockValue, {r(0x10000), row, column}, state);
            compare(kBgClipClearClipAndBg1BlockValue, {row, column}, state);
        }
    }
}

TEST_F(CollisionCartridgeTest, HatchHitsAndTankRecords) {
    std::mt19937 rng(1209);
    auto r = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    const uint32_t hatches = variable(0x0806CBD8), security = variable(0x0806CB68) + 13;
    const uint32_t table = variable(0x0806CD70);
    for (int state = 0; state < 60; ++state) {
        random_room(rng);
        for (uint32_t s = 0; s < 6; ++s) {
            machine.poke8(hatches + 4 * s, static_cast<uint8_t>(rng()));
            machine.poke8(hatches + 4 * s + 1, static_cast<uint8_t>(rng() % 2 ? 0 : rng()));
            machine.poke8(hatches + 4 * s + 2, static_cast<uint8_t>(rng() % width));
            machine.poke8(hatches + 4 * s + 3, static_cast<uint8_t>(rng() % height));
        }
        const uint8_t levels[] = {0, 1, 2, 3, 4, 5, 255};
        machine.poke8(security, levels[rng() % 7]);
        compare(kBgClipCheckProjectileHitHatch, {r(width), r(height)}, state);
        for (uint32_t i = 0; i < 2304; i += 4) {
            const bool empty = rng() % 6 == 0;
            machine.poke8(table + i, static_cast<uint8_t>(empty ? 0xFF : rng() % 4));
            machine.poke8(table + i + 1, static_cast<uint8_t>(rng() % 4));
            machine.poke8(table + i + 2, static_cast<uint8_t>(rng() % width));
            machine.poke8(table + i + 3, static_cast<uint8_t>(rng() % height));
        }
        machine.poke8(variable(0x0806CD1C), static_cast<uint8_t>(rng() % 9));
        machine.poke8(variable(0x0806CD74), static_cast<uint8_t>(rng() % 4));
        machine.poke8(variable(0x0806CE6C), static_cast<uint8_t>(rng() % 4 == 0));
        compare(kBgClipSetTankAsCollected, {r(400), r(400), r(5)}, state);
        compare(kBgClipRemoveCollectedTanks, {}, state);
    }
}

} // namespace
} // namespace tovaquarn::test
