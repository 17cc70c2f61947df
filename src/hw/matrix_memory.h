// Cartridge memory mapper: the 8 KiB aperture of sixteen remappable 512-byte pages and the bounds check of
// every cartridge data read.
#pragma once

#include <array>
#include <cstdint>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"

namespace tova {

// Length in bytes of the mapper's part of the "BUS0" payload.
inline constexpr size_t kMatrixSnapshotSize = 97;
// Images above this many bytes can use the mapper.
inline constexpr uint64_t kMatrixMinImageSize = 33554432;

// The mapper. Inactive and with image size 0 after construction, so every cartridge read is rejected until
// `configure` runs.
class TovaMatrixMemory {
  public:
    bool active = false;              // the page mapping is in effect
    uint64_t rom_size = 0;            // length of the cartridge image in bytes
    uint32_t command = 0;             // command register
    uint32_t source = 0;              // image offset the next mapping starts from
    uint32_t destination = 0;         // aperture offset the next mapping starts at
    uint32_t size = 0;                // mapping size in bytes (register units x 512)
    uint32_t remap_count = 0;         // mappings applied by register writes
    uint32_t mapped_end = 0;          // highest source + size applied, at most 0xFFFFFFFF
    std::array<uint32_t, 16> pages{}; // image offset shown at aperture 512 x p

    // Records the image length, activates the mapper for an image above 32 MiB whose game code begins with
    // 'M', and sets the initial mapping.
    void configure(const uint8_t* image, uint64_t length);
    // Sets the initial mapping again; `active` and `rom_size` stay.
    void reset();
    // Turns a cartridge offset and access length (bytes) into an image offset in *out; false when the access
    // does not lie wholly inside the image (or out is null, or length is 0).
    bool translate(uint64_t offset, uint64_t length, uint64_t* out) const {
        if (!out || length == 0) return false;
        if (active && offset < 0x2000) offset = (offset & 0x1FF) + pages[offset >> 9];
        if (offset > rom_size || rom_size - offset < length) return false;
        *out = offset;
        return true;
    }
    // True for cartridge addresses whose bits 8-24 are 0x8001 (the register window).
    static bool is_register_address(uint32_t address) { return (address & 0x1FFFF00u) == 0x800100u; }
    // Register writes from the bus; nothing unless active and inside the register window.
    void write16(uint32_t address, uint16_t value);
    void write32(uint32_t address, uint32_t value);
    // 32-bit write of register selection 0, 4, 8 or 12 without the activity and address tests.
    void write_register(uint32_t selection, uint32_t value);
    // Applies source, destination and size to the pages without counting; false when rejected.
    bool remap() { return apply_mapping(); }

    // Appends the 97-byte payload.
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads a 97-byte payload and applies it: the stored mapping when the stored mapper was active on an
    // image of this mapper's size, else the mapper becomes inactive and reset. A cut-short payload is
    // refused and changes nothing.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);

  private:
    bool apply_mapping();
    void initial_mapping();
    void write_selection(uint32_t selection, uint32_t value);
};

} // namespace tova
