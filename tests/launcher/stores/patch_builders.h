// Builders of IPS, IPS32 and BPS patches for the patch engine's tests.
#pragma once

#include "launcher/stores/rom_hashes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Appends records to an IPS ("PATCH", 3-byte offsets) or IPS32 ("IPS32", 4-byte offsets) patch.
struct IpsBuilder {
    explicit IpsBuilder(bool wide = false) : width(wide ? 4 : 3), bytes(bytes_of(wide ? "IPS32" : "PATCH")) {}
    int width;
    Bytes bytes;

    IpsBuilder& offset(uint32_t value) {
        for (int i = width - 1; i >= 0; --i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    IpsBuilder& be16(uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    IpsBuilder& data(uint32_t at, const Bytes& data) {
        offset(at).be16(static_cast<uint16_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    IpsBuilder& run(uint32_t at, uint16_t length, uint8_t fill) {
        offset(at).be16(0).be16(length);
        bytes.push_back(fill);
        return *this;
    }
    IpsBuilder& end() {
        const std::string marker = width == 3 ? "EOF" : "EEOF";
        bytes.insert(bytes.end(), marker.begin(), marker.end());
        return *this;
    }
    IpsBuilder& raw(const Bytes& extra) {
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return *this;
    }
};

// Builds a BPS patch action by action; finish() appends the three CRC-32s.
struct BpsBuilder {
    Bytes bytes = bytes_of("BPS1");

    BpsBuilder& number(uint64_t value) {
        for (;;) {
            const uint8_t group = value & 0x7F;
            value >>= 7;
            if (value == 0) {
                bytes.push_back(0x80 | group);
                return *this;
            }
            bytes.push_back(group);
            --value;
        }
    }
    BpsBuilder& header(uint64_t source_size, uint64_t target_size, const std::string& metadata = "") {
        number(source_size).number(target_size).number(metadata.size());
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
        return *this;
    }
    BpsBuilder& source_read(uint64_t length) { return number((length - 1) << 2 | 0); }
    BpsBuilder& target_read(const Bytes& data) {
        number((data.size() - 1) << 2 | 1);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    static uint64_t delta(int64_t move) { return move < 0 ? (static_cast<uint64_t>(-move) << 1 | 1) : static_cast<uint64_t>(move) << 1; }
    BpsBuilder& source_copy(uint64_t length, int64_t move) { return number((length - 1) << 2 | 2).number(delta(move)); }
    BpsBuilder& target_copy(uint64_t length, int64_t move) { return number((length - 1) << 2 | 3).number(delta(move)); }
    BpsBuilder& raw(const Bytes& extra) {
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return *this;
    }
    static void le32(Bytes& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // The finished patch with the source, target and patch CRC-32s.
    Bytes finish(const Bytes& source, const Bytes& target) const {
        Bytes out = bytes;
        le32(out, quarnui_crc32_compute(source.data(), source.size()));
        le32(out, quarnui_crc32_compute(target.data(), target.size()));
        le32(out, quarnui_crc32_compute(out.data(), out.size()));
        return out;
    }
};

// Recomputes the trailing patch CRC-32 of a BPS patch of at least 4 bytes.
inline void reseal_bps(Bytes& patch) {
    const uint32_t crc = quarnui_crc32_compute(patch.data(), patch.size() - 4);
    for (int i = 0; i < 4; ++i)
        patch[patch.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

} // namespace tovaquarn::test
