// The window's audio output: the SDL device in callback mode (through the resampling bridge) or direct-queue
// mode, volume scaling, queue fill control and the probe lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/window_backend.h"

namespace tovaquarn {
namespace {

constexpr int kDeviceBufferFrames = 1024;
// The direct queue starts playing once more than this many bytes are queued (125 ms at 65,536 Hz).
constexpr Uint32 kQueueStartBytes = 16383;
constexpr uint64_t kProbeEvery = 120;

// The bridge settings of the window: mono 65,536 Hz in, 60 ms target, 250 ms priming.
rab_config window_bridge_config(int out_rate) {
    rab_config c{};
    rab_config_defaults(&c);
    c.channels = 1;
    c.in_rate = kAudioRate;
    c.out_rate = out_rate;
    c.target_ms = 60;
    c.prime_ms = 250;
    return c;
}

bool probe_enabled() {
    static const bool enabled = env_switch_on("TOVAQUARN_AUDIO_PROBE");
    return enabled;
}

void log_flush(const char* format, auto... args) {
    std::fprintf(stderr, format, args...);
    std::fflush(stderr);
}

void probe_callback_mode(HostWindow::Backend& b) {
    // Unlocked read, for logging only.
    rab_stats s{};
    rab_get_stats(&b.bridge, &s);
    const double audio_s = static_cast<double>(b.audio_samples_pushed) / kAudioRate;
    const double underrun_rate = audio_s > 0 ? static_cast<double>(s.underrun_frames) / audio_s : 0.0;
    // Self-healing compiles run on the worker thread, so the guest thread's compile time stays 0.
    const double compile_ms = 0.0, compile_growth_ms = 0.0;
    std::fprintf(
        stderr,
        "[tova-audio-probe] pushes=%llu audio=%.1fs bridge_underrun=%llu(%.2f/s) stretch=%.0fms(ev=%llu) "
        "overflow_drops=%llu fill_ms=%.1f corr=%+.3f%% gt_compile=%.1fms(+%.1fms)\n",
        static_cast<unsigned long long>(b.audio_pushes), audio_s,
        static_cast<unsigned long long>(s.underrun_frames), underrun_rate,
        static_cast<double>(s.concealed_frames) * 1000.0 / b.output_rate,
        static_cast<unsigned long long>(s.loop_searches), static_cast<unsigned long long>(s.overflow_drops),
        s.fill_ms, s.ratio_correction * 100.0, compile_ms, compile_growth_ms);
    std::fflush(stderr);
}

void probe_direct_mode(HostWindow::Backend& b, Uint32 queued) {
    DirectQueueStats& q = b.queue_stats;
    const double ms_per_byte = 1000.0 / (2.0 * b.output_rate);
    const double rms =
        q.block_samples ? std::sqrt(q.block_sum_squares / static_cast<double>(q.block_samples)) : 0.0;
    std::fprintf(
        stderr,
        "[tova-audio-probe] direct pushes=%llu audio=%.1fs queue=%.1fms min=%.1fms max=%.1fms underrun=%llu "
        "block_nonzero=%zu/%zu rms=%.1f peak=%d\n",
        static_cast<unsigned long long>(q.pushes), static_cast<double>(q.samples) / kAudioRate,
        queued * ms_per_byte, q.min_queued_bytes * ms_per_byte, q.max_queued_bytes * ms_per_byte,
        static_cast<unsigned long long>(q.underruns), q.block_nonzero, q.block_samples, rms, q.block_peak);
    std::fflush(stderr);
    q.block_samples = q.block_nonzero = 0;
    q.block_sum_squares = 0;
    q.block_peak = 0;
    q.min_queued_bytes = q.max_queued_bytes = queued;
}

void push_direct(HostWindow::Backend& b, const int16_t* samples, size_t count) {
    static bool queue_failure_reported = false;
    DirectQueueStats& q = b.queue_stats;
    Uint32 queued = SDL_GetQueuedAudioSize(b.audio_device);
    if (b.queue_playing && queued == 0) {
        b.queue_playing = false;
        ++q.underruns;
        SDL_PauseAudioDevice(b.audio_device, 1);
    }
    q.min_queued_bytes = std::min(q.min_queued_bytes, queued);
    if (SDL_QueueAudio(b.audio_device, samples, static_cast<Uint32>(count * 2)) != 0) {
        if (!queue_failure_reported) log_flush("host_window: SDL_QueueAudio failed: %s\n", SDL_GetError());
        queue_failure_reported = true;
        return;
    }
    queued = SDL_GetQueuedAudioSize(b.audio_device);
    q.max_queued_bytes = std::max(q.max_queued_bytes, queued);
    ++q.pushes;
    q.samples += count;
    for (size_t i = 0; i < count; ++i) {
        const int v = samples[i];
        if (v != 0) ++q.block_nonzero;
        q.block_sum_squares += static_cast<double>(v) * v;
        q.block_peak = std::max(q.block_peak, std::abs(v));
    }
    q.block_samples += count;
    if (!b.queue_playing && queued > kQueueStartBytes) {
        b.queue_playing = true;
        SDL_PauseAudioDevice(b.audio_device, 0);
    }
    if (probe_enabled() && q.pushes % kProbeEvery == 0) probe_direct_mode(b, queued);
}

} // namespace

void tova_audio_callback(void* userdata, Uint8* stream, int bytes) {
    auto* b = static_cast<HostWindow::Backend*>(userdata);
    if (!b || !b->bridge_ready) {
        std::memset(stream, 0, static_cast<size_t>(std::max(bytes, 0)));
        return;
    }
    SDL_LockMutex(b->audio_mutex);
    rab_pull(&b->bridge, reinterpret_cast<int16_t*>(stream), bytes / 2);
    SDL_UnlockMutex(b->audio_mutex);
}

void open_window_audio(HostWindow::Backend& b) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
    const char* name = std::getenv("TOVAQUARN_AUDIO_DEVICE");
    if (name && !*name) name = nullptr;
    b.direct_queue = env_switch_on("TOVAQUARN_AUDIO_DIRECT");
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = kDeviceBufferFrames;
    SDL_AudioSpec have{};
    if (b.direct_queue) {
        b.audio_device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (!b.audio_device) return;
        b.output_rate = have.freq;
        const char* driver = SDL_GetCurrentAudioDriver();
        log_flush("host_window: audio=direct-queue driver=%s device=%s format=%dHz mono S16 quantum=%u\n",
                  driver ? driver : "(unknown)", name ? name : "(default)", have.freq,
                  static_cast<unsigned>(have.samples));
        if (probe_enabled())
            for (int i = 0; i < SDL_GetNumAudioDevices(0); ++i) {
                const char* device = SDL_GetAudioDeviceName(i, 0);
                log_flush("host_window: audio_device[%d]=%s\n", i, device ? device : "");
            }
        return; // paused until the queue has filled
    }
    want.callback = tova_audio_callback;
    want.userdata = &b;
    b.audio_device = SDL_OpenAudioDevice(name, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!b.audio_device) return;
    b.output_rate = have.freq;
    // The device opens paused: the mutex and the bridge are ready before the callback can first run.
    b.audio_mutex = SDL_CreateMutex();
    if (b.audio_mutex) {
        const rab_config config = window_bridge_config(have.freq);
        b.bridge_ready = rab_init(&b.bridge, &config) == 0;
    }
    SDL_PauseAudioDevice(b.audio_device, 0);
}

void HostWindow::push_audio_samples(const int16_t* samples, size_t count) {
    if (!backend_ || !samples || count == 0 || !backend_->audio_device) return;
    Backend& b = *backend_;
    if (b.volume != 100) {
        b.volume_buffer.resize(count);
        for (size_t i = 0; i < count; ++i)
            b.volume_buffer[i] = static_cast<int16_t>(samples[i] * b.volume / 100);
        samples = b.volume_buffer.data();
    }
    if (b.direct_queue) {
        push_direct(b, samples, count);
        return;
    }
    if (!b.bridge_ready) return;
    SDL_LockMutex(b.audio_mutex);
    for (size_t done = 0; done < count;) { // rab_push takes an int count
        const int chunk = static_cast<int>(std::min<size_t>(count - done, 1 << 20));
        rab_push(&b.bridge, samples + done, chunk);
        done += static_cast<size_t>(chunk);
    }
    SDL_UnlockMutex(b.audio_mutex);
    ++b.audio_pushes;
    b.audio_samples_pushed += count;
    if (probe_enabled() && b.audio_pushes % kProbeEvery == 0) probe_callback_mode(b);
}

} // namespace tovaquarn
