// The console's sound unit: four tone channels, two direct-sound FIFOs, the mixer and the output ring.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "hw/audio_state.h"
#include "hw/sorra_shadow.h"

namespace tovaquarn::debug {
class SnapshotWriter;
} // namespace tovaquarn::debug

namespace tova {

// What each of the six channels contributed to one output sample (before master volume and routing).
struct ChannelTap {
    int16_t square1 = 0;
    int16_t square2 = 0;
    int16_t wave = 0;
    int16_t noise = 0;
    int16_t fifo_a = 0; // slot value of FIFO A, 0 when mixed without the FIFOs
    int16_t fifo_b = 0; // slot value of FIFO B, 0 when mixed without the FIFOs
};

#pragma pack(push, 1)
// One capture record: the mixed output sample followed by its tap (14 bytes).
struct CapSample {
    int16_t mixed = 0;
    ChannelTap tap;
};
#pragma pack(pop)
static_assert(sizeof(CapSample) == 14, "CapSample is 14 packed bytes");

// One traced direct-sound FIFO step.
struct FifoTraceEntry {
    uint64_t base = 0;     // samples_generated at the step (index of the event's first sample)
    uint8_t fifo = 0;      // 0 = FIFO A, 1 = FIFO B
    uint32_t until = 0;    // cycles left in the current sample event
    uint32_t start = 0;    // first slot that received the new value
    uint32_t slots = 0;    // samples per event
    uint8_t count = 0;     // words left in the queue after the step
    uint8_t remaining = 0; // bytes left in the current word before the step's own shift
    int8_t sample = 0;     // value placed into the slots
};

// A copy of one FIFO's state for diagnostics.
struct FifoDebugState {
    uint8_t write = 0;
    uint8_t read = 0;
    uint8_t count = 0;
    uint32_t shift_word = 0;
    uint8_t bytes_remaining = 0;
    int8_t samples[16] = {};
};

// Everything the sound unit saves and restores: channels, mixer, FIFOs, rate, event and output ring.
struct AudioState {
    static constexpr uint32_t kRingSamples = 16384;
    static constexpr uint32_t kMaxEventSamples = 16;

    SquareChannel square1;
    SquareChannel square2;
    WaveChannel wave;
    NoiseChannel noise;
    MixerControls mixer;
    DirectFifo fifo_a;
    DirectFifo fifo_b;
    FifoRouting route_a;
    FifoRouting route_b;
    uint16_t soundbias = 0x0200;
    uint32_t cycles_per_sample = 512; // 512, 256, 128 or 64
    uint32_t cycle_accumulator = 0;   // cycles into the current sample event, 0..1023
    std::array<int16_t, kMaxEventSamples> event_buffer{};
    uint32_t samples_done = 0; // slots of the current event already mixed
    std::vector<int16_t> ring = std::vector<int16_t>(kRingSamples, 0);
    uint64_t ring_write = 0;        // 0..16383
    uint64_t ring_read = 0;         // 0..16383
    uint64_t samples_generated = 0; // every sample ever produced
};

class TovaAudio {
  public:
    static constexpr uint32_t kEventCycles = 1024;
    static constexpr uint32_t kCaptureRecords = 262144;
    static constexpr uint32_t kTraceEntries = 1024;
    static constexpr uint32_t kCyclesPerSecond = 16777216;

    // Constructs the unit at its power-on state with a zeroed capture ring.
    TovaAudio();
    ~TovaAudio();
    TovaAudio(const TovaAudio&) = delete;
    TovaAudio& operator=(const TovaAudio&) = delete;

    // Restores the power-on state; keeps the capture ring's records, clears the trace positions.
    void reset();

    // One guest byte write to I/O offset 0x60..0xAF (relative to 0x04000000); unknown offsets are ignored.
    void write_io8(uint32_t offset, uint8_t value);
    // write_io8 of the low byte at offset, then of the high byte at offset + 1.
    void write_io16(uint32_t offset, uint16_t value);
    // 0xA0 pushes into FIFO A, 0xA4 into FIFO B; any other offset is four byte writes, lowest first.
    void write_io32(uint32_t offset, uint32_t value);

    // Advances the unit by `cycles` CPU cycles, running one sample event per whole 1,024 cycles.
    void tick(uint32_t cycles);
    // Cycles until the next sample event: 1,024 - accumulator, or 1 when it is 1,024 or more; never 0.
    uint32_t cycles_until_next_sample() const;
    // Same value as cycles_until_next_sample().
    uint32_t cycles_until_next_sample_event() const;
    // Output samples produced per 1,024-cycle event at the current rate (1..16).
    uint32_t samples_per_event() const;

    // One overflow of timer 0 or 1: steps each FIFO whose timer select names that timer (A first).
    void timer_overflow(int timer);
    // True when FIFO `fifo` (0 = A, otherwise B) holds 3 words or fewer.
    bool fifo_needs_dma(int fifo) const;

    // Moves up to `max_count` of the oldest unread output samples into `out`; returns how many.
    size_t drain_samples(int16_t* out, size_t max_count);
    // Unread samples waiting in the output ring (0..16,383).
    size_t samples_available() const;

    // Appends the "AUD0" section payload (see docs/aud0.md).
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads an "AUD0" payload. A short, malformed or out-of-range section is refused with a message
    // naming the field and leaves the unit unchanged; on success the unit continues from the loaded state.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);
    // The same checks as `deserialize` on a copy of the reader, without applying anything.
    tovaquarn::debug::LoadResult check(tovaquarn::debug::SnapshotReader reader) const;

    // Copies up to `max_count` capture records from absolute sample index max(first, oldest) into `out`;
    // reports that start index and returns the count copied.
    size_t query_capture(uint64_t first, size_t max_count, CapSample* out, uint64_t* reported_start) const;
    // Stores one record at index samples_generated mod 262,144.
    void cap_push(const CapSample& record);
    // A copy of FIFO `fifo`'s state (0 = A, anything else B).
    FifoDebugState debug_fifo_state(int fifo) const;
    // Whether TOVAQUARN_AUDIO_FIFO_TRACE is on (read once per process).
    static bool debug_fifo_trace_enabled();
    // The i-th oldest stored trace entry, or an all-zero entry when there is none.
    FifoTraceEntry debug_trace_entry(uint32_t i) const;

    // Arms the sound driver's shadow mixer (once, at start-up) with the detected driver copies, the
    // cartridge image, EWRAM and IWRAM; `requested` is the per-game setting, which TOVAQUARN_AUDIO_SHADOW
    // overrides. It arms only when a driver copy was found.
    void configure_shadow(const std::vector<SorraSig>& signatures, const uint8_t* image, size_t image_size,
                          const uint8_t* ewram, size_t ewram_size, const uint8_t* iwram, size_t iwram_size,
                          bool requested);
    // Whether the shadow mixer runs on every output sample.
    bool shadow_armed() const { return shadow_armed_; }
    // The shadow mixer (null until configure_shadow).
    const SorraShadow* shadow() const { return shadow_.get(); }
    SorraShadow* shadow() { return shadow_.get(); }
    // Output samples between two shadow frame hooks (output rate / 60).
    uint32_t shadow_hook_period() const { return shadow_hook_period_; }
    // Output samples the shadow has rendered.
    uint64_t shadow_sample_count() const { return shadow_samples_; }

    // Read-only view of the whole state (tests, diagnostics).
    const AudioState& state() const { return state_; }
    // Total samples produced since power-on or the last reset/load.
    uint64_t samples_generated() const { return state_.samples_generated; }

  private:
    void run_sample_event();
    int16_t mix_one_sample(uint32_t slot, bool with_fifos, ChannelTap* tap);
    void sample_until_current_time();
    void fifo_timer_step(DirectFifo& fifo, uint8_t index);
    static void fifo_push_word(DirectFifo& fifo, uint32_t word);
    static void fifo_clear_queue(DirectFifo& fifo);
    void update_soundbias(uint16_t value);
    void ch1_trigger();
    void ch2_trigger();
    void ch3_trigger();
    void ch4_trigger();
    void ring_push(int16_t sample);
    void recompute_rates();
    // One output sample through the shadow mixer (armed only): the hardware mix, or the tone channels plus
    // the shadow's render while the shadow is live and trusted.
    int16_t mix_with_shadow(uint32_t slot, ChannelTap* tap);
    // Reads and validates a whole "AUD0" payload into `staged` (starting from the current state).
    tovaquarn::debug::LoadResult stage(tovaquarn::debug::SnapshotReader& reader, AudioState& staged) const;

    AudioState state_;
    // Per-sample periods derived from the rate (envelope unit 64 Hz, length 256 Hz, sweep unit 128 Hz).
    uint32_t envelope_unit_ = 0;
    uint32_t length_period_ = 0;
    uint32_t sweep_unit_ = 0;

    std::vector<CapSample> capture_;    // 262,144 records
    std::vector<FifoTraceEntry> trace_; // allocated on the first traced step
    uint32_t trace_write_ = 0;
    uint32_t trace_count_ = 0;

    std::unique_ptr<SorraShadow> shadow_;
    MemView shadow_view_;
    bool shadow_armed_ = false;
    uint64_t shadow_samples_ = 0;
    uint32_t shadow_since_hook_ = 0;
    uint32_t shadow_hook_period_ = 1097;
    std::string shadow_message_;
};

} // namespace tova
