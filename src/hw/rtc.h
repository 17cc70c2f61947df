// The cartridge real-time clock on the GPIO port: serial BCD date/time protocol over host time plus an
// offset that the game's writes establish.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/gpio.h"

namespace tova {

// Length in bytes of the clock's block inside "BUS0".
inline constexpr size_t kRtcSnapshotSize = 42;

// A broken-down time of the clock's own civil calendar.
struct Civil {
    int32_t year = 1970;
    uint8_t month = 1;   // 1-12
    uint8_t day = 1;     // 1-31
    uint8_t weekday = 4; // 0 = Sunday .. 6
    uint8_t hour = 0;    // 0-23
    uint8_t minute = 0;
    uint8_t second = 0;
};

// Seconds since 1970-01-01 00:00:00 of `civil` (proleptic Gregorian, any year; weekday ignored).
int64_t linear_seconds(const Civil& civil);
// Inverse of `linear_seconds`, with the weekday filled in (1970-01-01 was a Thursday).
Civil civil_from_seconds(int64_t seconds);

// Where the clock takes host time from; injectable so tests are deterministic.
class RtcHostClock {
  public:
    virtual ~RtcHostClock() = default;
    // Linear seconds of the host's local wall-clock time (read as it stands, no time zone).
    virtual int64_t local_seconds() const = 0;
    // The host's monotonic clock in whole seconds.
    virtual int64_t monotonic_seconds() const = 0;
};

// The host's own local time and monotonic clock.
const RtcHostClock& system_rtc_clock();

// The clock chip. Pins: 0 serial clock, 1 serial data (both ways), 2 chip select.
class TovaRtc : public GpioDevice {
  public:
    enum State : uint32_t { Idle = 0, Command = 1, Read = 2, Write = 3 };

    bool emulated_clock = false;   // time comes from emulated_cycles
    uint64_t emulated_cycles = 0;  // console cycles in emulated-clock mode (16,777,216 per second)
    bool active = false;           // the chip is present
    bool prev_clock = false;       // pin 0 at the previous data write
    bool prev_select = false;      // pin 2 at the previous data write
    uint8_t out_bit = 0;           // level driven on pin 1
    uint32_t state = Idle;         // transfer state
    uint8_t command = 0;           // command byte being shifted in
    uint8_t bit_index = 0;         // bit position in the current byte, 0-7
    uint64_t byte_index = 0;       // byte position in the transfer
    uint64_t byte_count = 0;       // bytes in the transfer: 0, 1, 3 or 7
    std::array<uint8_t, 7> data{}; // transfer buffer
    uint8_t reg = 0;               // register of the current command
    bool msb_command = false;      // command came most significant bit first (data then LSB first)
    uint8_t control = 0;           // bit 6: 24-hour mode
    int64_t offset_seconds = 0;    // added to the running time by the game's writes
    bool seeded = false;           // base_seconds and seed_host_seconds are valid
    int64_t base_seconds = 0;      // clock time at seeding or at a snapshot restore
    int64_t seed_host_seconds = 0; // host monotonic seconds at seeding
    bool epoch_override = false;   // QUARN_RTC_EPOCH was given
    int64_t epoch_seconds = 0;     // its value
    bool trace = false;            // QUARN_TRACE_RTC is set

    // Reads QUARN_RTC_EPOCH and QUARN_TRACE_RTC; uses the host clock until `set_host_clock`.
    TovaRtc();

    // Replaces the host time source (not owned; must outlive the clock). Null restores the host's own.
    void set_host_clock(const RtcHostClock* clock) { host_clock_ = clock ? clock : &system_rtc_clock(); }

    // Activates the chip when the image holds "SIIRTC_V" at any byte offset (and QUARN_RTC_OFF is unset),
    // seeding the clock on the first activation.
    void configure(const uint8_t* image, uint64_t size);

    bool gpio_active() const override { return active; }
    void gpio_write(uint8_t pins) override;
    int gpio_drive(uint8_t pin) const override { return pin == 1 ? out_bit : -1; }

    // The clock's time in linear seconds.
    int64_t current_seconds() const;
    // The clock's time broken down.
    Civil now() const { return civil_from_seconds(current_seconds()); }
    // The host's local time, or the epoch override's time.
    Civil host_now() const { return civil_from_seconds(host_local_seconds()); }
    // Makes the clock read `civil` from now on.
    void set_offset_from(const Civil& civil);
    // Seeds the clock from host time (or the epoch override).
    void seed_boot_time();

    // Protocol steps.
    void clock_bit(bool bit);
    void decode_command();
    void load_datetime();
    void load_time();
    void commit_write();
    void advance_byte(bool commit);
    unsigned bit_pos() const { return msb_command ? bit_index : 7u - bit_index; }

    // Host control: clears control and offset.
    void reset_clock() {
        control = 0;
        offset_seconds = 0;
    }
    // Switches to emulated time: `base` seconds plus `cycles` / 16,777,216.
    void set_emulated_clock(int64_t base, uint64_t cycles);
    // Adds cycles in emulated-clock mode only.
    void advance_emulated_clock(uint32_t cycles) {
        if (emulated_clock) emulated_cycles += cycles;
    }

    // Appends the 42-byte block (field 14 is the current time).
    void serialize(tovaquarn::debug::SnapshotWriter& writer) const;
    // Reads and validates the 42-byte block and applies it only when valid; the clock then goes on from the
    // saved time.
    tovaquarn::debug::LoadResult deserialize(tovaquarn::debug::SnapshotReader& reader);

  private:
    int64_t host_local_seconds() const {
        return epoch_override ? epoch_seconds : host_clock_->local_seconds();
    }
    uint8_t encode_hour(uint8_t hour) const;
    uint8_t decode_hour(uint8_t byte) const;

    const RtcHostClock* host_clock_;
};

} // namespace tova
