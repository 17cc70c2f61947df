// The bomb bounce and the palette buffer writer.
#include "game/player_physics/physics_fixture.h"

namespace tovaquarn::test {
namespace {

class BounceTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        flag = relocate(kBounceFlagWord, 0x03000B92, 1, "bounce flag");
        machine.poke8(flag, 0);
    }
    uint32_t flag = 0;
};

TEST_F(BounceTest, PoseAndArgumentDecide) {
    struct Case {
        uint8_t pose;
        int16_t velocity_y;
        uint32_t argument;
        bool bounce;
    };
    const Case cases[] = {
        {12, 0, 9, false},      {12, 0, 0x89, false},   {12, 0, 0x8A, true}, {13, 0, 11, true},
        {14, 0, 0x7F, true},    {60, 0, 12, true},      {16, 1, 12, false},  {16, 0, 12, true},
        {16, -64, 0x8C, false}, {16, -64, 0x10C, true}, {15, 0, 10, false},  {61, 0, 10, false},
        {11, 0, 10, false},     {0, 0, 10, false},      {255, 0, 10, false}, {17, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.velocity_y << " " << c.argument);
        machine.poke8(kRavikData + kRavikPose, c.pose);
        machine.poke16(kRavikData + kRavikVelocityY, static_cast<uint16_t>(c.velocity_y));
        machine.poke8(kRavikData + kRavikForcedMovement, 0xC5);
        StubRecord& set_pose = stub(mode_routine(kBounceTable, 0));
        set_args({c.argument});
        ASSERT_TRUE(call_routine(kRavikBombBounce).returned);
        ASSERT_EQ(set_pose.calls.size(), c.bounce ? 1u : 0u);
        EXPECT_EQ(machine.peek8(kRavikData + kRavikForcedMovement), c.bounce ? (c.argument & 0x7F) : 0xC5);
        if (c.bounce) {
            EXPECT_EQ(set_pose.calls[0].r[0], 254u);
        }
    }
}

TEST_F(BounceTest, FlagBlocksAndTheModeSelectsTheEntry) {
    machine.poke8(kRavikData + kRavikPose, 12);
    machine.poke8(kRavikData + kRavikForcedMovement, 0xC5);
    machine.poke8(flag, 0x80);
    set_args({10});
    ASSERT_TRUE(call_routine(kRavikBombBounce).returned);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(machine.peek8(kRavikData + kRavikForcedMovement), 0xC5);
    machine.poke8(flag, 0);
    machine.poke8(kRavikData + kRavikControlMode, 1);
    set_args({12});
    ASSERT_TRUE(call_routine(kRavikBombBounce).returned);
    EXPECT_EQ(calls, (std::vector<std::string>{"bounce1"}));
    EXPECT_EQ(machine.peek8(kRavikData + kRavikForcedMovement), 12);
}

class PaletteTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        player = relocate(kPlayerPaletteWord, 0x03004D28, 96, "player palette");
        twin = relocate(kDoublePaletteWord, 0x03004D90, 32, "double palette");
        fill();
    }
    void fill() {
        for (uint32_t i = 0; i < 48; ++i)
            machine.poke16(player + 2 * i, static_cast<uint16_t>(0xC500 + i));
        for (uint32_t i = 0; i < 16; ++i)
            machine.poke16(twin + 2 * i, static_cast<uint16_t>(0xD500 + i));
        for (uint32_t i = 0; i < 32; ++i)
            machine.poke16(kSource + 2 * i, static_cast<uint16_t>(0x8A00 + 7 * i));
    }
    static constexpr uint32_t kSource = 0x02030000;
    uint32_t player = 0, twin = 0;
};

TEST_F(PaletteTest, CopiesTheRunIntoTheSelectedBuffer) {
    struct Case {
        int32_t first, count;
        uint32_t select;
    };
    for (const Case c : {Case{16, 16, 0}, Case{0, 16, 1}, Case{3, 5, 2}, Case{0, 0, 0}, Case{4, -3, 0},
                         Case{0, 32, 0}, Case{0, 1, 0x80000000}}) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.count << " " << c.select);
        fill();
        set_args({kSource, static_cast<uint32_t>(c.first), static_cast<uint32_t>(c.count), c.select});
        ASSERT_TRUE(call_routine(kRavikSetPalette).returned);
        const uint32_t buffer = c.select == 0 ? player : twin;
        const uint32_t size = c.select == 0 ? 48 : 16;
        for (uint32_t i = 0; i < size; ++i) {
            const bool written =
                static_cast<int32_t>(i) >= c.first && static_cast<int32_t>(i) < c.first + c.count;
            const uint16_t old = static_cast<uint16_t>((c.select == 0 ? 0xC500 : 0xD500) + i);
            EXPECT_EQ(machine.peek16(buffer + 2 * i), written ? 0x8A00 + 7 * (i - c.first) : old) << i;
        }
        const uint32_t other = c.select == 0 ? twin : player;
        EXPECT_EQ(machine.peek16(other), c.select == 0 ? 0xD500 : 0xC500);
    }
}

} // namespace
} // namespace tovaquarn::test
