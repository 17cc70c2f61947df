// The debug protocol's touch commands: a quick filter, the JSON request, a table of commands and the
// scripts they queue on the touch hub.
#include "host/touch_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/json.h"
#include "host/touch_clock.h"
#include "host/touch_hub.h"

namespace tovaquarn {
namespace {

// Coordinates beyond this many pixels are clamped, so that every later product stays finite.
constexpr double kCoordinateLimit = 1e9;

// The parameters common to several commands.
struct Request {
    const json::Value& value;
    bool drawable = false; // "space" is "drawable"
    int32_t pointer = 0;
};

float coordinate(double value) {
    return static_cast<float>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

float member_coordinate(const json::Value& v, const char* key) {
    return coordinate(v.num(key, 0.0));
}

std::string ok_reply() {
    return "{\"ok\":true}";
}

std::string queued_reply(size_t steps) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{\"ok\":true,\"queued_steps\":%zu}", steps);
    return buffer;
}

std::string queue(std::vector<TouchScriptStep> steps) {
    const size_t count = steps.size();
    TouchHub::instance().queue_script(std::move(steps));
    return queued_reply(count);
}

uint64_t unsigned_param(const json::Value& v, const char* key, int64_t fallback) {
    return static_cast<uint64_t>(v.integer(key, fallback));
}

// A frame count parameter where 0 means 1.
uint32_t frames_param(const json::Value& v, const char* key, int64_t fallback) {
    const auto frames = static_cast<uint32_t>(v.integer(key, fallback));
    return frames == 0 ? 1 : frames;
}

// "down", "move", "up" or "cancel" exactly; false for anything else.
bool phase_by_name(const std::string& name, TouchPhase& phase) {
    static constexpr TouchPhase kPhases[] = {TouchPhase::Down, TouchPhase::Move, TouchPhase::Up,
                                             TouchPhase::Cancel};
    for (TouchPhase p : kPhases)
        if (name == touch_phase_name(p)) {
            phase = p;
            return true;
        }
    return false;
}

std::string touch_status(const Request&) {
    return TouchHub::instance().status_json();
}

std::string touch_events(const Request& r) {
    return TouchHub::instance().events_json(unsigned_param(r.value, "since", 0),
                                            unsigned_param(r.value, "limit", 512));
}

std::string touch_gestures(const Request& r) {
    return TouchHub::instance().gestures_json(unsigned_param(r.value, "since", 0),
                                              unsigned_param(r.value, "limit", 512));
}

std::string key_synth(const Request& r) {
    return TouchHub::instance().key_synth_json(unsigned_param(r.value, "since_frame", 0),
                                               unsigned_param(r.value, "limit", 1024));
}

std::string touch_back(const Request&) {
    Gesture g;
    g.kind = GestureKind::Back;
    g.fingers = 1;
    g.t_ms = touch_clock_ms();
    g.source = TouchSource::Tcp;
    TouchHub::instance().submit_gesture(g);
    return ok_reply();
}

std::string touch_event(const Request& r, TouchPhase phase) {
    TouchHub& hub = TouchHub::instance();
    TouchEvent e;
    e.phase = phase;
    e.t_ms = touch_clock_ms();
    e.source = TouchSource::Tcp;
    e.pointer = r.pointer;
    const float x = member_coordinate(r.value, "x"), y = member_coordinate(r.value, "y");
    if (r.drawable) {
        e.dx = x;
        e.dy = y;
        e.in_view = hub.drawable_to_view(x, y, &e.vx, &e.vy);
    } else {
        e.vx = x;
        e.vy = y;
        hub.view_to_drawable(x, y, &e.dx, &e.dy);
        const TouchPresentation p = hub.presentation();
        e.in_view = x >= 0 && x < static_cast<float>(p.view_w) && y >= 0 && y < static_cast<float>(p.view_h);
    }
    hub.submit(e);
    return ok_reply();
}

std::string touch_down(const Request& r) {
    return touch_event(r, TouchPhase::Down);
}
std::string touch_move(const Request& r) {
    return touch_event(r, TouchPhase::Move);
}
std::string touch_up(const Request& r) {
    return touch_event(r, TouchPhase::Up);
}
std::string touch_cancel(const Request& r) {
    return touch_event(r, TouchPhase::Cancel);
}

std::string press(const Request& r, int64_t default_hold) {
    const float x = member_coordinate(r.value, "x"), y = member_coordinate(r.value, "y");
    const uint32_t hold = frames_param(r.value, "hold_frames", default_hold);
    return queue({{0, TouchPhase::Down, r.pointer, x, y, r.drawable},
                  {hold, TouchPhase::Up, r.pointer, x, y, r.drawable}});
}

std::string touch_tap(const Request& r) {
    return press(r, 4);
}
std::string touch_long_press(const Request& r) {
    return press(r, 40);
}

// n fingers 12 units apart, pointers 100.., down at frame 0 and up at frame 4.
std::string multi_tap(const Request& r, int n) {
    const float x = member_coordinate(r.value, "x"), y = member_coordinate(r.value, "y");
    std::vector<TouchScriptStep> steps;
    for (const auto& [frame, phase] : {std::pair{0u, TouchPhase::Down}, std::pair{4u, TouchPhase::Up}})
        for (int i = 0; i < n; ++i)
            steps.push_back({frame, phase, 100 + i, x + 12.0f * static_cast<float>(i), y, r.drawable});
    return queue(std::move(steps));
}

std::string touch_two_finger_tap(const Request& r) {
    return multi_tap(r, 2);
}
std::string touch_three_finger_tap(const Request& r) {
    return multi_tap(r, 3);
}

std::string touch_drag(const Request& r) {
    const json::Value* points = r.value.get("points");
    if (!points || points->type != json::Type::Array || points->array.size() < 2)
        return json::error_reply("touch_drag needs points:[[x,y],...] (>=2)");
    const uint32_t per_point = frames_param(r.value, "frames_per_point", 2);
    const uint32_t hold_end = frames_param(r.value, "hold_end_frames", 1);
    std::vector<TouchScriptStep> steps;
    uint32_t frame = 0;
    for (size_t i = 0; i < points->array.size(); ++i) {
        const json::Value& point = points->array[i];
        if (point.type != json::Type::Array || point.array.size() < 2 ||
            point.array[0].type != json::Type::Number || point.array[1].type != json::Type::Number)
            return json::error_reply("touch_drag point must be [x,y]");
        frame = static_cast<uint32_t>(i) * per_point;
        steps.push_back({frame, i == 0 ? TouchPhase::Down : TouchPhase::Move, r.pointer,
                         coordinate(point.array[0].number), coordinate(point.array[1].number), r.drawable});
    }
    TouchScriptStep up = steps.back();
    up.frame = frame + hold_end;
    up.phase = TouchPhase::Up;
    steps.push_back(up);
    return queue(std::move(steps));
}

std::string touch_script(const Request& r) {
    const json::Value* list = r.value.get("steps");
    if (!list || list->type != json::Type::Array)
        return json::error_reply("touch_script needs steps:[{f,phase,pointer,x,y}]");
    std::vector<TouchScriptStep> steps;
    for (const json::Value& step : list->array) {
        TouchPhase phase{};
        if (step.type != json::Type::Object || !phase_by_name(step.str("phase", ""), phase))
            return json::error_reply("touch_script step needs phase down|move|up|cancel");
        steps.push_back({static_cast<uint32_t>(step.integer("f", 0)), phase,
                         static_cast<int32_t>(step.integer("pointer", 0)), member_coordinate(step, "x"),
                         member_coordinate(step, "y"), r.drawable});
    }
    return queue(std::move(steps));
}

struct Command {
    std::string_view name;
    std::string (*run)(const Request&);
};

constexpr Command kCommands[] = {
    {"touch_status", touch_status},
    {"touch_events", touch_events},
    {"touch_gestures", touch_gestures},
    {"key_synth", key_synth},
    {"touch_back", touch_back},
    {"touch_down", touch_down},
    {"touch_move", touch_move},
    {"touch_up", touch_up},
    {"touch_cancel", touch_cancel},
    {"touch_tap", touch_tap},
    {"touch_long_press", touch_long_press},
    {"touch_two_finger_tap", touch_two_finger_tap},
    {"touch_three_finger_tap", touch_three_finger_tap},
    {"touch_drag", touch_drag},
    {"touch_script", touch_script},
};

} // namespace

bool touch_tcp_command(std::string_view line, std::string& reply) {
    if (line.find("\"touch_") == std::string_view::npos &&
        line.find("\"key_synth\"") == std::string_view::npos)
        return false;
    json::Value value;
    if (!json::parse(line, value, nullptr)) return false;
    const std::string cmd = value.type == json::Type::Object ? value.str("cmd", "") : std::string();
    if (!cmd.starts_with("touch_") && cmd != "key_synth") return false;
    const Request request{value, value.str("space", "") == "drawable",
                          static_cast<int32_t>(value.integer("pointer", 0))};
    for (const Command& command : kCommands)
        if (command.name == cmd) {
            reply = command.run(request);
            return true;
        }
    reply = json::error_reply("unknown touch command");
    return true;
}

} // namespace tovaquarn
