// Resampling audio bridge: a float ring filled by the game thread and drained through a polyphase
// windowed-sinc resampler whose ratio a rate controller trims to hold the buffered amount near a target.
#pragma once

#include <cstdint>
#include <vector>

namespace tovaquarn {

// Bridge settings; field order and types are fixed. Times in milliseconds, rates in Hz.
struct rab_config {
    int32_t channels;      // 1 or 2, interleaved
    double in_rate;        // input rate, Hz
    double out_rate;       // output rate, Hz
    int32_t taps;          // filter taps per phase, even, at least 4
    int32_t phases;        // filter phases, at least 16
    double target_ms;      // buffered amount the controller aims at
    double max_ms;         // ring size basis
    double gain;           // controller gain on the relative fill error
    double max_adjust;     // largest ratio correction (fraction)
    double smooth_ms;      // time constant of the error smoothing
    double slew;           // largest change of the correction, percent per second
    double deadband_ms;    // no correction while the fill is this close to the target
    double reserved_a;     // carried, never read
    double reserved_b;     // carried, never read
    double prime_ms;       // buffered amount needed before output starts (at least target_ms)
    int32_t conceal;       // 1 = conceal underruns by looping the last pitch period
    double min_period_ms;  // shortest loop period searched
    double max_period_ms;  // longest loop period searched
    double crossfade_ms;   // crossfade at the loop seam
    double max_conceal_ms; // longest concealment per underrun (0 or less: no limit)
};

// Counters of one bridge (eight 8-byte words).
struct rab_stats {
    uint64_t frames_pushed;    // input frames handed to rab_push
    uint64_t frames_pulled;    // output frames asked of rab_pull
    uint64_t underrun_frames;  // output frames produced starved and without concealment
    uint64_t overflow_drops;   // input frames discarded because the ring was full
    uint64_t concealed_frames; // output frames produced by looping
    uint64_t loop_searches;    // concealment episodes started
    double fill_ms;            // buffered input at the last pull, milliseconds
    double ratio_correction;   // ratio correction at the last pull (fraction)
};

// One bridge; state is private to the rab_ functions. Positions are in input frames.
struct rab_bridge {
    rab_config config{};
    int32_t half = 0;            // taps / 2
    std::vector<float> bank;     // phases x taps coefficients
    std::vector<float> ring;     // capacity x channels samples, interleaved
    std::vector<float> search;   // first-channel frames of one loop search (allocated at init)
    int64_t capacity = 0;        // ring size, frames
    uint64_t frames_written = 0; // monotonic
    double read_position = 0;    // monotonic, fractional
    double step = 0;             // input frames per output frame
    double smoothed_error = 0;
    double correction = 0;
    double gain = 0; // output gain 0..1, ramped
    int32_t started = 0;
    double prime_threshold_ms = 0;
    float last_frame[2] = {0, 0};
    int32_t concealing = 0;
    double loop_start = 0;
    double loop_length = 0;
    double loop_position = 0;
    uint64_t underrun_concealed = 0; // frames concealed in the current underrun
    rab_stats stats{};
};

// Fills the documented defaults (48 kHz stereo, 50 ms target, no priming).
void rab_config_defaults(rab_config* config);
// Builds the filter bank and ring. 0 success; 1 null pointer; 2 channels not 1 or 2; 3 taps below 4 or odd;
// 4 phases below 16; 5 a rate not positive; 6 the bank failed to allocate; 7 the ring failed to allocate.
int rab_init(rab_bridge* bridge, const rab_config* config);
// Releases bank and ring (a null bridge does nothing).
void rab_free(rab_bridge* bridge);
// Appends count interleaved frames; a full ring drops its oldest frame per new one.
void rab_push(rab_bridge* bridge, const int16_t* frames, int count);
// Writes count interleaved output frames (count < 1 only updates the fill and correction statistics).
void rab_pull(rab_bridge* bridge, int16_t* out, int count);
// Buffered input, milliseconds.
double rab_fill_ms(const rab_bridge* bridge);
// Copies the statistics.
void rab_get_stats(const rab_bridge* bridge, rab_stats* stats);
// The filtered frame at a fractional input position (second channel 0 for mono).
void rab__sample_at(const rab_bridge* bridge, double position, float out[2]);

} // namespace tovaquarn
