// The per-frame animation entry: sub-mode and suspend tests, the disable timer's countdown and the
// order of the four updates, as a table of cases whose outcomes follow the entry's rules.
#include <gtest/gtest.h>

#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kSuspend = 0x03000310;

class AnimationTimerTest : public GameRoutineTest {
protected:
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        // Variables the routine reaches through its own words, each relocated to a copy of its own.
        sub_mode = relocate(0x08065B50, kSubGameMode1, 2, "animation.sub_mode");
        timer = relocate(0x08065B58, kDisableAnimatedGraphicsTimer, 1, "animation.timer");
        sweep_keeps(order);
        use_routines(rooms_routines());
        cart.word(0x08065B54, kSuspend);
        const uint32_t updates[4] = {kAnimatedGraphicsUpdate, kAnimatedGraphicsUpdateTanks, kAnimatedPaletteUpdate,
                                     kRoomUpdateHatchFlashingAnimation};
        for (uint32_t u : updates) stub(u, true, [this, u] { order.push_back(u); });
    }
    std::vector<uint32_t> order;
    uint32_t sub_mode = 0, timer = 0;  // the relocated copies
};

TEST_F(AnimationTimerTest, SubModeSuspendAndTimer) {
    struct Case {
        int16_t sub_mode;
        uint16_t suspend;
        uint8_t timer;
    };
    const Case cases[] = {
        {2, 0, 0},    {1, 0, 0},    {3, 0, 0},  {0, 0, 0},      {4, 0, 0},  {5, 0, 0}, {6, 0, 0},
        {-1, 0, 0},   {0x102, 0, 0}, {2, 1, 0}, {2, 0x8000, 5}, {2, 0, 1},  {2, 0, 255}, {3, 0, 7},
        {6, 0, 7},    {1, 0x100, 3},
    };
    const std::vector<uint32_t> all = {kAnimatedGraphicsUpdate, kAnimatedGraphicsUpdateTanks, kAnimatedPaletteUpdate,
                                       kRoomUpdateHatchFlashingAnimation};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << c.sub_mode << " suspend " << c.suspend << " timer "
                                        << int(c.timer));
        machine.poke16(sub_mode, static_cast<uint16_t>(c.sub_mode));
        machine.poke16(kSuspend, c.suspend);
        machine.poke8(timer, c.timer);
        order.clear();
        ASSERT_TRUE(call_routine(kRoomUpdateAnimatedGraphicsAndPalette).returned);
        const bool past = c.sub_mode >= 1 && c.sub_mode <= 3 && c.suspend == 0;
        EXPECT_EQ(machine.peek8(timer), past && c.timer != 0 ? c.timer - 1 : c.timer);
        EXPECT_EQ(order, past && c.timer == 0 ? all : std::vector<uint32_t>{});
    }
}

TEST_F(AnimationTimerTest, TimerSkipsExactlyItsCount) {
    machine.poke16(sub_mode, 2);
    machine.poke16(kSuspend, 0);
    machine.poke8(timer, 3);
    std::vector<size_t> runs;
    for (int call = 1; call <= 5; ++call) {
        order.clear();
        ASSERT_TRUE(call_routine(kRoomUpdateAnimatedGraphicsAndPalette).returned);
        runs.push_back(order.size());
    }
    EXPECT_EQ(runs, (std::vector<size_t>{0, 0, 0, 4, 4}));
    EXPECT_EQ(machine.peek8(timer), 0);
}

}  // namespace
}  // namespace tovaquarn::test
