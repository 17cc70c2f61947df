// Command-line options: the table of options that take a value and the parser into Args.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "app/args.h"

namespace tovaquarn {

// Every option that takes the next argument as its value. The parser and the configuration-path scan
// both read it, so a value is never mistaken for a configuration path.
inline constexpr std::array<std::string_view, 24> kCliValueFlags = {
    "--config",
    "--bios",
    "--rom",
    "--bios-sha1",
    "--rom-sha1",
    "--rom-crc32",
    "--steps",
    "--frames",
    "--scale",
    "--tcp",
    "--tcp-observe",
    "--dump-bmp",
    "--dump-png",
    "--load-state",
    "--view-width",
    "--widescreen",
    "--save",
    "--save-path",
    "--gyro-sensitivity",
    "--sharp-filter",
    "--linear-filter",
    "--affine-filter",
    "--screen",
    "--volume",
};

// Largest window scale factor accepted by "--scale".
inline constexpr int kMaxScale = 16;

// Parses argv[1..argc-1] into args. Returns true when every argument was accepted (also for argc < 2).
// On the first bad argument it stops, keeps the fields set so far, writes the message into *error (when
// error is not null) and returns false.
bool parse_cli(int argc, const char* const* argv, Args& args, std::string* error);

} // namespace tovaquarn
