// The shadow mixer of the standard sound driver: reads the driver's work area and samples from guest
// memory and renders its sample voices in floating point at the output rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hw/shadow_verifier.h"
#include "hw/sorra_detect.h"

namespace tova {

// A read-only view of guest memory: the cartridge image, EWRAM and IWRAM.
struct MemView {
    struct Region {
        const uint8_t* data = nullptr;
        size_t size = 0;
    };
    Region rom;   // 0x08000000-0x0DFFFFFF, offset = address AND 0x01FFFFFF
    Region ewram; // 0x02xxxxxx, offset = address AND 0x3FFFF
    Region iwram; // 0x03xxxxxx, offset = address AND 0x7FFF

    // Pointer to `length` bytes at guest `address` when all of them lie inside one region, else null.
    const uint8_t* slice(uint32_t address, size_t length) const;
    // The byte / little-endian word at `address`; false (value untouched) when it does not resolve.
    bool u8(uint32_t address, uint8_t& value) const;
    bool u32(uint32_t address, uint32_t& value) const;
};

class SorraShadow {
  public:
    static constexpr uint32_t kVoices = 12;
    static constexpr uint32_t kLiveIdent = 0x68736D54;
    // Reverb ring pairs: 16 driver frames at the highest output rate (262,144 samples per second).
    static constexpr uint32_t kReverbPairs = 16 * 4389;

    // One shadowed sample voice.
    struct Voice {
        bool active = false;
        uint32_t data = 0;       // guest address of the first sample (or compressed block)
        uint32_t length = 0;     // samples
        uint32_t loop_start = 0; // samples
        bool looped = false;
        bool compressed = false;
        double position = 0;   // samples
        double step = 0;       // samples per output sample
        double rate_hz = 0;    // samples per second the voice plays at (step = rate_hz / output rate)
        float cur_right = 0, cur_left = 0, next_right = 0, next_left = 0; // 0..1
        uint32_t block_index = 0xFFFFFFFF; // decoded compressed block, none = 0xFFFFFFFF
        int8_t block[64] = {};
        float held = 0;            // value held at the driver's own rate, -1..1
        double hold_countdown = 0; // output samples until the held value changes
    };

    // Enabled, unarmed, no addresses, reverb ring zeroed, at 65,536 output samples per second.
    SorraShadow();

    // Takes the first up to four detected code addresses (an even one rounded down to a multiple of 4).
    void init(const std::vector<SorraSig>& signatures);
    // The output rate in samples per second; voice steps, the hold period and the reverb delay follow it.
    void set_output_rate(uint32_t samples_per_second);
    // Reads the driver's work area and updates the voices (once per hook period); `sample_count` counts
    // output samples, `address` is the code address in use (0 when none).
    void frame_hook(const MemView& view, uint64_t sample_count, uint32_t address);
    // Renders one output sample into left / right (-1..1 scale) and judges it against the FIFO samples;
    // a loss of trust leaves its text in `message` (emptied first).
    void render(const MemView& view, int8_t fifo_a, int8_t fifo_b, float& left, float& right,
                std::string& message);
    // Starts `voice` from the wave header at `wave`; false (voice unchanged) when the header or its data
    // cannot be read or is implausible.
    bool note_on(Voice& voice, const MemView& view, uint8_t type, uint32_t count, uint32_t wave);
    // Sample `index` of the voice's data, -128..127; 0 when it does not resolve.
    float fetch(Voice& voice, const MemView& view, uint32_t index);
    // The voice's interpolated value (-1..1) at its position, then advances it.
    float sample_voice(Voice& voice, const MemView& view);

    bool enabled() const { return enabled_; }
    bool live() const { return live_; }
    uint32_t address_count() const { return address_count_; }
    uint32_t address(uint32_t i) const { return addresses_[i & 3]; }
    uint64_t hooks_run() const { return hooks_run_; }
    uint64_t failed_hooks() const { return failed_hooks_; }
    uint64_t unsupported_voices() const { return unsupported_; }
    const Voice& voice(uint32_t i) const { return voices_[i % kVoices]; }
    uint32_t samples_per_driver_frame() const { return samples_per_frame_; }
    double output_per_driver_sample() const { return out_per_driver_; }
    uint32_t output_rate() const { return output_rate_; }
    bool start_at_count() const { return start_at_count_; }
    ShadowVerifier& verifier() { return verifier_; }
    const ShadowVerifier& verifier() const { return verifier_; }

  private:
    void update_voice(Voice& voice, const MemView& view, uint32_t record, uint32_t master);

    uint32_t addresses_[4] = {0, 0, 0, 0};
    uint32_t address_count_ = 0;
    bool enabled_ = true;
    bool live_ = false;
    uint64_t hooks_run_ = 0;
    uint64_t failed_hooks_ = 0;
    uint64_t unsupported_ = 0;
    Voice voices_[kVoices];
    uint32_t since_hook_ = 0;
    uint32_t samples_per_frame_ = 1097;
    uint64_t last_hook_count_ = 0;
    uint8_t reverb_ = 0;
    uint8_t dma_period_ = 7;
    std::vector<float> reverb_ring_; // kReverbPairs (right, left) pairs
    uint64_t reverb_write_ = 0;
    ShadowVerifier verifier_;
    bool start_at_count_ = false;
    uint32_t low_correlation_streak_ = 0;
    double out_per_driver_ = 65536.0 / 13379.0;
    uint32_t output_rate_ = 65536;
    uint32_t frame_samples_ = 1097; // output samples per video frame at the output rate
    uint32_t pcm_freq_ = 13379;     // the driver's own rate, Hz
};

} // namespace tova
