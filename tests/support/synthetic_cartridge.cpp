// The synthetic cartridge builder of the guest-routine tests.
#include "support/synthetic_cartridge.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovaquarn::test {

namespace {
constexpr uint32_t kCartridgeMask = 0x1FFFFFF;
}

void SyntheticCartridge::put(uint32_t address, uint8_t value) {
    uint32_t offset = address & kCartridgeMask;
    if (offset >= bytes_.size()) {
        size_t size = (static_cast<size_t>(offset) + 0x10000) & ~static_cast<size_t>(0xFFFF);
        bytes_.resize(size, kPoison);
        placed_.resize(size, false);
        read_.resize(size, false);
    }
    bytes_[offset] = value;
    placed_[offset] = true;
}

void SyntheticCartridge::name(std::string_view name, uint32_t address) {
    if (!name.empty()) names_[std::string(name)] = address;
}

void SyntheticCartridge::word(uint32_t address, uint32_t value, std::string_view label) {
    for (int i = 0; i < 4; ++i) put(address + i, static_cast<uint8_t>(value >> (8 * i)));
    name(label, address);
    auto same = [&](const PlacedWord& w) { return w.address == address; };
    auto it = std::find_if(placed_words_.begin(), placed_words_.end(), same);
    if (it == placed_words_.end())
        placed_words_.push_back(PlacedWord{address, std::string(label)});
    else if (!label.empty())
        it->name = std::string(label);
}

bool SyntheticCartridge::was_read(uint32_t address, uint32_t size) const {
    for (uint32_t i = 0; i < size; ++i) {
        uint32_t offset = (address + i) & kCartridgeMask;
        if (offset < read_.size() && read_[offset]) return true;
    }
    return false;
}

void SyntheticCartridge::half(uint32_t address, uint16_t value, std::string_view label) {
    put(address, static_cast<uint8_t>(value));
    put(address + 1, static_cast<uint8_t>(value >> 8));
    name(label, address);
}

void SyntheticCartridge::byte(uint32_t address, uint8_t value, std::string_view label) {
    put(address, value);
    name(label, address);
}

void SyntheticCartridge::words(uint32_t address, std::span<const uint32_t> values, std::string_view label) {
    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t at = address + 4 * static_cast<uint32_t>(i);
        for (int b = 0; b < 4; ++b) put(at + b, static_cast<uint8_t>(values[i] >> (8 * b)));
    }
    name(label, address);
}

void SyntheticCartridge::blob(uint32_t address, std::span<const uint8_t> bytes, std::string_view label) {
    for (size_t i = 0; i < bytes.size(); ++i) put(address + static_cast<uint32_t>(i), bytes[i]);
    name(label, address);
}

void SyntheticCartridge::image(std::vector<uint8_t> bytes) {
    placed_.assign(bytes.size(), true);
    read_.assign(bytes.size(), false);
    bytes_ = std::move(bytes);
}

uint32_t SyntheticCartridge::address_of(std::string_view label) const {
    auto it = names_.find(label);
    if (it == names_.end()) {
        ADD_FAILURE() << "no cartridge address is named \"" << label << "\"";
        return 0;
    }
    return it->second;
}

}  // namespace tovaquarn::test
