// The gyro and solar sensors that some cartridges carry on their GPIO port.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hw/gpio.h"

namespace tova {

// Game codes of cartridges that carry the gyro. No cartridge this program runs has one, so the table is
// empty and the gyro stays absent; `TovaGyro::configure_for_codes` takes an explicit list.
inline constexpr std::array<std::string_view, 0> kGyroGameCodes{};

// Rotation sensor read out serially as a 12-bit value. Pins: 0 take a sample, 1 serial clock, 2 data out.
class TovaGyro : public GpioDevice {
  public:
    static constexpr int32_t kMinOffset = -1792;
    static constexpr int32_t kMaxOffset = 2303;

    bool active = false;
    bool prev_clock = false;    // pin 1 at the previous data write
    bool out_valid = false;     // out_bit set since the last configure
    uint8_t out_bit = 0;        // level on pin 2
    bool sweep = false;         // test mode: samples follow a fixed triangle
    int32_t sample_offset = 0;  // rotation, -1,792 to 2,303 (sample value = offset + 1,792)
    uint16_t shift = 0;         // output shift register
    uint32_t sweep_counter = 0; // samples taken in sweep mode

    // Decides `active` from the image's game code against `kGyroGameCodes`; reads TOVAQUARN_GYRO_TEST
    // when active.
    void configure(const uint8_t* image, uint64_t size);
    // The same against an explicit list of 4-character game codes.
    void configure_for_codes(const uint8_t* image, uint64_t size, const std::string_view* codes,
                             size_t count);
    // Stores the rotation clamped to -1,792..2,303.
    void set_sample_offset(int offset) {
        sample_offset = std::clamp<int32_t>(offset, kMinOffset, kMaxOffset);
    }
    // Loads `shift` with the next sample value without touching the output pin.
    void capture_sample() { shift = next_sample(); }

    bool gpio_active() const override { return active; }
    void gpio_write(uint8_t pins) override;
    int gpio_drive(uint8_t pin) const override { return pin == 2 && out_valid ? out_bit : -1; }

  private:
    uint16_t next_sample();
};

// Light sensor measured by clocking a 12-bit counter until its comparator output switches.
// Pins: 0 clock, 1 reset, 2 chip select (low = selected), 3 comparator output.
class TovaSolarSensor : public GpioDevice {
  public:
    // Host function returning the light level, 0 (dark) to 255 (bright); only the low 8 bits count.
    using BrightnessProvider = int (*)();

    bool active = false;
    BrightnessProvider brightness_provider = nullptr;
    uint16_t counter = 0;    // 12-bit clock counter
    uint8_t threshold = 255; // 255 minus the light level latched at the last reset
    bool armed = false;      // the clock pin was low at the previous write
    bool selected = false;   // pin 2 is low
    bool fixed = false;      // the level is pinned by QUARN_SOLAR_FIXED
    uint8_t fixed_level = 0;

    // Decides `active` (enable and QUARN_SOLAR_OFF unset), resets the state, reads QUARN_SOLAR_FIXED and
    // prints the status line when active.
    void configure(bool enable);
    // The threshold a reset would latch now.
    uint8_t sample_threshold() const;

    bool gpio_active() const override { return active; }
    void gpio_write(uint8_t pins) override;
    int gpio_drive(uint8_t pin) const override {
        if (pin != 3 || !selected) return -1;
        return counter >= threshold ? 1 : 0;
    }
};

// Parses an integer with C base rules (decimal, "0x" hexadecimal, leading-0 octal); false when no digit.
bool parse_c_integer(const char* text, long long* out);

} // namespace tova
