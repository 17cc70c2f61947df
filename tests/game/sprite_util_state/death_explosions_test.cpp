// Death explosion sequences: gates, the blink, the scripted spawns with their sounds and the slot
// freed at the end; the part sequence bound to its primary through the cartridge's jump table.
#include "helpers_fixture.h"

#include <vector>

namespace tovaquarn::test::helpers {
namespace {

constexpr uint32_t kCloseSound = 0x0000A1B2, kWideSound = 0x0000A3B4;
constexpr uint32_t kBoundTable = 0x08240000;

class DeathTest : public HelpersTest {
  protected:
    StubRecord* particles = nullptr;
    StubRecord* sounds = nullptr;
    void SetUp() override {
        HelpersTest::SetUp();
        particles = &stub(kParticleSpawn);
        sounds = &stub(kSoundPlay);
        cart.word(0x0801207C, kCloseSound, "close sound");
        cart.word(0x08012120, kWideSound, "wide sound");
    }
    struct Spawned {
        uint32_t y, x, effect;
        bool operator==(const Spawned&) const = default;
    };
    std::vector<Spawned> spawned() const {
        std::vector<Spawned> out;
        for (const StubCall& c : particles->calls)
            out.push_back({c.r[0], c.r[1], c.r[2]});
        return out;
    }
    void clear() {
        particles->calls.clear();
        sounds->calls.clear();
    }
};

TEST_F(DeathTest, WholeEnemyCloseSequence) {
    const uint32_t sprite = relocate(0x0801203C, kCurrentSprite, 56, "current");
    struct Case {
        uint32_t clock, entry_byte, health;
        uint32_t status_out;
        std::vector<Spawned> spawns;
        size_t sounds;
    };
    const Case cases[] = {
        {38, 31, 0, 0x8007 ^ 0x0004, {{0x0FF0, 0x9000, 38}}, 1},
        {32, 80, 0, 0x8003, {{0x1008, 0x8FF6, 38}}, 0},
        {29, 31, 0, 0x8007, {{0x0FF8, 0x9014, 38}}, 0},
        {26, 31, 0, 0x8003, {{0x1000, 0x9000, 37}}, 0},
        {25, 31, 0, 0x0000, {}, 0},
        {0, 31, 0, 0x0000, {}, 0},
        {40, 31, 0, 0x8003, {}, 0},
        {39, 31, 0, 0x8007, {}, 0},
        {26, 32, 0, 0x8007, {}, 0},
        {26, 79, 0, 0x8007, {}, 0},
        {26, 31, 1, 0x8007, {}, 0},
    };
    for (const Case& c : cases) {
        clear();
        seed_record(sprite, 3);
        machine.poke16(sprite + kStatus, 0x8007);
        machine.poke8(sprite + kIgnoreContact, c.clock);
        machine.poke8(sprite + kRoomEntryByte, c.entry_byte);
        machine.poke16(sprite + kHealth, c.health);
        set_args({0x51000, 0x9000});
        ASSERT_TRUE(call_routine(kPlayDeathExplosions).returned);
        EXPECT_EQ(machine.peek16(sprite + kStatus), c.status_out) << c.clock;
        EXPECT_EQ(spawned(), c.spawns) << c.clock;
        ASSERT_EQ(sounds->calls.size(), c.sounds);
        if (c.sounds) {
            EXPECT_EQ(sounds->calls[0].r[0], kCloseSound);
            EXPECT_GT(sounds->calls[0].order, particles->calls[0].order);
        }
        EXPECT_EQ(machine.peek8(sprite + kIgnoreContact), c.clock);
    }
}

TEST_F(DeathTest, WholeEnemyWideSequenceOverFrames) {
    const uint32_t sprite = relocate(0x080120E0, kCurrentSprite, 56, "current");
    seed_record(sprite, 3);
    machine.poke16(sprite + kStatus, 0x0001);
    machine.poke8(sprite + kRoomEntryByte, 16);
    machine.poke16(sprite + kHealth, 0);
    uint32_t frames = 0;
    // The contact pass lowers the clock by one a frame from 40; the slot is freed at 25.
    for (uint32_t clock = 40; machine.peek16(sprite + kStatus) != 0; --clock, ++frames) {
        machine.poke8(sprite + kIgnoreContact, clock);
        set_args({0x0010, 0x0008});
        ASSERT_TRUE(call_routine(kPlayWideDeathExplosions).returned);
    }
    EXPECT_EQ(frames, 16u);
    const std::vector<Spawned> expected = {
        {0xFFE8, 0xFFEA, 37}, {0x0024, 0x0026, 37}, {0x0010, 0xFFF8, 37}, {0x0010, 0x0008, 36}};
    EXPECT_EQ(spawned(), expected);
    ASSERT_EQ(sounds->calls.size(), 1u);
    EXPECT_EQ(sounds->calls[0].r[0], kWideSound);
}

TEST_F(DeathTest, PartSequenceAndSingleExplosion) {
    const uint32_t sprite = relocate(0x08012180, kCurrentSprite, 56, "current");
    struct Case {
        uint32_t clock;
        uint32_t status_out;
        std::vector<Spawned> spawns;
        size_t sounds;
    };
    const Case cases[] = {{9, 0x8001, {}, 0},
                          {8, 0x8005, {}, 0},
                          {7, 0x8001, {}, 0},
                          {6, 0x8005, {{0x0FF0, 0x9000, 38}}, 1},
                          {4, 0x8005, {{0x1010, 0x8FF0, 38}}, 0},
                          {2, 0x8005, {{0x1010, 0x9010, 37}}, 0},
                          {0, 0x0000, {}, 0}};
    for (const Case& c : cases) {
        clear();
        seed_record(sprite, 8);
        machine.poke16(sprite + kStatus, 0x8001);
        machine.poke8(sprite + kIgnoreContact, c.clock);
        set_args({0x1000, 0x9000});
        ASSERT_TRUE(call_routine(kPlayPartDeathExplosions).returned);
        EXPECT_EQ(machine.peek16(sprite + kStatus), c.status_out) << c.clock;
        EXPECT_EQ(spawned(), c.spawns) << c.clock;
        ASSERT_EQ(sounds->calls.size(), c.sounds);
        if (c.sounds) {
            EXPECT_EQ(sounds->calls[0].r[0], 324u);
        }
    }
    clear();
    set_args({0x12345, 0xF6789});
    ASSERT_TRUE(call_routine(kPlaySingleDeathExplosion).returned);
    const std::vector<Spawned> single = {{0x2345, 0x6789, 37}};
    EXPECT_EQ(spawned(), single);
}

TEST_F(DeathTest, PartSequenceWithPrimaryThroughTheJumpTable) {
    const uint32_t sprite = relocate(0x08012230, kCurrentSprite, 56, "current");
    const uint32_t data = relocate(0x0801222C, kSpriteData, 56 * 24, "data");
    cart.word(0x08012254, kBoundTable, "bound table");
    const uint32_t cases_at[] = {0x080122C0, 0x080122B0, 0x080122A6, 0x0801229C, 0x0801228C, 0x08012284};
    for (uint32_t i = 0; i < 11; ++i)
        cart.word(kBoundTable + 4 * i, ((i % 2 == 0) ? cases_at[i / 2] : 0x080122CA) | 1, "bound entry");
    seed_slots(data);
    struct Case {
        uint32_t clock, primary_status;
        uint32_t clock_out, status_out;
        std::vector<Spawned> spawns;
    };
    const Case cases[] = {
        {30, 0x0021, 14, 0x8005, {}},
        {30, 0x0001, 30, 0x8001, {}},
        {15, 0x0001, 15, 0x8001, {}},
        {14, 0x0001, 14, 0x8005, {}},
        {13, 0x0021, 13, 0x8001, {}},
        {12, 0x0001, 12, 0x8005, {{0x0FF0, 0x9000, 38}}},
        {10, 0x0001, 10, 0x8005, {{0x1010, 0x8FF0, 38}}},
        {8, 0x0001, 8, 0x8005, {{0x1010, 0x9010, 37}}},
        {6, 0x0001, 6, 0x8005, {{0x1018, 0x8FE8, 37}}},
        {4, 0x0001, 4, 0x8005, {{0x0FE4, 0x8FEC, 37}}},
        {2, 0x0001, 2, 0x8005, {{0x1000, 0x9000, 35}}},
        {1, 0x0001, 1, 0x8001, {}},
        {0, 0x0021, 0, 0x0000, {}},
    };
    for (const Case& c : cases) {
        clear();
        seed_record(sprite, 8);
        machine.poke16(sprite + kStatus, 0x8001);
        machine.poke8(sprite + kPrimarySlot, 17);
        machine.poke16(slot(data, 17) + kStatus, c.primary_status);
        machine.poke8(sprite + kIgnoreContact, c.clock);
        set_args({0x1000, 0x9000});
        ASSERT_TRUE(call_routine(kPlayPartDeathExplosionsWithPrimary).returned);
        EXPECT_EQ(machine.peek8(sprite + kIgnoreContact), c.clock_out) << c.clock;
        EXPECT_EQ(machine.peek16(sprite + kStatus), c.status_out) << c.clock;
        EXPECT_EQ(spawned(), c.spawns) << c.clock;
        EXPECT_TRUE(sounds->calls.empty());
    }
}

} // namespace
} // namespace tovaquarn::test::helpers
