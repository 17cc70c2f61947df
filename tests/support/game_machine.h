// The console model under guest-routine tests: flat memories with the synthetic cartridge, the
// interrupt and halt registers, a line-timed video model, an ordered log of every data access,
// and loud failures for writes to the cartridge, open bus or unmapped memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "armv4t/bus.h"
#include "hw/save.h"
#include "runtime/guest_time.h"
#include "runtime/runtime_devices.h"
#include "support/synthetic_cartridge.h"

namespace tovaquarn::test {

// One logged data access (code fetches of the reference interpreter are not logged).
struct BusAccess {
    bool write;
    uint8_t width;  // bytes: 1, 2 or 4
    uint32_t address;
    uint32_t value;
    bool operator==(const BusAccess&) const = default;
};
std::string describe(const BusAccess& access);

class GameMachine final : public RuntimeDevices, public armv4t::Bus {
public:
    // Video timing: 1,232 cycles per line, horizontal blank at dot 1,006, 228 lines.
    static constexpr uint32_t kLineCycles = 1232;
    static constexpr uint32_t kHblankDot = 1006;

    GameMachine();

    SyntheticCartridge cart;
    std::vector<uint8_t> firmware = std::vector<uint8_t>(0x4000);  // stand-in firmware image
    std::vector<uint8_t> ewram = std::vector<uint8_t>(0x40000);
    std::vector<uint8_t> iwram = std::vector<uint8_t>(0x8000);
    std::vector<uint8_t> io = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> palette = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> vram = std::vector<uint8_t>(0x18000);
    std::vector<uint8_t> oam = std::vector<uint8_t>(0x400);
    std::vector<uint8_t> save = std::vector<uint8_t>(0x10000, 0xFF);

    // The ordered log of data accesses while `logging` is set.
    bool logging = true;
    std::vector<BusAccess> log;
    // Reads of unplaced cartridge bytes (each logged access counts once) and their first addresses.
    uint64_t poison_reads = 0;
    std::vector<uint32_t> poison_addresses;
    // Writes to the cartridge, open bus or unmapped memory fail the test unless this is set.
    bool allow_bad_writes = false;
    uint64_t bad_writes = 0;

    // Unlogged guest memory access for test set-up and checks (no device side effects).
    void poke32(uint32_t address, uint32_t value);
    void poke16(uint32_t address, uint16_t value);
    void poke8(uint32_t address, uint8_t value);
    uint32_t peek32(uint32_t address);
    uint16_t peek16(uint32_t address);
    uint8_t peek8(uint32_t address);

    // Copies of every writable memory, for comparing two runs.
    struct Memories {
        std::vector<uint8_t> ewram, iwram, io, palette, vram, oam, save;
    };
    Memories memories() const { return {ewram, iwram, io, palette, vram, oam, save}; }
    void restore(const Memories& m);

    // Save memory: when set, guest accesses from 0x0E000000 go to the console's save model (its SRAM
    // or flash protocol, whichever form is enabled) instead of the flat `save` bytes.
    tova::TovaSave* save_device = nullptr;

    // DMA: a control write that sets the enable bit with start timing 0 runs the whole transfer
    // (unlogged, like the console's DMA unit) and is recorded here.
    struct DmaTransfer {
        uint32_t channel, source, destination, control;
        bool operator==(const DmaTransfer&) const = default;
    };
    std::vector<DmaTransfer> dma_log;

    // Interrupt registers and the halt flag.
    uint16_t ie = 0, if_ = 0, ime = 0;
    bool halt = false;
    uint64_t halts = 0;  // times the processor went to sleep
    // Video position and frames completed.
    uint32_t line = 0, dot = 0;
    uint64_t frames = 0;

    // --- armv4t::Bus ---
    uint8_t read8(uint32_t address) override;
    uint16_t read16(uint32_t address) override;
    uint32_t read32(uint32_t address) override;
    void write8(uint32_t address, uint8_t value) override;
    void write16(uint32_t address, uint16_t value) override;
    void write32(uint32_t address, uint32_t value) override;

    // --- RuntimeDevices ---
    armv4t::Bus& memory() override { return *this; }
    // The interpreter bridge announces each instruction before fetching it: that fetch is not logged.
    void set_fetch_context(uint32_t pc, bool, bool) override {
        fetch_pc_ = pc;
        fetch_pending_ = true;
    }
    bool peek_code(uint32_t address, uint32_t size, uint32_t& value) override;
    void latch_firmware_fetch(uint32_t, bool) override {}
    uint32_t cycles_until_next_event() override;
    uint32_t tick_units(uint32_t cycles) override;
    uint32_t video_line() const override { return line; }
    void render_scanline(uint32_t) override {}
    void mark_frame_latched() override {}
    void run_timed_dma(int) override {}
    uint64_t frame_count() const override { return frames; }
    uint16_t dispstat() override;
    void request_irq(uint16_t bits) override { if_ |= bits; }
    uint16_t pending_irq_bits() const override { return ie & if_; }
    bool master_irq_enabled() const override { return ime & 1; }
    bool halted() const override { return halt; }
    // Also called by tests directly: a halt changed outside the runtime ends the runtime's quiet spans.
    void set_halted(bool h) override {
        halts += h && !halt;
        halt = h;
        note_device_change();
    }
    uint32_t take_dma_stall_cycles() override { return 0; }

private:
    uint32_t fetch_pc_ = 0;
    bool fetch_pending_ = false;
    bool is_fetch(uint32_t address) {
        const bool fetch = fetch_pending_ && address == fetch_pc_;
        if (fetch) fetch_pending_ = false;
        return fetch;
    }
    enum class Kind { Memory, Cartridge, Io, Firmware, Save, Unmapped };
    // Host byte behind `address`, or null for the cartridge, I/O, firmware and unmapped space.
    uint8_t* at(uint32_t address, Kind& kind);
    uint8_t raw_read8(uint32_t address, bool count_poison);
    void raw_write8(uint32_t address, uint8_t value);
    uint16_t io_read16(uint32_t offset);
    void io_write8(uint32_t offset, uint8_t value);
    void run_dma(uint32_t channel);
    void note_bad_write(uint32_t address, uint32_t width, uint32_t value);
    void record(bool write, uint8_t width, uint32_t address, uint32_t value);
    uint32_t read_value(uint32_t address, uint32_t width, bool count_poison);
    void write_value(uint32_t address, uint32_t width, uint32_t value);
};

}  // namespace tovaquarn::test
