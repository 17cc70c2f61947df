// Detection of the standard sound driver in a cartridge image, and a JSON dump of its live work area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace armv4t {
class Bus;
}

namespace tova {

// One detected copy of the driver.
struct SorraSig {
    uint64_t offset = 0;       // byte offset in the image where the evidence was found
    uint32_t code_address = 0; // the driver's RAM code address; bit 0 set = Thumb code
};

// Scans `size` bytes of `image`; returns 0 to 4 copies (empty = no driver, also for null or size < 20).
std::vector<SorraSig> sorra_detect(const uint8_t* image, size_t size);

// Appends one JSON object describing the driver's live work area, read through the bus, to `text`.
void sorra_dump_live(armv4t::Bus& bus, std::string& text);

// The CRC-32 register (initial 0xFFFFFFFF, no final inversion) over `length` bytes.
uint32_t crc32_window(const uint8_t* data, size_t length);

} // namespace tova
