// The debug protocol's touch commands: reports of the touch hub, immediate touch events and the back
// gesture, and scripted taps, long presses, multi-finger taps, drags and free scripts on the frame clock.
#pragma once

#include <string>
#include <string_view>

namespace tovaquarn {

// Handles one request line of the line-based JSON debug protocol. True when the line is a touch command
// ("cmd" begins with "touch_" or is "key_synth"): `reply` then holds one JSON object without a line end
// (an {"ok":false,"error":...} object for a malformed command). False, with `reply` untouched, for any
// other line, including lines that are not one JSON value. Thread-safe (the hub locks itself).
bool touch_tcp_command(std::string_view line, std::string& reply);

} // namespace tovaquarn
