// The console's I/O unit: register block, interrupts, DMA channels, timers, serial port and keypad.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace armv4t {
class Bus;
}

namespace tovaquarn::debug {
class SnapshotWriter;
class SnapshotReader;
class LoadResult;
} // namespace tovaquarn::debug

namespace tova {

class TovaPpu;
class TovaAudio;
class TovaIo;

// Size in bytes of the I/O register block (offsets 0x000-0x3FF from 0x04000000).
inline constexpr uint32_t kIoRegsSize = 0x400;
// Length in bytes of the "IO_0" snapshot payload.
inline constexpr size_t kIoSnapshotSize = 1169;

// Interrupt request bits of IE and IF.
inline constexpr uint16_t kIrqVBlank = 0x0001;
inline constexpr uint16_t kIrqHBlank = 0x0002;
inline constexpr uint16_t kIrqVCount = 0x0004;
inline constexpr uint16_t kIrqTimer0 = 0x0008; // shifted left by n for timer n
inline constexpr uint16_t kIrqSerial = 0x0080;
inline constexpr uint16_t kIrqDma0 = 0x0100; // shifted left by n for DMA channel n
inline constexpr uint16_t kIrqKeypad = 0x1000;

// Abstract link-cable peer behind the serial registers (0x120-0x12B, 0x134-0x135).
class TovaSerialDevice {
  public:
    // The I/O unit this peer is attached to; null while detached. Set only by `TovaIo::set_serial_device`.
    TovaIo* owner = nullptr;

    TovaSerialDevice() = default;
    TovaSerialDevice(const TovaSerialDevice&) = delete;
    TovaSerialDevice& operator=(const TovaSerialDevice&) = delete;
    // Detaches from the owner (both pointers null) and resets the owner's local transfer.
    virtual ~TovaSerialDevice();
    // Value of the 16-bit serial register at I/O `offset`.
    virtual uint16_t read16(uint32_t offset) = 0;
    // Writes the bits of `value` selected by `mask` into the 16-bit register at I/O `offset`.
    virtual void write16(uint32_t offset, uint16_t value, uint16_t mask) = 0;
    // Advances the peer by `cycles` guest cycles.
    virtual void tick(uint32_t cycles) = 0;
    // Guest cycles until the peer next needs ticking; 0xFFFFFFFF when idle.
    virtual uint32_t cycles_until_next_event() const = 0;
    // Called after the peer was attached or detached.
    virtual void connection_changed() {}
    // Raises the serial interrupt (IF bit 0x0080) on the owner, when attached.
    void request_irq();
};

// One captured guest write to the I/O registers (24 bytes).
struct MmioCapEntry {
    uint64_t cycle; // guest clock (cycles) when the write happened
    uint32_t addr;  // guest address, 0x04000000 + offset
    uint32_t value; // written value, zero-extended
    uint32_t size;  // access size in bytes: 1, 2 or 4
    uint32_t pc;    // guest r15 at the time
};
static_assert(sizeof(MmioCapEntry) == 24, "MmioCapEntry must stay 24 bytes");

// Number of entries the process-wide write-capture ring holds.
inline constexpr uint64_t kMmioCapRingSize = 262144;
// True when TOVAQUARN_MMIO_CAP (not starting with '0') or TOVAQUARN_MMIO_DUMP is set; read once.
bool tova_mmio_cap_enabled();
// Number of writes captured since process start.
uint64_t tova_mmio_cap_total();
// Index of the oldest entry still held in the ring.
uint64_t tova_mmio_cap_oldest();
// Copies up to `max` entries from index `start` (moved forward to the oldest held) into `out`;
// `out_start` receives the index of the first copied entry. Returns the number copied.
uint64_t tova_mmio_cap_query(uint64_t start, uint64_t max, MmioCapEntry* out, uint64_t& out_start);

// The I/O unit behind guest addresses 0x04000000-0x040003FF. Offsets are relative to 0x04000000.
class TovaIo {
  public:
    TovaSerialDevice* serial_device = nullptr; // attached link peer, not owned
    TovaPpu* ppu = nullptr;                    // video unit (line, dot, vcount), not owned
    armv4t::Bus* bus = nullptr;                // bus that DMA reads and writes through, not owned
    TovaAudio* audio = nullptr;                // sound unit, not owned
    // Guest clock (cycles) stamped into reports and captures; null reads as 0. Set by the runtime.
    const uint64_t* guest_clock = nullptr;
    // Guest r15 stamped into reports and captures; null reads as 0. The runtime's device seam points it at
    // the CPU's program counter, so the console never sees the CPU record itself.
    const uint32_t* guest_pc = nullptr;

    std::array<uint8_t, kIoRegsSize> regs{}; // the register block, little-endian
    bool halted = false;                     // set by the 8-bit write to 0x301; cleared on interrupt entry
    uint16_t keys_physical = 0x3FF;          // active-low key state from live input / replay
    uint16_t keys_synthesized = 0x3FF;       // active-low key state from touch input
    uint64_t io_unhandled = 0;               // accesses outside the register block

    std::array<uint64_t, 4> dma_runs{};   // transfers run per channel
    std::array<uint64_t, 4> dma_units{};  // units moved per channel
    std::array<uint32_t, 4> dma_source{}; // latched source address of timed and sound transfers
    std::array<uint32_t, 4> dma_dest{};   // latched destination address of timed and sound transfers
    uint32_t dma_stall_cycles = 0;        // cycles DMA took from the CPU, collected by the runtime

    std::array<uint16_t, 4> timer_reload{};
    std::array<uint16_t, 4> timer_counter{};
    std::array<uint16_t, 4> timer_control{};      // written only by 16-bit control writes
    std::array<uint32_t, 4> timer_prescale_acc{}; // cycles accumulated towards the next count
    bool sio_active = false;                      // a locally clocked serial transfer runs
    uint32_t sio_remaining = 0;                   // cycles left of that transfer

    TovaIo();
    ~TovaIo();
    TovaIo(const TovaIo&) = delete;
    TovaIo& operator=(const TovaIo&) = delete;

    // Guest reads of the register at `offset`; 0 (and a report) outside the block.
    uint8_t read8(uint32_t offset);
    uint16_t read16(uint32_t offset);
    uint32_t read32(uint32_t offset);
    // Guest writes to the register at `offset`; dropped (and reported) outside the block.
    void write8(uint32_t offset, uint8_t value);
    void write16(uint32_t offset, uint16_t value);
    void write32(uint32_t offset, uint32_t value);

    // IF |= bits.
    void request_irq(uint16_t bits);
    // True when IE & IF is non-zero and IME bit 0 is set.
    bool irq_pending() const;
    uint16_t ie() const;       // 16-bit IE
    uint16_t if_reg() const;   // 16-bit IF
    uint16_t ime() const;      // bit 0 of IME
    uint16_t dispstat() const; // stored 16-bit DISPSTAT (bits 0-2 as last stored)

    // Live-input key state (active low, 10 bits); KEYINPUT becomes the AND of both sources.
    void set_keyinput(uint16_t keys);
    // Touch-input key state (active low, 10 bits); KEYINPUT becomes the AND of both sources.
    void set_synthesized_keyinput(uint16_t keys);

    // Counts an access outside the register block; prints it once per key under
    // TOVAQUARN_VERBOSE_IO_WARNINGS.
    void warn_unhandled(uint32_t offset, uint32_t value, bool is_write, uint8_t size);

    // Appends the "IO_0" payload (kIoSnapshotSize bytes).
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads and validates a whole "IO_0" payload and applies it only when valid. A short, long or
    // inconsistent payload is refused (with the reason) and leaves the unit exactly as it was.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);
    // The same checks as `deserialize` on a copy of the reader, without applying anything.
    tovaquarn::debug::LoadResult check(tovaquarn::debug::SnapshotReader reader) const;

    // DMA. Cycle cost of a transfer of `count` units (32-bit when `is32`) from `source` to `dest`.
    uint32_t dma_transfer_cost(uint32_t source, uint32_t dest, bool is32, uint32_t count) const;
    // Runs channel `channel` (0-3) as an immediate transfer.
    void run_immediate_dma(int channel);
    // Runs every enabled channel with start timing `timing` (1 vertical blank, 2 horizontal blank).
    void run_timed_dma(int timing);
    // Moves four words into a direct-sound FIFO through channel 1 or 2.
    void run_sound_fifo_dma(int channel);

    // Timers. Advances the four timers by `cycles` guest cycles.
    void tick_timers(uint32_t cycles);
    // Cycles until the earliest overflow of a free-running timer; 0xFFFFFFFF when none runs.
    uint32_t cycles_until_next_timer_event() const;
    // Serial port. Advances the local transfer or the attached peer by `cycles`.
    void tick_sio(uint32_t cycles);
    // Cycles until the serial port needs attention; 0xFFFFFFFF when idle.
    uint32_t cycles_until_next_sio_event() const;
    // Attaches `device` (null detaches); throws std::logic_error when it belongs to another unit.
    void set_serial_device(TovaSerialDevice* device);

    // 64-bit FNV-style digest of the architectural state (registers, halt, timers, DMA latches).
    uint64_t cosim_hash() const;
    // Writes the one-line state summary into `buffer` (bounded by `size`); returns the full length.
    int cosim_dump(char* buffer, int size) const;

  private:
    uint16_t reg16(uint32_t offset) const;
    void set_reg16(uint32_t offset, uint16_t value);
    uint32_t reg32(uint32_t offset) const;
    bool in_serial_range(uint32_t offset) const;
    uint16_t live_dispstat() const;
    uint16_t video_vcount() const;
    void note_affine(uint32_t offset);
    void capture(uint32_t offset, uint32_t value, uint32_t size) const;
    uint64_t clock_now() const;
    uint32_t pc_now() const;
    void update_keyinput();
    void check_keypad_irq();
    void write_timer16(uint32_t offset, uint16_t value);
    void write_dma_control(int channel, uint16_t value);
    void write_sio_control(uint16_t value);
    void advance_timer(int timer, uint64_t counts, std::array<uint32_t, 4>& overflows);
    void notify_sound_overflow(int timer);

    bool splitting_write32_ = false; // the two 16-bit halves of a 32-bit write are not captured again
};

} // namespace tova
