// The event-based effect state: starting only the current effect (whole-byte comparison), making an
// effect current without touching its stage and timer, and the hand-over of the queued effect at
// room load (queued 0 and 4 ignored, nothing at all while the pause-return flag is set).
#include <gtest/gtest.h>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kPauseFlag = 0x02031000, kLoadHalfword = 0x02031010;

class EffectStateTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(0x08063420, kPauseFlag);
        cart.word(0x08063424, kLoadHalfword);
    }
};

TEST_F(EffectStateTest, StartActivatesOnlyTheCurrentEffect) {
    struct Case {
        uint8_t current;
        uint32_t argument;
        bool starts;
    };
    const Case cases[] = {
        {5, 3, false},         // another effect is current
        {3, 3, true},          // the current one: active bit, stage and timer cleared
        {3, 0xFFFFFF03, true}, // only the low 8 bits of the argument count
        {0x83, 3, false},      // already active: the plain number no longer matches
        {0x83, 0x83, true},    // the whole byte matches
        {0, 0, true},          // no effect: 0x80 with stage and timer cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << int(c.current) << " argument " << c.argument);
        set_effect(c.current);
        set_args({c.argument});
        ASSERT_TRUE(call_routine(kRoomEffectStartStopEventBased).returned);
        EXPECT_EQ(current(), c.starts ? (c.current | 0x80) : c.current);
        EXPECT_EQ(stage(), c.starts ? 0 : 0x8123);
        EXPECT_EQ(timer(), c.starts ? 0 : 0x9456);
    }
}

TEST_F(EffectStateTest, SetCurrentStoresTheLowByteOnly) {
    struct Case {
        uint8_t current;
        uint32_t argument;
        uint8_t after;
    };
    const Case cases[] = {{0x8C, 12, 12}, {0, 0x1702, 2}, {22, 22, 22}, {0x96, 0x96, 0x96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << int(c.current) << " argument " << c.argument);
        set_effect(c.current);
        machine.poke8(kQueuedEffect, 0xA7);
        set_args({c.argument});
        ASSERT_TRUE(call_routine(kRoomEffectSetCurrentEventBased).returned);
        EXPECT_EQ(current(), c.after);
        EXPECT_EQ(stage(), 0x8123) << "the stage waits for the start";
        EXPECT_EQ(timer(), 0x9456);
        EXPECT_EQ(machine.peek8(kQueuedEffect), 0xA7);
    }
}

TEST_F(EffectStateTest, HandOverOfTheQueuedEffect) {
    struct Case {
        uint8_t pause, queued, own;
        uint8_t after;
        bool halfword_cleared;
    };
    const Case cases[] = {
        {0, 4, 9, 9, true},            // a queued 4 is never made current
        {0, 0, 9, 9, true},            // nothing queued
        {0, 22, 9, 22, true},          // the queued effect replaces the room's own
        {0, 22, 0x96, 22, true},       // also an active one
        {0x80, 22, 0x89, 0x89, false}, // rebuilt after the pause screen: nothing changes
        {1, 7, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << int(c.pause) << " queued " << int(c.queued));
        set_effect(c.own);
        machine.poke8(kQueuedEffect, c.queued);
        machine.poke8(kPauseFlag, c.pause);
        machine.poke16(kLoadHalfword, 0xBEEF);
        ASSERT_TRUE(call_routine(kRoomEffectCheckSetCurrentEventBased).returned);
        EXPECT_EQ(current(), c.after);
        EXPECT_EQ(machine.peek8(kQueuedEffect), c.queued);
        EXPECT_EQ(machine.peek16(kLoadHalfword), c.halfword_cleared ? 0 : 0xBEEF);
        EXPECT_EQ(stage(), 0x8123);
    }
}

TEST_F(EffectStateTest, HandOverCallsSetCurrentWithTheQueuedEffect) {
    StubRecord& set_current = stub(kRoomEffectSetCurrentEventBased);
    set_effect(9);
    machine.poke8(kQueuedEffect, 22);
    machine.poke8(kPauseFlag, 0);
    ASSERT_TRUE(call_routine(kRoomEffectCheckSetCurrentEventBased).returned);
    ASSERT_EQ(set_current.calls.size(), 1u);
    EXPECT_EQ(set_current.calls[0].r[0], 22u);
    EXPECT_EQ(set_current.calls[0].lr, kResumeCheckSetCurrent[0] | 1);
}

} // namespace
} // namespace tovaquarn::test
