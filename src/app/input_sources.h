// Recorded and scripted input: the key input trace (record and replay), the assist script and the
// built-in demo input of headless runs.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "hw/io.h"

namespace tovaquarn {

// Console key bits (a pressed key reads 0 in the key input register).
inline constexpr uint16_t kKeyA = 1, kKeyB = 2, kKeySelect = 4, kKeyStart = 8, kKeyRight = 16, kKeyLeft = 32,
                          kKeyUp = 64, kKeyDown = 128, kKeyR = 256, kKeyL = 512;
// All ten keys; the register value with nothing pressed.
inline constexpr uint16_t kAllKeys = 0x3FF;

// One replayed record: from video frame `frame` on, the key input register holds `keys` (active low).
struct InputReplayEvent {
    uint64_t frame = 0;
    uint16_t keys = kAllKeys;
};

// One timed host action of the assist script, due at host-pump call `pump`.
struct AssistScriptEvent {
    uint64_t pump = 0;
    int32_t kind = 0; // 0 fast-forward on, 1 fast-forward off, 2 save slot, 3 load slot, 4 rewind
    int32_t slot = 0; // 1..10 for kinds 2 and 3
    std::string action;
};

// Reads a key input trace: comment ("#") and empty lines are skipped; every other line must read as
// "%llu,0x%x" with keys <= 0x3FF and frames not decreasing. On a bad line returns false with the line in
// *bad_line. An empty result is not an error here.
bool parse_input_trace(std::istream& in, std::vector<InputReplayEvent>& events, std::string* bad_line);

// Parses "pump:action;pump:action[;]". On an invalid event returns false with its text in *bad_event.
bool parse_assist_script(const std::string& text, std::vector<AssistScriptEvent>& events,
                         std::string* bad_event);

// The replay of a trace: the current event only moves forward.
class InputReplay {
  public:
    explicit InputReplay(std::vector<InputReplayEvent> events = {}) : events_(std::move(events)) {}
    bool active() const { return !events_.empty(); }
    size_t size() const { return events_.size(); }
    // Makes the last event whose frame is at most `frame` current and writes its keys; before the
    // first event's frame the register is left alone.
    void apply(uint64_t frame, tova::TovaIo& io);

  private:
    std::vector<InputReplayEvent> events_;
    size_t index_ = 0;
};

// The recorder: one "%llu,0x%04X" line whenever the key state changes.
class InputRecorder {
  public:
    // Creates `path` with the two header lines; false when it cannot be created.
    bool open(const std::string& path);
    bool active() const { return out_.is_open(); }
    // Writes a line for `frame` when no line was written yet or the key state differs from the last one.
    void record(uint64_t frame, const tova::TovaIo& io);

  private:
    std::ofstream out_;
    bool written_ = false;
    uint16_t last_ = kAllKeys;
};

// Demo input modes (TOVAQUARN_DEMO_INPUT); Default is the button pattern used for any other value.
enum class DemoMode {
    Default,
    Walk,
    Campaign,
    CampaignCombat,
    CampaignTraverse,
    CampaignSafe,
    CampaignClear
};

// The mode a TOVAQUARN_DEMO_INPUT value selects (exact comparison).
DemoMode demo_mode_from_text(const std::string& text);
// The set of pressed keys (key bits, not the register's complement) at video frame `frame`.
uint16_t demo_pressed_keys(DemoMode mode, const std::string& boss_strategy, uint64_t frame);

// The demo input of a headless run.
struct DemoInput {
    bool active = false;
    DemoMode mode = DemoMode::Default;
    std::string boss_strategy = "brakk_attempt";
    uint64_t last_frame = ~uint64_t{0};
    // Writes the keys of `frame` to the key input register once per frame.
    void apply(uint64_t frame, tova::TovaIo& io);
};

// The automatic input sources a run starts with.
struct InputSources {
    InputRecorder recorder;
    InputReplay replay;
    std::vector<AssistScriptEvent> assist_script;
    DemoInput demo;
};

// Switches the record, replay and assist-script sources on from TOVAQUARN_INPUT_RECORD,
// TOVAQUARN_INPUT_REPLAY and TOVAQUARN_ASSIST_SCRIPT, printing their status lines unless `quiet`.
// False after printing the failure line: the run must end with exit code 1.
bool prepare_input_sources(bool quiet, InputSources& sources);
// Reads TOVAQUARN_DEMO_INPUT (headless runs only) and TOVAQUARN_BOSS_STRATEGY.
void prepare_demo_input(bool window, DemoInput& demo);

} // namespace tovaquarn
