// Room frame effects (which of the monochrome fade, minimap, blend cycle and elevator check run, in
// order) and the elevator ride end over several frames, checked against the routines' rules.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kBlendControl = 0x03000320, kRide = 0x03000324, kDirection = 0x03000325;

class FrameEffectsTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        // Variables the routine reaches through its own words, each relocated to a copy of its own.
        monochrome = relocate(0x080659D4, kMonochromeFading, 1, "frame_effects.monochrome");
        ravik = relocate(0x08065A00, kRavikData, 44, "check_ride.player");
        sweep_keeps(order);
        use_routines(rooms_routines());
        cart.word(0x080659D8, kBlendControl);
        cart.word(0x080659DC, kRide);
        cart.word(0x08065A18, kRide);
        cart.word(0x08065A04, kDirection);
        for (uint32_t u : {kColorFadingApplyMonochrome, kMinimapUpdate, kRoomUpdateBlendCycle})
            stub(u, true, [this, u] { order.push_back(u); });
        music = &stub(kSoundEventUpdateMusic, true, [this] { order.push_back(kSoundEventUpdateMusic); });
    }
    std::vector<uint32_t> order;
    StubRecord* music = nullptr;
    uint32_t monochrome = 0, ravik = 0;  // the relocated copies
};

TEST_F(FrameEffectsTest, WhichEffectsRunAndInWhatOrder) {
    struct Case {
        uint8_t mono, control, ride, pose, direction;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1},     {1, 0, 0, 0, 1},    {0xFF, 0x01, 0, 0, 1}, {0, 0xF0, 0, 0, 1}, {0, 0x08, 0, 0, 1},
        {0, 0x21, 1, 23, 1}, {0, 0, 1, 0, 1},    {0, 0, 0x80, 5, 2},    {3, 0x0F, 1, 22, 0}, {0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mono " << int(c.mono) << " control " << int(c.control) << " ride "
                                        << int(c.ride) << " pose " << int(c.pose));
        machine.poke8(monochrome, c.mono);
        machine.poke8(kBlendControl, c.control);
        machine.poke8(kRide, c.ride);
        machine.poke8(kDirection, c.direction);
        machine.poke8(ravik + 1, c.pose);
        order.clear();
        music->calls.clear();
        ASSERT_TRUE(call_routine(kRoomUpdateFrameEffects).returned);
        std::vector<uint32_t> want;
        if (c.mono != 0) want.push_back(kColorFadingApplyMonochrome);
        want.push_back(kMinimapUpdate);  // always
        if (c.control & 0x0F) want.push_back(kRoomUpdateBlendCycle);
        const bool ends = c.ride != 0 && c.pose != 23;
        if (ends) want.push_back(kSoundEventUpdateMusic);
        EXPECT_EQ(order, want);
        if (ends) {
            ASSERT_EQ(music->calls.size(), 1u);
            EXPECT_EQ(music->calls[0].r[0], c.direction == 1 ? 66u : 67u);
        }
        EXPECT_EQ(machine.peek8(kRide), ends ? 0 : c.ride);
        EXPECT_EQ(machine.peek8(kBlendControl), c.control);  // never changed here (the cycle is stubbed)
    }
}

TEST_F(FrameEffectsTest, ElevatorRideEndsOnceOnTheFirstFrameOffThePose) {
    for (const uint8_t direction : {uint8_t{1}, uint8_t{0}, uint8_t{2}}) {
        SCOPED_TRACE(int(direction));
        machine.poke8(monochrome, 0);
        machine.poke8(kBlendControl, 0);
        machine.poke8(kRide, 1);
        machine.poke8(kDirection, direction);
        music->calls.clear();
        for (int frame = 0; frame < 10; ++frame) {
            machine.poke8(ravik + 1, frame < 4 ? 23 : (frame == 6 ? 23 : 0));  // back on the pose later: no effect
            ASSERT_TRUE(call_routine(kRoomUpdateFrameEffects).returned);
            EXPECT_EQ(machine.peek8(kRide), frame < 4 ? 1 : 0) << frame;
        }
        ASSERT_EQ(music->calls.size(), 1u);
        EXPECT_EQ(music->calls[0].r[0], direction == 1 ? 66u : 67u);
    }
}

TEST_F(FrameEffectsTest, EachWordReachesItsOwnCopyOfTheVariables) {
    // The ride flag has one word for the test and another for the clear: relocated to two copies,
    // the clear must land on its own word's copy and the test copy stays as it was.
    const uint32_t blend = relocate(0x080659D8, kBlendControl, 1, "frame_effects.blend_cycle");
    const uint32_t ride_test = relocate(0x080659DC, kRide, 1, "frame_effects.ride_test");
    const uint32_t ride_clear = relocate(0x08065A18, kRide, 1, "check_ride.ride_clear");
    const uint32_t direction = relocate(0x08065A04, kDirection, 1, "check_ride.direction");
    machine.poke8(monochrome, 0);
    machine.poke8(blend, 0x01);
    machine.poke8(ride_test, 0x80);
    seed_pattern(ride_clear, 1);
    machine.poke8(direction, 1);
    machine.poke8(ravik + 1, 0);
    ASSERT_TRUE(call_routine(kRoomUpdateFrameEffects).returned);
    EXPECT_EQ(order, (std::vector<uint32_t>{kMinimapUpdate, kRoomUpdateBlendCycle, kSoundEventUpdateMusic}));
    ASSERT_EQ(music->calls.size(), 1u);
    EXPECT_EQ(music->calls[0].r[0], 66u);
    EXPECT_EQ(machine.peek8(ride_clear), 0);
    EXPECT_EQ(machine.peek8(ride_test), 0x80);
}

}  // namespace
}  // namespace tovaquarn::test
