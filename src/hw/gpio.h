// The cartridge's 4-pin GPIO port at cartridge offsets 0xC4/0xC6/0xC8 and the interface of its devices.
#pragma once

#include <array>
#include <cstdint>

namespace tova {

// A chip behind the GPIO port. The port holds pointers and owns nothing.
class GpioDevice {
  public:
    virtual ~GpioDevice() = default;
    // True when the chip is present on this cartridge.
    virtual bool gpio_active() const = 0;
    // The console wrote the data register; `pins` holds the new 4-bit value.
    virtual void gpio_write(uint8_t pins) = 0;
    // Level (0 or 1) the chip drives on pin 0-3, or -1 when it does not drive that pin.
    virtual int gpio_drive(uint8_t pin) const = 0;
};

// The port's registers and its attached devices (at most four, in attachment order).
class GpioPort {
  public:
    static constexpr int kMaxDevices = 4;

    uint8_t data = 0;         // data register as last written (bits 0-3)
    uint8_t driven = 0;       // device-driven levels, latched at the last data or direction write
    uint8_t direction = 0;    // bit set: the console drives that pin
    bool read_enable = false; // control register bit 0
    std::array<GpioDevice*, kMaxDevices> devices{};
    int device_count = 0;

    // Adds a device; ignored for null, a fifth device or one already attached.
    void attach(GpioDevice* device);
    // True when any attached device is active.
    bool active() const;
    // Register write at cartridge offset 0xC4 (data), 0xC6 (direction) or 0xC8 (control); others ignored.
    void write(uint32_t offset, uint8_t value);
    // Register read; 0 unless read-enabled: 0xC4 the pins as the console sees them, 0xC6 the direction,
    // 0xC8 1, other offsets 0.
    uint8_t read(uint32_t offset) const;
    // Samples the devices' levels on the input pins into `driven`.
    void latch_driven();
    // The data register as the console reads it: output pins from `data`, input pins from `driven`.
    uint8_t read_data() const {
        return static_cast<uint8_t>(((data & direction) | (driven & ~direction)) & 0xF);
    }
};

} // namespace tova
