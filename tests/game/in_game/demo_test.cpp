// Demo recording and playback: the run-length recording with its duration limit and index limit,
// frame-by-frame playback with its stop conditions, the load-time reset and copy, and a recording
// played back frame for frame.
#include <random>
#include <vector>

#include "game/in_game/in_game_fixture.h"

namespace tovaquarn::test {
namespace {

struct Entry {
    uint16_t mask, duration;
    bool operator==(const Entry&) const = default;
};

class DemoTest : public InGameTest {
  protected:
    void set_state(uint8_t state) { machine.poke8(var::kDemoState, state); }
    // One play frame: the input sampling stores `held` (newly pressed as its own rule), then the demo step.
    void play_frame(uint16_t held, uint16_t changed = 0) {
        machine.poke16(var::kButtonInput, held);
        machine.poke16(var::kChangedInput, changed);
        call_routine(ig::kDemoMainLoop);
    }
    std::vector<Entry> entries(uint32_t count) {
        std::vector<Entry> v;
        for (uint32_t i = 0; i < count; ++i)
            v.push_back(
                {machine.peek16(var::kDemoInputs + 2 * i), machine.peek16(var::kDemoInputDurations + 2 * i)});
        return v;
    }
    void load_entries(const std::vector<Entry>& list) {
        for (uint32_t i = 0; i < list.size(); ++i) {
            machine.poke16(var::kDemoInputs + 2 * i, list[i].mask);
            machine.poke16(var::kDemoInputDurations + 2 * i, list[i].duration);
        }
    }
    uint16_t counter() { return machine.peek16(var::kDemoInputCounter); }
    uint16_t timer() { return machine.peek16(var::kDemoInputTimer); }
    uint16_t held() { return machine.peek16(var::kButtonInput); }
    uint16_t changed() { return machine.peek16(var::kChangedInput); }
    size_t array_writes(size_t from) const {
        size_t n = 0;
        for (size_t i = from; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.write && a.address >= var::kDemoInputs && a.address < var::kDemoInputs + 0x400) ++n;
        }
        return n;
    }
};

TEST_F(DemoTest, RecordingResetClearsBothArraysAndTheCounters) {
    for (uint32_t i = 0; i < 256; ++i) {
        machine.poke16(var::kDemoInputs + 2 * i, 0xFFFF);
        machine.poke16(var::kDemoInputDurations + 2 * i, 0xFFFF);
    }
    machine.poke16(var::kDemoInputTimer, 7);
    machine.poke16(var::kDemoInputCounter, 8);
    machine.poke16(var::kDemoInput, 9);
    set_state(1);
    call_routine(ig::kResetDemoInputAndDuration);
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(machine.peek16(var::kDemoInputs + 2 * i), 0) << i;
        ASSERT_EQ(machine.peek16(var::kDemoInputDurations + 2 * i), 0) << i;
    }
    EXPECT_EQ(timer(), 0);
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(machine.peek16(var::kDemoInput), 0);
}

TEST_F(DemoTest, PlaybackResetStartsAtTheFirstEntryInEveryOtherState) {
    for (uint8_t state : {0, 2, 3}) {
        SCOPED_TRACE(int(state));
        load_entries({{0x10, 42}, {0x20, 5}});
        machine.poke16(var::kDemoInputCounter, 8);
        machine.poke16(var::kDemoInput, 9);
        set_state(state);
        const size_t from = machine.log.size();
        call_routine(ig::kResetDemoInputAndDuration);
        EXPECT_EQ(timer(), 42);
        EXPECT_EQ(counter(), 0);
        EXPECT_EQ(machine.peek16(var::kDemoInput), 0);
        EXPECT_EQ(array_writes(from), 0u);
    }
}

TEST_F(DemoTest, RecordingCodesRunsOfButtons) {
    set_state(1);
    call_routine(ig::kResetDemoInputAndDuration);
    for (uint16_t b : {0, 0, 0, 1, 1, 1, 0})
        play_frame(b);
    EXPECT_EQ(entries(4), (std::vector<Entry>{{0, 3}, {1, 3}, {0, 1}, {0, 0}}));
    EXPECT_EQ(counter(), 2);
    // Recording leaves the frame's buttons to the player.
    EXPECT_EQ(held(), 0);
}

TEST_F(DemoTest, RecordingStartsANewEntryAtTheMaximumDuration) {
    cart.word(0x0800CA60, 4);
    set_state(1);
    call_routine(ig::kResetDemoInputAndDuration);
    for (int i = 0; i < 6; ++i)
        play_frame(ig::kButtonA);
    EXPECT_EQ(entries(4), (std::vector<Entry>{{0, 0}, {1, 4}, {1, 2}, {0, 0}}));
    EXPECT_EQ(counter(), 2);
}

TEST_F(DemoTest, RecordingPastIndex253OnlyPressesStart) {
    set_state(1);
    machine.poke16(var::kDemoInputCounter, 254);
    for (int i = 0; i < 3; ++i) {
        const size_t from = machine.log.size();
        play_frame(ig::kButtonB, ig::kButtonB);
        EXPECT_EQ(changed(), ig::kButtonStart);
        EXPECT_EQ(array_writes(from), 0u);
        EXPECT_EQ(counter(), 254);
    }
    // At 253 the frame still records (into entry 254).
    machine.poke16(var::kDemoInputCounter, 253);
    play_frame(ig::kButtonB, ig::kButtonB);
    EXPECT_EQ(counter(), 254);
    EXPECT_EQ(entries(255)[254], (Entry{ig::kButtonB, 1}));
    EXPECT_EQ(changed(), ig::kButtonB);
}

TEST_F(DemoTest, PlaybackPlaysEachEntryForItsDuration) {
    load_entries({{0, 2}, {ig::kButtonRight, 1}, {ig::kButtonLeft, 3}});
    set_state(2);
    call_routine(ig::kResetDemoInputAndDuration);
    struct Frame {
        uint16_t held, changed, counter, timer;
    };
    const Frame frames[] = {
        {0, 0, 0, 1},
        {0, 0, 0, 0},
        {ig::kButtonRight, ig::kButtonRight, 1, 0},
        {ig::kButtonLeft, ig::kButtonLeft, 2, 2},
        {ig::kButtonLeft, 0, 2, 1},
    };
    for (const Frame& f : frames) {
        play_frame(0);
        EXPECT_EQ(held(), f.held);
        EXPECT_EQ(changed(), f.changed);
        EXPECT_EQ(counter(), f.counter);
        EXPECT_EQ(timer(), f.timer);
    }
}

TEST_F(DemoTest, PlaybackStopConditions) {
    struct Case {
        const char* what;
        uint16_t counter, timer, real_buttons;
        uint32_t end_value;
    };
    const Case cases[] = {
        {"index above 253", 254, 3, 0, 0xFFFF},
        {"timer at the end value", 5, 0x1234, 0, 0x1234},
        {"the player holds a button", 5, 3, ig::kButtonA | ig::kButtonL, 0xFFFF},
    };
    load_entries({{0x10, 3}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cart.word(0x0800CAC4, c.end_value);
        set_state(2);
        machine.poke16(var::kDemoInputCounter, c.counter);
        machine.poke16(var::kDemoInputTimer, c.timer);
        machine.poke16(var::kDemoInput, 0x40);
        play_frame(c.real_buttons, c.real_buttons);
        EXPECT_EQ(changed(), ig::kButtonStart);
        EXPECT_EQ(held(), 0);
        EXPECT_EQ(counter(), c.counter);
        EXPECT_EQ(timer(), c.timer);
        EXPECT_EQ(machine.peek16(var::kDemoInput), 0x40);
    }
}

TEST_F(DemoTest, ZeroDurationEntryPlaysOneFrameThenTheEndValueStops) {
    load_entries({{0x10, 1}, {0x20, 0}, {0x40, 5}});
    set_state(2);
    call_routine(ig::kResetDemoInputAndDuration);
    play_frame(0);
    EXPECT_EQ(held(), 0x10);
    play_frame(0);
    EXPECT_EQ(held(), 0x20);
    EXPECT_EQ(timer(), 0xFFFF);
    play_frame(0);
    EXPECT_EQ(changed(), ig::kButtonStart);
    EXPECT_EQ(counter(), 1);
}

TEST_F(DemoTest, NoDemoLeavesTheSampledButtonsAlone) {
    for (uint8_t state : {0, 3, 4}) {
        set_state(state);
        const size_t from = machine.log.size();
        play_frame(ig::kButtonUp, ig::kButtonUp);
        EXPECT_EQ(held(), ig::kButtonUp);
        EXPECT_EQ(changed(), ig::kButtonUp);
        size_t writes = 0;
        for (size_t i = from; i < machine.log.size(); ++i)
            if (machine.log[i].write && machine.log[i].address < 0x03007E00) ++writes; // all but the stack
        EXPECT_EQ(writes, 0u);
    }
}

TEST_F(DemoTest, CopyPutsTheCurrentEntryIntoTheButtonsWithoutAdvancing) {
    load_entries({{0x10, 1}, {0x30, 2}});
    machine.poke16(var::kDemoInputCounter, 1);
    machine.poke16(var::kDemoInputTimer, 6);
    machine.poke16(var::kDemoInput, 0x10);
    call_routine(ig::kCopyDemoInput);
    EXPECT_EQ(held(), 0x30);
    EXPECT_EQ(changed(), 0x20);
    EXPECT_EQ(machine.peek16(var::kDemoInput), 0x30);
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(timer(), 6);
}

// Recording a button stream and playing it back gives the same held buttons frame for frame, with
// the newly pressed buttons as the input sampling would derive them.
TEST_F(DemoTest, PlaybackReproducesARecording) {
    std::mt19937 rng(7);
    std::vector<uint16_t> stream;
    while (stream.size() < 300) {
        const uint16_t mask = rng() % 3 == 0 ? 0 : static_cast<uint16_t>(rng() & 0x3FF);
        const size_t run = 1 + rng() % 12;
        for (size_t i = 0; i < run; ++i)
            stream.push_back(mask);
    }
    stream.resize(300);
    cart.word(0x0800CA60, 5); // a short maximum duration splits long runs too

    set_state(1);
    call_routine(ig::kResetDemoInputAndDuration);
    for (uint16_t b : stream)
        play_frame(b);
    ASSERT_LE(counter(), 253);

    set_state(2);
    call_routine(ig::kResetDemoInputAndDuration);
    call_routine(ig::kCopyDemoInput);
    uint16_t previous = 0;
    for (size_t i = 0; i < stream.size(); ++i) {
        play_frame(0);
        ASSERT_EQ(held(), stream[i]) << "frame " << i;
        ASSERT_EQ(changed(), stream[i] & ~previous) << "frame " << i;
        previous = stream[i];
    }
}

} // namespace
} // namespace tovaquarn::test
