// The per-frame update (start check or step, then the unlock check in every frame) and the start
// check of every effect against its condition, with the cartridge's table sending the effects
// without code of their own to another entry or to the exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "game/room_effects/room_effects_fixture.h"

namespace tovaquarn::test {
namespace {

// The story-event counter through the words of effects 5, 6, 7 and 17, each at its own copy.
constexpr uint32_t kEventWords[] = {0x08063760, 0x08063770, 0x08063780, 0x080637D8};
constexpr uint32_t kEventCopies = 0x02031300;
// The player's record through the words of effects 8, 9, 20, 12 and the control mode.
constexpr uint32_t kRavikWords[] = {0x08063790, 0x080637A8, 0x080637B8, 0x080637C8, 0x08063818};
constexpr uint32_t kRavikCopies = 0x02031400; // 0x40 bytes each
constexpr uint32_t kGuard = 0x02031600, kSetPoseTable = 0x08322000;
constexpr uint32_t kThreshold8 = 0x8C40;
constexpr uint32_t kCheckTable = 0x08063700;
constexpr uint32_t kExit = 0x08063800;

// The table's code addresses of the entries with code of their own.
const std::map<uint32_t, uint32_t> kOwnBodies = {
    {2, 0x08063802}, {5, 0x08063754},  {6, 0x08063764},  {7, 0x08063774},  {8, 0x08063784},
    {9, 0x08063798}, {12, 0x080637BC}, {17, 0x080637CC}, {20, 0x080637AC}, {22, 0x080637DC}};
// The entries without code of their own in this cartridge: 4 shares the code of 2 (starts at once),
// 10 that of 9, 21 that of 12; the others go to the exit.
const std::map<uint32_t, uint32_t> kShared = {{4, 2}, {10, 9}, {21, 12}};

struct World {
    uint8_t event = 0x80, pose = 0x81, mode = 2;
    uint16_t y = 0x8000;
    uint8_t guard0 = 1, guard16 = 1;
};

// The start condition of effect n, from the rules; `sound` and `pose` tell what runs before the start.
bool starts(uint32_t n, const World& w, bool& sound, bool& pose) {
    sound = pose = false;
    if (kShared.count(n)) n = kShared.at(n);
    switch (n) {
    case 2:
        return true;
    case 5:
        return w.event > 31;
    case 6:
        return w.event > 60;
    case 7:
        return w.event > 73;
    case 8:
        return w.y > kThreshold8;
    case 9:
        return (sound = w.pose != 23);
    case 12:
        return w.pose == 57;
    case 17:
        return w.event > 102;
    case 20:
        return w.pose != 23;
    case 22:
        return (pose = w.guard0 == 0 && w.guard16 == 0);
    default:
        return false;
    }
}

class EffectUpdateTest : public RoomEffectsTest {
  protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cart.word(0x080636FC, kCheckTable);
        for (uint32_t n = 2; n <= 22; ++n) {
            uint32_t body = kExit;
            if (kOwnBodies.count(n)) body = kOwnBodies.at(n);
            if (kShared.count(n)) body = kOwnBodies.at(kShared.at(n));
            cart.word(kCheckTable + 4 * (n - 2), body | 1);
        }
        for (uint32_t i = 0; i < 4; ++i)
            cart.word(kEventWords[i], kEventCopies + i);
        for (uint32_t i = 0; i < 5; ++i)
            cart.word(kRavikWords[i], kRavikCopies + 0x40 * i);
        cart.word(0x08063794, kThreshold8);
        cart.word(0x08063810, kGuard);
        cart.word(0x08063814, kSetPoseTable);
        for (uint32_t m = 0; m < 4; ++m)
            cart.word(kSetPoseTable + 4 * m, 0x08330001 + 0x100 * m);
        sound = &stub(kFxSoundPlay3b1c);
        call_via = &stub(kFxCallViaR1);
    }
    void place(const World& w) {
        for (uint32_t i = 0; i < 4; ++i)
            machine.poke8(kEventCopies + i, w.event);
        for (uint32_t i = 0; i < 5; ++i) {
            const uint32_t r = kRavikCopies + 0x40 * i;
            machine.poke8(r, w.mode);
            machine.poke8(r + 1, w.pose);
            machine.poke16(r + 24, w.y);
        }
        machine.poke8(kGuard, w.guard0);
        machine.poke8(kGuard + 16, w.guard16);
    }
    StubRecord *sound = nullptr, *call_via = nullptr;
};

TEST_F(EffectUpdateTest, StartCheckOfEveryEffect) {
    unwind_sweep = false; // swept in the focused tests
    std::vector<World> worlds;
    for (uint8_t event : {0, 31, 32, 60, 61, 73, 74, 102, 103, 255})
        worlds.push_back({event, 0x81, 1, 0x8000, 1, 1});
    for (uint8_t pose : {23, 57, 58, 0x97})
        worlds.push_back({0, pose, 1, 0x8000, 1, 1});
    for (uint32_t y : {kThreshold8 - 1, kThreshold8, kThreshold8 + 1, 0xFFFFu})
        worlds.push_back({0, 23, 1, static_cast<uint16_t>(y), 1, 1});
    for (auto g : {std::pair<uint8_t, uint8_t>{0, 0}, {0, 1}, {0x80, 0}})
        worlds.push_back({0, 23, 3, 0, g.first, g.second});
    for (uint32_t n : {0u,  1u,  2u,  3u,  4u,  5u,  6u,  7u,  8u,  9u,  10u, 11u,  12u,
                       13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 0x7Fu})
        for (const World& w : worlds) {
            SCOPED_TRACE(testing::Message()
                         << "effect " << n << " event " << int(w.event) << " pose " << int(w.pose) << " y "
                         << w.y << " guard " << int(w.guard0) << "/" << int(w.guard16));
            place(w);
            set_effect(static_cast<uint8_t>(n));
            sound->calls.clear();
            call_via->calls.clear();
            ASSERT_TRUE(call_routine(kRoomEffectCheckStopEventBased).returned);
            bool want_sound = false, want_pose = false;
            const bool start = starts(n, w, want_sound, want_pose);
            EXPECT_EQ(current(), start ? (n | 0x80) : n);
            EXPECT_EQ(stage(), start ? 0 : 0x8123);
            EXPECT_EQ(timer(), start ? 0 : 0x9456);
            ASSERT_EQ(sound->calls.size(), want_sound ? 1u : 0u);
            if (want_sound) {
                EXPECT_EQ(sound->calls[0].r[0], 51u);
            }
            ASSERT_EQ(call_via->calls.size(), want_pose ? 1u : 0u);
            if (want_pose) {
                EXPECT_EQ(call_via->calls[0].r[0], 248u);
                EXPECT_EQ(call_via->calls[0].r[1], 0x08330001u + 0x100 * w.mode);
            }
        }
}

TEST_F(EffectUpdateTest, StartsWithTheSweep) {
    // Effect 9 plays its sound, then starts; effect 22 requests the pose, then starts.
    World w{0, 0x81, 2, 0, 0, 0};
    place(w);
    set_effect(9);
    ASSERT_TRUE(call_routine(kRoomEffectCheckStopEventBased).returned);
    EXPECT_EQ(current(), 0x89);
    ASSERT_EQ(sound->calls.size(), 1u);
    EXPECT_EQ(sound->calls[0].lr, kResumeCheckStop[0] | 1);
    set_effect(22);
    ASSERT_TRUE(call_routine(kRoomEffectCheckStopEventBased).returned);
    EXPECT_EQ(current(), 0x96);
    ASSERT_EQ(call_via->calls.size(), 1u);
    EXPECT_EQ(call_via->calls[0].r[1], 0x08330201u);
    // The start goes through the start routine with the current effect read again.
    StubRecord& start = stub(kRoomEffectStartStopEventBased);
    set_effect(5);
    machine.poke8(kEventCopies, 40);
    ASSERT_TRUE(call_routine(kRoomEffectCheckStopEventBased).returned);
    ASSERT_EQ(start.calls.size(), 1u);
    EXPECT_EQ(start.calls[0].r[0], 5u);
    EXPECT_EQ(current(), 5) << "the stub started nothing";
}

TEST_F(EffectUpdateTest, UpdateRunsTheStepOrTheCheckThenTheUnlock) {
    StubRecord& step = stub(kRoomEffectProcessEventBased);
    StubRecord& check = stub(kRoomEffectCheckStopEventBased);
    StubRecord& unlock = stub(kRoomEffectCheckUnlockHatches);
    struct Case {
        uint8_t current;
        size_t steps, checks;
    };
    const Case cases[] = {{0, 0, 0}, {0x85, 1, 0}, {0x80, 1, 0}, {5, 0, 1}, {1, 0, 1}, {0x7F, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << int(c.current));
        step.calls.clear();
        check.calls.clear();
        unlock.calls.clear();
        set_effect(c.current);
        ASSERT_TRUE(call_routine(kRoomEffectUpdateEventBased).returned);
        EXPECT_EQ(step.calls.size(), c.steps);
        EXPECT_EQ(check.calls.size(), c.checks);
        ASSERT_EQ(unlock.calls.size(), 1u);
        for (const auto* s : {&step, &check})
            if (!s->calls.empty()) {
                EXPECT_LT(s->calls[0].order, unlock.calls[0].order);
            }
        EXPECT_EQ(current(), c.current);
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// Per-frame update, main road: effect 2 made current during play starts in the update's first run
// and takes its first step in the next frame; the unlock check runs in every frame.
TEST_F(EffectUpdateTest, EffectStartsThenStepsFromTheNextFrame) {
    StubRecord& step = stub(kRoomEffectProcessEventBased);
    StubRecord& unlock = stub(kRoomEffectCheckUnlockHatches);
    set_effect(2);
    ASSERT_TRUE(call_routine(kRoomEffectUpdateEventBased).returned);
    EXPECT_EQ(current(), 0x82);
    EXPECT_EQ(stage(), 0);
    EXPECT_EQ(timer(), 0);
    EXPECT_TRUE(step.calls.empty());
    ASSERT_TRUE(call_routine(kRoomEffectUpdateEventBased).returned);
    EXPECT_EQ(step.calls.size(), 1u);
    EXPECT_EQ(unlock.calls.size(), 2u);
    // A current effect 1 never starts by itself.
    set_effect(1);
    ASSERT_TRUE(call_routine(kRoomEffectUpdateEventBased).returned);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(step.calls.size(), 1u);
    EXPECT_EQ(unlock.calls.size(), 3u);
}

} // namespace
} // namespace tovaquarn::test
