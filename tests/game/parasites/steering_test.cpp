// The swinging steering of the free parasites and the float movement of the boss-forming parasites,
// against a naive per-axis model run frame by frame, and the turns' side effects.
#include <vector>

#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

// Naive model of one axis: position, speed, braking count and direction.
struct AxisModel {
    int32_t p;
    uint32_t s, b;
    bool growing;
    // One frame toward target t with limit L and shift k; true on a turn.
    bool step(int32_t t, uint32_t L, uint32_t k) {
        auto sh = [k](uint32_t v) { return k >= 32 ? 0u : v >> k; };
        if (growing) {
            if (b) {
                if (--b == 0) return turn();
                p = (p + static_cast<int32_t>(sh(b))) & 0xFFFF;
            } else if (p <= t - 4) {
                if (s < L) ++s;
                p = (p + static_cast<int32_t>(sh(s))) & 0xFFFF;
            } else {
                b = s;
            }
            return false;
        }
        if (b) {
            if (--b == 0) return turn();
            const int32_t c = p - static_cast<int32_t>(sh(b));
            if (c < 0 || (c & 0x8000)) {
                b = 0;
                return turn();
            }
            p = c;
        } else if (p >= t + 4) {
            if (s < L) ++s;
            const int32_t c = p - static_cast<int32_t>(sh(s));
            if (c < 0 || (c & 0x8000)) return turn();
            p = c;
        } else {
            b = s;
        }
        return false;
    }
    bool turn() {
        growing = !growing;
        s = 1;
        return true;
    }
};

class SteeringTest : public ParasiteTest {
  protected:
    void load(const AxisModel& h, const AxisModel& v, uint32_t status_extra = 0x8001) {
        set16(kX, h.p);
        set8(kSpeedX, h.s);
        set8(kBrakeX, h.b);
        set16(kY, v.p);
        set8(kSpeedY, v.s);
        set8(kBrakeY, v.b);
        set16(kStatus, status_extra | (h.growing ? kStatusRight : 0) | (v.growing ? kStatusDown : 0));
    }
    void expect_state(const AxisModel& h, const AxisModel& v, int frame) {
        ASSERT_EQ(field16(kX), static_cast<uint32_t>(h.p)) << "frame " << frame;
        ASSERT_EQ(field8(kSpeedX), h.s) << "frame " << frame;
        ASSERT_EQ(field8(kBrakeX), h.b) << "frame " << frame;
        ASSERT_EQ((field16(kStatus) & kStatusRight) != 0, h.growing) << "frame " << frame;
        ASSERT_EQ(field16(kY), static_cast<uint32_t>(v.p)) << "frame " << frame;
        ASSERT_EQ(field8(kSpeedY), v.s) << "frame " << frame;
        ASSERT_EQ(field8(kBrakeY), v.b) << "frame " << frame;
        ASSERT_EQ((field16(kStatus) & kStatusDown) != 0, v.growing) << "frame " << frame;
    }
};

// Many frames of both routines against the model, with a target that jumps now and then.
TEST_F(SteeringTest, both_routines_follow_the_axis_model_over_long_swings) {
    struct Run {
        uint32_t entry, vlimit, hlimit, shift;
    } runs[] = {{kMoveTowardPosition, 20, 28, 1}, {kMoveTowardPosition, 20, 20, 1}, {kFloatMovement, 40, 60, 0},
                {kFloatMovement, 3, 5, 2}};
    StubRecord& sound = sound_nap();
    unwind_sweep = false; // covered by the turn tests below; 1,000 frames each would be slow
    for (const Run& run : runs) {
        AxisModel h{0x0300, 1, 0, true}, v{0x0900, 1, 0, false};
        load(h, v);
        set16(kWork, 0);
        set8(kDrawOrder, 1);
        for (int frame = 0; frame < 600; ++frame) {
            const int32_t ty = frame < 300 ? 0x0400 : 0x0120, tx = frame < 300 ? 0x0800 : 0x0050;
            const size_t sounds = sound.calls.size();
            set_args({static_cast<uint32_t>(ty) | 0xABCD0000u, static_cast<uint32_t>(tx) | 0x55550000u,
                      run.vlimit | 0x1200u, run.hlimit | 0x3400u});
            std::vector<uint32_t> stacked = {run.shift | 0x700u};
            if (run.entry == kFloatMovement) stacked.push_back(0x2222'0155u);
            call_routine(run.entry, true, stacked);
            const bool ht = h.step(tx, run.hlimit, run.shift);
            const bool vt = v.step(ty, run.vlimit, run.shift);
            expect_state(h, v, frame);
            ASSERT_EQ(sound.calls.size() - sounds, (ht ? 1u : 0u) + (vt ? 1u : 0u)) << "frame " << frame;
            if (run.entry == kFloatMovement && (ht || vt)) {
                ASSERT_EQ(sound.calls.back().r[0], 0x0155u);
            }
        }
    }
}

TEST_F(SteeringTest, acceleration_from_rest_gives_the_documented_distances) {
    sound_nap();
    AxisModel h{100, 1, 0, true}, v{0x2000, 1, 0, true};
    load(h, v);
    const uint32_t expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 14};
    uint32_t x = 100;
    for (uint32_t d : expected) {
        set_args({0x2100, 0x7000, 20, 28});
        call_routine(kMoveTowardPosition, true, {1});
        EXPECT_EQ(field16(kX) - x, d);
        x = field16(kX);
    }
}

TEST_F(SteeringTest, braking_run_at_speed_28_covers_182_units_then_turns) {
    StubRecord& sound = sound_nap();
    AxisModel h{1000, 28, 0, true}, v{0x2000, 1, 0, true};
    load(h, v);
    set16(kWork, 3);
    set8(kDrawOrder, 16);
    set_args({0x2100, 990, 20, 28});
    call_routine(kMoveTowardPosition, true, {1});
    EXPECT_EQ(field16(kX), 1000u);
    EXPECT_EQ(field8(kBrakeX), 28u);
    uint32_t moved = 0, x = 1000;
    for (int i = 0; i < 27; ++i) {
        set_args({0x2100, 990, 20, 28});
        call_routine(kMoveTowardPosition, true, {1});
        moved += field16(kX) - x;
        x = field16(kX);
    }
    EXPECT_EQ(moved, 182u);
    EXPECT_TRUE(sound.calls.empty());
    set_args({0x2100, 990, 20, 28});
    call_routine(kMoveTowardPosition, true, {1});
    EXPECT_EQ(field16(kX), x) << "no movement in the frame of the turn";
    EXPECT_EQ(field16(kStatus) & kStatusRight, 0u);
    EXPECT_EQ(field8(kSpeedX), 1u);
    EXPECT_EQ(field16(kWork), 0u) << "turn count 3 wraps to 0";
    EXPECT_EQ(field8(kDrawOrder), 1u) << "draw order 16 becomes 1";
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].r[0], kHorizontalTurnSound);
    EXPECT_EQ(sound.calls[0].lr, 0x08061220u | 1);
}

TEST_F(SteeringTest, turns_of_both_axes_in_one_frame_request_both_sounds_horizontal_first) {
    StubRecord& sound = sound_nap();
    // Both axes braking with count 1: both turn now.
    AxisModel h{500, 9, 1, false}, v{600, 7, 1, true};
    load(h, v);
    set16(kWork, 1);
    set8(kDrawOrder, 5);
    set_args({600, 500, 20, 28});
    call_routine(kMoveTowardPosition, true, {1});
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_EQ(sound.calls[0].r[0], kHorizontalTurnSound);
    EXPECT_EQ(sound.calls[1].r[0], kVerticalTurnSound);
    EXPECT_EQ(sound.calls[1].lr, 0x08061340u | 1);
    EXPECT_EQ(field16(kWork), 2u);
    EXPECT_EQ(field8(kDrawOrder), 1u) << "any draw order other than 1 becomes 1";
    EXPECT_EQ(field16(kStatus) & (kStatusRight | kStatusDown), kStatusRight);
    EXPECT_EQ(field8(kSpeedX), 1u);
    EXPECT_EQ(field8(kSpeedY), 1u);
}

TEST_F(SteeringTest, float_turns_flip_the_bit_restart_the_speed_and_play_the_callers_sound_only) {
    StubRecord& sound = sound_nap();
    AxisModel h{500, 9, 1, true}, v{600, 7, 1, false};
    load(h, v);
    set16(kWork, 2);
    set8(kDrawOrder, 1);
    set_args({600, 500, 40, 60});
    call_routine(kFloatMovement, true, {0, 0xABCD0177});
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_EQ(sound.calls[0].r[0], 0x0177u);
    EXPECT_EQ(sound.calls[0].lr, 0x08061440u | 1);
    EXPECT_EQ(sound.calls[1].r[0], 0x0177u);
    EXPECT_EQ(sound.calls[1].lr, 0x08061560u | 1);
    EXPECT_EQ(field16(kStatus) & (kStatusRight | kStatusDown), kStatusDown);
    EXPECT_EQ(field8(kSpeedX), 1u);
    EXPECT_EQ(field8(kSpeedY), 1u);
    EXPECT_EQ(field16(kX), 500u);
    EXPECT_EQ(field16(kY), 600u);
    EXPECT_EQ(field16(kWork), 2u) << "the float movement keeps no turn count";
    EXPECT_EQ(field8(kDrawOrder), 1u) << "nor swaps the draw group";
}

TEST_F(SteeringTest, a_leftward_step_below_zero_is_not_taken_and_the_axis_turns) {
    StubRecord& sound = sound_nap();
    AxisModel h{2, 6, 7, false}, v{0x2000, 1, 0, true};
    load(h, v);
    set_args({0x2100, 0, 20, 28});
    // Braking count 7 -> 6, step 3 from x = 2: below 0, so x stays and the axis turns.
    call_routine(kMoveTowardPosition, true, {1});
    EXPECT_EQ(field16(kX), 2u);
    EXPECT_EQ(field8(kBrakeX), 0u);
    EXPECT_NE(field16(kStatus) & kStatusRight, 0u);
    EXPECT_EQ(field8(kSpeedX), 1u);
    EXPECT_EQ(sound.calls.size(), 1u);
}

TEST_F(SteeringTest, speed_zero_past_the_point_never_moves_nor_turns_and_a_speed_above_the_limit_stays) {
    StubRecord& sound = sound_nap();
    AxisModel h{800, 0, 0, true}, v{100, 90, 0, true};
    load(h, v);
    for (int i = 0; i < 3; ++i) {
        set_args({0x4000, 700, 20, 28});
        call_routine(kFloatMovement, true, {0, 0x155});
    }
    EXPECT_EQ(field16(kX), 800u);
    EXPECT_EQ(field8(kBrakeX), 0u);
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(field8(kSpeedY), 90u) << "a speed above the limit is not lowered";
    EXPECT_EQ(field16(kY), 100u + 3 * 90);
}

} // namespace
} // namespace tovaquarn::test::parasites
