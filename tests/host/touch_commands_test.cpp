// Touch debug commands: scripted drags, multi-finger taps and long presses replayed through the hub drained
// once per frame (exact gestures, frames, times and event reports); the command table, error replies and a
// bounded fuzz of malformed lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/json.h"
#include "host/touch_commands.h"
#include "host/touch_hub.h"

namespace tovaquarn {
namespace {

class TouchCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        hub.set_presentation(TouchPresentation{}); // drawable = view x 4, 6 px/mm
        hub.set_timing(350, 450);
        hub.reset_for_tests();
    }
    void TearDown() override { SetUp(); }

    std::string command(const std::string& line) {
        std::string reply;
        EXPECT_TRUE(touch_tcp_command(line, reply)) << line;
        return reply;
    }
    // Drains once per frame from `first_frame` for `frames` frames at a fixed host clock; the gestures.
    std::vector<Gesture> run_frames(uint64_t first_frame, int frames, uint32_t host_ms) {
        std::vector<Gesture> all;
        for (int i = 0; i < frames; ++i) {
            TouchDrain d = hub.drain(first_frame + static_cast<uint64_t>(i), host_ms);
            all.insert(all.end(), d.gestures.begin(), d.gestures.end());
        }
        return all;
    }
    static std::string event_text(int seq, int t, int frame, int pointer, const char* phase, const char* dx,
                                  const char* dy, const char* vx, const char* vy) {
        return "{\"seq\":" + std::to_string(seq) + ",\"t_ms\":" + std::to_string(t) +
               ",\"frame\":" + std::to_string(frame) + ",\"pointer\":" + std::to_string(pointer) +
               ",\"phase\":\"" + phase + "\",\"source\":\"tcp\",\"dx\":" + dx + ",\"dy\":" + dy +
               ",\"vx\":" + vx + ",\"vy\":" + vy + ",\"in_view\":true}";
    }
    TouchHub& hub = TouchHub::instance();
};

TEST_F(TouchCommands, drag_replays_as_begin_move_end_and_swipe) {
    EXPECT_EQ(command(R"({"cmd":"touch_drag","points":[[0,0],[10,0],[20,0]]})"),
              "{\"ok\":true,\"queued_steps\":4}");
    run_frames(10, 7, 5000);
    // Frame k after the start is at 5000 + round(k x 16.7427): 0, 33, 67, 84 ms at frames 0, 2, 4, 5.
    EXPECT_EQ(hub.events_json(0, 0),
              "{\"ok\":true,\"total\":4,\"oldest\":1,\"newest\":4,\"events\":[" +
                  event_text(1, 5000, 10, 0, "down", "0.0", "0.0", "0.00", "0.00") + "," +
                  event_text(2, 5033, 12, 0, "move", "40.0", "0.0", "10.00", "0.00") + "," +
                  event_text(3, 5067, 14, 0, "move", "80.0", "0.0", "20.00", "0.00") + "," +
                  event_text(4, 5084, 15, 0, "up", "80.0", "0.0", "20.00", "0.00") + "]}");
    // Release velocity: 80 drawable px over 84 ms (all samples within 100 ms) = 952.4 px/s, 238.1 view px/s.
    auto gesture = [](int seq, const char* kind, int t, int frame, const char* x, const char* vx,
                      int duration, const char* swipe) {
        return "{\"seq\":" + std::to_string(seq) + ",\"kind\":\"" + kind +
               "\",\"t_ms\":" + std::to_string(t) + ",\"frame\":" + std::to_string(frame) +
               ",\"pointer\":0,\"x\":" + x +
               ",\"y\":0.00,\"start_x\":0.00,\"start_y\":0.00,\"velocity_x\":" + vx +
               ",\"velocity_y\":0.0,\"duration_ms\":" + std::to_string(duration) + ",\"swipe\":\"" + swipe +
               "\",\"fingers\":1,\"start_in_view\":true,\"source\":\"tcp\"}";
    };
    EXPECT_EQ(hub.gestures_json(0, 0),
              "{\"ok\":true,\"total\":4,\"oldest\":1,\"newest\":4,\"gestures\":[" +
                  gesture(1, "drag_begin", 5033, 12, "10.00", "0.0", 33, "none") + "," +
                  gesture(2, "drag_move", 5067, 14, "20.00", "0.0", 67, "none") + "," +
                  gesture(3, "drag_end", 5084, 15, "20.00", "238.1", 84, "none") + "," +
                  gesture(4, "swipe", 5084, 15, "20.00", "238.1", 84, "right") + "]}");
    EXPECT_FALSE(hub.script_active()); // the drain after the up cleared the script clock
}

TEST_F(TouchCommands, two_finger_tap_replays_as_one_gesture_from_the_second_finger) {
    EXPECT_EQ(command(R"({"cmd":"touch_two_finger_tap","x":100,"y":50,"pointer":7})"),
              "{\"ok\":true,\"queued_steps\":4}");
    const std::vector<Gesture> gestures = run_frames(20, 6, 7000);
    ASSERT_EQ(gestures.size(), 1u);
    EXPECT_EQ(hub.gestures_json(0, 0),
              "{\"ok\":true,\"total\":1,\"oldest\":1,\"newest\":1,\"gestures\":[{\"seq\":1,\"kind\":"
              "\"two_finger_tap\",\"t_ms\":7067,\"frame\":24,\"pointer\":101,\"x\":112.00,\"y\":50.00,"
              "\"start_x\":112.00,\"start_y\":50.00,\"velocity_x\":0.0,\"velocity_y\":0.0,\"duration_ms\":67,"
              "\"swipe\":\"none\",\"fingers\":2,\"start_in_view\":true,\"source\":\"tcp\"}]}");
    EXPECT_EQ(hub.events_json(0, 0),
              "{\"ok\":true,\"total\":4,\"oldest\":1,\"newest\":4,\"events\":[" +
                  event_text(1, 7000, 20, 100, "down", "400.0", "200.0", "100.00", "50.00") + "," +
                  event_text(2, 7000, 20, 101, "down", "448.0", "200.0", "112.00", "50.00") + "," +
                  event_text(3, 7067, 24, 100, "up", "400.0", "200.0", "100.00", "50.00") + "," +
                  event_text(4, 7067, 24, 101, "up", "448.0", "200.0", "112.00", "50.00") + "]}");
}

TEST_F(TouchCommands, long_press_fires_on_the_script_clock_and_reaches_the_host) {
    EXPECT_EQ(command(R"({"cmd":"touch_long_press","x":120,"y":80})"), "{\"ok\":true,\"queued_steps\":2}");
    std::vector<Gesture> gestures;
    for (int k = 0; k < 42; ++k) {
        TouchDrain d = hub.drain(100 + static_cast<uint64_t>(k), 1000);
        if (k == 27) {
            EXPECT_EQ(d.gestures.size(), 1u); // round(27 x 16.7427) = 452 >= 450
        }
        gestures.insert(gestures.end(), d.gestures.begin(), d.gestures.end());
    }
    ASSERT_EQ(gestures.size(), 1u); // no tap at the up
    EXPECT_EQ(
        hub.gestures_json(0, 0),
        "{\"ok\":true,\"total\":1,\"oldest\":1,\"newest\":1,\"gestures\":[{\"seq\":1,\"kind\":\"long_press\","
        "\"t_ms\":1452,\"frame\":127,\"pointer\":0,\"x\":120.00,\"y\":80.00,\"start_x\":120.00,\"start_y\":"
        "80.00,\"velocity_x\":0.0,\"velocity_y\":0.0,\"duration_ms\":452,\"swipe\":\"none\",\"fingers\":1,"
        "\"start_in_view\":true,\"source\":\"tcp\"}]}");
    EXPECT_EQ(hub.events_json(1, 0),
              "{\"ok\":true,\"total\":2,\"oldest\":1,\"newest\":2,\"events\":[" +
                  event_text(2, 1670, 140, 0, "up", "480.0", "320.0", "120.00", "80.00") + "]}");
    EXPECT_EQ(hub.take_host_actions().size(), 1u);
}

// The steps a scripted command queued, read back by replaying them with one drain per frame.
std::vector<TouchEvent> replay(TouchHub& hub, int frames) {
    std::vector<TouchEvent> events;
    for (int f = 0; f < frames; ++f) {
        TouchDrain d = hub.drain(static_cast<uint64_t>(f), 0);
        for (TouchEvent& e : d.events) {
            e.frame = static_cast<uint64_t>(f);
            events.push_back(e);
        }
    }
    return events;
}

TEST_F(TouchCommands, scripted_commands_queue_the_documented_steps) {
    struct Expect {
        uint64_t frame;
        TouchPhase phase;
        int32_t pointer;
        float dx;
    };
    struct Case {
        const char* line;
        std::vector<Expect> steps;
    };
    const std::vector<Case> cases = {
        {R"({"cmd":"touch_tap","x":120,"y":80})",
         {{0, TouchPhase::Down, 0, 480}, {4, TouchPhase::Up, 0, 480}}},
        {R"({"cmd":"touch_tap","hold_frames":0,"pointer":3})",
         {{0, TouchPhase::Down, 3, 0}, {1, TouchPhase::Up, 3, 0}}},
        {R"({"cmd":"touch_three_finger_tap","x":10,"y":10,"space":"drawable"})",
         {{0, TouchPhase::Down, 100, 10},
          {0, TouchPhase::Down, 101, 22},
          {0, TouchPhase::Down, 102, 34},
          {4, TouchPhase::Up, 100, 10},
          {4, TouchPhase::Up, 101, 22},
          {4, TouchPhase::Up, 102, 34}}},
        {R"({"cmd":"touch_drag","points":[[0,0],[10,0],[20,0]],"frames_per_point":0,"hold_end_frames":3})",
         {{0, TouchPhase::Down, 0, 0},
          {1, TouchPhase::Move, 0, 40},
          {2, TouchPhase::Move, 0, 80},
          {5, TouchPhase::Up, 0, 80}}},
        {R"({"cmd":"touch_script","steps":[{"f":5,"phase":"up","x":1},{"f":0,"phase":"down","x":2},{"f":5,"phase":"cancel","pointer":"0x10"}]})",
         {{0, TouchPhase::Down, 0, 8}, {5, TouchPhase::Up, 0, 4}, {5, TouchPhase::Cancel, 16, 0}}},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string reply = command(c.line);
        EXPECT_EQ(reply, "{\"ok\":true,\"queued_steps\":" + std::to_string(c.steps.size()) + "}") << c.line;
        const std::vector<TouchEvent> events = replay(hub, 8);
        ASSERT_EQ(events.size(), c.steps.size()) << c.line;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].frame, c.steps[i].frame) << c.line << " step " << i;
            EXPECT_EQ(events[i].phase, c.steps[i].phase) << c.line << " step " << i;
            EXPECT_EQ(events[i].pointer, c.steps[i].pointer) << c.line << " step " << i;
            EXPECT_FLOAT_EQ(events[i].dx, c.steps[i].dx) << c.line << " step " << i;
        }
    }
}

TEST_F(TouchCommands, immediate_commands_and_reports) {
    EXPECT_EQ(command(R"({"cmd":"touch_down","pointer":2,"x":480,"y":320,"space":"drawable"})"),
              "{\"ok\":true}");
    EXPECT_EQ(command(R"({"cmd":"touch_up","pointer":2,"x":"no number","y":-5})"), "{\"ok\":true}");
    EXPECT_EQ(command(R"({"cmd":"touch_back"})"), "{\"ok\":true}");
    hub.drain(1, 0);
    json::Value v;
    ASSERT_TRUE(json::parse(command(R"({"cmd":"touch_events","since":1})"), v, nullptr));
    ASSERT_EQ(v.get("events")->array.size(), 1u);
    const json::Value& up = v.get("events")->array[0];
    EXPECT_EQ(up.str("phase", ""), "up");
    EXPECT_EQ(up.num("vx", -1), 0);
    EXPECT_EQ(up.num("dy", 0), -20);
    EXPECT_FALSE(up.get("in_view")->boolean);
    // The far up dragged (begin, end; not along an axis, so no swipe), then the back gesture.
    ASSERT_TRUE(json::parse(command(R"({"cmd":"touch_gestures","since":1,"limit":1})"), v, nullptr));
    ASSERT_EQ(v.get("gestures")->array.size(), 1u);
    EXPECT_EQ(v.get("gestures")->array[0].str("kind", ""), "drag_end");
    ASSERT_TRUE(json::parse(command(R"({"cmd":"touch_gestures","since":2})"), v, nullptr));
    ASSERT_EQ(v.get("gestures")->array.size(), 1u);
    EXPECT_EQ(v.get("gestures")->array[0].str("kind", ""), "back");
    EXPECT_EQ(command(R"({"cmd":"key_synth"})"), "{\"ok\":true,\"total\":0,\"samples\":[]}");
    EXPECT_EQ(command(R"({"cmd":"touch_status"})").rfind("{\"ok\":true,\"claims\":0,", 0), 0u);
}

TEST_F(TouchCommands, malformed_commands_get_error_replies_and_other_lines_are_left_alone) {
    const std::string needs_points = json::error_reply("touch_drag needs points:[[x,y],...] (>=2)");
    const std::string bad_point = json::error_reply("touch_drag point must be [x,y]");
    const std::string needs_steps = json::error_reply("touch_script needs steps:[{f,phase,pointer,x,y}]");
    const std::string bad_step = json::error_reply("touch_script step needs phase down|move|up|cancel");
    const std::string unknown = json::error_reply("unknown touch command");
    struct Case {
        const char* line;
        bool handled;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {R"({"cmd":"touch_drag","points":[[0,0]]})", true, needs_points},
        {R"({"cmd":"touch_drag"})", true, needs_points},
        {R"({"cmd":"touch_drag","points":{"a":1}})", true, needs_points},
        {R"({"cmd":"touch_drag","points":[[0,0],[1]]})", true, bad_point},
        {R"({"cmd":"touch_drag","points":[[0,0],["1",2]]})", true, bad_point},
        {R"({"cmd":"touch_drag","points":[[0,0],5]})", true, bad_point},
        {R"({"cmd":"touch_script"})", true, needs_steps},
        {R"({"cmd":"touch_script","steps":{}})", true, needs_steps},
        {R"({"cmd":"touch_script","steps":[{"phase":"Down"}]})", true, bad_step},
        {R"({"cmd":"touch_script","steps":[{"f":1,"phase":"down"},7]})", true, bad_step},
        {R"({"cmd":"touch_script","steps":[{"f":1}]})", true, bad_step},
        {R"({"cmd":"touch_nope"})", true, unknown},
        {R"({"cmd":"touch_"})", true, unknown},
        {R"({"cmd":"status","x":"touch_tap"})", false, ""},
        {R"({"cmd":"touch_status"}x)", false, ""},
        {R"({"cmd":"touch_status")", false, ""},
        {R"(["touch_status"])", false, ""},
        {R"({"cmd":"key_synth_more"})", false, ""},
        {R"({"cmd":"touch_status"}  )"
         "\r\n",
         true, ""},
    };
    hub.queue_script({{9, TouchPhase::Down, 1, 0, 0, false}});
    for (const Case& c : cases) {
        std::string reply = "untouched";
        EXPECT_EQ(touch_tcp_command(c.line, reply), c.handled) << c.line;
        if (!c.handled) {
            EXPECT_EQ(reply, "untouched") << c.line;
        } else if (!c.reply.empty()) {
            EXPECT_EQ(reply, c.reply) << c.line;
        }
    }
    json::Value status;
    ASSERT_TRUE(json::parse(hub.status_json(), status, nullptr));
    EXPECT_EQ(status.integer("script_pending", -1), 1); // errors queue nothing and keep the script
    EXPECT_EQ(command(R"({"cmd":"touch_script","steps":[]})"), "{\"ok\":true,\"queued_steps\":0}");
    ASSERT_TRUE(json::parse(hub.status_json(), status, nullptr));
    EXPECT_EQ(status.integer("script_pending", -1), 0);
}

TEST_F(TouchCommands, fuzzed_lines_never_crash_and_handled_ones_answer_one_json_object) {
    const std::vector<std::string> seeds = {
        R"({"cmd":"touch_drag","points":[[0,0],[10,0],[20,5]],"frames_per_point":2,"space":"drawable"})",
        R"({"cmd":"touch_script","steps":[{"f":5,"phase":"up","pointer":1,"x":3,"y":4}]})",
        R"({"cmd":"touch_tap","x":1e308,"y":-1e308,"hold_frames":-1,"pointer":99999999999})",
        R"({"cmd":"touch_events","since":-1,"limit":1e30})",
        R"({"cmd":"touch_down","x":12,"y":7})",
        R"({"cmd":"key_synth","since_frame":"0x10","limit":-3})",
    };
    const std::string alphabet = "{}[]\",:0123456789.-e \\ntouch_drag";
    std::mt19937 rng(12345);
    int handled = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string line = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !line.empty(); ++e) {
            const size_t at = rng() % line.size();
            switch (rng() % 3) {
            case 0:
                line[at] = alphabet[rng() % alphabet.size()];
                break;
            case 1:
                line.erase(at, 1 + rng() % 3);
                break;
            default:
                line.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            }
        }
        std::string reply;
        if (!touch_tcp_command(line, reply)) continue;
        ++handled;
        json::Value v;
        ASSERT_TRUE(json::parse(reply, v, nullptr)) << line << " -> " << reply;
        ASSERT_EQ(v.type, json::Type::Object) << line;
        ASSERT_NE(v.get("ok"), nullptr) << line;
        if (i % 16 == 0) hub.drain(static_cast<uint64_t>(i), static_cast<uint32_t>(i));
    }
    EXPECT_GT(handled, 300);
    hub.reset_for_tests(); // the fuzz may have left scripts and pointers behind
}

} // namespace
} // namespace tovaquarn
