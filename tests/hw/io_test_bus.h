// A small bus for I/O unit tests: 256 KiB of RAM at 0x02000000, 96 KiB at 0x06000000, the I/O unit at
// 0x04000000, a configurable cost model and a log of every access.
#pragma once

#include <cstdint>
#include <vector>

#include "armv4t/bus.h"
#include "hw/io.h"

namespace tova_test {

struct BusAccess {
    bool write;
    uint32_t address;
    uint32_t size;
    uint32_t value;
};

class RamBus : public armv4t::Bus {
  public:
    explicit RamBus(tova::TovaIo* io = nullptr) : io_(io), ewram_(0x40000, 0), vram_(0x18000, 0) {}

    std::vector<BusAccess> log;
    bool logging = true;        // record every access in `log`
    bool console_costs = false; // use the console's wait states instead of the interface default

    uint8_t read8(uint32_t a) override { return static_cast<uint8_t>(read(a, 1)); }
    uint16_t read16(uint32_t a) override { return static_cast<uint16_t>(read(a, 2)); }
    uint32_t read32(uint32_t a) override { return read(a, 4); }
    void write8(uint32_t a, uint8_t v) override { write(a, 1, v); }
    void write16(uint32_t a, uint16_t v) override { write(a, 2, v); }
    void write32(uint32_t a, uint32_t v) override { write(a, 4, v); }

    uint32_t access_cycles(uint32_t address, uint8_t width, bool sequential) const override {
        if (!console_costs) return armv4t::Bus::access_cycles(address, width, sequential);
        switch ((address >> 24) & 0xF) {
        case 0x2:
            return width == 4 ? 6 : 3;
        case 0x5:
        case 0x6:
            return width == 4 ? 2 : 1;
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB:
        case 0xC:
        case 0xD:
            return width == 4 ? (sequential ? 6 : 8) : (sequential ? 3 : 5);
        case 0xE:
            return 5;
        default:
            return 1;
        }
    }

    // Direct RAM access for set-up and checks (no log entry).
    uint32_t peek(uint32_t address, uint32_t size) {
        uint8_t* p = backing(address);
        uint32_t value = 0;
        for (uint32_t i = 0; i < size && p; ++i)
            value |= static_cast<uint32_t>(p[i]) << (8 * i);
        return value;
    }
    void poke(uint32_t address, uint32_t size, uint32_t value) {
        uint8_t* p = backing(address);
        for (uint32_t i = 0; i < size && p; ++i)
            p[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    std::vector<BusAccess> writes() const {
        std::vector<BusAccess> out;
        for (const BusAccess& a : log)
            if (a.write) out.push_back(a);
        return out;
    }
    std::vector<BusAccess> reads() const {
        std::vector<BusAccess> out;
        for (const BusAccess& a : log)
            if (!a.write) out.push_back(a);
        return out;
    }

  private:
    uint8_t* backing(uint32_t address) {
        switch (address >> 24) {
        case 0x02:
            return &ewram_[address & 0x3FFFF];
        case 0x06:
            return (address & 0x1FFFF) < 0x18000 - 3 ? &vram_[address & 0x1FFFF] : nullptr;
        default:
            return nullptr;
        }
    }

    uint32_t read(uint32_t a, uint32_t size) {
        uint32_t value = 0;
        if ((a >> 24) == 0x04 && io_ != nullptr) {
            const uint32_t offset = a - 0x04000000;
            value = size == 1 ? io_->read8(offset) : size == 2 ? io_->read16(offset) : io_->read32(offset);
        } else {
            value = peek(a, size);
        }
        if (logging) log.push_back({false, a, size, value});
        return value;
    }

    void write(uint32_t a, uint32_t size, uint32_t value) {
        if (logging) log.push_back({true, a, size, value});
        if ((a >> 24) == 0x04 && io_ != nullptr) {
            const uint32_t offset = a - 0x04000000;
            if (size == 1)
                io_->write8(offset, static_cast<uint8_t>(value));
            else if (size == 2)
                io_->write16(offset, static_cast<uint16_t>(value));
            else
                io_->write32(offset, value);
            return;
        }
        poke(a, size, value);
    }

    tova::TovaIo* io_;
    std::vector<uint8_t> ewram_;
    std::vector<uint8_t> vram_;
};

} // namespace tova_test
