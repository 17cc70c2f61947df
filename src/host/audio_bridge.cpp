// Resampling audio bridge: filter bank, ring, rate controller, priming and underrun concealment.
#include "host/audio_bridge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

namespace tovaquarn {
namespace {

constexpr double kPi = std::numbers::pi;

// Ring index of input frame `frame` (clamped at 0 before the first frame).
inline int64_t ring_index(const rab_bridge& b, int64_t frame) {
    if (frame < 0) frame = 0;
    return frame % b.capacity;
}

// First-channel sample of input frame `frame` (for the loop search).
inline double first_channel(const rab_bridge& b, int64_t frame) {
    return b.ring[static_cast<size_t>(ring_index(b, frame) * b.config.channels)];
}

// Chooses the loop period by normalised correlation and starts a concealment episode.
void start_concealment(rab_bridge& b) {
    const auto written = static_cast<int64_t>(b.frames_written);
    const int64_t half = b.half;
    const double in_rate = b.config.in_rate;
    int64_t newest = written - half - 1;
    if (newest <= half + 1) newest = half + 2;
    const int64_t p0 =
        std::max<int64_t>(1, static_cast<int64_t>(std::floor(b.config.min_period_ms * in_rate / 1000)));
    int64_t p1 =
        std::max<int64_t>(p0, static_cast<int64_t>(std::floor(b.config.max_period_ms * in_rate / 1000)));
    const int64_t oldest = std::max<int64_t>(written - b.capacity + half + 2, half);
    while (newest - p0 - p1 < oldest && p1 > p0)
        --p1;
    int64_t period = p0;
    if (newest - p0 - p1 >= oldest) {
        // Copy the searched stretch out of the ring once, so the correlations run over contiguous samples.
        const int64_t first = newest - p0 - p1 + 1;
        const auto span = static_cast<size_t>(p0 + p1);
        if (b.search.size() < span) b.search.resize(span); // sized at init for the configured periods
        for (size_t k = 0; k < span; ++k)
            b.search[k] = static_cast<float>(first_channel(b, first + static_cast<int64_t>(k)));
        const float* newest_block = &b.search[static_cast<size_t>(p1)]; // frames newest - p0 + 1 .. newest
        double aa = 0;
        for (int64_t k = 0; k < p0; ++k)
            aa += static_cast<double>(newest_block[k]) * newest_block[k];
        double best = -std::numeric_limits<double>::infinity();
        for (int64_t p = p0; p <= p1; ++p) {
            const float* earlier = newest_block - p;
            double ab = 0, bb = 0;
            for (int64_t k = 0; k < p0; ++k) {
                ab += static_cast<double>(newest_block[k]) * earlier[k];
                bb += static_cast<double>(earlier[k]) * earlier[k];
            }
            const double score = ab / (std::sqrt(aa * bb) + 1e-9);
            if (score > best) {
                best = score;
                period = p;
            }
        }
    }
    b.loop_length = static_cast<double>(period);
    b.loop_start = static_cast<double>(std::max<int64_t>(half, newest - period));
    b.loop_position = b.loop_start;
    b.concealing = 1;
    ++b.stats.loop_searches;
}

} // namespace

void rab_config_defaults(rab_config* config) {
    if (!config) return;
    *config = rab_config{2,    48000.0, 48000.0, 32,    512, 50.0, 150.0, 0.02, 0.005, 75.0,
                         0.75, 1.0,     12.0,    105.0, 0.0, 1,    5.0,   25.0, 4.0,   80.0};
}

int rab_init(rab_bridge* bridge, const rab_config* config) {
    if (!bridge || !config) return 1;
    if (config->channels != 1 && config->channels != 2) return 2;
    if (config->taps < 4 || config->taps % 2 != 0) return 3;
    if (config->phases < 16) return 4;
    if (!(config->in_rate > 0) || !(config->out_rate > 0)) return 5;
    rab_free(bridge);
    *bridge = rab_bridge{};
    bridge->config = *config;
    const rab_config& c = bridge->config;
    const int32_t half = c.taps / 2;
    bridge->half = half;

    try {
        bridge->bank.assign(static_cast<size_t>(c.phases) * static_cast<size_t>(c.taps), 0.0f);
    } catch (const std::bad_alloc&) {
        return 6;
    }
    const double fc = c.in_rate > c.out_rate ? 0.92 * c.out_rate / c.in_rate : 0.92;
    for (int32_t j = 0; j < c.phases; ++j) {
        float* coeffs = &bridge->bank[static_cast<size_t>(j) * static_cast<size_t>(c.taps)];
        double sum = 0;
        for (int32_t t = 0; t < c.taps; ++t) {
            const double x = (t + 1 - half) - static_cast<double>(j) / c.phases;
            const double xn = x / half;
            const double window = (xn > -1 && xn < 1) ? 0.42 - 0.5 * std::cos(kPi * (xn + 1)) +
                                                            0.08 * std::cos(2 * kPi * (xn + 1))
                                                      : 0.0;
            const double kernel =
                std::fabs(x * fc) < 1e-9 ? fc : std::sin(kPi * x * fc) / (kPi * x * fc) * fc;
            coeffs[t] = static_cast<float>(window * kernel);
            sum += coeffs[t];
        }
        if (sum > 1e-12) {
            const auto scale = static_cast<float>(1.0 / sum);
            for (int32_t t = 0; t < c.taps; ++t)
                coeffs[t] *= scale;
        }
    }

    const double basis_ms = std::max({c.max_ms, c.target_ms + 40, c.prime_ms + 40});
    bridge->capacity = static_cast<int64_t>(std::floor(basis_ms * c.in_rate / 1000)) + c.taps + 2;
    try {
        bridge->ring.assign(static_cast<size_t>(bridge->capacity) * static_cast<size_t>(c.channels), 0.0f);
    } catch (const std::bad_alloc&) {
        bridge->bank.clear();
        bridge->bank.shrink_to_fit();
        return 7;
    }
    try {
        const double periods_ms = std::max(0.0, c.min_period_ms) + std::max(0.0, c.max_period_ms);
        bridge->search.assign(static_cast<size_t>(std::min(periods_ms * c.in_rate / 1000 + 2, 1e7)), 0.0f);
    } catch (const std::bad_alloc&) {
        rab_free(bridge);
        return 7;
    }
    bridge->step = c.in_rate / c.out_rate;
    bridge->read_position = half - 1;
    bridge->prime_threshold_ms = std::max(c.prime_ms, c.target_ms);
    return 0;
}

void rab_free(rab_bridge* bridge) {
    if (!bridge) return;
    std::vector<float>().swap(bridge->bank);
    std::vector<float>().swap(bridge->ring);
    std::vector<float>().swap(bridge->search);
}

void rab__sample_at(const rab_bridge* bridge, double position, float out[2]) {
    const rab_bridge& b = *bridge;
    const int32_t channels = b.config.channels;
    const auto i = static_cast<int64_t>(std::floor(position));
    auto phase = static_cast<int32_t>(std::floor((position - static_cast<double>(i)) * b.config.phases));
    phase = std::clamp(phase, 0, b.config.phases - 1);
    const float* coeffs = &b.bank[static_cast<size_t>(phase) * static_cast<size_t>(b.config.taps)];
    float left = 0, right = 0;
    for (int32_t t = 0; t < b.config.taps; ++t) {
        const size_t at = static_cast<size_t>(ring_index(b, i - b.half + 1 + t) * channels);
        left += b.ring[at] * coeffs[t];
        if (channels == 2) right += b.ring[at + 1] * coeffs[t];
    }
    out[0] = left;
    out[1] = right;
}

void rab_push(rab_bridge* bridge, const int16_t* frames, int count) {
    if (!bridge || !frames || count < 1 || bridge->ring.empty()) return;
    rab_bridge& b = *bridge;
    const int32_t channels = b.config.channels;
    for (int n = 0; n < count; ++n) {
        if (static_cast<double>(b.frames_written) - b.read_position >= static_cast<double>(b.capacity - 1)) {
            b.read_position += 1;
            ++b.stats.overflow_drops;
        }
        const size_t at = static_cast<size_t>(static_cast<int64_t>(b.frames_written % b.capacity) * channels);
        for (int32_t ch = 0; ch < channels; ++ch)
            b.ring[at + ch] = static_cast<float>(frames[n * channels + ch]) / 32768.0f;
        ++b.frames_written;
    }
    b.stats.frames_pushed += static_cast<uint64_t>(count);
}

double rab_fill_ms(const rab_bridge* bridge) {
    if (!bridge || !(bridge->config.in_rate > 0)) return 0;
    return std::max(0.0, static_cast<double>(bridge->frames_written) - bridge->read_position) * 1000 /
           bridge->config.in_rate;
}

void rab_get_stats(const rab_bridge* bridge, rab_stats* stats) {
    if (bridge && stats) *stats = bridge->stats;
}

void rab_pull(rab_bridge* bridge, int16_t* out, int count) {
    if (!bridge || bridge->ring.empty()) return;
    rab_bridge& b = *bridge;
    const rab_config& c = b.config;

    // Rate controller: one update per call.
    const double fill = rab_fill_ms(&b);
    b.stats.fill_ms = fill;
    if (!b.started && fill >= b.prime_threshold_ms) b.started = 1;
    const double error = (fill > c.target_ms - c.deadband_ms && fill < c.target_ms + c.deadband_ms)
                             ? 0.0
                             : (fill - c.target_ms) / c.target_ms;
    b.smoothed_error += 12.0 / (c.smooth_ms + 12.0) * (error - b.smoothed_error);
    const double desired = std::clamp(c.gain * b.smoothed_error, -c.max_adjust, c.max_adjust);
    const double max_change = c.slew / 100.0 * 0.012;
    b.correction += std::clamp(desired - b.correction, -max_change, max_change);
    b.stats.ratio_correction = b.correction;
    b.step = c.in_rate / c.out_rate * (1 + b.correction);
    if (count < 1 || !out) return;

    const double ramp = 1.0 / (0.003 * c.out_rate);
    const double crossfade = std::max(1.0, c.crossfade_ms * c.in_rate / 1000);
    const auto conceal_limit =
        static_cast<uint64_t>(std::floor(std::max(0.0, c.max_conceal_ms) * c.out_rate / 1000));
    const auto written = static_cast<int64_t>(b.frames_written);
    const int32_t channels = c.channels;

    for (int n = 0; n < count; ++n) {
        float frame[2] = {b.last_frame[0], b.last_frame[1]};
        double gain_target = 0;
        if (b.started) {
            const auto i = static_cast<int64_t>(std::floor(b.read_position));
            if (i + b.half < written && i - b.half >= -1) {
                b.concealing = 0;
                b.underrun_concealed = 0;
                rab__sample_at(&b, b.read_position, frame);
                b.read_position += b.step;
                gain_target = 1;
            } else if (!c.conceal || (c.max_conceal_ms > 0 && b.underrun_concealed >= conceal_limit) ||
                       written <= 2 * b.half + 4) {
                if (i + b.half >= written) ++b.stats.underrun_frames;
            } else {
                if (!b.concealing) start_concealment(b);
                rab__sample_at(&b, b.loop_position, frame);
                const double seam = b.loop_start + b.loop_length - crossfade;
                if (b.loop_position > seam && b.loop_length > crossfade) {
                    const double w = std::min(1.0, (b.loop_position - seam) / crossfade);
                    float earlier[2];
                    rab__sample_at(&b, b.loop_position - b.loop_length, earlier);
                    for (int ch = 0; ch < 2; ++ch)
                        frame[ch] = static_cast<float>(frame[ch] * (1 - w) + earlier[ch] * w);
                }
                b.loop_position += b.step;
                if (b.loop_position >= b.loop_start + b.loop_length) b.loop_position -= b.loop_length;
                ++b.stats.concealed_frames;
                ++b.underrun_concealed;
                gain_target = 1;
            }
            b.last_frame[0] = frame[0];
            b.last_frame[1] = frame[1];
        }
        if (b.gain < gain_target)
            b.gain = std::min(gain_target, b.gain + ramp);
        else if (b.gain > gain_target)
            b.gain = std::max(gain_target, b.gain - ramp);
        for (int32_t ch = 0; ch < channels; ++ch) {
            const double v = std::clamp(static_cast<double>(frame[ch]) * b.gain * 32768.0, -32768.0, 32767.0);
            out[n * channels + ch] = static_cast<int16_t>(std::lrint(v));
        }
    }
    b.stats.frames_pulled += static_cast<uint64_t>(count);
}

} // namespace tovaquarn
