// The sound unit: register decoding, sample events, channel generators, the FIFOs and the mixer.
#include "hw/audio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tova {
namespace {

// Largest per-sample output of the mixer; -32,768 is never produced.
constexpr int32_t kClampLimit = 32767;
// Multipliers that turn the tone sum and the direct-sound sum into output units.
constexpr int32_t kToneScale = 600;
constexpr int32_t kDirectScale = 24;
// The tone sum divided by the ratio code's divisor (0 -> 4, 1 -> 2, 2 -> 1), truncating towards zero;
// constant divisors let the compiler avoid a hardware division per sample.
inline int32_t divide_by_ratio(int32_t value, uint8_t ratio_code) {
    switch (ratio_code) {
    case 0:
        return value / 4;
    case 1:
        return value / 2;
    default:
        return value;
    }
}

// A wave sample (-15..15) at the channel's volume: 0 %, 100 %, 50 %, 25 % by code, or 75 % when forced;
// divisions truncate towards zero.
inline int32_t wave_volume(int32_t level, uint8_t force_75, uint8_t volume_code) {
    if (force_75) return level * 3 / 4;
    switch (volume_code) {
    case 1:
        return level;
    case 2:
        return level / 2;
    case 3:
        return level / 4;
    default:
        return 0;
    }
}

// Advances a sample divider: true (and the counter back to 0) when the incremented value reaches the
// period. Counting with >= keeps a counter that lies above a shortened period (rate or step change)
// from running for 2^32 samples before it fires again.
inline bool divider_fires(uint32_t& counter, uint32_t period) {
    if (++counter >= period) {
        counter = 0;
        return true;
    }
    return false;
}

template <typename Channel> [[gnu::always_inline]] inline void envelope_step(Channel& channel, uint32_t envelope_unit) {
    if (channel.envelope_step == 0) return;
    if (!divider_fires(channel.envelope_counter, envelope_unit * channel.envelope_step)) return;
    if (channel.envelope_increase) {
        if (channel.volume <= 14) ++channel.volume;
    } else if (channel.volume > 0) {
        --channel.volume;
    }
}

// Runs the length divider; returns false when the length counter stopped the channel in this sample.
template <typename Channel> [[gnu::always_inline]] inline bool length_step(Channel& channel, uint32_t length_period) {
    if (!divider_fires(channel.length_divider, length_period)) return true;
    if (!channel.length_enable || channel.length == 0) return true;
    if (--channel.length == 0) {
        channel.active = 0;
        return false;
    }
    return true;
}

// Runs the sweep of channel 1; returns false when the sweep overflowed and stopped the channel.
bool sweep_step(SquareChannel& channel, uint32_t sweep_unit) {
    if (channel.sweep_time == 0) return true;
    if (!divider_fires(channel.sweep_counter, sweep_unit * channel.sweep_time)) return true;
    const uint32_t delta =
        channel.sweep_shift == 0 ? channel.frequency : (channel.frequency >> channel.sweep_shift);
    if (channel.sweep_decrease) {
        if (channel.frequency >= delta) channel.frequency = static_cast<uint16_t>(channel.frequency - delta);
        return true;
    }
    if (channel.frequency + delta > 2047) {
        channel.active = 0;
        return false;
    }
    channel.frequency = static_cast<uint16_t>(channel.frequency + delta);
    return true;
}

void advance_square_timer(SquareChannel& channel, uint32_t cycles_per_sample) {
    channel.timer += cycles_per_sample;
    uint32_t period = 16u * (2048u - channel.frequency);
    if (period == 0) period = 16;
    while (channel.timer >= period) {
        channel.timer -= period;
        channel.duty_position = static_cast<uint8_t>((channel.duty_position + 1) & 7);
    }
}

int32_t square_output(const SquareChannel& channel) {
    return kDutyPatterns[channel.duty_index & 3][channel.duty_position & 7] ? channel.volume
                                                                            : -channel.volume;
}

void square_trigger(SquareChannel& channel) {
    channel.active = 1;
    if (channel.length == 0) channel.length = 64;
    channel.volume = channel.initial_volume;
    channel.timer = 0;
    channel.duty_position = 0;
    channel.envelope_counter = 0;
    channel.length_divider = 0;
    channel.sweep_counter = 0;
    if (channel.initial_volume == 0 && !channel.envelope_increase) channel.active = 0;
}

void write_envelope(uint8_t value, uint8_t& step, uint8_t& increase, uint8_t& initial) {
    step = value & 7;
    increase = (value >> 3) & 1;
    initial = value >> 4;
}

} // namespace

TovaAudio::TovaAudio() : capture_(kCaptureRecords) {
    reset();
}

TovaAudio::~TovaAudio() = default;

void TovaAudio::reset() {
    state_ = AudioState{};
    trace_write_ = 0;
    trace_count_ = 0;
    recompute_rates();
}

void TovaAudio::recompute_rates() {
    const uint32_t samples_per_second = kCyclesPerSecond / state_.cycles_per_sample;
    envelope_unit_ = samples_per_second >> 6;
    length_period_ = samples_per_second >> 8;
    sweep_unit_ = samples_per_second >> 7;
    // The shadow follows the output rate: its voice steps, hold period and reverb delay, and the period of
    // its frame hook (one driver frame, rate / 60 samples).
    if (shadow_) shadow_->set_output_rate(samples_per_second);
    shadow_hook_period_ = samples_per_second >= 60 ? samples_per_second / 60 : 1097;
}

void TovaAudio::configure_shadow(const std::vector<SorraSig>& signatures, const uint8_t* image,
                                 size_t image_size, const uint8_t* ewram, size_t ewram_size,
                                 const uint8_t* iwram, size_t iwram_size, bool requested) {
    shadow_view_.rom = {image, image_size};
    shadow_view_.ewram = {ewram, ewram_size};
    shadow_view_.iwram = {iwram, iwram_size};
    shadow_ = std::make_unique<SorraShadow>();
    shadow_->init(signatures);
    shadow_samples_ = 0;
    shadow_since_hook_ = 0;
    recompute_rates();
    const bool found = shadow_->address_count() != 0;
    const char* env = std::getenv("TOVAQUARN_AUDIO_SHADOW");
    shadow_armed_ = found && (env ? std::strcmp(env, "0") != 0 : requested);
    if (shadow_armed_) {
        std::fprintf(stderr,
                     "[audio] Sorra shadow mixer ARMED (verified-enhancement; reverts to hardware mix on divergence)\n");
    }
}

int16_t TovaAudio::mix_with_shadow(uint32_t slot, ChannelTap* tap) {
    AudioState& s = state_;
    float left = 0, right = 0;
    shadow_->render(shadow_view_, s.fifo_a.slots[slot], s.fifo_b.slots[slot], left, right, shadow_message_);
    if (!shadow_message_.empty()) std::fprintf(stderr, "[audio] Sorra shadow DEGRADED: %s\n", shadow_message_.c_str());
    ++shadow_samples_;
    if (++shadow_since_hook_ >= shadow_hook_period_) {
        shadow_->frame_hook(shadow_view_, shadow_samples_, shadow_->address_count() ? shadow_->address(0) : 0);
        shadow_since_hook_ = 0;
    }
    if (!(shadow_->enabled() && shadow_->live() && shadow_->verifier().trusted())) {
        return mix_one_sample(slot, true, tap);
    }
    const int32_t enhanced = mix_one_sample(slot, false, tap) + static_cast<int32_t>((static_cast<double>(left) + right) * 0.5 * 24000.0);
    return static_cast<int16_t>(std::clamp(enhanced, -kClampLimit, kClampLimit));
}

void TovaAudio::update_soundbias(uint16_t value) {
    state_.soundbias = value;
    state_.cycles_per_sample = 512u >> (value >> 14);
    recompute_rates();
}

uint32_t TovaAudio::samples_per_event() const {
    if (state_.cycles_per_sample > kEventCycles) return 1;
    return std::min<uint32_t>(AudioState::kMaxEventSamples, kEventCycles / state_.cycles_per_sample);
}

void TovaAudio::write_io8(uint32_t offset, uint8_t value) {
    AudioState& s = state_;
    if (offset < 0x60 || offset > 0x9F) return;
    if (offset != 0x82 && offset != 0x83) sample_until_current_time();
    switch (offset) {
    case 0x60:
        s.square1.sweep_shift = value & 7;
        s.square1.sweep_decrease = (value >> 3) & 1;
        s.square1.sweep_time = (value >> 4) & 7;
        break;
    case 0x62:
        s.square1.length = static_cast<uint8_t>(64 - (value & 0x3F));
        s.square1.duty_index = value >> 6;
        break;
    case 0x63:
        write_envelope(value, s.square1.envelope_step, s.square1.envelope_increase, s.square1.initial_volume);
        break;
    case 0x64:
        s.square1.frequency = static_cast<uint16_t>((s.square1.frequency & 0x700) | value);
        break;
    case 0x65:
        s.square1.frequency = static_cast<uint16_t>((s.square1.frequency & 0xFF) | ((value & 7) << 8));
        s.square1.length_enable = (value >> 6) & 1;
        if (value & 0x80) ch1_trigger();
        break;
    case 0x68:
        s.square2.length = static_cast<uint8_t>(64 - (value & 0x3F));
        s.square2.duty_index = value >> 6;
        break;
    case 0x69:
        write_envelope(value, s.square2.envelope_step, s.square2.envelope_increase, s.square2.initial_volume);
        break;
    case 0x6C:
        s.square2.frequency = static_cast<uint16_t>((s.square2.frequency & 0x700) | value);
        break;
    case 0x6D:
        s.square2.frequency = static_cast<uint16_t>((s.square2.frequency & 0xFF) | ((value & 7) << 8));
        s.square2.length_enable = (value >> 6) & 1;
        if (value & 0x80) ch2_trigger();
        break;
    case 0x70:
        s.wave.two_banks = (value >> 5) & 1;
        s.wave.bank = (value >> 6) & 1;
        s.wave.dac = (value >> 7) & 1;
        if (!s.wave.dac) s.wave.active = 0;
        break;
    case 0x72:
        s.wave.length = static_cast<uint16_t>(256 - value);
        break;
    case 0x73:
        s.wave.volume_code = (value >> 5) & 3;
        s.wave.force_75 = (value >> 7) & 1;
        break;
    case 0x74:
        s.wave.frequency = static_cast<uint16_t>((s.wave.frequency & 0x700) | value);
        break;
    case 0x75:
        s.wave.frequency = static_cast<uint16_t>((s.wave.frequency & 0xFF) | ((value & 7) << 8));
        s.wave.length_enable = (value >> 6) & 1;
        if (value & 0x80) ch3_trigger();
        break;
    case 0x78:
        s.noise.length = static_cast<uint8_t>(64 - (value & 0x3F));
        break;
    case 0x79:
        write_envelope(value, s.noise.envelope_step, s.noise.envelope_increase, s.noise.initial_volume);
        break;
    case 0x7C:
        s.noise.divisor_code = value & 7;
        s.noise.width7 = (value >> 3) & 1;
        s.noise.shift_clock = value >> 4;
        break;
    case 0x7D:
        s.noise.length_enable = (value >> 6) & 1;
        if (value & 0x80) ch4_trigger();
        break;
    case 0x80:
        s.mixer.right_volume = value & 7;
        s.mixer.left_volume = (value >> 4) & 7;
        break;
    case 0x81:
        for (int ch = 0; ch < 4; ++ch) {
            s.mixer.right_enable[ch] = (value >> ch) & 1;
            s.mixer.left_enable[ch] = (value >> (4 + ch)) & 1;
        }
        break;
    case 0x82:
        s.mixer.ratio_code = value & 3;
        s.route_a.full_volume = (value >> 2) & 1;
        s.route_b.full_volume = (value >> 3) & 1;
        break;
    case 0x83:
        s.route_a.right = value & 1;
        s.route_a.left = (value >> 1) & 1;
        s.route_a.timer_select = (value >> 2) & 1;
        if (value & 0x08) fifo_clear_queue(s.fifo_a);
        s.route_b.right = (value >> 4) & 1;
        s.route_b.left = (value >> 5) & 1;
        s.route_b.timer_select = (value >> 6) & 1;
        if (value & 0x80) fifo_clear_queue(s.fifo_b);
        break;
    case 0x84:
        s.mixer.master_enable = (value >> 7) & 1;
        if (!s.mixer.master_enable) {
            s.square1.active = 0;
            s.square2.active = 0;
            s.wave.active = 0;
            s.noise.active = 0;
        }
        break;
    case 0x88:
        update_soundbias(static_cast<uint16_t>((s.soundbias & 0xFF00) | value));
        break;
    case 0x89:
        update_soundbias(static_cast<uint16_t>((s.soundbias & 0x00FF) | (value << 8)));
        break;
    default:
        if (offset >= 0x90) s.wave.wave_ram[(offset - 0x90) + (s.wave.bank == 0 ? 16 : 0)] = value;
        break;
    }
}

void TovaAudio::write_io16(uint32_t offset, uint16_t value) {
    write_io8(offset, static_cast<uint8_t>(value));
    write_io8(offset + 1, static_cast<uint8_t>(value >> 8));
}

void TovaAudio::write_io32(uint32_t offset, uint32_t value) {
    if (offset == 0xA0) {
        fifo_push_word(state_.fifo_a, value);
        return;
    }
    if (offset == 0xA4) {
        fifo_push_word(state_.fifo_b, value);
        return;
    }
    for (uint32_t i = 0; i < 4; ++i)
        write_io8(offset + i, static_cast<uint8_t>(value >> (8 * i)));
}

void TovaAudio::ch1_trigger() {
    square_trigger(state_.square1);
}

void TovaAudio::ch2_trigger() {
    square_trigger(state_.square2);
}

void TovaAudio::ch3_trigger() {
    WaveChannel& wave = state_.wave;
    if (!wave.dac) {
        wave.active = 0;
        return;
    }
    wave.active = 1;
    if (wave.length == 0) wave.length = 256;
    wave.position = 0;
    wave.timer = 0;
    wave.length_divider = 0;
}

void TovaAudio::ch4_trigger() {
    NoiseChannel& noise = state_.noise;
    noise.active = 1;
    if (noise.length == 0) noise.length = 64;
    noise.volume = noise.initial_volume;
    noise.timer = 0;
    noise.envelope_counter = 0;
    noise.length_divider = 0;
    noise.lfsr = 0x7FFF;
    if (noise.initial_volume == 0 && !noise.envelope_increase) noise.active = 0;
}

void TovaAudio::tick(uint32_t cycles) {
    uint64_t total = static_cast<uint64_t>(state_.cycle_accumulator) + cycles;
    while (total >= kEventCycles) {
        total -= kEventCycles;
        state_.cycle_accumulator = static_cast<uint32_t>(total);
        run_sample_event();
    }
    state_.cycle_accumulator = static_cast<uint32_t>(total);
}

uint32_t TovaAudio::cycles_until_next_sample() const {
    return state_.cycle_accumulator >= kEventCycles ? 1 : kEventCycles - state_.cycle_accumulator;
}

uint32_t TovaAudio::cycles_until_next_sample_event() const {
    return cycles_until_next_sample();
}

int16_t TovaAudio::mix_one_sample(uint32_t slot, bool with_fifos, ChannelTap* tap) {
    AudioState& s = state_;
    if (!s.mixer.master_enable) return 0;
    const uint32_t T = s.cycles_per_sample;
    int32_t out[4] = {0, 0, 0, 0};

    if (s.square1.active) {
        SquareChannel& ch = s.square1;
        advance_square_timer(ch, T);
        envelope_step(ch, envelope_unit_);
        bool sounding = length_step(ch, length_period_);
        sounding = sweep_step(ch, sweep_unit_) && sounding;
        out[0] = sounding ? square_output(ch) : 0;
    }
    if (s.square2.active) {
        SquareChannel& ch = s.square2;
        advance_square_timer(ch, T);
        envelope_step(ch, envelope_unit_);
        out[1] = length_step(ch, length_period_) ? square_output(ch) : 0;
    }
    if (s.wave.active && s.wave.dac) {
        WaveChannel& ch = s.wave;
        ch.timer += T;
        uint32_t period = 8u * (2048u - ch.frequency);
        if (period == 0) period = 8;
        const uint32_t wrap_mask = ch.two_banks ? 63 : 31;
        while (ch.timer >= period) {
            ch.timer -= period;
            ch.position = static_cast<uint8_t>((ch.position + 1) & wrap_mask);
        }
        if (length_step(ch, length_period_)) {
            const uint32_t nibble_index = ch.bank * 32u + ch.position;
            const uint8_t byte = ch.wave_ram[(nibble_index >> 1) & 31];
            const int32_t n = (ch.position & 1) ? (byte & 0x0F) : (byte >> 4);
            out[2] = wave_volume(2 * n - 15, ch.force_75, ch.volume_code);
        }
    }
    if (s.noise.active) {
        NoiseChannel& ch = s.noise;
        uint32_t period = (kNoiseDiv[ch.divisor_code & 7] << (ch.shift_clock & 15)) << 2;
        if (period == 0) period = 4;
        ch.timer += T;
        while (ch.timer >= period) {
            ch.timer -= period;
            const uint32_t x = ch.lfsr;
            const uint32_t bit = (x ^ (x >> 1)) & 1;
            uint32_t next = (x >> 1) | (bit << 14);
            if (ch.width7) next = (next & ~0x40u) | (bit << 6);
            ch.lfsr = static_cast<uint16_t>(next);
        }
        envelope_step(ch, envelope_unit_);
        if (length_step(ch, length_period_)) out[3] = (ch.lfsr & 1) ? -ch.volume : ch.volume;
    }

    int32_t tone_part = 0;
    if (s.mixer.ratio_code != 3) {
        int32_t sum = 0;
        for (int ch = 0; ch < 4; ++ch)
            if (s.mixer.left_enable[ch] || s.mixer.right_enable[ch]) sum += out[ch];
        const int32_t scaled = (sum * (s.mixer.left_volume + s.mixer.right_volume)) / 14;
        tone_part = divide_by_ratio(scaled, s.mixer.ratio_code) * kToneScale;
    }
    int32_t result = tone_part;
    int32_t slot_a = 0, slot_b = 0;
    if (with_fifos) {
        slot_a = s.fifo_a.slots[slot];
        slot_b = s.fifo_b.slots[slot];
        const int32_t a = slot_a * (s.route_a.full_volume ? 4 : 2);
        const int32_t b = slot_b * (s.route_b.full_volume ? 4 : 2);
        const int32_t d = (s.route_a.left ? a : 0) + (s.route_a.right ? a : 0) + (s.route_b.left ? b : 0) +
                          (s.route_b.right ? b : 0);
        result += kDirectScale * d;
    }
    result = std::clamp(result, -kClampLimit, kClampLimit);
    if (tap) {
        tap->square1 = static_cast<int16_t>(out[0]);
        tap->square2 = static_cast<int16_t>(out[1]);
        tap->wave = static_cast<int16_t>(out[2]);
        tap->noise = static_cast<int16_t>(out[3]);
        tap->fifo_a = static_cast<int16_t>(slot_a);
        tap->fifo_b = static_cast<int16_t>(slot_b);
    }
    return static_cast<int16_t>(result);
}

void TovaAudio::sample_until_current_time() {
    AudioState& s = state_;
    const uint32_t n = std::min(samples_per_event(), s.cycle_accumulator / s.cycles_per_sample);
    for (uint32_t slot = s.samples_done; slot < n; ++slot) {
        s.event_buffer[slot] = mix_one_sample(slot, true, nullptr);
        s.samples_done = slot + 1;
    }
}

void TovaAudio::run_sample_event() {
    AudioState& s = state_;
    const uint32_t S = samples_per_event();
    const uint64_t base = s.samples_generated;
    // Slots mixed ahead by a register write carry no tap: their capture records stay all zero.
    for (uint32_t slot = 0; slot < std::min(s.samples_done, S); ++slot)
        capture_[(base + slot) % kCaptureRecords] = CapSample{};
    for (uint32_t slot = s.samples_done; slot < S; ++slot) {
        CapSample& record = capture_[(base + slot) % kCaptureRecords];
        record.tap = ChannelTap{};
        record.mixed = shadow_armed_ ? mix_with_shadow(slot, &record.tap) : mix_one_sample(slot, true, &record.tap);
        s.event_buffer[slot] = record.mixed;
        s.samples_done = slot + 1;
    }
    for (uint32_t slot = 0; slot < S; ++slot)
        ring_push(s.event_buffer[slot]);
    s.samples_done = 0;
    s.samples_generated += S;
    s.fifo_a.slots.fill(s.fifo_a.slots[S - 1]);
    s.fifo_b.slots.fill(s.fifo_b.slots[S - 1]);
}

void TovaAudio::ring_push(int16_t sample) {
    AudioState& s = state_;
    s.ring[s.ring_write] = sample;
    s.ring_write = (s.ring_write + 1) % AudioState::kRingSamples;
    if (s.ring_write == s.ring_read) s.ring_read = (s.ring_read + 1) % AudioState::kRingSamples;
}

size_t TovaAudio::drain_samples(int16_t* out, size_t max_count) {
    AudioState& s = state_;
    if (out == nullptr) return 0;
    size_t moved = 0;
    while (moved < max_count && s.ring_read != s.ring_write) {
        out[moved++] = s.ring[s.ring_read];
        s.ring_read = (s.ring_read + 1) % AudioState::kRingSamples;
    }
    return moved;
}

size_t TovaAudio::samples_available() const {
    return static_cast<size_t>((state_.ring_write + AudioState::kRingSamples - state_.ring_read) %
                               AudioState::kRingSamples);
}

void TovaAudio::timer_overflow(int timer) {
    if (state_.route_a.timer_select == timer) fifo_timer_step(state_.fifo_a, 0);
    if (state_.route_b.timer_select == timer) fifo_timer_step(state_.fifo_b, 1);
}

bool TovaAudio::fifo_needs_dma(int fifo) const {
    return (fifo == 0 ? state_.fifo_a : state_.fifo_b).count <= 3;
}

void TovaAudio::fifo_push_word(DirectFifo& fifo, uint32_t word) {
    fifo.queue[fifo.write] = word;
    fifo.write = static_cast<uint8_t>((fifo.write + 1) % DirectFifo::kWords);
    if (fifo.count == DirectFifo::kWords)
        fifo.read = static_cast<uint8_t>((fifo.read + 1) % DirectFifo::kWords);
    else
        ++fifo.count;
}

void TovaAudio::fifo_clear_queue(DirectFifo& fifo) {
    fifo.write = 0;
    fifo.read = 0;
    fifo.count = 0;
}

void TovaAudio::fifo_timer_step(DirectFifo& fifo, uint8_t index) {
    AudioState& s = state_;
    if (fifo.bytes_remaining == 0 && fifo.count != 0) {
        fifo.current_word = fifo.queue[fifo.read];
        fifo.read = static_cast<uint8_t>((fifo.read + 1) % DirectFifo::kWords);
        --fifo.count;
        fifo.bytes_remaining = 4;
    }
    const int8_t sample = static_cast<int8_t>(fifo.current_word & 0xFF);
    const uint32_t S = samples_per_event();
    const uint32_t left = cycles_until_next_sample();
    const uint32_t k = std::min(S, (left + s.cycles_per_sample - 1) / s.cycles_per_sample);
    for (uint32_t slot = S - k; slot < S; ++slot)
        fifo.slots[slot] = sample;
    if (debug_fifo_trace_enabled()) {
        if (trace_.empty()) trace_.resize(kTraceEntries);
        trace_[trace_write_] = FifoTraceEntry{s.samples_generated,  index, left, S - k, S, fifo.count,
                                              fifo.bytes_remaining, sample};
        trace_write_ = (trace_write_ + 1) % kTraceEntries;
        if (trace_count_ < kTraceEntries) ++trace_count_;
    }
    if (fifo.bytes_remaining != 0) {
        fifo.current_word >>= 8;
        --fifo.bytes_remaining;
    }
}

} // namespace tova
