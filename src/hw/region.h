// Classification of guest addresses into the console's memory regions and offsets inside them.
#pragma once

#include <cstdint>

namespace tova {

// Memory region of a guest address. `Unknown` is never produced by `classify`.
enum class Region : uint8_t {
    Bios = 0,
    Ewram = 1,
    Iwram = 2,
    Io = 3,
    Pal = 4,
    Vram = 5,
    Oam = 6,
    Rom = 7,
    Save = 8,
    OpenBus = 9,
    Unknown = 10,
};

// Region of a 32-bit guest address (a switch on bits 24-27; everything from 0x10000000 up is open bus).
constexpr Region classify(uint32_t address) {
    if (address > 0x0FFFFFFFu) return Region::OpenBus;
    switch (address >> 24) {
    case 0x0:
        return address < 0x4000u ? Region::Bios : Region::OpenBus;
    case 0x1:
        return Region::OpenBus;
    case 0x2:
        return Region::Ewram;
    case 0x3:
        return Region::Iwram;
    case 0x4:
        return Region::Io;
    case 0x5:
        return Region::Pal;
    case 0x6:
        return Region::Vram;
    case 0x7:
        return Region::Oam;
    case 0xE:
    case 0xF:
        return Region::Save;
    default:
        return Region::Rom; // 0x8 to 0xD
    }
}

// Offset of `address` inside `region`, with the region's repetition applied (0 for open bus and unknown).
constexpr uint32_t resolve_offset(uint32_t address, Region region) {
    switch (region) {
    case Region::Bios:
        return address;
    case Region::Ewram:
        return address & 0x3FFFFu;
    case Region::Iwram:
        return address & 0x7FFFu;
    case Region::Io:
        return address - 0x04000000u;
    case Region::Pal:
    case Region::Oam:
        return address & 0x3FFu;
    case Region::Vram:
        return address & 0x1FFFFu;
    case Region::Rom:
        return address & 0x1FFFFFFu;
    case Region::Save:
        return address - 0x0E000000u;
    default:
        return 0;
    }
}

// Display name of a region ("BIOS", "EWRAM", ..., "UNKNOWN"); "??" for a value above 10.
const char* region_name(Region region);

} // namespace tova
