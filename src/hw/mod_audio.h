// The mod audio engine: registered PCM clips on 8 voices and one callback stream mixed over the console.
#pragma once

#include <cstdint>

extern "C" {

// Stream callback: writes up to `count` signed 16-bit mono samples at 65,536 Hz into `out` and returns
// how many it wrote.
typedef uint32_t (*TovaModAudioStreamCallback)(void* user, int16_t* out, uint32_t count);

// Copies `count` samples at `rate` Hz (must be 65,536) into the first free clip slot; returns its
// number 1..64, or 0 on refusal or when all 64 slots are taken. The clip starts disabled.
int tova_mod_audio_register_pcm_s16_mono(const int16_t* samples, uint32_t count, uint32_t rate);
// Enables or disables clip 1..64 (disabling frees its voices); 1 on success, 0 for a bad or free slot.
int tova_mod_audio_set_enabled(int clip, int enabled);
// Starts an enabled clip on a voice at `gain_percent` (clamped 0..200), looping when `loop` != 0.
int tova_mod_audio_play(int clip, int gain_percent, int loop);
// Frees every voice that plays `clip`.
void tova_mod_audio_stop(int clip);
// Frees every voice and stops the stream (it stays registered and enabled).
void tova_mod_audio_stop_all(void);
// After a successful savestate load: stop everything and restore the native gain to 100 %.
void tova_mod_audio_on_savestate_load(void);
// Disables all clips (samples and slots stay taken), retires the stream handle and ends every activation.
void tova_mod_audio_reset(void);

// Registers (or re-registers in the same activation) the stream; returns its handle, 0 on refusal.
uint64_t tova_mod_audio_stream_register_s16_mono(TovaModAudioStreamCallback callback, void* user);
// Enables or disables the stream (disabling stops it); 1 on success, 0 on a wrong handle.
int tova_mod_audio_stream_set_enabled(uint64_t handle, int enabled);
// Starts the enabled stream at `gain_percent` (clamped 0..200); 1 on success.
int tova_mod_audio_stream_play(uint64_t handle, int gain_percent);
// Stops the stream; 1 on success, 0 on a wrong handle.
int tova_mod_audio_stream_stop(uint64_t handle);
// Sets the level (0..100 %) at which the console's own samples pass through the mix; 1 on success.
int tova_mod_audio_stream_set_native_gain_percent(uint64_t handle, uint32_t percent);
// Mixes the clips and the stream into `count` console samples in place; nothing for null or 0.
void tova_mod_audio_mix(int16_t* samples, uint32_t count);

} // extern "C"

namespace tovaquarn::mod_audio_engine_private {

// Opens an activation bracket (a new generation when none was open).
void begin_stream_activation();
// Closes one activation bracket.
void end_stream_activation();

} // namespace tovaquarn::mod_audio_engine_private
