// Guest memory accesses, open bus, wait states and the "BUS0" section of the memory bus.
#include "hw/bus.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tova {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

RomRead16Override g_rom_read16_override = nullptr;
RomRead32Override g_rom_read32_override = nullptr;

namespace {

// Reads `sizeof(T)` bytes at `offset` of a memory of `size` bytes. An access that would run past the end
// (only possible at an unaligned address, which callers never issue) wraps inside the memory, as the
// region repeats there, and so never leaves the buffer.
template <typename T> T load(const uint8_t* memory, uint32_t size, uint32_t offset) {
    T value;
    if (offset <= size - sizeof(T)) {
        std::memcpy(&value, memory + offset, sizeof(T));
        return value;
    }
    uint32_t composed = 0;
    for (uint32_t i = 0; i < sizeof(T); ++i)
        composed |= static_cast<uint32_t>(memory[(offset + i) % size]) << (8 * i);
    return static_cast<T>(composed);
}

template <typename T> void store(uint8_t* memory, uint32_t size, uint32_t offset, T value) {
    if (offset <= size - sizeof(T)) {
        std::memcpy(memory + offset, &value, sizeof(T));
        return;
    }
    for (uint32_t i = 0; i < sizeof(T); ++i)
        memory[(offset + i) % size] = static_cast<uint8_t>(value >> (8 * i));
}

// Highest GPIO register offset at which an access of `width` bytes still starts.
constexpr uint32_t gpio_last_start(uint32_t width) {
    return width == 1 ? 0xC9 : width == 2 ? 0xC8 : 0xC6;
}

// The bytes of `value` that an access of `width` bytes at `address` sees in a 32-bit bus word.
template <typename T> T lane(uint32_t word, uint32_t address) {
    if constexpr (sizeof(T) == 1)
        return static_cast<T>(word >> (8 * (address & 3)));
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(word >> (8 * (address & 2)));
    else
        return static_cast<T>(word);
}

template <typename T> constexpr T repeat_byte(uint8_t byte) {
    if constexpr (sizeof(T) == 1)
        return byte;
    else if constexpr (sizeof(T) == 2)
        return static_cast<T>(byte * 0x0101u);
    else
        return static_cast<T>(byte * 0x01010101u);
}

LoadResult refuse(const char* what) {
    return LoadResult::failure(std::string("BUS0: ") + what);
}

} // namespace

TovaBus::TovaBus() {
    io.audio = &audio;
    io.bus = this;  // DMA reads and writes through the bus's own virtual operations
}

// --- Reads -------------------------------------------------------------------------------------------

template <typename T> T TovaBus::read_value(uint32_t address) {
    constexpr uint8_t kWidth = sizeof(T);
    const Region region = classify(address);
    const uint32_t offset = resolve_offset(address, region);
    switch (region) {
    case Region::Bios:
        if (bios && bios_readable) {
            if constexpr (kWidth == 1)
                return bios->read8(offset);
            else if constexpr (kWidth == 2)
                return bios->read16(offset);
            else
                return last_bios_word = bios->read32(offset);
        }
        return lane<T>(bios_latch, address);
    case Region::Ewram:
        return load<T>(ewram.data(), kEwramSize, offset);
    case Region::Iwram:
        return load<T>(iwram.data(), kIwramSize, offset);
    case Region::Pal:
        return load<T>(pal.data(), kPalSize, offset);
    case Region::Oam:
        return load<T>(oam.data(), kOamSize, offset);
    case Region::Vram:
        if (offset + kWidth - 1 <= kVramSize - 1) return load<T>(vram.data(), kVramSize, offset);
        return 0;
    case Region::Io:
        if (write_observer) write_observer->on_bus_read(address);
        if constexpr (kWidth == 1)
            return io.read8(offset);
        else if constexpr (kWidth == 2)
            return io.read16(offset);
        else
            return io.read32(offset);
    case Region::Rom:
        return read_cartridge<T>(address, offset);
    case Region::Save:
        if (save.sram_enabled) return repeat_byte<T>(save.sram_read(offset));
        if (save.flash_enabled) return repeat_byte<T>(save.flash_read(offset));
        log_unmapped(address, 0, false, kWidth);
        return 0;
    default: {
        const uint32_t word = prefetch_word(fetch_pc, fetch_thumb);
        log_unmapped(address, word, false, kWidth);
        return lane<T>(word, address);
    }
    }
}

template <typename T> T TovaBus::read_cartridge(uint32_t address, uint32_t offset) {
    constexpr uint32_t kWidth = sizeof(T);
    if (gpio.read_enable && offset >= 0xC4 && offset <= gpio_last_start(kWidth) && gpio.active()) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < kWidth; ++i)
            value |= static_cast<uint32_t>(gpio.read(offset + i)) << (8 * i);
        return static_cast<T>(value);
    }
    if (save.eeprom_enabled && (address >> 24) == 0x0D) return static_cast<T>(save.eeprom_read_bit());
    uint64_t image_offset = 0;
    if (rom && matrix.translate(offset, kWidth, &image_offset)) {
        T value;
        std::memcpy(&value, rom + image_offset, kWidth);
        if constexpr (kWidth == 2) {
            uint16_t replacement = 0;
            if (g_rom_read16_override && g_rom_read16_override(address, value, &replacement))
                value = replacement;
        } else if constexpr (kWidth == 4) {
            uint32_t replacement = 0;
            if (g_rom_read32_override && g_rom_read32_override(address, value, &replacement))
                value = replacement;
        }
        return value;
    }
    // Beyond the image the cartridge bus returns the halfword index of the address.
    const uint32_t halfword = (offset >> 1) & 0xFFFF;
    if constexpr (kWidth == 1)
        return static_cast<T>((offset & 1) ? halfword >> 8 : halfword);
    else if constexpr (kWidth == 2)
        return static_cast<T>(halfword);
    else
        return halfword | ((((offset >> 1) + 1) & 0xFFFF) << 16);
}

uint8_t TovaBus::read8(uint32_t address) {
    return read_value<uint8_t>(address);
}
uint16_t TovaBus::read16(uint32_t address) {
    return read_value<uint16_t>(address);
}
uint32_t TovaBus::read32(uint32_t address) {
    return read_value<uint32_t>(address);
}

// --- Writes ------------------------------------------------------------------------------------------

bool TovaBus::observe_write(Region region, uint32_t offset, uint32_t address, uint8_t size, uint32_t value) {
    uint8_t kind = 5;
    const uint8_t* memory = nullptr;
    uint32_t memory_size = 0;
    switch (region) {
    case Region::Ewram:
        kind = 0, memory = ewram.data(), memory_size = kEwramSize;
        break;
    case Region::Iwram:
        kind = 1, memory = iwram.data(), memory_size = kIwramSize;
        break;
    case Region::Pal:
        kind = 2, memory = pal.data(), memory_size = kPalSize;
        break;
    case Region::Vram:
        kind = 3, memory = vram.data(), memory_size = kVramSize;
        break;
    case Region::Oam:
        kind = 4, memory = oam.data(), memory_size = kOamSize;
        break;
    default:
        break;
    }
    uint32_t old_value = 0;
    if (memory && static_cast<uint64_t>(offset) + size <= memory_size) {
        for (uint32_t i = 0; i < size; ++i)
            old_value |= static_cast<uint32_t>(memory[offset + i]) << (8 * i);
    }
    return write_observer->on_bus_write(kind, offset, address, size, old_value, value);
}

template <typename T> void TovaBus::write_value(uint32_t address, T value) {
    constexpr uint8_t kWidth = sizeof(T);
    const Region region = classify(address);
    const uint32_t offset = resolve_offset(address, region);
    if (write_observer && observe_write(region, offset, address, kWidth, value)) return;
    switch (region) {
    case Region::Bios:
        return; // firmware writes are ignored and not counted
    case Region::Ewram:
        return store<T>(ewram.data(), kEwramSize, offset, value);
    case Region::Iwram:
        return store<T>(iwram.data(), kIwramSize, offset, value);
    case Region::Pal:
        return store<T>(pal.data(), kPalSize, offset, value);
    case Region::Oam:
        return store<T>(oam.data(), kOamSize, offset, value);
    case Region::Vram:
        if (offset + kWidth - 1 <= kVramSize - 1) store<T>(vram.data(), kVramSize, offset, value);
        return;
    case Region::Io:
        if constexpr (kWidth == 1)
            io.write8(offset, value);
        else if constexpr (kWidth == 2)
            io.write16(offset, value);
        else
            io.write32(offset, value);
        return;
    case Region::Rom:
        return write_cartridge<T>(address, offset, value);
    case Region::Save:
        if (save.sram_enabled) return save.sram_write(offset, static_cast<uint8_t>(value));
        if (save.flash_enabled) return save.flash_write(offset, static_cast<uint8_t>(value));
        return log_unmapped(address, value, true, kWidth);
    default:
        return log_unmapped(address, value, true, kWidth);
    }
}

template <typename T> void TovaBus::write_cartridge(uint32_t address, uint32_t offset, T value) {
    constexpr uint32_t kWidth = sizeof(T);
    if (matrix.active && TovaMatrixMemory::is_register_address(address)) {
        if constexpr (kWidth == 2)
            matrix.write16(address, value);
        else if constexpr (kWidth == 4)
            matrix.write32(address, value);
        else
            log_unmapped(address, value, true, kWidth);
        return;
    }
    if (offset >= 0xC4 && offset <= gpio_last_start(kWidth) && gpio.active()) {
        gpio.write(offset, static_cast<uint8_t>(value));
        return;
    }
    if (save.eeprom_enabled && (address >> 24) == 0x0D) {
        save.eeprom_write_bit(static_cast<uint16_t>(value));
        return;
    }
    log_unmapped(address, value, true, kWidth);
}

void TovaBus::write8(uint32_t address, uint8_t value) {
    write_value<uint8_t>(address, value);
}
void TovaBus::write16(uint32_t address, uint16_t value) {
    write_value<uint16_t>(address, value);
}
void TovaBus::write32(uint32_t address, uint32_t value) {
    write_value<uint32_t>(address, value);
}

// --- Timing, open bus, unmapped accesses ---------------------------------------------------------------

uint32_t TovaBus::access_cycles(uint32_t address, uint8_t width, bool sequential) const {
    const bool wide = width == 4;
    switch ((address >> 24) & 0xF) {
    case 0x2:
        return wide ? 6 : 3;
    case 0x5:
    case 0x6:
        return wide ? 2 : 1;
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD:
        return wide ? (sequential ? 6 : 8) : (sequential ? 3 : 5);
    case 0xE:
        return 5;
    default:
        return 1;
    }
}

uint32_t TovaBus::prefetch_word(uint32_t pc, bool thumb) const {
    const uint32_t width = thumb ? 2 : 4;
    const uint32_t next = pc + (thumb ? 4 : 8);
    if (next <= 0x3FFF && bios) return thumb ? bios->read16(next) * 0x10001u : bios->read32(next);
    const uint32_t first = 0x08000000u - (thumb ? 4 : 8);
    uint64_t image_offset = 0;
    if (pc >= first && pc <= 0x0DFFFFFFu - (thumb ? 4 : 8) && rom &&
        matrix.translate(next & 0x1FFFFFF, width, &image_offset)) {
        if (thumb) {
            uint16_t halfword;
            std::memcpy(&halfword, rom + image_offset, 2);
            return halfword * 0x10001u;
        }
        uint32_t word;
        std::memcpy(&word, rom + image_offset, 4);
        return word;
    }
    return 0;
}

void TovaBus::log_unmapped(uint32_t address, uint32_t value, bool is_write, uint8_t size) {
    ++unmapped_count;
    // Read once: guest code that polls an unmapped address must not query the environment per access.
    static const bool log = std::getenv("TOVAQUARN_LOG_UNMAPPED") != nullptr;
    if (log) {
        std::fprintf(stderr, "[tova:bus] UNMAPPED %s%u @ 0x%08x = 0x%x\n", is_write ? "W" : "R",
                     unsigned{size}, address, value);
    }
}

// --- Snapshot ----------------------------------------------------------------------------------------

// A fully read and checked "BUS0" payload, applied in one step.
struct TovaBus::Staged {
    std::vector<uint8_t> ewram = std::vector<uint8_t>(kEwramSize);
    std::vector<uint8_t> iwram = std::vector<uint8_t>(kIwramSize);
    std::vector<uint8_t> pal = std::vector<uint8_t>(kPalSize);
    std::vector<uint8_t> vram = std::vector<uint8_t>(kVramSize);
    std::vector<uint8_t> oam = std::vector<uint8_t>(kOamSize);
    uint32_t last_bios_word = 0;
    bool bios_readable = false;
    uint64_t unmapped_count = 0;
    std::unique_ptr<TovaRtc> rtc;             // null: the payload ended before the clock block
    std::unique_ptr<TovaMatrixMemory> matrix; // null: the payload ended before the mapper payload
};

void TovaBus::serialize(SnapshotWriter& writer) const {
    writer.bytes(ewram.data(), ewram.size());
    writer.bytes(iwram.data(), iwram.size());
    writer.bytes(pal.data(), pal.size());
    writer.bytes(vram.data(), vram.size());
    writer.bytes(oam.data(), oam.size());
    writer.u32(last_bios_word);
    writer.u8(bios_readable ? 1 : 0);
    writer.u64(unmapped_count);
    rtc.serialize(writer);
    matrix.serialize(writer);
}

LoadResult TovaBus::stage(SnapshotReader& reader, Staged& staged) const {
    reader.bytes(staged.ewram.data(), kEwramSize);
    reader.bytes(staged.iwram.data(), kIwramSize);
    reader.bytes(staged.pal.data(), kPalSize);
    reader.bytes(staged.vram.data(), kVramSize);
    reader.bytes(staged.oam.data(), kOamSize);
    if (!reader.ok()) return refuse("memories truncated");
    staged.last_bios_word = reader.u32();
    staged.bios_readable = reader.u8() != 0;
    staged.unmapped_count = reader.u64();
    if (!reader.ok()) return refuse("bus latches truncated");
    if (reader.at_end()) return LoadResult::success();

    staged.rtc = std::make_unique<TovaRtc>(rtc);
    if (LoadResult result = staged.rtc->deserialize(reader); !result) return result;
    if (reader.at_end()) return LoadResult::success();

    staged.matrix = std::make_unique<TovaMatrixMemory>(matrix);
    if (LoadResult result = staged.matrix->deserialize(reader); !result) return result;
    if (!reader.at_end()) return refuse("unexpected bytes after the mapper payload");
    return LoadResult::success();
}

LoadResult TovaBus::check(SnapshotReader reader) const {
    Staged staged;
    return stage(reader, staged);
}

LoadResult TovaBus::deserialize(SnapshotReader& reader) {
    Staged staged;
    if (LoadResult result = stage(reader, staged); !result) return result;
    std::memcpy(ewram.data(), staged.ewram.data(), kEwramSize);
    std::memcpy(iwram.data(), staged.iwram.data(), kIwramSize);
    std::memcpy(pal.data(), staged.pal.data(), kPalSize);
    std::memcpy(vram.data(), staged.vram.data(), kVramSize);
    std::memcpy(oam.data(), staged.oam.data(), kOamSize);
    last_bios_word = staged.last_bios_word;
    bios_readable = staged.bios_readable;
    unmapped_count = staged.unmapped_count;
    if (staged.rtc) rtc = *staged.rtc;
    if (staged.matrix) matrix = *staged.matrix;
    return LoadResult::success();
}

} // namespace tova
