// Gesture recognizer: taps, long presses, drags with their release velocity, swipes, multi-finger taps,
// cancels and the ten-pointer limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/gesture_recognizer.h"

namespace tovaquarn {
namespace {

// Default configuration: 6 px/mm, so the slop is 15 px, a swipe needs 48 px and 720 px/s.
class Recognizer : public ::testing::Test {
  protected:
    std::vector<Gesture> feed(TouchPhase phase, int32_t id, float x, float y, uint32_t t) {
        TouchEvent e;
        e.phase = phase;
        e.pointer = id;
        e.dx = x;
        e.dy = y;
        e.vx = x / 4;
        e.vy = y / 4;
        e.t_ms = t;
        std::vector<Gesture> out;
        r.on_event(e, out);
        return out;
    }
    std::vector<GestureKind> kinds(const std::vector<Gesture>& list) {
        std::vector<GestureKind> k;
        for (const Gesture& g : list)
            k.push_back(g.kind);
        return k;
    }
    GestureRecognizer r;
};

using K = GestureKind;
using P = TouchPhase;

TEST_F(Recognizer, still_touch_taps_and_a_held_one_long_presses_exactly_at_its_time) {
    feed(P::Down, 1, 100, 100, 1000);
    EXPECT_EQ(kinds(feed(P::Up, 1, 104, 100, 3000)), std::vector<K>{K::Tap}); // a tap has no time limit

    feed(P::Down, 2, 100, 100, 5000);
    std::vector<Gesture> out;
    r.advance(5449, out);
    EXPECT_TRUE(out.empty());
    r.advance(5450, out);
    ASSERT_EQ(kinds(out), std::vector<K>{K::LongPress});
    EXPECT_EQ(out[0].duration_ms, 450u);
    EXPECT_EQ(out[0].pointer, 2);
    EXPECT_TRUE(feed(P::Up, 2, 100, 100, 6000).empty()); // no tap after a long press
}

TEST_F(Recognizer, a_jump_at_the_up_drags_and_swipes_at_the_ups_time) {
    feed(P::Down, 1, 100, 100, 1000);
    const std::vector<Gesture> out = feed(P::Up, 1, 160, 100, 1002); // 10 mm in 2 ms
    ASSERT_EQ(kinds(out), (std::vector<K>{K::DragBegin, K::DragEnd, K::Swipe}));
    for (const Gesture& g : out)
        EXPECT_EQ(g.t_ms, 1002u);
    EXPECT_FLOAT_EQ(out[1].velocity_x, 60 * 1000 / 2 * 0.25f); // view pixels per second
    EXPECT_EQ(out[2].swipe, SwipeDirection::Right);
    EXPECT_FLOAT_EQ(out[2].velocity_x, out[1].velocity_x);
}

TEST_F(Recognizer, release_velocity_uses_the_oldest_sample_within_100_ms) {
    // Independent model: walk the retained samples back from the up; stop before the first older than 100 ms.
    struct Sample {
        float x;
        uint32_t t;
    };
    const std::vector<Sample> path = {{0, 0},     {30, 20},   {60, 40},  {100, 90},
                                      {130, 140}, {170, 170}, {200, 200}};
    feed(P::Down, 1, path[0].x, 0, path[0].t);
    std::vector<Gesture> out;
    for (size_t i = 1; i < path.size(); ++i)
        out = feed(i + 1 == path.size() ? P::Up : P::Move, 1, path[i].x, 0, path[i].t);
    ASSERT_EQ(kinds(out), (std::vector<K>{K::DragEnd, K::Swipe}));
    const size_t first_retained = path.size() - 6;
    size_t ref = path.size() - 1;
    for (size_t i = path.size() - 1; i-- > first_retained;) {
        if (path.back().t - path[i].t > 100) break;
        ref = i;
    }
    EXPECT_EQ(ref, 4u); // t 140; t 90 is 110 ms old
    const float expected =
        (path.back().x - path[ref].x) * 1000 / static_cast<float>(path.back().t - path[ref].t);
    EXPECT_FLOAT_EQ(out[0].velocity_x, expected * 0.25f);
}

TEST_F(Recognizer, diagonal_flicks_do_not_swipe_and_slow_drags_do_not_either) {
    feed(P::Down, 1, 0, 0, 0);
    EXPECT_EQ(kinds(feed(P::Up, 1, 100, 100, 10)), (std::vector<K>{K::DragBegin, K::DragEnd}));
    feed(P::Down, 2, 0, 0, 1000);
    feed(P::Move, 2, 30, 0, 1200);
    EXPECT_EQ(kinds(feed(P::Up, 2, 60, 0, 1400)), (std::vector<K>{K::DragEnd})); // 150 px/s
}

TEST_F(Recognizer, two_fingers_within_the_join_time_make_one_two_finger_tap) {
    feed(P::Down, 1, 100, 100, 1000);
    EXPECT_TRUE(feed(P::Down, 2, 200, 100, 1150).empty());
    EXPECT_TRUE(feed(P::Up, 1, 100, 100, 1300).empty());
    const std::vector<Gesture> out = feed(P::Up, 2, 200, 100, 1400);
    ASSERT_EQ(kinds(out), std::vector<K>{K::TwoFingerTap});
    EXPECT_EQ(out[0].fingers, 2);
    EXPECT_EQ(out[0].pointer, 2);
    EXPECT_EQ(out[0].duration_ms, 400u);

    // A late joiner gives nothing at all.
    feed(P::Down, 3, 100, 100, 5000);
    feed(P::Down, 4, 200, 100, 5250);
    EXPECT_TRUE(feed(P::Up, 3, 100, 100, 5300).empty());
    EXPECT_TRUE(feed(P::Up, 4, 200, 100, 5350).empty());
}

TEST_F(Recognizer, finger_count_starts_afresh_with_each_sequence) {
    for (int id = 0; id < 3; ++id)
        feed(P::Down, id, 100.0f * static_cast<float>(id), 0, 1000);
    std::vector<Gesture> out;
    for (int id = 0; id < 3; ++id)
        out = feed(P::Up, id, 100.0f * static_cast<float>(id), 0, 1100);
    ASSERT_EQ(kinds(out), std::vector<K>{K::ThreeFingerTap});
    EXPECT_EQ(out[0].fingers, 3);
    feed(P::Down, 7, 0, 0, 2000);
    feed(P::Down, 8, 100, 0, 2000);
    feed(P::Up, 7, 0, 0, 2100);
    out = feed(P::Up, 8, 100, 0, 2100);
    ASSERT_EQ(kinds(out), std::vector<K>{K::TwoFingerTap});
    EXPECT_EQ(out[0].fingers, 2);
}

TEST_F(Recognizer, a_second_finger_cancels_a_drag_and_suppresses_its_end) {
    feed(P::Down, 1, 0, 0, 0);
    EXPECT_EQ(kinds(feed(P::Move, 1, 50, 0, 50)), std::vector<K>{K::DragBegin});
    EXPECT_EQ(kinds(feed(P::Down, 2, 300, 0, 100)), std::vector<K>{K::Cancel});
    EXPECT_TRUE(feed(P::Move, 1, 90, 0, 150).empty());
    EXPECT_TRUE(feed(P::Up, 1, 90, 0, 200).empty());
    EXPECT_TRUE(feed(P::Up, 2, 300, 0, 250).empty()); // moved: no multi-finger tap
}

TEST_F(Recognizer, an_eleventh_finger_and_unknown_ids_are_ignored) {
    for (int id = 0; id < 11; ++id)
        feed(P::Down, id, 10.0f * static_cast<float>(id), 0, 0);
    EXPECT_EQ(r.active_count(), 10);
    EXPECT_TRUE(feed(P::Up, 10, 0, 0, 10).empty());
    EXPECT_TRUE(feed(P::Cancel, 42, 0, 0, 10).empty());
    EXPECT_EQ(r.active_count(), 10);
    std::vector<TouchPointSnapshot> snap;
    r.snapshot(snap);
    ASSERT_EQ(snap.size(), 10u);
    EXPECT_EQ(snap[9].id, 9);
    std::vector<Gesture> out;
    r.cancel_all(20, out);
    EXPECT_TRUE(out.empty()); // multi-finger: cancels suppressed
    EXPECT_EQ(r.active_count(), 0);
}

TEST_F(Recognizer, cancel_ends_a_long_press_with_a_cancel_gesture) {
    feed(P::Down, 1, 0, 0, 0);
    std::vector<Gesture> out;
    r.advance(500, out);
    out.clear();
    r.cancel_all(600, out);
    ASSERT_EQ(kinds(out), std::vector<K>{K::Cancel});
    EXPECT_EQ(out[0].duration_ms, 600u);
}

} // namespace
} // namespace tovaquarn
