// The audio debug commands.
#include "debug/server/audio_commands.h"

#include <algorithm>
#include <vector>

#include "debug/server/protocol.h"
#include "hw/bus.h"

namespace tovaquarn::debug {
namespace {

constexpr uint64_t kSamplesDefault = 4096;
constexpr uint64_t kSamplesLimit = 16384;
constexpr uint64_t kTraceDefault = 128;
constexpr uint64_t kCapDefault = 8192;
constexpr uint64_t kCapLimit = 262144;

uint32_t output_rate(const tova::TovaAudio& audio) {
    return tova::TovaAudio::kCyclesPerSecond / audio.state().cycles_per_sample;
}

// Appends `count` signed 16-bit samples picked by `field` as one hexadecimal string, low byte first.
template <typename Field> void append_samples(std::string& reply, size_t count, Field field) {
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const auto value = static_cast<uint16_t>(field(i));
        bytes[2 * i] = static_cast<uint8_t>(value);
        bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    json_emit_hex(reply, bytes.data(), bytes.size());
}

} // namespace

uint64_t count_argument(std::string_view line, std::initializer_list<std::string_view> keys,
                        uint64_t fallback, uint64_t limit) {
    uint64_t value = fallback;
    for (std::string_view key : keys)
        if (extract_uint(line, key, &value)) break;
    return std::min(value, limit);
}

void append_fifo_state(std::string& reply, std::string_view name, const tova::FifoDebugState& state) {
    reply.append(",\"").append(name).append("\":");
    append_format(
        reply,
        "{\"write\":%u,\"read\":%u,\"count\":%u,\"shift_word\":%u,\"bytes_remaining\":%u,\"samples\":[",
        state.write, state.read, state.count, state.shift_word, state.bytes_remaining);
    for (int slot = 0; slot < 16; ++slot)
        append_format(reply, slot == 0 ? "%d" : ",%d", state.samples[slot]);
    reply.append("]}");
}

void cmd_audio_state(tova::TovaBus& bus, std::string& reply) {
    const tova::TovaAudio& audio = bus.audio;
    const uint32_t rate = output_rate(audio);
    reply.clear();
    append_format(
        reply,
        "{\"ok\":true,\"rate\":%u,\"samples_generated\":%llu,\"soundbias\":%u,\"cycles_per_sample\":%u,"
        "\"samples_per_event\":%u,\"cycle_accumulator\":%u,\"cycles_until_event\":%u",
        rate, static_cast<unsigned long long>(audio.samples_generated()), audio.state().soundbias,
        tova::TovaAudio::kCyclesPerSecond / rate, audio.samples_per_event(), audio.state().cycle_accumulator,
        audio.cycles_until_next_sample_event());
    append_fifo_state(reply, "fifo_a", audio.debug_fifo_state(0));
    append_fifo_state(reply, "fifo_b", audio.debug_fifo_state(1));
    for (int channel = 1; channel <= 2; ++channel) {
        append_format(reply, ",\"dma%d\":{\"next_source\":%u,\"next_dest\":%u,\"runs\":%llu,\"words\":%llu}",
                      channel, bus.io.dma_source[channel], bus.io.dma_dest[channel],
                      static_cast<unsigned long long>(bus.io.dma_runs[channel]),
                      static_cast<unsigned long long>(bus.io.dma_units[channel]));
    }
    reply.push_back('}');
}

void cmd_audio_samples(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    const uint64_t wanted =
        count_argument(line, {"\"max\"", "\"count\"", "\"samples\""}, kSamplesDefault, kSamplesLimit);
    std::vector<int16_t> samples(wanted);
    const size_t moved = wanted == 0 ? 0 : bus.audio.drain_samples(samples.data(), samples.size());
    reply.clear();
    append_format(reply, "{\"ok\":true,\"rate\":%u,\"count\":%llu,\"samples_generated\":%llu,\"data\":",
                  output_rate(bus.audio), static_cast<unsigned long long>(moved),
                  static_cast<unsigned long long>(bus.audio.samples_generated()));
    append_samples(reply, moved, [&](size_t i) { return samples[i]; });
    reply.push_back('}');
}

void cmd_audio_trace(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    const uint64_t wanted = count_argument(line, {"\"max\"", "\"count\""}, kTraceDefault, ~uint64_t{0});
    // The number of entries held: the first age that reads back as an all-zero entry is past the end.
    uint32_t held = 0;
    while (held < tova::TovaAudio::kTraceEntries && bus.audio.debug_trace_entry(held).slots != 0)
        ++held;
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(wanted, held));
    reply.assign(tova::TovaAudio::debug_fifo_trace_enabled()
                     ? "{\"ok\":true,\"enabled\":true,\"entries\":["
                     : "{\"ok\":true,\"enabled\":false,\"entries\":[");
    for (uint32_t i = 0; i < count; ++i) {
        const tova::FifoTraceEntry entry = bus.audio.debug_trace_entry(held - count + i);
        append_format(reply,
                      "%s{\"base\":%llu,\"fifo\":%u,\"until\":%u,\"start\":%u,\"slots\":%u,\"count\":%u,"
                      "\"remaining\":%u,\"sample\":%d}",
                      i == 0 ? "" : ",", static_cast<unsigned long long>(entry.base), entry.fifo, entry.until,
                      entry.start, entry.slots, entry.count, entry.remaining, entry.sample);
    }
    reply.append("]}");
}

void cmd_audio_cap(tova::TovaBus& bus, std::string_view line, std::string& reply) {
    const uint64_t wanted = count_argument(line, {"\"count\"", "\"max\""}, kCapDefault, kCapLimit);
    const uint64_t head = bus.audio.samples_generated();
    const uint64_t oldest = head >= kCapLimit ? head - kCapLimit : 0;
    uint64_t start = 0;
    if (!extract_uint(line, "\"start\"", &start)) start = wanted < head ? head - wanted : 0;
    std::vector<tova::CapSample> samples(wanted);
    uint64_t first = start;
    size_t count = 0;
    if (wanted > 0) count = bus.audio.query_capture(start, samples.size(), samples.data(), &first);
    reply.clear();
    append_format(reply,
                  "{\"ok\":true,\"rate\":%u,\"count\":%llu,\"first\":%llu,\"head\":%llu,\"oldest\":%llu",
                  output_rate(bus.audio), static_cast<unsigned long long>(count),
                  static_cast<unsigned long long>(first), static_cast<unsigned long long>(head),
                  static_cast<unsigned long long>(oldest));
    reply.reserve(reply.size() + 7 * (count * 4 + 16));
    const auto member = [&](const char* key, auto field) {
        reply.append(",\"").append(key).append("\":");
        append_samples(reply, count, [&](size_t i) { return field(samples[i]); });
    };
    member("mixed", [](const tova::CapSample& s) { return s.mixed; });
    member("ch1", [](const tova::CapSample& s) { return s.tap.square1; });
    member("ch2", [](const tova::CapSample& s) { return s.tap.square2; });
    member("ch3", [](const tova::CapSample& s) { return s.tap.wave; });
    member("ch4", [](const tova::CapSample& s) { return s.tap.noise; });
    member("direct_a", [](const tova::CapSample& s) { return s.tap.fifo_a; });
    member("direct_b", [](const tova::CapSample& s) { return s.tap.fifo_b; });
    reply.push_back('}');
}

} // namespace tovaquarn::debug
