// Calendar arithmetic, host time, the serial protocol and the snapshot block of the real-time clock.
#include "hw/rtc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace tova {
namespace {

using tovaquarn::debug::LoadResult;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

// Days from 1970-01-01 to the given date, with March-based years in 400-year eras.
int64_t days_from_civil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

int64_t floor_div(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

uint8_t to_bcd(unsigned value) {
    return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10));
}
unsigned from_bcd(uint8_t value) {
    return (value >> 4) * 10u + (value & 0x0F);
}

class SystemRtcClock final : public RtcHostClock {
  public:
    int64_t local_seconds() const override {
        const std::time_t now = std::time(nullptr);
        const std::tm* local = std::localtime(&now);
        if (!local) return static_cast<int64_t>(now);
        Civil civil;
        civil.year = local->tm_year + 1900;
        civil.month = static_cast<uint8_t>(local->tm_mon + 1);
        civil.day = static_cast<uint8_t>(local->tm_mday);
        civil.hour = static_cast<uint8_t>(local->tm_hour);
        civil.minute = static_cast<uint8_t>(local->tm_min);
        civil.second = static_cast<uint8_t>(std::min(local->tm_sec, 59));
        return linear_seconds(civil);
    }
    int64_t monotonic_seconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

LoadResult refuse(const char* what) {
    return LoadResult::failure(std::string("BUS0: clock ") + what);
}

} // namespace

int64_t linear_seconds(const Civil& civil) {
    return days_from_civil(civil.year, civil.month, civil.day) * 86400 + civil.hour * 3600 +
           civil.minute * 60 + civil.second;
}

Civil civil_from_seconds(int64_t seconds) {
    const int64_t days = floor_div(seconds, 86400);
    const int64_t second_of_day = seconds - days * 86400;
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t day_of_era = z - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t mp = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    Civil civil;
    civil.year = static_cast<int32_t>(year_of_era + era * 400 + (month <= 2));
    civil.month = static_cast<uint8_t>(month);
    civil.day = static_cast<uint8_t>(day);
    civil.weekday = static_cast<uint8_t>(((days + 4) % 7 + 7) % 7);
    civil.hour = static_cast<uint8_t>(second_of_day / 3600);
    civil.minute = static_cast<uint8_t>(second_of_day / 60 % 60);
    civil.second = static_cast<uint8_t>(second_of_day % 60);
    return civil;
}

const RtcHostClock& system_rtc_clock() {
    static const SystemRtcClock clock;
    return clock;
}

TovaRtc::TovaRtc() : host_clock_(&system_rtc_clock()) {
    if (const char* text = std::getenv("QUARN_RTC_EPOCH")) {
        char* end = nullptr;
        const long long value = std::strtoll(text, &end, 10);
        if (end != text) {
            epoch_override = true;
            epoch_seconds = value;
        }
    }
    trace = std::getenv("QUARN_TRACE_RTC") != nullptr;
}

void TovaRtc::configure(const uint8_t* image, uint64_t size) {
    active = false;
    if (std::getenv("QUARN_RTC_OFF") || !image || size < 8) return;
    static constexpr char kSignature[] = "SIIRTC_V";
    bool found = false;
    for (uint64_t i = 0; i + 8 <= size && !found; ++i)
        found = std::memcmp(image + i, kSignature, 8) == 0;
    if (!found) return;
    active = true;
    if (!seeded) seed_boot_time();
}

void TovaRtc::seed_boot_time() {
    base_seconds = host_local_seconds();
    seed_host_seconds = host_clock_->monotonic_seconds();
    offset_seconds = 0;
    control &= 0x7F;
    seeded = true;
}

void TovaRtc::set_emulated_clock(int64_t base, uint64_t cycles) {
    emulated_clock = true;
    emulated_cycles = cycles;
    base_seconds = base;
    seeded = true;
    offset_seconds = 0;
}

int64_t TovaRtc::current_seconds() const {
    if (emulated_clock) return static_cast<int64_t>(emulated_cycles >> 24) + base_seconds + offset_seconds;
    if (seeded) {
        // With an epoch override the clock stands still and moves only when the game sets it.
        const int64_t elapsed = epoch_override ? 0 : host_clock_->monotonic_seconds() - seed_host_seconds;
        return base_seconds + offset_seconds + elapsed;
    }
    return host_local_seconds() + offset_seconds;
}

void TovaRtc::set_offset_from(const Civil& civil) {
    offset_seconds = linear_seconds(civil) - (current_seconds() - offset_seconds);
    if (trace) {
        std::fprintf(stderr, "rtc: clock set to %04d-%02u-%02u %02u:%02u:%02u (offset %lld s)\n", civil.year,
                     unsigned{civil.month}, unsigned{civil.day}, unsigned{civil.hour}, unsigned{civil.minute},
                     unsigned{civil.second}, static_cast<long long>(offset_seconds));
    }
}

void TovaRtc::gpio_write(uint8_t pins) {
    const bool select = (pins & 4) != 0;
    const bool clock = (pins & 1) != 0;
    if (prev_select && !select) {
        state = Idle; // an incomplete write is discarded
    } else if (!prev_select && select) {
        state = Command;
        command = 0;
        bit_index = 0;
    }
    if (select && !prev_clock && clock) clock_bit((pins & 2) != 0);
    prev_clock = clock;
    prev_select = select;
}

void TovaRtc::advance_byte(bool commit) {
    if (bit_index == 7) {
        bit_index = 0;
        ++byte_index;
        if (commit && byte_index == byte_count) commit_write();
    } else {
        ++bit_index;
    }
}

void TovaRtc::clock_bit(bool bit) {
    switch (state) {
    case Command:
        command = static_cast<uint8_t>((command << 1) | (bit ? 1 : 0));
        if (++bit_index == 8) decode_command();
        break;
    case Read:
        if (byte_index < byte_count && byte_index < data.size()) {
            out_bit = (data[byte_index] >> bit_pos()) & 1;
            advance_byte(false);
        }
        break;
    case Write:
        if (byte_index < byte_count && byte_index < data.size()) {
            const uint8_t mask = static_cast<uint8_t>(1u << bit_pos());
            data[byte_index] = bit ? (data[byte_index] | mask) : (data[byte_index] & ~mask);
            advance_byte(true);
        }
        break;
    default:
        break;
    }
}

void TovaRtc::decode_command() {
    uint8_t byte = command;
    msb_command = (byte >> 4) == 6;
    if (!msb_command) {
        uint8_t reversed = 0;
        for (int i = 0; i < 8; ++i)
            reversed |= static_cast<uint8_t>(((byte >> i) & 1) << (7 - i));
        byte = reversed;
    }
    reg = (byte >> 1) & 7;
    const bool read = (byte & 1) != 0;
    data.fill(0);
    bit_index = 0;
    byte_index = 0;
    static constexpr uint64_t kLengths[8] = {0, 1, 7, 3, 0, 0, 0, 0};
    byte_count = kLengths[reg];
    if (reg == 0) reset_clock();
    if (read) {
        if (reg == 2)
            load_datetime();
        else if (reg == 3)
            load_time();
        else if (reg == 1)
            data[0] = control;
        state = Read;
    } else {
        state = Write;
    }
    if (trace) {
        std::fprintf(stderr, "rtc: cmd reg=%u %s len=%zu %s\n", unsigned{reg}, read ? "read" : "write",
                     static_cast<size_t>(byte_count), msb_command ? "msb" : "lsb");
    }
}

uint8_t TovaRtc::encode_hour(uint8_t hour) const {
    if (control & 0x40) return to_bcd(hour);
    const unsigned twelve = hour % 12 == 0 ? 12 : hour % 12;
    return static_cast<uint8_t>(to_bcd(twelve) | (hour >= 12 ? 0x80 : 0));
}

uint8_t TovaRtc::decode_hour(uint8_t byte) const {
    const unsigned h = ((byte >> 4) & 3) * 10u + (byte & 0x0F);
    if (control & 0x40) return static_cast<uint8_t>(std::min(h, 23u));
    return static_cast<uint8_t>(h % 12 + 12 * (byte >> 7));
}

void TovaRtc::load_datetime() {
    const Civil civil = civil_from_seconds(current_seconds());
    data[0] = to_bcd(static_cast<unsigned>((civil.year % 100 + 100) % 100));
    data[1] = to_bcd(civil.month);
    data[2] = to_bcd(civil.day);
    data[3] = civil.weekday;
    data[4] = encode_hour(civil.hour);
    data[5] = to_bcd(civil.minute);
    data[6] = to_bcd(civil.second);
}

void TovaRtc::load_time() {
    const Civil civil = civil_from_seconds(current_seconds());
    data[0] = encode_hour(civil.hour);
    data[1] = to_bcd(civil.minute);
    data[2] = to_bcd(civil.second);
}

void TovaRtc::commit_write() {
    if (reg == 1) {
        control = data[0];
        return;
    }
    if (reg != 2 && reg != 3) return;
    Civil civil = civil_from_seconds(current_seconds());
    size_t time_at = 0;
    if (reg == 2) {
        civil.year = 2000 + static_cast<int32_t>(from_bcd(data[0]));
        civil.month = static_cast<uint8_t>(std::clamp(from_bcd(data[1]), 1u, 12u));
        civil.day = static_cast<uint8_t>(std::clamp(from_bcd(data[2]), 1u, 31u));
        civil.weekday = data[3] & 7;
        time_at = 4;
    }
    civil.hour = decode_hour(data[time_at]);
    civil.minute = static_cast<uint8_t>(std::min(from_bcd(data[time_at + 1]), 59u));
    civil.second = static_cast<uint8_t>(std::min(from_bcd(data[time_at + 2]), 59u));
    set_offset_from(civil);
}

void TovaRtc::serialize(SnapshotWriter& writer) const {
    writer.u8(active ? 1 : 0);
    writer.u8(prev_clock ? 1 : 0);
    writer.u8(prev_select ? 1 : 0);
    writer.u8(out_bit ? 1 : 0);
    writer.u8(static_cast<uint8_t>(state));
    writer.u8(command);
    writer.u8(bit_index);
    writer.u64(byte_index);
    writer.u64(byte_count);
    writer.bytes(data.data(), data.size());
    writer.u8(reg);
    writer.u8(msb_command ? 1 : 0);
    writer.u8(control);
    writer.u64(static_cast<uint64_t>(current_seconds()));
    writer.u8(seeded ? 1 : 0);
}

LoadResult TovaRtc::deserialize(SnapshotReader& reader) {
    TovaRtc staged = *this;
    staged.active = reader.u8() != 0;
    staged.prev_clock = reader.u8() != 0;
    staged.prev_select = reader.u8() != 0;
    staged.out_bit = reader.u8() != 0 ? 1 : 0;
    staged.state = reader.u8();
    staged.command = reader.u8();
    staged.bit_index = reader.u8();
    staged.byte_index = reader.u64();
    staged.byte_count = reader.u64();
    reader.bytes(staged.data.data(), staged.data.size());
    staged.reg = reader.u8();
    staged.msb_command = reader.u8() != 0;
    staged.control = reader.u8();
    staged.base_seconds = static_cast<int64_t>(reader.u64());
    staged.seeded = reader.u8() != 0;
    if (!reader.ok()) return refuse("block truncated");
    if (staged.state > Write) return refuse("transfer state above 3");
    if (staged.bit_index > 7) return refuse("bit index above 7");
    if (staged.reg > 7) return refuse("register number above 7");
    if (staged.byte_count != 0 && staged.byte_count != 1 && staged.byte_count != 3 && staged.byte_count != 7)
        return refuse("transfer length is not 0, 1, 3 or 7 bytes");
    if (staged.byte_index > staged.byte_count) return refuse("byte index beyond the transfer");
    staged.seed_host_seconds = host_clock_->monotonic_seconds();
    staged.offset_seconds = 0;
    *this = staged;
    return LoadResult::success();
}

} // namespace tova
