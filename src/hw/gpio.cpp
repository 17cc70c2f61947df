// Register behaviour of the cartridge GPIO port.
#include "hw/gpio.h"

namespace tova {

void GpioPort::attach(GpioDevice* device) {
    if (!device || device_count >= kMaxDevices) return;
    for (int i = 0; i < device_count; ++i)
        if (devices[i] == device) return;
    devices[device_count++] = device;
}

bool GpioPort::active() const {
    for (int i = 0; i < device_count; ++i)
        if (devices[i]->gpio_active()) return true;
    return false;
}

void GpioPort::write(uint32_t offset, uint8_t value) {
    switch (offset) {
    case 0xC4:
        data = value & 0x0F;
        for (int i = 0; i < device_count; ++i)
            if (devices[i]->gpio_active()) devices[i]->gpio_write(data);
        latch_driven();
        break;
    case 0xC6:
        direction = value & 0x0F;
        latch_driven();
        break;
    case 0xC8:
        read_enable = (value & 1) != 0;
        break;
    default:
        break;
    }
}

uint8_t GpioPort::read(uint32_t offset) const {
    if (!read_enable) return 0;
    switch (offset) {
    case 0xC4:
        return read_data();
    case 0xC6:
        return direction;
    case 0xC8:
        return 1;
    default:
        return 0;
    }
}

void GpioPort::latch_driven() {
    uint8_t levels = 0;
    for (uint8_t pin = 0; pin < 4; ++pin) {
        if (direction & (1u << pin)) continue;
        for (int i = 0; i < device_count; ++i) {
            if (!devices[i]->gpio_active()) continue;
            const int level = devices[i]->gpio_drive(pin);
            if (level >= 0) {
                levels |= static_cast<uint8_t>((level & 1) << pin);
                break;
            }
        }
    }
    driven = levels;
}

} // namespace tova
