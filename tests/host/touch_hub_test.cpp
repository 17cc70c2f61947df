// Touch hub: numbering and history rings, host actions, geometry, the script clock and the reports.
#include <gtest/gtest.h>

#include <string>

#include "host/json.h"
#include "host/touch_hub.h"

namespace tovaquarn {
namespace {

class Hub : public ::testing::Test {
  protected:
    void SetUp() override {
        hub.set_presentation(TouchPresentation{});
        hub.set_timing(350, 450);
        hub.reset_for_tests();
    }
    void TearDown() override { SetUp(); }
    static TouchEvent event(TouchPhase phase, int32_t pointer, uint32_t t) {
        TouchEvent e;
        e.phase = phase;
        e.pointer = pointer;
        e.t_ms = t;
        return e;
    }
    TouchHub& hub = TouchHub::instance();
};

TEST_F(Hub, event_history_keeps_the_newest_8192_and_reports_by_sequence_number) {
    EXPECT_EQ(hub.events_json(0, 0), "{\"ok\":true,\"total\":0,\"oldest\":0,\"newest\":0,\"events\":[]}");
    for (uint32_t i = 0; i < 10000; ++i)
        hub.submit(event(TouchPhase::Move, 5, i)); // moves of an unknown pointer: recorded, not recognised
    json::Value v;
    ASSERT_TRUE(json::parse(hub.events_json(0, 5), v, nullptr));
    EXPECT_EQ(v.integer("oldest", 0), 1809);
    EXPECT_EQ(v.integer("newest", 0), 10000);
    const json::Value& events = *v.get("events");
    ASSERT_EQ(events.array.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events.array[static_cast<size_t>(i)].integer("seq", 0), 1809 + i);
        EXPECT_EQ(events.array[static_cast<size_t>(i)].integer("t_ms", 0), 1808 + i);
    }
    ASSERT_TRUE(json::parse(hub.events_json(9990, 0), v, nullptr));
    EXPECT_EQ(v.get("events")->array.size(), 10u);
    for (uint64_t since : {10000ull, 20000ull, ~0ull}) {
        ASSERT_TRUE(json::parse(hub.events_json(since, 3), v, nullptr));
        EXPECT_TRUE(v.get("events")->array.empty()) << since;
    }
    const TouchDrain d = hub.drain(3, 0);
    EXPECT_EQ(d.events.size(), 8192u);
    EXPECT_EQ(d.events.front().seq, 1809u);

    Gesture back;
    back.kind = GestureKind::Back;
    for (int i = 0; i < 9000; ++i) // beyond twice the pending limit between two drains
        hub.submit_gesture(back);
    const TouchDrain g = hub.drain(4, 0);
    ASSERT_EQ(g.gestures.size(), 4096u);
    EXPECT_EQ(g.gestures.front().seq, 9000u - 4096u + 1u);
    EXPECT_EQ(g.gestures.back().frame, 4u);
}

TEST_F(Hub, host_actions_follow_the_claims_and_keep_the_newest_64) {
    hub.submit(event(TouchPhase::Down, 1, 0));
    hub.advance(500);
    EXPECT_EQ(hub.take_host_actions().size(), 1u); // unclaimed long press
    hub.submit(event(TouchPhase::Up, 1, 600));
    hub.set_claims(kClaimLongPress | kClaimBack);
    hub.submit(event(TouchPhase::Down, 2, 1000));
    hub.advance(1500);
    Gesture back;
    back.kind = GestureKind::Back;
    hub.submit_gesture(back);
    Gesture three;
    three.kind = GestureKind::ThreeFingerTap;
    hub.submit_gesture(three);
    std::vector<Gesture> actions = hub.take_host_actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, GestureKind::ThreeFingerTap);
    EXPECT_EQ(hub.drain(9, 1600).gestures.size(), 4u); // the game sees all of them

    hub.set_claims(0);
    for (int i = 0; i < 70; ++i)
        hub.submit_gesture(back);
    actions = hub.take_host_actions();
    ASSERT_EQ(actions.size(), 64u);
    EXPECT_EQ(actions.front().seq, 5u + 6u); // sequence numbers 5..74, the newest 64 from 11
    EXPECT_TRUE(hub.take_host_actions().empty());
}

TEST_F(Hub, geometry_maps_both_ways_and_feeds_the_recognizer) {
    TouchPresentation p;
    p.rect_x = 100;
    p.rect_y = 20;
    p.rect_w = 720;
    p.rect_h = 480;
    p.px_per_mm = 0.2f;
    hub.set_presentation(p);
    float vx = -1, vy = -1, x = -1, y = -1;
    EXPECT_TRUE(hub.drawable_to_view(460, 260, &vx, &vy));
    EXPECT_FLOAT_EQ(vx, 120);
    EXPECT_FLOAT_EQ(vy, 80);
    hub.view_to_drawable(120, 80, &x, &y);
    EXPECT_FLOAT_EQ(x, 460);
    EXPECT_FLOAT_EQ(y, 260);
    EXPECT_FALSE(hub.drawable_to_view(99, 260, &vx, nullptr));
    EXPECT_FLOAT_EQ(hub.gesture_config().px_per_mm, 0.5f);
    EXPECT_FLOAT_EQ(hub.gesture_config().view_per_px, 240.0f / 720.0f);

    p.rect_w = 0;
    hub.set_presentation(p);
    EXPECT_FALSE(hub.drawable_to_view(460, 260, &vx, &vy));
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    EXPECT_FLOAT_EQ(hub.gesture_config().view_per_px, 0.25f);
}

TEST_F(Hub, script_steps_fire_on_the_frame_clock_and_the_clock_hands_back_after_the_end) {
    hub.queue_script({{3, TouchPhase::Down, 4, 10, 10, false}, {3, TouchPhase::Up, 4, 10, 10, false}});
    EXPECT_TRUE(hub.script_active());
    for (uint64_t f = 50; f < 53; ++f)
        EXPECT_TRUE(hub.drain(f, 1000 + static_cast<uint32_t>(f)).events.empty()) << f;
    hub.advance(999999); // host advances are ignored while the script clock runs
    const TouchDrain d = hub.drain(53, 77);
    ASSERT_EQ(d.events.size(), 2u);
    EXPECT_EQ(d.events[0].t_ms, 1050u + 50u); // base 1050 + round(3 x 16.7427)
    EXPECT_EQ(d.events[0].frame, 53u);
    EXPECT_EQ(d.clock_ms, 1100u);
    ASSERT_EQ(d.gestures.size(), 1u);
    EXPECT_EQ(d.gestures[0].kind, GestureKind::Tap);
    EXPECT_TRUE(hub.script_active());
    EXPECT_EQ(hub.drain(54, 5).clock_ms, 1117u);
    EXPECT_FALSE(hub.script_active());
    EXPECT_EQ(hub.drain(55, 5).clock_ms, 5u);
}

TEST_F(Hub, a_new_script_continues_the_synthetic_time_and_replaces_queued_steps) {
    hub.queue_script({{0, TouchPhase::Down, 1, 0, 0, false}, {100, TouchPhase::Up, 1, 0, 0, false}});
    hub.drain(0, 2000);
    hub.drain(1, 2000); // clock 2017
    hub.queue_script({{1, TouchPhase::Up, 1, 0, 0, false}});
    const TouchDrain first = hub.drain(2, 9000);
    EXPECT_EQ(first.clock_ms, 2017u); // restarts at the synthetic time, not the host's
    EXPECT_TRUE(first.events.empty());
    const TouchDrain second = hub.drain(3, 9000);
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].phase, TouchPhase::Up);
    EXPECT_EQ(second.events[0].t_ms, 2034u);
}

TEST_F(Hub, key_synth_report_walks_oldest_first_and_cuts_the_newest) {
    EXPECT_EQ(hub.key_synth_json(0, 0), "{\"ok\":true,\"total\":0,\"samples\":[]}");
    for (uint64_t f = 0; f < 16390; ++f)
        hub.record_key_synth({f, 0x3FF, static_cast<uint16_t>(0x3FE), static_cast<uint16_t>(0x3FE)});
    EXPECT_EQ(hub.key_synth_json(0, 2), "{\"ok\":true,\"total\":16390,\"samples\":[{\"frame\":6,\"host\":"
                                        "1023,\"synth\":1022,\"composed\":1022},"
                                        "{\"frame\":7,\"host\":1023,\"synth\":1022,\"composed\":1022}]}");
    json::Value v;
    ASSERT_TRUE(json::parse(hub.key_synth_json(16388, 0), v, nullptr));
    EXPECT_EQ(v.get("samples")->array.size(), 2u);
}

TEST_F(Hub, status_and_diagnostics_are_exact_json) {
    EXPECT_EQ(
        hub.status_json(),
        "{\"ok\":true,\"claims\":0,\"active_pointers\":0,\"script_pending\":0,\"script_clock\":false,"
        "\"events\":0,\"gestures\":0,\"synth_frames\":0,\"drawable\":[960,640],\"layout\":[0,0,960,640],"
        "\"view\":[240,160],\"margins\":[0,0,0,0],\"px_per_mm\":6.000,\"insets\":[0,0,0,0]}");
    hub.submit(event(TouchPhase::Down, 1, 0));
    hub.submit(event(TouchPhase::Up, 1, 10));
    json::Value v;
    ASSERT_TRUE(json::parse(hub.diagnostics_json(), v, nullptr));
    EXPECT_EQ(v.get("status")->integer("events", 0), 2);
    EXPECT_EQ(v.get("gestures")->get("gestures")->array.size(), 1u);
    EXPECT_EQ(v.get("key_synth")->integer("total", -1), 0);
}

} // namespace
} // namespace tovaquarn
