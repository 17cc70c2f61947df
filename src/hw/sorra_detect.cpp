// Detection of the standard sound driver by its pointer table or a code-window checksum; live JSON dump.
#include "hw/sorra_detect.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "armv4t/bus.h"

namespace tova {
namespace {

constexpr uint32_t kWorkAreaPointer = 0x03007FF0;
constexpr uint32_t kDriverMagic = 0x68736D53;
constexpr uint32_t kVcountRegister = 0x04000006;
constexpr uint32_t kTableWord4 = 0x00000350;
constexpr size_t kMaxSignatures = 4;
constexpr size_t kWindowBytes = 48;
constexpr uint32_t kWindowCrc = 0xD8158030;
constexpr size_t kCodeAddressOffset = 116;
constexpr uint32_t kChannels = 12;
constexpr uint32_t kChannelBase = 80;
constexpr uint32_t kChannelBytes = 64;

const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

inline uint32_t crc_step(uint32_t crc, uint8_t byte) {
    return (crc >> 8) ^ crc_table()[(crc ^ byte) & 0xFF];
}

uint32_t read_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool is_ram(uint32_t address) {
    return (address >> 24) == 2 || (address >> 24) == 3;
}
bool is_rom(uint32_t address) {
    return (address >> 24) >= 8 && (address >> 24) <= 13;
}

std::vector<SorraSig> scan_pointer_table(const uint8_t* image, size_t size) {
    std::vector<SorraSig> found;
    for (size_t o = 0; o + 20 <= size; o += 4) {
        if (read_le32(image + o) != kWorkAreaPointer || read_le32(image + o + 4) != kDriverMagic) continue;
        const uint32_t code = read_le32(image + o + 8);
        if (!is_ram(code) || !((code & 1) || (code & 3) == 0)) continue;
        if (read_le32(image + o + 12) != kVcountRegister || read_le32(image + o + 16) != kTableWord4)
            continue;
        bool listed = false;
        for (const SorraSig& sig : found)
            listed = listed || sig.code_address == code;
        if (listed) continue;
        if (found.size() >= kMaxSignatures) break;
        found.push_back({o, code});
    }
    return found;
}

// Slides the 48-byte window in one pass: the register of the window at o + 1 follows from the one at o
// by feeding the incoming byte and cancelling the outgoing one, whose effect after 48 more bytes is
// a fixed table lookup (the register is linear over GF(2) apart from its initial value).
std::vector<SorraSig> scan_code_window(const uint8_t* image, size_t size) {
    static const std::array<uint32_t, 256> outgoing = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t crc = crc_step(0, static_cast<uint8_t>(b));
            for (size_t i = 0; i < kWindowBytes; ++i)
                crc = crc_step(crc, 0);
            t[b] = crc;
        }
        return t;
    }();
    static const uint32_t initial_part = [] {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < kWindowBytes; ++i)
            crc = crc_step(crc, 0);
        return crc;
    }();
    std::vector<SorraSig> found;
    uint32_t linear = 0; // register of the window started from 0
    for (size_t i = 0; i < kWindowBytes; ++i)
        linear = crc_step(linear, image[i]);
    for (size_t o = 0;; ++o) {
        const bool considered = (o % 2 == 0) && (o == 0 || o + 54 <= size);
        if (considered && (linear ^ initial_part) == kWindowCrc) {
            if (o + kCodeAddressOffset + 4 <= size) {
                const uint32_t code = read_le32(image + o + kCodeAddressOffset);
                if (is_ram(code)) found.push_back({o, code});
            }
            return found;
        }
        if (o + 1 + 54 > size) break; // no later window is considered
        linear = crc_step(linear, image[o + kWindowBytes]) ^ outgoing[image[o]];
    }
    return found;
}

void append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void append(std::string& text, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0) text.append(buffer, static_cast<size_t>(std::min<int>(length, sizeof buffer - 1)));
}

const char* boolean(bool value) {
    return value ? "true" : "false";
}

} // namespace

uint32_t crc32_window(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = crc_step(crc, data[i]);
    return crc;
}

std::vector<SorraSig> sorra_detect(const uint8_t* image, size_t size) {
    if (image == nullptr || size < 20) return {};
    std::vector<SorraSig> found = scan_pointer_table(image, size);
    if (found.empty() && size > 51) found = scan_code_window(image, size);
    return found;
}

void sorra_dump_live(armv4t::Bus& bus, std::string& text) {
    const uint32_t area = bus.read32(kWorkAreaPointer);
    if (!is_ram(area)) {
        append(
            text,
            "{\"ok\":true,\"live\":false,\"reason\":\"SoundInfo ptr 0x%08x out of RAM\",\"sound_info\":%u}",
            area, area);
        return;
    }
    const uint32_t ident = bus.read32(area);
    uint32_t max_chans = bus.read8(area + 6);
    if (max_chans == 0) max_chans = 1;
    if (max_chans > kChannels) max_chans = kChannels;
    append(text,
           "{\"ok\":true,\"sound_info\":%u,\"ident\":%u,\"live\":%s,\"master_vol\":%u,\"reverb\":%u,"
           "\"max_chans\":%u,\"pcm_freq\":%u,\"spv\":%u,\"channels\":[",
           area, ident, boolean(ident == kDriverMagic + 1), bus.read8(area + 7) & 0x0Fu,
           bus.read8(area + 5) & 0x7Fu, max_chans, bus.read32(area + 20), bus.read32(area + 16));
    bool any_corrupt = false;
    for (uint32_t i = 0; i < kChannels; ++i) {
        const uint32_t ch = area + kChannelBase + kChannelBytes * i;
        const uint32_t status = bus.read8(ch);
        const uint32_t type = bus.read8(ch + 1);
        const uint32_t count = bus.read32(ch + 24);
        const uint32_t freq = bus.read32(ch + 32);
        const uint32_t wave = bus.read32(ch + 36);
        const bool active = (status & 0xC7) != 0;
        const bool region_ok = is_ram(wave) || is_rom(wave);
        uint32_t size = 0, loop_start = 0;
        bool header_ok = false, looped = false;
        if (region_ok) {
            const uint32_t header_status = bus.read16(wave + 2);
            loop_start = bus.read32(wave + 8);
            size = bus.read32(wave + 12);
            header_ok = size >= 1 && size <= 0x1000000 && size >= loop_start;
            looped = header_status >= 0x4000;
        }
        const uint32_t end = wave + count;
        const bool corrupt =
            active && (type & 7) == 0 && (!region_ok || !header_ok || !(is_ram(end) || is_rom(end)));
        any_corrupt = any_corrupt || corrupt;
        append(text,
               "%s{\"ch\":%d,\"active\":%s,\"status\":%u,\"type\":%u,\"vol_r\":%u,\"vol_l\":%u,\"env\":%u,"
               "\"count\":%u,\"freq\":%u,\"wav\":%u,\"wav_region_ok\":%s,\"wav_hdr_ok\":%s,\"wav_size\":%u,"
               "\"wav_loop\":%u,\"loop\":%s,\"corrupt\":%s}",
               i == 0 ? "" : ",", static_cast<int>(i), boolean(active), status, type,
               static_cast<uint32_t>(bus.read8(ch + 2)), static_cast<uint32_t>(bus.read8(ch + 3)),
               static_cast<uint32_t>(bus.read8(ch + 9)), count, freq, wave, boolean(region_ok),
               boolean(header_ok), size, loop_start, boolean(looped), boolean(corrupt));
    }
    append(text, "],\"any_corrupt\":%s}", boolean(any_corrupt));
}

} // namespace tova
