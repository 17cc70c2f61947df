// Recorded and scripted input: trace and script parsing, replay order, recording on change, demo patterns.
#include "app/input_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "unique_temp.h"

namespace {

using namespace tovaquarn;

TEST(InputTrace, parses_records_and_refuses_bad_lines) {
    struct Case {
        const char* text;
        bool ok;
        size_t events;
        const char* bad;
    };
    const Case cases[] = {
        {"# tovaquarn-keyinput-v1\n# frame,keyinput_active_low\n", true, 0, ""},
        {"\n10,0x3FE\n10,0x3FD\n12,0x3ff trailing\n", true, 3, ""},
        {"10,0x400\n", false, 0, "10,0x400"},
        {"10,0x3FE\n9,0x3FE\n", false, 1, "9,0x3FE"},
        {"10;0x3FE\n", false, 0, "10;0x3FE"},
        {"x,0x3FE\n", false, 0, "x,0x3FE"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::vector<InputReplayEvent> events;
        std::string bad;
        EXPECT_EQ(parse_input_trace(in, events, &bad), c.ok) << c.text;
        EXPECT_EQ(events.size(), c.events) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
    }
}

TEST(InputTrace, replay_takes_the_last_record_of_a_frame_and_leaves_earlier_frames_alone) {
    tova::TovaIo io;
    InputReplay replay({{10, 0x3FE}, {10, 0x3FD}, {20, 0x3FF}});
    replay.apply(9, io);
    EXPECT_EQ(io.keys_physical, 0x3FF);
    io.set_keyinput(0x3F0);
    replay.apply(9, io);
    EXPECT_EQ(io.keys_physical, 0x3F0) << "before the first record the register is left unchanged";
    replay.apply(10, io);
    EXPECT_EQ(io.keys_physical, 0x3FD);
    replay.apply(15, io);
    EXPECT_EQ(io.keys_physical, 0x3FD);
    replay.apply(25, io);
    EXPECT_EQ(io.keys_physical, 0x3FF);
}

TEST(InputTrace, the_recorder_writes_the_header_and_one_line_per_change) {
    const auto path = tovaquarn::test::unique_temp_path("tovaquarn_record_test");
    {
        InputRecorder recorder;
        ASSERT_TRUE(recorder.open(path.string()));
        tova::TovaIo io;
        recorder.record(1, io);
        io.set_keyinput(0x3FE);
        recorder.record(2, io);
        recorder.record(3, io);
        recorder.record(4, io);
        io.set_keyinput(0x3FF);
        recorder.record(5, io);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "# tovaquarn-keyinput-v1\n# frame,keyinput_active_low\n1,0x03FF\n2,0x03FE\n5,0x03FF\n");
    std::filesystem::remove(path);
}

TEST(AssistScript, parses_events_and_refuses_invalid_ones) {
    struct Case {
        const char* text;
        bool ok;
        size_t events;
        const char* bad;
    };
    const Case cases[] = {
        {"60:fast_on;600:fast_off;", true, 2, ""},
        {"5:save1;5:load10;7:rewind", true, 3, ""},
        {"0:fast_on", false, 0, "0:fast_on"},
        {"5:save11", false, 0, "5:save11"},
        {"5:save", false, 0, "5:save"},
        {"5:fast_on;;6:rewind", false, 1, ""},
        {"9:rewind;8:rewind", false, 1, "8:rewind"},
        {"fast_on", false, 0, "fast_on"},
        {"x5:rewind", false, 0, "x5:rewind"},
        {"5:load 3", true, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<AssistScriptEvent> events;
        std::string bad;
        EXPECT_EQ(parse_assist_script(c.text, events, &bad), c.ok) << c.text;
        EXPECT_EQ(events.size(), c.events) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
    }
    std::vector<AssistScriptEvent> events;
    ASSERT_TRUE(parse_assist_script("60:fast_on;600:load10", events, nullptr));
    EXPECT_EQ(events[0].pump, 60u);
    EXPECT_EQ(events[0].kind, 0);
    EXPECT_EQ(events[1].kind, 3);
    EXPECT_EQ(events[1].slot, 10);
}

TEST(DemoInput, patterns_at_the_documented_frames) {
    struct Case {
        DemoMode mode;
        const char* strategy;
        uint64_t frame;
        uint16_t pressed;
    };
    const Case cases[] = {
        {DemoMode::Walk, "", 0, kKeyRight | kKeyA},
        {DemoMode::Walk, "", 180, kKeyDown | kKeyA},
        {DemoMode::Walk, "", 182, kKeyDown},
        {DemoMode::CampaignClear, "brakk_attempt", 20000, kKeyRight},
        {DemoMode::CampaignClear, "stand_fire", 14500, kKeyB},
        {DemoMode::CampaignClear, "unknown", 14500 + 20, kKeyRight | kKeyB | kKeyA},
        {DemoMode::CampaignSafe, "", 9000 + 24, kKeyRight | kKeyA},
        {DemoMode::CampaignTraverse, "", 9000 + 84, kKeyRight},
        {DemoMode::CampaignTraverse, "", 9000 + 74, kKeyRight | kKeyL},
        {DemoMode::CampaignCombat, "", 9000 + 35, kKeyRight | kKeyL | kKeyA},
        {DemoMode::Campaign, "", 9000 + 185, kKeyDown},
        {DemoMode::Campaign, "", 100, kKeyLeft}, // before frame 9000: the default pattern
        {DemoMode::Default, "", 0, kKeyStart},
        {DemoMode::Default, "", 6, 0},
        {DemoMode::Default, "", 12, kKeyA},
    };
    for (const Case& c : cases)
        EXPECT_EQ(demo_pressed_keys(c.mode, c.strategy, c.frame), c.pressed) << c.frame;
    EXPECT_EQ(demo_mode_from_text("walk"), DemoMode::Walk);
    EXPECT_EQ(demo_mode_from_text("Walk"), DemoMode::Default);
}

} // namespace
