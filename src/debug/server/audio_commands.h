// The audio debug commands: sound-unit timing, FIFO and DMA state, output-ring drain, FIFO trace and the
// per-channel capture ring.
#pragma once

#include <string>
#include <string_view>

#include "hw/audio.h"

namespace tova {
class TovaBus;
}

namespace tovaquarn::debug {

// "audio_state": rate, sample timing, both FIFOs and sound DMA channels 1 and 2.
void cmd_audio_state(tova::TovaBus& bus, std::string& reply);
// "audio_samples": drains up to "max"/"count"/"samples" (default 4,096, at most 16,384) output samples.
void cmd_audio_samples(tova::TovaBus& bus, std::string_view line, std::string& reply);
// "audio_trace": the newest "max"/"count" (default 128) FIFO trace entries, oldest first.
void cmd_audio_trace(tova::TovaBus& bus, std::string_view line, std::string& reply);
// "audio_cap": "count"/"max" (default 8,192, at most 262,144) capture samples from "start" (default: the
// newest ones), each field as its own hexadecimal string of little-endian 16-bit samples.
void cmd_audio_cap(tova::TovaBus& bus, std::string_view line, std::string& reply);
// Appends ,"<name>":{...} describing one FIFO snapshot (always 16 slot levels).
void append_fifo_state(std::string& reply, std::string_view name, const tova::FifoDebugState& state);

// The first readable key of `keys` (tried in order), else `fallback`; cut to `limit`.
uint64_t count_argument(std::string_view line, std::initializer_list<std::string_view> keys,
                        uint64_t fallback, uint64_t limit);

} // namespace tovaquarn::debug
