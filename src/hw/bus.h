// The console's memory bus: internal memories, region decode and mirrors, firmware protection, open bus,
// the cartridge window, wait states, unmapped-access counting and the "BUS0" snapshot section.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "armv4t/bus.h"
#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/audio.h"
#include "hw/bios.h"
#include "hw/gpio.h"
#include "hw/io.h"
#include "hw/matrix_memory.h"
#include "hw/region.h"
#include "hw/rtc.h"
#include "hw/save.h"
#include "hw/sensors.h"

namespace tova {

static_assert(std::endian::native == std::endian::little, "guest memory is copied as host little-endian");

// Sizes in bytes of the bus's internal memories.
inline constexpr uint32_t kEwramSize = 262144;
inline constexpr uint32_t kIwramSize = 32768;
inline constexpr uint32_t kPalSize = 1024;
inline constexpr uint32_t kVramSize = 98304;
inline constexpr uint32_t kOamSize = 1024;

// Optional observer of bus writes (and I/O reads). Nothing in this program installs one.
class BusWriteObserver {
  public:
    virtual ~BusWriteObserver() = default;
    // A write of `size` bytes (1, 2, 4) at `address`; kind 0 EWRAM, 1 IWRAM, 2 palette, 3 VRAM, 4 OAM,
    // 5 anything else; `old_value` is the memory's previous content (0 for kind 5). True swallows the write.
    virtual bool on_bus_write(uint8_t kind, uint64_t offset, uint32_t address, uint8_t size,
                              uint32_t old_value, uint32_t new_value) = 0;
    // An I/O register read at `address`, before it is served.
    virtual void on_bus_read(uint32_t address) { (void)address; }
};

// Hooks consulted on 16- and 32-bit cartridge data reads when set; a non-zero result makes *replacement the
// value read. Null by default; nothing in this program sets them.
using RomRead16Override = int (*)(uint32_t address, uint16_t value, uint16_t* replacement);
using RomRead32Override = int (*)(uint32_t address, uint32_t value, uint32_t* replacement);
extern RomRead16Override g_rom_read16_override;
extern RomRead32Override g_rom_read32_override;

// The ARM-side memory interface plus the unmapped-access slot.
class MemoryBus : public armv4t::Bus {
  public:
    // Counts (and, with TOVAQUARN_LOG_UNMAPPED present, prints) an access that no memory serves; `value` is
    // the written value or the value read, `size` the access size in bytes.
    virtual void log_unmapped(uint32_t address, uint32_t value, bool is_write, uint8_t size) = 0;
};

// The memory bus and owner of the console's hardware units.
class TovaBus : public MemoryBus {
  public:
    const TovaBios* bios = nullptr;      // firmware image, not owned; null until attached
    const uint8_t* rom = nullptr;        // cartridge image bytes, not owned; null until attached
    uint64_t rom_size = 0;               // length of the cartridge image in bytes
    bool bios_readable = true;           // firmware reads return firmware bytes (guest executes in firmware)
    bool audio_shadow_requested = false; // set by the session from its options for the sound unit
    uint32_t bios_latch = 0;             // value of firmware reads while not readable (not saved)
    uint32_t fetch_pc = 0;               // address of the executing guest instruction (open-bus values)
    bool fetch_thumb = false;            // the executing instruction is Thumb

    std::array<uint8_t, kEwramSize> ewram{};
    std::array<uint8_t, kIwramSize> iwram{};
    std::array<uint8_t, kPalSize> pal{};
    std::array<uint8_t, kVramSize> vram{};
    std::array<uint8_t, kOamSize> oam{};

    TovaIo io;
    TovaAudio audio;
    TovaSave save;
    TovaMatrixMemory matrix;
    TovaRtc rtc;
    TovaGyro gyro;
    GpioPort gpio;
    TovaSolarSensor solar;

    uint32_t last_bios_word = 0;                // last word a readable 32-bit firmware read returned
    uint64_t unmapped_count = 0;                // every call of log_unmapped
    BusWriteObserver* write_observer = nullptr; // not owned

    // Memories zero-filled, units at power-on, the I/O unit pointed at the sound unit.
    TovaBus();
    ~TovaBus() override = default;
    TovaBus(const TovaBus&) = delete;
    TovaBus& operator=(const TovaBus&) = delete;

    uint8_t read8(uint32_t address) override;
    uint16_t read16(uint32_t address) override;
    uint32_t read32(uint32_t address) override;
    void write8(uint32_t address, uint8_t value) override;
    void write16(uint32_t address, uint16_t value) override;
    void write32(uint32_t address, uint32_t value) override;
    // Cycles of one access (width 1, 2 or 4 bytes), by address bits 24-27; WAITCNT is not consulted.
    uint32_t access_cycles(uint32_t address, uint8_t width, bool sequential) const override;
    void log_unmapped(uint32_t address, uint32_t value, bool is_write, uint8_t size) override;

    // The word the CPU's prefetch would hold while executing the instruction at `pc`: the firmware or
    // cartridge halfword at pc + 4 (doubled) in Thumb state, the word at pc + 8 in ARM state, else 0.
    uint32_t prefetch_word(uint32_t pc, bool thumb) const;
    // Offers a write to the observer; true when it swallowed the write.
    bool observe_write(Region region, uint32_t offset, uint32_t address, uint8_t size, uint32_t value);

    // Appends the "BUS0" payload: memories, latches, unmapped count, the clock block and the mapper payload.
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads and validates a whole "BUS0" payload and applies it only when valid. The clock and mapper
    // payloads are optional at the end; a payload cut anywhere else is refused and changes nothing.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);
    // The same checks as `deserialize` on a copy of the reader, without applying anything.
    tovaquarn::debug::LoadResult check(tovaquarn::debug::SnapshotReader reader) const;

  private:
    struct Staged;
    tovaquarn::debug::LoadResult stage(tovaquarn::debug::SnapshotReader& reader, Staged& staged) const;

    template <typename T> T read_value(uint32_t address);
    template <typename T> void write_value(uint32_t address, T value);
    template <typename T> T read_cartridge(uint32_t address, uint32_t offset);
    template <typename T> void write_cartridge(uint32_t address, uint32_t offset, T value);
};

} // namespace tova
