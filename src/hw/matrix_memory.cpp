// Mapper configuration, register writes, the mapping step and its snapshot payload.
#include "hw/matrix_memory.h"

#include <algorithm>

namespace tova {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

void TovaMatrixMemory::configure(const uint8_t* image, uint64_t length) {
    rom_size = length;
    active = image != nullptr && length > kMatrixMinImageSize && image[0xAC] == 'M';
    initial_mapping();
}

void TovaMatrixMemory::reset() {
    initial_mapping();
}

void TovaMatrixMemory::initial_mapping() {
    command = 0;
    source = 0;
    destination = 0;
    size = 4096;
    remap_count = 0;
    mapped_end = 0;
    pages.fill(0);
    if (!active) return;
    source = 0x200;
    destination = 0x1000;
    mapped_end = 0x1200;
    for (uint32_t p = 0; p < 8; ++p)
        pages[p] = 0x200 * p;
    for (uint32_t p = 8; p < 16; ++p)
        pages[p] = 0x200 * (p - 7);
}

bool TovaMatrixMemory::apply_mapping() {
    if ((destination & ~0x1E00u) != 0 || (size & ~0x1E00u) != 0 || size == 0 ||
        static_cast<uint64_t>(destination) + size - 1 >= 0x2000)
        return false;
    for (uint32_t k = 0; k < size / 512; ++k)
        pages[((destination >> 9) + k) & 15] = source + 512 * k;
    const uint64_t end = static_cast<uint64_t>(source) + size;
    mapped_end = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(mapped_end, end), 0xFFFFFFFFu));
    return true;
}

void TovaMatrixMemory::write_selection(uint32_t selection, uint32_t value) {
    switch (selection) {
    case 0x00:
        command = value;
        if ((command == 1 || command == 17) && apply_mapping()) ++remap_count;
        break;
    case 0x04:
        source = value & 0x3FFFFFF;
        break;
    case 0x08:
        destination = value & 0x7FFFFF;
        break;
    case 0x0C:
        if (value != 0) size = value * 512;
        break;
    default:
        break;
    }
}

void TovaMatrixMemory::write_register(uint32_t selection, uint32_t value) {
    write_selection(selection, value);
}

void TovaMatrixMemory::write32(uint32_t address, uint32_t value) {
    if (!active || !is_register_address(address)) return;
    write_selection(address & 0x3C, value);
}

void TovaMatrixMemory::write16(uint32_t address, uint16_t value) {
    if (!active || !is_register_address(address)) return;
    switch (address & 0x3C) {
    case 0x00:
        write_selection(0x00, (command & 0xFFFF0000u) | value);
        break;
    case 0x04:
        source = (source & 0x3FF0000u) | value;
        break;
    case 0x08:
        destination = (destination & 0x7F0000u) | value;
        break;
    case 0x0C: {
        const uint32_t count = ((size / 512) & 0xFFFF0000u) | value;
        if (count != 0) size = count * 512;
        break;
    }
    default:
        break;
    }
}

void TovaMatrixMemory::serialize(SnapshotWriter& writer) const {
    writer.u8(active ? 1 : 0);
    writer.u64(rom_size);
    writer.u32(command);
    writer.u32(source);
    writer.u32(destination);
    writer.u32(size);
    writer.u32(remap_count);
    writer.u32(mapped_end);
    for (uint32_t page : pages)
        writer.u32(page);
}

LoadResult TovaMatrixMemory::deserialize(SnapshotReader& reader) {
    TovaMatrixMemory staged = *this;
    const bool stored_active = reader.u8() != 0;
    const uint64_t stored_rom_size = reader.u64();
    staged.command = reader.u32();
    staged.source = reader.u32();
    staged.destination = reader.u32();
    staged.size = reader.u32();
    staged.remap_count = reader.u32();
    staged.mapped_end = reader.u32();
    for (uint32_t& page : staged.pages)
        page = reader.u32();
    if (!reader.ok()) return LoadResult::failure("BUS0: mapper payload truncated");
    // The stored mapping stands only for the same (mapper-sized) image; otherwise the mapper starts over
    // inactive. The image size itself is never taken from the snapshot.
    if (!(stored_active && stored_rom_size == rom_size && rom_size > kMatrixMinImageSize)) {
        staged.active = false;
        staged.initial_mapping();
    } else {
        staged.active = true;
    }
    *this = staged;
    return LoadResult::success();
}

} // namespace tova
