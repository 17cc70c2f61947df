// The sound unit's register and channel state as plain records, with the fixed tables of its generators.
#pragma once

#include <array>
#include <cstdint>

namespace tova {

// Duty patterns of the square channels, one row per duty index, 1 = high step.
inline constexpr uint8_t kDutyPatterns[4][8] = {
    {0, 0, 0, 0, 0, 0, 0, 1}, // 12.5 %
    {1, 0, 0, 0, 0, 0, 0, 1}, // 25 %
    {1, 0, 0, 0, 0, 1, 1, 1}, // 50 %
    {0, 1, 1, 1, 1, 1, 1, 0}, // 75 %
};

// Noise divisor by divisor code r (cycles before the shift-clock and the final x4).
inline constexpr uint32_t kNoiseDiv[8] = {8, 16, 32, 48, 64, 80, 96, 112};

// Square channel 1 and 2 state; channel 2 leaves the sweep fields at zero.
struct SquareChannel {
    uint8_t active = 0;
    uint8_t duty_index = 2; // 0..3, row of kDutyPatterns
    uint8_t length = 64;    // counts down; 64 - length field
    uint8_t length_enable = 0;
    uint8_t initial_volume = 0; // 0..15
    uint8_t envelope_increase = 0;
    uint8_t envelope_step = 0;     // 0..7, 0 = envelope off
    uint8_t volume = 0;            // 0..15
    uint16_t frequency = 0;        // 0..2047
    uint32_t timer = 0;            // CPU cycles accumulated towards the next duty step
    uint8_t duty_position = 0;     // 0..7
    uint32_t envelope_counter = 0; // samples
    uint32_t length_divider = 0;   // samples
    uint8_t sweep_shift = 0;       // 0..7
    uint8_t sweep_decrease = 0;
    uint8_t sweep_time = 0;     // 0..7, 0 = sweep off
    uint32_t sweep_counter = 0; // samples
};

// Wave channel 3 state with its two banks of wave memory.
struct WaveChannel {
    uint8_t active = 0;
    uint8_t dac = 0;       // playback enable, bit 7 of its control register
    uint8_t two_banks = 0; // 64-sample wave instead of 32
    uint8_t bank = 0;      // selected bank, 0 or 1
    uint16_t length = 256; // 256 - length field
    uint8_t length_enable = 0;
    uint8_t volume_code = 0; // 0..3
    uint8_t force_75 = 0;
    uint16_t frequency = 0;             // 0..2047
    uint32_t timer = 0;                 // CPU cycles
    uint8_t position = 0;               // 0..63
    uint32_t length_divider = 0;        // samples
    std::array<uint8_t, 32> wave_ram{}; // bank 0 = bytes 0..15, bank 1 = 16..31, high nibble first
};

// Noise channel 4 state.
struct NoiseChannel {
    uint8_t active = 0;
    uint8_t length = 64;
    uint8_t length_enable = 0;
    uint8_t initial_volume = 0;
    uint8_t envelope_increase = 0;
    uint8_t envelope_step = 0;
    uint8_t volume = 0;
    uint8_t divisor_code = 0;      // r, 0..7
    uint8_t width7 = 0;            // 7-bit shift register mode
    uint8_t shift_clock = 0;       // s, 0..15
    uint16_t lfsr = 0x7FFF;        // 15 bits used
    uint32_t timer = 0;            // CPU cycles
    uint32_t envelope_counter = 0; // samples
    uint32_t length_divider = 0;   // samples
};

// Master enable, master volumes, per-channel routing of the tone channels and their ratio.
struct MixerControls {
    uint8_t master_enable = 0;
    uint8_t left_volume = 7;               // 0..7
    uint8_t right_volume = 7;              // 0..7
    std::array<uint8_t, 4> left_enable{};  // channels 1..4
    std::array<uint8_t, 4> right_enable{}; // channels 1..4
    uint8_t ratio_code = 1;                // 0 -> /4, 1 -> /2, 2 -> /1, 3 = tone channels silent
};

// One direct-sound FIFO: eight queued words, the word being played and its per-slot output.
struct DirectFifo {
    static constexpr uint32_t kWords = 8;
    static constexpr uint32_t kSlots = 16;
    std::array<uint32_t, kWords> queue{};
    uint8_t write = 0;                  // 0..7
    uint8_t read = 0;                   // 0..7
    uint8_t count = 0;                  // 0..8
    uint32_t current_word = 0;          // shifted right by 8 after each sample taken
    uint8_t bytes_remaining = 0;        // 0..4
    std::array<int8_t, kSlots> slots{}; // output value for each sample position of the current event
};

// Routing of one direct-sound FIFO.
struct FifoRouting {
    uint8_t left = 0;
    uint8_t right = 0;
    uint8_t timer_select = 0; // 0 = timer 0, 1 = timer 1
    uint8_t full_volume = 0;
};

} // namespace tova
