// An armv4t::Bus over the runtime's memory entry points, so accesses made on the guest's behalf
// have the same effects as translated code's (device catch-up before I/O, read overrides, epochs).
#pragma once

#include <cstdint>

#include "armv4t/bus.h"
#include "runtime/guest_time.h"
#include "runtime/runtime_devices.h"

namespace tovaquarn {

class EntryPointBus final : public armv4t::Bus {
  public:
    uint8_t read8(uint32_t address) override { return static_cast<uint8_t>(bus_read_u8(address)); }
    uint16_t read16(uint32_t address) override { return static_cast<uint16_t>(bus_read_u16(address)); }
    uint32_t read32(uint32_t address) override { return bus_read_u32(address); }
    void write8(uint32_t address, uint8_t value) override { bus_write_u8(address, value); }
    void write16(uint32_t address, uint16_t value) override { bus_write_u16(address, value); }
    void write32(uint32_t address, uint32_t value) override { bus_write_u32(address, value); }
    // Wait states of the console bus (1 per access without devices).
    uint32_t access_cycles(uint32_t address, uint8_t width, bool sequential) const override {
        RuntimeDevices* devices = active_devices();
        return devices != nullptr ? devices->memory().access_cycles(address, width, sequential) : 1u;
    }
};

} // namespace tovaquarn
