// The serial port of the I/O unit: the abstract link peer and the locally clocked transfer.
#include "hw/io.h"

#include <stdexcept>

namespace tova {

TovaSerialDevice::~TovaSerialDevice() {
    if (owner != nullptr) {
        TovaIo* io = owner;
        io->serial_device = nullptr;
        io->sio_active = false;
        io->sio_remaining = 0;
        owner = nullptr;
    }
}

void TovaSerialDevice::request_irq() {
    if (owner != nullptr) owner->request_irq(kIrqSerial);
}

void TovaIo::set_serial_device(TovaSerialDevice* device) {
    if (device == serial_device) return;
    if (device != nullptr && device->owner != nullptr)
        throw std::logic_error("serial device already belongs to a Tova");
    if (serial_device != nullptr) {
        TovaSerialDevice* old = serial_device;
        serial_device = nullptr;
        old->owner = nullptr;
        old->connection_changed();
    }
    sio_active = false;
    sio_remaining = 0;
    if (device != nullptr) {
        serial_device = device;
        device->owner = this;
        device->connection_changed();
    }
}

namespace {

// Local transfer times in cycles, indexed by control bit 12 (32-bit) x 2 + bit 1 (2 MHz clock).
constexpr uint32_t kSioTransferCycles[4] = {512, 64, 2048, 256};

} // namespace

void TovaIo::write_sio_control(uint16_t value) {
    const uint16_t old_control = reg16(0x128);
    set_reg16(0x128, value);
    const bool starts = (old_control & 0x80) == 0 && (value & 0x81) == 0x81;
    if (starts && !sio_active) {
        sio_active = true;
        sio_remaining = kSioTransferCycles[((value >> 12) & 1) * 2 + ((value >> 1) & 1)];
    }
}

void TovaIo::tick_sio(uint32_t cycles) {
    if (serial_device != nullptr) {
        serial_device->tick(cycles);
        return;
    }
    if (!sio_active) return;
    if (cycles < sio_remaining) {
        sio_remaining -= cycles;
        return;
    }
    // No partner is connected: the transfer ends with all-ones data.
    sio_active = false;
    sio_remaining = 0;
    for (uint32_t offset = 0x120; offset <= 0x123; ++offset)
        regs[offset] = 0xFF;
    const uint16_t control = reg16(0x128);
    set_reg16(0x128, static_cast<uint16_t>(control & ~0x80));
    if ((control & 0x4000) != 0) request_irq(kIrqSerial);
}

uint32_t TovaIo::cycles_until_next_sio_event() const {
    if (serial_device != nullptr) return serial_device->cycles_until_next_event();
    if (!sio_active) return 0xFFFFFFFFu;
    return sio_remaining != 0 ? sio_remaining : 1;
}

} // namespace tova
