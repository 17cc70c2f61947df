// Command-line parser: value options and switches from two tables, first bad argument stops the parse.
#include "app/cli.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "app/text.h"

namespace tovaquarn {
namespace {

// Largest n for "--widescreen n": 240 + 2 n must stay within a signed 32-bit integer.
constexpr int kMaxWidescreenExtra = 1'073'741'703;

// Applies an option's value; false means the value is invalid (the table's message is reported).
using ValueApply = bool (*)(const std::string& value, Args& args);

struct ValueOption {
    std::string_view name;
    const char* invalid_message; // nullptr when every value is accepted
    ValueApply apply;
};

bool int_in(const std::string& value, int low, int high, int& out) {
    int n = 0;
    if (!parse_int(value, n) || n < low || n > high) return false;
    out = n;
    return true;
}

constexpr int kIntMin = INT32_MIN;
constexpr int kIntMax = INT32_MAX;

constexpr ValueOption kValueOptions[] = {
    {"--config", nullptr, [](const std::string&, Args&) { return true; }}, // taken by the config-path scan
    {"--bios", nullptr, [](const std::string& v, Args& a) { return a.bios_path = v, true; }},
    {"--rom", nullptr, [](const std::string& v, Args& a) { return a.rom_path = v, true; }},
    {"--bios-sha1", nullptr,
     [](const std::string& v, Args& a) { return a.bios_sha1 = lower_ascii(v), true; }},
    {"--rom-sha1", nullptr, [](const std::string& v, Args& a) { return a.rom_sha1 = lower_ascii(v), true; }},
    {"--rom-crc32", nullptr,
     [](const std::string& v, Args& a) { return a.rom_crc32 = parse_hex_u32(v), true; }},
    {"--steps", "invalid --steps value",
     [](const std::string& v, Args& a) {
         return int_in(v, kIntMin, kIntMax, a.steps) && (a.steps_set = true);
     }},
    {"--frames", "invalid --frames value",
     [](const std::string& v, Args& a) {
         return int_in(v, kIntMin, kIntMax, a.frames) && (a.frames_set = true);
     }},
    {"--scale", "invalid --scale value",
     [](const std::string& v, Args& a) { return int_in(v, 1, kMaxScale, a.scale); }},
    {"--tcp", "invalid --tcp value",
     [](const std::string& v, Args& a) { return int_in(v, 1, 65535, a.tcp_port) && (a.quiet = true); }},
    {"--tcp-observe", "invalid --tcp-observe port",
     [](const std::string& v, Args& a) { return int_in(v, 1, 65535, a.tcp_observe_port); }},
    {"--dump-bmp", nullptr, [](const std::string& v, Args& a) { return a.dump_bmp = v, true; }},
    {"--dump-png", nullptr, [](const std::string& v, Args& a) { return a.dump_png = v, true; }},
    {"--load-state", nullptr, [](const std::string& v, Args& a) { return a.load_state = v, true; }},
    {"--view-width", "invalid --view-width value (expected >= 240)",
     [](const std::string& v, Args& a) { return int_in(v, 240, kIntMax, a.view_width); }},
    {"--widescreen", "invalid --widescreen value (expected >= 0)",
     [](const std::string& v, Args& a) {
         int n = 0;
         if (!int_in(v, 0, kMaxWidescreenExtra, n)) return false;
         a.view_width = 240 + 2 * n;
         return true;
     }},
    {"--save", nullptr, [](const std::string& v, Args& a) { return a.save_path = v, true; }},
    {"--save-path", nullptr, [](const std::string& v, Args& a) { return a.save_path = v, true; }},
    {"--gyro-sensitivity", "invalid --gyro-sensitivity value (expected 0.25..4.00)",
     [](const std::string& v, Args& a) {
         const char* begin = v.c_str();
         char* end = nullptr;
         const float x = std::strtof(begin, &end);
         if (end == begin || end != begin + v.size() || !std::isfinite(x) || x < 0.25f || x > 4.0f)
             return false;
         a.gyro_sensitivity = x;
         return true;
     }},
    {"--sharp-filter", "invalid --sharp-filter value (expected 0 or 1)",
     [](const std::string& v, Args& a) {
         int n = 0;
         return int_in(v, 0, 1, n) && ((a.sharp_filter = n != 0), true);
     }},
    {"--linear-filter", "invalid --linear-filter value (expected 0 or 1)",
     [](const std::string& v, Args& a) {
         int n = 0; // any integer: 0 is off, every other value on
         return parse_int(v, n) && ((a.linear_filter = n != 0), true);
     }},
    {"--affine-filter", "invalid --affine-filter value (expected 0 or 1)",
     [](const std::string& v, Args& a) {
         int n = 0;
         return int_in(v, 0, 1, n) && ((a.affine_filter = n != 0), true);
     }},
    {"--screen", nullptr, [](const std::string& v, Args& a) { return a.screen = v, true; }},
    {"--volume", "invalid --volume value (expected 0..100)",
     [](const std::string& v, Args& a) { return int_in(v, 0, 100, a.volume); }},
};

// The parser's value options and kCliValueFlags must name the same set (the configuration-path scan
// relies on the table).
constexpr bool value_options_match_table() {
    if (std::size(kValueOptions) != kCliValueFlags.size()) return false;
    for (const ValueOption& option : kValueOptions) {
        bool found = false;
        for (std::string_view flag : kCliValueFlags)
            found = found || flag == option.name;
        if (!found) return false;
    }
    return true;
}
static_assert(value_options_match_table(), "kValueOptions and kCliValueFlags differ");

struct SwitchOption {
    std::string_view name;
    void (*apply)(Args& args);
};

const SwitchOption kSwitches[] = {
    {"--resize-view", [](Args& a) { a.resize_view = true; }},
    {"--touch-emulation", [](Args& a) { a.touch_emulation = true; }},
    {"--view-density", [](Args& a) { a.view_density = true; }},
    {"--quiet", [](Args& a) { a.quiet = true; }},
    {"--bios-hle", [](Args& a) { a.bios_hle = true; }},
    {"--no-bios-hle", [](Args& a) { a.bios_hle = false; }},
    {"--bios-hle-keep-intro", [](Args& a) { a.bios_hle_keep_intro = true; }},
    {"--bios-skip-intro", [](Args& a) { a.bios_skip_intro = 1; }},
    {"--no-bios-skip-intro", [](Args& a) { a.bios_skip_intro = 0; }},
    {"--window", [](Args& a) { a.window = a.window_explicit = a.quiet = true; }},
    {"--no-window",
     [](Args& a) {
         a.window = false;
         a.window_explicit = true;
     }},
    {"--help", [](Args&) {}}, // only keeps the launcher from starting; no usage text exists
    {"-h", [](Args&) {}},
    {"--fullscreen", [](Args& a) { a.fullscreen = 1; }},
};

bool fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

} // namespace

bool parse_cli(int argc, const char* const* argv, Args& args, std::string* error) {
    constexpr std::string_view kFullscreenPrefix = "--fullscreen=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        const auto value_option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                               [&](const ValueOption& o) { return o.name == arg; });
        if (value_option != std::end(kValueOptions)) {
            if (std::find(kCliValueFlags.begin(), kCliValueFlags.end(), arg) == kCliValueFlags.end()) {
                return fail(error,
                            "internal: value flag " + std::string(arg) + " is missing from kCliValueFlags");
            }
            if (i + 1 >= argc || argv[i + 1] == nullptr)
                return fail(error, "missing value for " + std::string(arg));
            const std::string value = argv[++i];
            if (!value_option->apply(value, args)) return fail(error, value_option->invalid_message);
            continue;
        }
        const auto switch_option = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                                [&](const SwitchOption& o) { return o.name == arg; });
        if (switch_option != std::end(kSwitches)) {
            switch_option->apply(args);
            continue;
        }
        if (arg.substr(0, kFullscreenPrefix.size()) == kFullscreenPrefix) {
            int n = 0;
            if (!parse_int(arg.substr(kFullscreenPrefix.size()), n)) {
                return fail(error, "invalid --fullscreen value (expected 0..2)");
            }
            args.fullscreen = std::clamp(n, 0, 2);
            continue;
        }
        if (arg.empty() || arg[0] == '-') return fail(error, "unknown argument " + std::string(arg));
        // A bare word names the configuration file; the configuration-path scan has taken it already.
    }
    return true;
}

} // namespace tovaquarn
