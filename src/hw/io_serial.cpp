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

void TovaIo::request_irq(uint16_t bits) {
    regs[0x202] |= static_cast<uint8_t>(bits);
    regs[0x203] |= static_cast<uint8_t>(bits >> 8);
}

}  // namespace tova
