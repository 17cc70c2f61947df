// The memory interface of the ARM side: what the interpreter and DMA see of guest memory.
#pragma once

#include <cstdint>

namespace armv4t {

// Abstract guest memory. All values are little-endian; addresses are full 32-bit guest addresses.
class Bus {
public:
    virtual ~Bus() = default;
    virtual uint8_t read8(uint32_t address) = 0;
    virtual uint16_t read16(uint32_t address) = 0;
    virtual uint32_t read32(uint32_t address) = 0;
    virtual void write8(uint32_t address, uint8_t value) = 0;
    virtual void write16(uint32_t address, uint16_t value) = 0;
    virtual void write32(uint32_t address, uint32_t value) = 0;
    // Cycles of one access of `width` bytes (1, 2 or 4); the default models a zero-wait bus.
    virtual uint32_t access_cycles(uint32_t address, uint8_t width, bool sequential) const {
        (void)address;
        (void)width;
        (void)sequential;
        return 1;
    }
};

}  // namespace armv4t
