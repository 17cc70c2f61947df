// The sound unit's "AUD0" snapshot section: writing, reading into a staging copy, validation, applying.
#include <cstdio>
#include <string>

#include "debug/snapshot/snapshot_writer.h"
#include "hw/audio.h"

namespace tova {
namespace {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

// Version of the block that follows the base layout (wave and noise channels, wave memory, their enables).
constexpr uint32_t kExtensionVersion = 1;

// Highest legal channel timer: below the longest period of each generator.
constexpr uint32_t kSquareTimerLimit = 16u * 2048u;
constexpr uint32_t kWaveTimerLimit = 8u * 2048u;
constexpr uint32_t kNoiseTimerLimit = (112u << 15) << 2;

void write_zeros(SnapshotWriter& w, int count) {
    for (int i = 0; i < count; ++i)
        w.u8(0);
}

// Square channel record: 36 bytes with the sweep, 28 without; padding is written as zeros.
void write_square(SnapshotWriter& w, const SquareChannel& ch, bool with_sweep) {
    w.u8(ch.active);
    w.u8(ch.duty_index);
    w.u8(ch.length);
    w.u8(ch.length_enable);
    w.u8(ch.initial_volume);
    w.u8(ch.envelope_increase);
    w.u8(ch.envelope_step);
    w.u8(ch.volume);
    w.u16(ch.frequency);
    write_zeros(w, 2);
    w.u32(ch.timer);
    w.u8(ch.duty_position);
    write_zeros(w, 3);
    w.u32(ch.envelope_counter);
    w.u32(ch.length_divider);
    if (!with_sweep) return;
    w.u8(ch.sweep_shift);
    w.u8(ch.sweep_decrease);
    w.u8(ch.sweep_time);
    write_zeros(w, 1);
    w.u32(ch.sweep_counter);
}

uint8_t flag(SnapshotReader& r) {
    return r.u8() != 0 ? 1 : 0;
}

void read_square(SnapshotReader& r, SquareChannel& ch, bool with_sweep) {
    ch = SquareChannel{};
    ch.active = flag(r);
    ch.duty_index = r.u8();
    ch.length = r.u8();
    ch.length_enable = flag(r);
    ch.initial_volume = r.u8();
    ch.envelope_increase = flag(r);
    ch.envelope_step = r.u8();
    ch.volume = r.u8();
    ch.frequency = r.u16();
    r.skip(2);
    ch.timer = r.u32();
    ch.duty_position = r.u8();
    r.skip(3);
    ch.envelope_counter = r.u32();
    ch.length_divider = r.u32();
    if (!with_sweep) return;
    ch.sweep_shift = r.u8();
    ch.sweep_decrease = flag(r);
    ch.sweep_time = r.u8();
    r.skip(1);
    ch.sweep_counter = r.u32();
}

// FIFO record: 60 bytes.
void write_fifo(SnapshotWriter& w, const DirectFifo& f) {
    for (uint32_t word : f.queue)
        w.u32(word);
    w.u8(f.write);
    w.u8(f.read);
    w.u8(f.count);
    write_zeros(w, 1);
    w.u32(f.current_word);
    w.u8(f.bytes_remaining);
    for (int8_t slot : f.slots)
        w.u8(static_cast<uint8_t>(slot));
    write_zeros(w, 3);
}

void read_fifo(SnapshotReader& r, DirectFifo& f) {
    for (uint32_t& word : f.queue)
        word = r.u32();
    f.write = r.u8();
    f.read = r.u8();
    f.count = r.u8();
    r.skip(1);
    f.current_word = r.u32();
    f.bytes_remaining = r.u8();
    for (int8_t& slot : f.slots)
        slot = static_cast<int8_t>(r.u8());
    r.skip(3);
}

void write_routing(SnapshotWriter& w, const FifoRouting& route) {
    w.u8(route.left);
    w.u8(route.right);
    w.u8(route.timer_select);
    w.u8(route.full_volume);
}

void read_routing(SnapshotReader& r, FifoRouting& route) {
    route.left = flag(r);
    route.right = flag(r);
    route.timer_select = flag(r);
    route.full_volume = flag(r);
}

void write_wave(SnapshotWriter& w, const WaveChannel& ch) {
    w.u8(ch.active);
    w.u8(ch.dac);
    w.u8(ch.two_banks);
    w.u8(ch.bank);
    w.u16(ch.length);
    w.u8(ch.length_enable);
    w.u8(ch.volume_code);
    w.u8(ch.force_75);
    w.u16(ch.frequency);
    w.u32(ch.timer);
    w.u8(ch.position);
    w.u32(ch.length_divider);
    w.bytes(ch.wave_ram.data(), ch.wave_ram.size());
}

void read_wave(SnapshotReader& r, WaveChannel& ch) {
    ch.active = flag(r);
    ch.dac = flag(r);
    ch.two_banks = flag(r);
    ch.bank = r.u8();
    ch.length = r.u16();
    ch.length_enable = flag(r);
    ch.volume_code = r.u8();
    ch.force_75 = flag(r);
    ch.frequency = r.u16();
    ch.timer = r.u32();
    ch.position = r.u8();
    ch.length_divider = r.u32();
    r.bytes(ch.wave_ram.data(), ch.wave_ram.size());
}

void write_noise(SnapshotWriter& w, const NoiseChannel& ch) {
    w.u8(ch.active);
    w.u8(ch.length);
    w.u8(ch.length_enable);
    w.u8(ch.initial_volume);
    w.u8(ch.envelope_increase);
    w.u8(ch.envelope_step);
    w.u8(ch.volume);
    w.u8(ch.divisor_code);
    w.u8(ch.width7);
    w.u8(ch.shift_clock);
    w.u16(ch.lfsr);
    w.u32(ch.timer);
    w.u32(ch.envelope_counter);
    w.u32(ch.length_divider);
}

void read_noise(SnapshotReader& r, NoiseChannel& ch) {
    ch.active = flag(r);
    ch.length = r.u8();
    ch.length_enable = flag(r);
    ch.initial_volume = r.u8();
    ch.envelope_increase = flag(r);
    ch.envelope_step = r.u8();
    ch.volume = r.u8();
    ch.divisor_code = r.u8();
    ch.width7 = flag(r);
    ch.shift_clock = r.u8();
    ch.lfsr = r.u16();
    ch.timer = r.u32();
    ch.envelope_counter = r.u32();
    ch.length_divider = r.u32();
}

// Collects the first out-of-range field as a refusal message.
class RangeCheck {
  public:
    void at_most(const char* field, uint64_t value, uint64_t limit) {
        if (message_.empty() && value > limit) {
            char text[160];
            std::snprintf(text, sizeof text, "AUD0: %s is %llu, above %llu", field,
                          static_cast<unsigned long long>(value), static_cast<unsigned long long>(limit));
            message_ = text;
        }
    }
    void require(const char* what, bool condition) {
        if (message_.empty() && !condition) message_ = std::string("AUD0: ") + what;
    }
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

void check_envelope(RangeCheck& c, const char* name, uint8_t initial, uint8_t step, uint8_t volume) {
    std::string prefix(name);
    c.at_most((prefix + " initial volume").c_str(), initial, 15);
    c.at_most((prefix + " envelope step time").c_str(), step, 7);
    c.at_most((prefix + " current volume").c_str(), volume, 15);
}

void check_square(RangeCheck& c, const char* name, const SquareChannel& ch) {
    std::string prefix(name);
    c.at_most((prefix + " duty index").c_str(), ch.duty_index, 3);
    c.at_most((prefix + " length counter").c_str(), ch.length, 64);
    check_envelope(c, name, ch.initial_volume, ch.envelope_step, ch.volume);
    c.at_most((prefix + " frequency").c_str(), ch.frequency, 2047);
    c.at_most((prefix + " frequency timer").c_str(), ch.timer, kSquareTimerLimit - 1);
    c.at_most((prefix + " duty position").c_str(), ch.duty_position, 7);
    c.at_most((prefix + " sweep shift").c_str(), ch.sweep_shift, 7);
    c.at_most((prefix + " sweep time").c_str(), ch.sweep_time, 7);
}

void check_fifo(RangeCheck& c, const char* name, const DirectFifo& f) {
    std::string prefix(name);
    c.at_most((prefix + " write position").c_str(), f.write, DirectFifo::kWords - 1);
    c.at_most((prefix + " read position").c_str(), f.read, DirectFifo::kWords - 1);
    c.at_most((prefix + " word count").c_str(), f.count, DirectFifo::kWords);
    c.require((prefix + " word count does not match its queue positions").c_str(),
              ((f.write - f.read) & 7) == (f.count & 7));
    c.at_most((prefix + " bytes remaining").c_str(), f.bytes_remaining, 4);
}

// Every count, position, index and rate that the unit uses as an index, divisor or shift.
std::string validate(const AudioState& s, uint32_t ring_samples) {
    RangeCheck c;
    check_square(c, "square 1", s.square1);
    check_square(c, "square 2", s.square2);
    c.at_most("left master volume", s.mixer.left_volume, 7);
    c.at_most("right master volume", s.mixer.right_volume, 7);
    c.at_most("tone ratio code", s.mixer.ratio_code, 3);
    check_fifo(c, "FIFO A", s.fifo_a);
    check_fifo(c, "FIFO B", s.fifo_b);
    const uint32_t cps = s.cycles_per_sample;
    c.require("cycles per sample is not 512, 256, 128 or 64",
              cps == 512 || cps == 256 || cps == 128 || cps == 64);
    c.require("cycles per sample does not match the sound-bias rate bits",
              cps == (512u >> (s.soundbias >> 14)));
    c.at_most("cycle accumulator", s.cycle_accumulator, TovaAudio::kEventCycles - 1);
    c.require("output ring sample count is not 16384", ring_samples == AudioState::kRingSamples);
    c.at_most("output ring write position", s.ring_write, AudioState::kRingSamples - 1);
    c.at_most("output ring read position", s.ring_read, AudioState::kRingSamples - 1);
    c.at_most("samples done in the event", s.samples_done, AudioState::kMaxEventSamples);
    c.at_most("wave bank", s.wave.bank, 1);
    c.at_most("wave length counter", s.wave.length, 256);
    c.at_most("wave volume code", s.wave.volume_code, 3);
    c.at_most("wave frequency", s.wave.frequency, 2047);
    c.at_most("wave timer", s.wave.timer, kWaveTimerLimit - 1);
    c.at_most("wave position", s.wave.position, 63);
    c.at_most("noise length counter", s.noise.length, 64);
    check_envelope(c, "noise", s.noise.initial_volume, s.noise.envelope_step, s.noise.volume);
    c.at_most("noise divisor code", s.noise.divisor_code, 7);
    c.at_most("noise shift-clock frequency", s.noise.shift_clock, 15);
    c.at_most("noise shift register", s.noise.lfsr, 0x7FFF);
    c.at_most("noise timer", s.noise.timer, kNoiseTimerLimit - 1);
    return c.message();
}

} // namespace

void TovaAudio::serialize(SnapshotWriter& w) const {
    const AudioState& s = state_;
    write_square(w, s.square1, true);
    write_square(w, s.square2, false);
    w.u8(s.mixer.master_enable);
    w.u8(s.mixer.left_volume);
    w.u8(s.mixer.right_volume);
    w.u8(s.mixer.left_enable[0]);
    w.u8(s.mixer.right_enable[0]);
    w.u8(s.mixer.left_enable[1]);
    w.u8(s.mixer.right_enable[1]);
    w.u8(s.mixer.ratio_code);
    write_fifo(w, s.fifo_a);
    write_fifo(w, s.fifo_b);
    write_routing(w, s.route_a);
    write_routing(w, s.route_b);
    w.u16(s.soundbias);
    w.u32(s.cycles_per_sample);
    w.u32(s.cycle_accumulator);
    w.u32(AudioState::kRingSamples);
    for (int16_t sample : s.ring)
        w.u16(static_cast<uint16_t>(sample));
    w.u64(s.ring_write);
    w.u64(s.ring_read);
    w.u64(s.samples_generated);
    for (int16_t sample : s.event_buffer)
        w.u16(static_cast<uint16_t>(sample));
    w.u32(s.samples_done);
    // Versioned extension: the rest of the sound state, so a load never mutes a channel.
    w.u32(kExtensionVersion);
    write_wave(w, s.wave);
    write_noise(w, s.noise);
    w.u8(s.mixer.left_enable[2]);
    w.u8(s.mixer.right_enable[2]);
    w.u8(s.mixer.left_enable[3]);
    w.u8(s.mixer.right_enable[3]);
}

LoadResult TovaAudio::stage(SnapshotReader& r, AudioState& s) const {
    s = state_; // staging copy: the unit changes only when the whole section is accepted
    read_square(r, s.square1, true);
    read_square(r, s.square2, false);
    s.mixer.master_enable = flag(r);
    s.mixer.left_volume = r.u8();
    s.mixer.right_volume = r.u8();
    s.mixer.left_enable[0] = flag(r);
    s.mixer.right_enable[0] = flag(r);
    s.mixer.left_enable[1] = flag(r);
    s.mixer.right_enable[1] = flag(r);
    s.mixer.ratio_code = r.u8();
    read_fifo(r, s.fifo_a);
    read_fifo(r, s.fifo_b);
    read_routing(r, s.route_a);
    read_routing(r, s.route_b);
    s.soundbias = r.u16();
    s.cycles_per_sample = r.u32();
    s.cycle_accumulator = r.u32();
    const uint32_t ring_samples = r.u32();
    if (!r.ok()) return LoadResult::failure("AUD0: section cut short before the output ring");
    if (ring_samples != AudioState::kRingSamples)
        return LoadResult::failure("AUD0: output ring sample count " + std::to_string(ring_samples) +
                                   " is not 16384");
    for (int16_t& sample : s.ring)
        sample = static_cast<int16_t>(r.u16());
    s.ring_write = r.u64();
    s.ring_read = r.u64();
    s.samples_generated = r.u64();
    for (int16_t& sample : s.event_buffer)
        sample = static_cast<int16_t>(r.u16());
    s.samples_done = r.u32();
    if (!r.ok()) return LoadResult::failure("AUD0: section cut short");

    if (r.at_end()) {
        // Base layout only: the wave and noise channels return to power-on, their enables stay.
        s.wave = WaveChannel{};
        s.noise = NoiseChannel{};
    } else {
        const uint32_t version = r.u32();
        if (!r.ok()) return LoadResult::failure("AUD0: section cut short in the extension version");
        if (version != kExtensionVersion)
            return LoadResult::failure("AUD0: unknown extension version " + std::to_string(version));
        read_wave(r, s.wave);
        read_noise(r, s.noise);
        s.mixer.left_enable[2] = flag(r);
        s.mixer.right_enable[2] = flag(r);
        s.mixer.left_enable[3] = flag(r);
        s.mixer.right_enable[3] = flag(r);
        if (!r.ok()) return LoadResult::failure("AUD0: section cut short in the wave and noise channels");
        if (!r.at_end())
            return LoadResult::failure("AUD0: " + std::to_string(r.remaining()) +
                                       " unexpected trailing bytes");
    }

    const std::string error = validate(s, ring_samples);
    if (!error.empty()) return LoadResult::failure(error);
    return LoadResult::success();
}

LoadResult TovaAudio::deserialize(SnapshotReader& r) {
    AudioState staged;
    LoadResult result = stage(r, staged);
    if (!result) return result;
    state_ = std::move(staged);
    recompute_rates();
    return result;
}

LoadResult TovaAudio::check(SnapshotReader reader) const {
    AudioState staged;
    return stage(reader, staged);
}

} // namespace tova
