// The mod audio engine's one process-wide state and its flat interface.
#include "hw/mod_audio.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kClipSlots = 64;
constexpr uint32_t kVoices = 8;
constexpr uint32_t kRetiredHandles = 64;
constexpr uint32_t kClipRate = 65536;
constexpr uint32_t kChunk = 1024;
constexpr uint32_t kHandleDraws = 32;

struct Clip {
    std::vector<int16_t> samples; // empty = free slot
    bool enabled = false;
};

struct Voice {
    uint32_t clip = 0; // 0 = free
    uint32_t position = 0;
    uint32_t gain = 100;
    bool loop = false;
};

struct Stream {
    uint64_t handle = 0;
    TovaModAudioStreamCallback callback = nullptr;
    void* user = nullptr;
    uint32_t generation = 0;
    uint32_t play_gain = 100;
    bool enabled = false;
    bool playing = false;
};

struct Engine {
    std::array<Clip, kClipSlots> clips;
    std::array<Voice, kVoices> voices;
    uint32_t next_victim = 0;
    Stream stream;
    uint32_t activation_depth = 0;
    uint32_t activation_generation = 0;
    std::array<uint64_t, kRetiredHandles> retired{};
    uint32_t retired_write = 0;
    uint32_t native_gain = 100;
};

// The process-wide engine, created on first use and destroyed at exit.
Engine& engine() {
    static Engine instance;
    return instance;
}

bool valid_clip_number(int clip) {
    return clip >= 1 && clip <= static_cast<int>(kClipSlots);
}

Clip* clip_slot(int clip) {
    if (!valid_clip_number(clip)) return nullptr;
    Clip& slot = engine().clips[clip - 1];
    return slot.samples.empty() ? nullptr : &slot;
}

void free_voice(Voice& voice) {
    voice = Voice{};
}

void free_voices_of(uint32_t clip) {
    for (Voice& voice : engine().voices)
        if (voice.clip == clip) free_voice(voice);
}

uint32_t clamp_gain(int percent) {
    return static_cast<uint32_t>(std::clamp(percent, 0, 200));
}

void bump_generation(Engine& e) {
    e.activation_generation = e.activation_generation == 0xFFFFFFFFu ? 1 : e.activation_generation + 1;
}

// A fresh stream handle from the non-deterministic source; 0 when none is accepted or no source exists.
uint64_t make_handle(const Engine& e) {
    try {
        std::random_device source;
        for (uint32_t draw = 0; draw < kHandleDraws; ++draw) {
            const uint64_t high = source();
            const uint64_t value = (high << 32) | static_cast<uint32_t>(source());
            if (value <= 0xFFFF || value == e.stream.handle) continue;
            if (std::find(e.retired.begin(), e.retired.end(), value) != e.retired.end()) continue;
            return value;
        }
    } catch (...) {
        return 0;
    }
    return 0;
}

bool right_handle(uint64_t handle) {
    const Stream& stream = engine().stream;
    return handle != 0 && handle == stream.handle && stream.callback != nullptr;
}

// Adds every valid voice into the chunk's accumulator, freeing voices that are invalid or end.
void mix_voices(Engine& e, int32_t* acc, uint32_t count) {
    for (Voice& voice : e.voices) {
        if (voice.clip == 0) continue;
        const Clip* clip = clip_slot(static_cast<int>(voice.clip));
        if (clip == nullptr || !clip->enabled || voice.position >= clip->samples.size()) {
            free_voice(voice);
            continue;
        }
        const uint32_t length = static_cast<uint32_t>(clip->samples.size());
        const int32_t gain = static_cast<int32_t>(voice.gain);
        for (uint32_t k = 0; k < count; ++k) {
            acc[k] += gain * clip->samples[voice.position] / 100;
            if (++voice.position >= length) {
                if (!voice.loop) {
                    free_voice(voice);
                    break;
                }
                voice.position = 0;
            }
        }
    }
}

} // namespace

extern "C" {

int tova_mod_audio_register_pcm_s16_mono(const int16_t* samples, uint32_t count, uint32_t rate) {
    if (samples == nullptr || count == 0 || rate != kClipRate) return 0;
    Engine& e = engine();
    for (uint32_t i = 0; i < kClipSlots; ++i) {
        if (!e.clips[i].samples.empty()) continue;
        e.clips[i].samples.assign(samples, samples + count);
        e.clips[i].enabled = false;
        return static_cast<int>(i + 1);
    }
    return 0;
}

int tova_mod_audio_set_enabled(int clip, int enabled) {
    Clip* slot = clip_slot(clip);
    if (slot == nullptr) return 0;
    slot->enabled = enabled != 0;
    if (!slot->enabled) free_voices_of(static_cast<uint32_t>(clip));
    return 1;
}

int tova_mod_audio_play(int clip, int gain_percent, int loop) {
    const Clip* slot = clip_slot(clip);
    if (slot == nullptr || !slot->enabled) return 0;
    Engine& e = engine();
    Voice* chosen = nullptr;
    for (Voice& voice : e.voices)
        if (voice.clip == 0) {
            chosen = &voice;
            break;
        }
    if (chosen == nullptr) {
        chosen = &e.voices[e.next_victim];
        e.next_victim = (e.next_victim + 1) % kVoices;
    }
    *chosen = Voice{static_cast<uint32_t>(clip), 0, clamp_gain(gain_percent), loop != 0};
    return 1;
}

void tova_mod_audio_stop(int clip) {
    if (clip <= 0) return;
    free_voices_of(static_cast<uint32_t>(clip));
}

void tova_mod_audio_stop_all(void) {
    Engine& e = engine();
    for (Voice& voice : e.voices)
        free_voice(voice);
    e.next_victim = 0;
    e.stream.playing = false;
}

void tova_mod_audio_on_savestate_load(void) {
    tova_mod_audio_stop_all();
    engine().native_gain = 100;
}

void tova_mod_audio_reset(void) {
    Engine& e = engine();
    for (Voice& voice : e.voices)
        free_voice(voice);
    e.next_victim = 0;
    for (Clip& clip : e.clips)
        clip.enabled = false;
    if (e.stream.handle != 0) {
        e.retired[e.retired_write] = e.stream.handle;
        e.retired_write = (e.retired_write + 1) % kRetiredHandles;
    }
    e.stream = Stream{};
    e.native_gain = 100;
    e.activation_depth = 0;
    bump_generation(e);
}

uint64_t tova_mod_audio_stream_register_s16_mono(TovaModAudioStreamCallback callback, void* user) {
    Engine& e = engine();
    if (callback == nullptr || e.activation_depth == 0) return 0;
    if (e.stream.handle != 0) {
        if (e.stream.generation != e.activation_generation) return 0;
    } else {
        const uint64_t handle = make_handle(e);
        if (handle == 0) return 0;
        e.stream.handle = handle;
        e.stream.generation = e.activation_generation;
    }
    e.stream.callback = callback;
    e.stream.user = user;
    e.stream.enabled = false;
    e.stream.playing = false;
    e.stream.play_gain = 100;
    return e.stream.handle;
}

int tova_mod_audio_stream_set_enabled(uint64_t handle, int enabled) {
    if (!right_handle(handle)) return 0;
    Stream& stream = engine().stream;
    stream.enabled = enabled != 0;
    if (!stream.enabled) stream.playing = false;
    return 1;
}

int tova_mod_audio_stream_play(uint64_t handle, int gain_percent) {
    if (!right_handle(handle)) return 0;
    Stream& stream = engine().stream;
    if (!stream.enabled) return 0;
    stream.play_gain = clamp_gain(gain_percent);
    stream.playing = true;
    return 1;
}

int tova_mod_audio_stream_stop(uint64_t handle) {
    if (!right_handle(handle)) return 0;
    engine().stream.playing = false;
    return 1;
}

int tova_mod_audio_stream_set_native_gain_percent(uint64_t handle, uint32_t percent) {
    if (!right_handle(handle) || percent > 100) return 0;
    engine().native_gain = percent;
    return 1;
}

void tova_mod_audio_mix(int16_t* samples, uint32_t count) {
    if (samples == nullptr || count == 0) return;
    Engine& e = engine();
    for (uint32_t done = 0; done < count;) {
        const uint32_t chunk = std::min(kChunk, count - done);
        int16_t* x = samples + done;
        int16_t stream_samples[kChunk];
        uint32_t stream_count = 0;
        Stream& stream = e.stream;
        if (stream.playing && stream.enabled && stream.callback != nullptr) {
            std::fill(stream_samples, stream_samples + kChunk, int16_t{0});
            stream_count = stream.callback(stream.user, stream_samples, chunk);
            if (stream_count > chunk) {
                stream.playing = false;
                stream_count = 0;
            } else if (stream_count < chunk) {
                stream.playing = false;
            }
        }
        int32_t acc[kChunk];
        const int32_t native = static_cast<int32_t>(e.native_gain);
        for (uint32_t k = 0; k < chunk; ++k)
            acc[k] = native * x[k] / 100;
        mix_voices(e, acc, chunk);
        const int32_t play_gain = static_cast<int32_t>(stream.play_gain);
        for (uint32_t k = 0; k < stream_count; ++k)
            acc[k] += play_gain * stream_samples[k] / 100;
        for (uint32_t k = 0; k < chunk; ++k)
            x[k] = static_cast<int16_t>(std::clamp(acc[k], -32768, 32767));
        done += chunk;
    }
}

} // extern "C"

namespace tovaquarn::mod_audio_engine_private {

void begin_stream_activation() {
    Engine& e = engine();
    if (e.activation_depth++ == 0) bump_generation(e);
}

void end_stream_activation() {
    Engine& e = engine();
    if (e.activation_depth > 0) --e.activation_depth;
}

} // namespace tovaquarn::mod_audio_engine_private
