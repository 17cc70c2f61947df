// Key input trace parsing, replay and recording, the assist script parser and the demo input patterns.
#include "app/input_sources.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace tovaquarn {
namespace {

const char* env_text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The pump number: all of `text`, unsigned decimal, not 0 and not below `previous`.
bool parse_pump(const std::string& text, uint64_t previous, uint64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value == 0 || value < previous) return false;
    out = value;
    return true;
}

// "save<n>" / "load<n>": a signed decimal 1..10 using all of the rest (leading white space allowed).
bool parse_slot(const std::string& rest, int32_t& slot) {
    if (rest.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(rest.c_str(), &end, 10);
    if (errno != 0 || end == rest.c_str() || *end != '\0' || value < 1 || value > 10) return false;
    slot = static_cast<int32_t>(value);
    return true;
}

bool parse_event(const std::string& text, uint64_t previous, AssistScriptEvent& event) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    if (!parse_pump(text.substr(0, colon), previous, event.pump)) return false;
    event.action = text.substr(colon + 1);
    if (event.action == "fast_on")
        event.kind = 0;
    else if (event.action == "fast_off")
        event.kind = 1;
    else if (event.action == "rewind")
        event.kind = 4;
    else if (event.action.rfind("save", 0) == 0 && parse_slot(event.action.substr(4), event.slot))
        event.kind = 2;
    else if (event.action.rfind("load", 0) == 0 && parse_slot(event.action.substr(4), event.slot))
        event.kind = 3;
    else
        return false;
    return true;
}

uint16_t boss_pattern(const std::string& strategy, uint64_t f) {
    const uint64_t g = f - 14500;
    const uint64_t r = g % 120;
    const auto between = [](uint64_t v, uint64_t lo, uint64_t hi) { return v >= lo && v < hi; };
    uint16_t keys = 0;
    if (strategy == "brakk_attempt") {
        if (f < 20000) {
            if (between(r, 18, 50)) keys |= kKeyA;
            if (between(r, 30, 38)) keys |= kKeyR;
        } else if (f <= 20053) {
            keys |= kKeyRight;
        } else if (f <= 20699) {
            if ((f - 20054) % 12 < 4) keys |= kKeyA;
        } else if (f <= 24199) {
            const uint64_t x = (f - 20700) % 120;
            if (between(x, 18, 50)) keys |= kKeyA;
            if (between(x, 30, 38)) keys |= kKeyR;
        } else if (f <= 24319) {
            if ((f - 24200) % 12 < 4) keys |= kKeyA;
        } else {
            const uint64_t y = f - 24320;
            if (y < 70) keys |= kKeyRight;
            if (y >= 50 && y % 12 < 4) keys |= kKeyB;
            if (between(y % 120, 18, 50)) keys |= kKeyA;
        }
    } else if (strategy == "stand_fire") {
        if (g % 10 < 3) keys |= kKeyB;
    } else if (strategy == "jump_fire") {
        if (g % 10 < 3) keys |= kKeyB;
        if (between(r, 18, 50)) keys |= kKeyA;
    } else if (strategy == "retreat_jump_fire") {
        if (g < 180) keys |= kKeyLeft;
        if (g % 10 < 3) keys |= kKeyB;
        if (between(r, 18, 50)) keys |= kKeyA;
    } else if (strategy == "jump_slash") {
        if (between(r, 18, 50)) {
            keys |= kKeyA;
            if (between(r, 30, 36)) keys |= kKeyB;
        }
    } else if (strategy == "charge_jump") {
        if (r < 72) {
            keys |= kKeyB;
            if (between(r, 30, 66)) keys |= kKeyA;
        }
    } else if (strategy == "vesh_jump") {
        if (between(r, 18, 50)) keys |= kKeyA;
        if (between(r, 30, 38)) keys |= kKeyR;
    } else if (strategy == "vesh_charge_jump") {
        if (r < 72) {
            keys |= kKeyR;
            if (between(r, 30, 66)) keys |= kKeyA;
        }
    } else {
        keys |= kKeyRight;
        if (g % 10 < 3) keys |= kKeyB;
        if (between(r, 18, 50)) keys |= kKeyA;
    }
    return keys;
}

constexpr uint16_t kDirs[4] = {kKeyRight, kKeyDown, kKeyLeft, kKeyUp};
constexpr uint16_t kButtons[12] = {kKeyStart, kKeyA, kKeyA,    kKeyDown, kKeyA,  kKeyRight,
                                   kKeyB,     kKeyA, kKeyLeft, kKeyA,    kKeyUp, kKeyB};

uint16_t walk_pattern(uint64_t f) {
    return static_cast<uint16_t>(kDirs[(f / 180) % 4] | (f % 60 < 2 ? kKeyA : 0));
}

} // namespace

bool parse_input_trace(std::istream& in, std::vector<InputReplayEvent>& events, std::string* bad_line) {
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        unsigned long long frame = 0;
        unsigned int keys = 0;
        const bool read = std::sscanf(line.c_str(), "%llu,0x%x", &frame, &keys) == 2;
        if (!read || keys > kAllKeys || (!events.empty() && frame < events.back().frame)) {
            if (bad_line != nullptr) *bad_line = line;
            return false;
        }
        events.push_back({frame, static_cast<uint16_t>(keys)});
    }
    return true;
}

bool parse_assist_script(const std::string& text, std::vector<AssistScriptEvent>& events,
                         std::string* bad_event) {
    size_t start = 0;
    uint64_t previous = 0;
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        AssistScriptEvent event;
        if (!parse_event(piece, previous, event)) {
            if (bad_event != nullptr) *bad_event = piece;
            return false;
        }
        previous = event.pump;
        events.push_back(std::move(event));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

void InputReplay::apply(uint64_t frame, tova::TovaIo& io) {
    if (events_.empty()) return;
    while (index_ + 1 < events_.size() && events_[index_ + 1].frame <= frame)
        ++index_;
    if (events_[index_].frame <= frame) io.set_keyinput(events_[index_].keys);
}

bool InputRecorder::open(const std::string& path) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) return false;
    out_ << "# tovaquarn-keyinput-v1\n# frame,keyinput_active_low\n";
    out_.flush();
    return true;
}

void InputRecorder::record(uint64_t frame, const tova::TovaIo& io) {
    if (!out_.is_open()) return;
    const uint16_t keys = io.keys_physical & io.keys_synthesized & kAllKeys;
    if (written_ && keys == last_) return;
    char line[48];
    std::snprintf(line, sizeof line, "%llu,0x%04X\n", static_cast<unsigned long long>(frame), keys);
    out_ << line;
    out_.flush();
    written_ = true;
    last_ = keys;
}

DemoMode demo_mode_from_text(const std::string& text) {
    if (text == "walk") return DemoMode::Walk;
    if (text == "campaign") return DemoMode::Campaign;
    if (text == "campaign-combat") return DemoMode::CampaignCombat;
    if (text == "campaign-traverse") return DemoMode::CampaignTraverse;
    if (text == "campaign-safe") return DemoMode::CampaignSafe;
    if (text == "campaign-clear") return DemoMode::CampaignClear;
    return DemoMode::Default;
}

uint16_t demo_pressed_keys(DemoMode mode, const std::string& boss_strategy, uint64_t f) {
    if (mode == DemoMode::Walk) return walk_pattern(f);
    if (mode == DemoMode::CampaignClear && f >= 14500) return boss_pattern(boss_strategy, f);
    if (f >= 9000 && mode != DemoMode::Default) {
        const uint64_t h = f - 9000;
        uint16_t keys = kKeyRight;
        switch (mode) {
        case DemoMode::CampaignClear:
        case DemoMode::CampaignSafe:
            if (h % 10 < 3) keys |= kKeyB;
            if (h % 120 >= 18 && h % 120 < 50) keys |= kKeyA;
            return keys;
        case DemoMode::CampaignTraverse: {
            const uint64_t r = h % 120;
            if (h % 10 < 3) keys |= kKeyB;
            if (r < 75) {
                keys |= kKeyL;
                if (r >= 18 && r < 50) keys |= kKeyA;
            }
            return keys;
        }
        case DemoMode::CampaignCombat: {
            const uint64_t r = h % 180;
            if (h % 12 < 3) keys |= kKeyB;
            if (r < 50) {
                keys |= kKeyL;
                if (r >= 30 && r < 40) keys |= kKeyA;
            }
            return keys;
        }
        case DemoMode::Campaign:
            return walk_pattern(h);
        default:
            break;
        }
    }
    if ((f / 6) % 2 == 1) return 0;
    return kButtons[(f / 12) % 12];
}

void DemoInput::apply(uint64_t frame, tova::TovaIo& io) {
    if (!active || frame == last_frame) return;
    io.set_keyinput(static_cast<uint16_t>(demo_pressed_keys(mode, boss_strategy, frame) ^ kAllKeys));
    last_frame = frame;
}

bool prepare_input_sources(bool quiet, InputSources& sources) {
    const char* record = env_text("TOVAQUARN_INPUT_RECORD");
    const char* replay = env_text("TOVAQUARN_INPUT_REPLAY");
    if (record != nullptr && replay != nullptr) {
        std::fprintf(
            stderr,
            "[tovaquarn:runtime] TOVAQUARN_INPUT_RECORD and TOVAQUARN_INPUT_REPLAY are mutually exclusive\n");
        return false;
    }
    if (record != nullptr) {
        if (!sources.recorder.open(record)) {
            std::fprintf(stderr, "[tovaquarn:runtime] could not create input trace %s\n", record);
            return false;
        }
        if (!quiet) std::printf("input_record=ENABLED path=\"%s\"\n", record);
    }
    if (replay != nullptr) {
        std::ifstream in(replay);
        if (!in) {
            std::fprintf(stderr, "[tovaquarn:runtime] could not open input trace %s\n", replay);
            return false;
        }
        std::vector<InputReplayEvent> events;
        std::string bad;
        if (!parse_input_trace(in, events, &bad)) {
            std::fprintf(stderr, "[tovaquarn:runtime] invalid input trace line: %s\n", bad.c_str());
            return false;
        }
        if (events.empty()) {
            std::fprintf(stderr, "[tovaquarn:runtime] input trace has no events: %s\n", replay);
            return false;
        }
        sources.replay = InputReplay(std::move(events));
        if (!quiet)
            std::printf("input_replay=ENABLED path=\"%s\" events=%zu\n", replay, sources.replay.size());
    } else if (!quiet) {
        std::printf("input_replay=DISABLED\n");
    }
    if (const char* script = env_text("TOVAQUARN_ASSIST_SCRIPT")) {
        std::string bad;
        if (!parse_assist_script(script, sources.assist_script, &bad)) {
            std::fprintf(stderr, "[tovaquarn:runtime] invalid Assist script event: %s\n", bad.c_str());
            return false;
        }
        if (!quiet) std::printf("assist_script=ENABLED events=%zu\n", sources.assist_script.size());
    }
    return true;
}

void prepare_demo_input(bool window, DemoInput& demo) {
    const char* strategy = std::getenv("TOVAQUARN_BOSS_STRATEGY");
    demo.boss_strategy = strategy != nullptr ? strategy : "brakk_attempt";
    const char* value = std::getenv("TOVAQUARN_DEMO_INPUT");
    demo.active = !window && value != nullptr && value[0] != '\0';
    demo.mode = demo.active ? demo_mode_from_text(value) : DemoMode::Default;
}

} // namespace tovaquarn
