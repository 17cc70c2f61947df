// A cartridge image for tests, built from words, halfwords, tables and blobs at named addresses;
// every byte nobody placed reads as a poison value.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovaquarn::test {

class SyntheticCartridge {
public:
    // Value of every cartridge byte that was never placed (a word reads 0xE7E7E7E7).
    static constexpr uint8_t kPoison = 0xE7;

    // Place little-endian values at cartridge address `address` (0x08000000 and up); a non-empty
    // `name` can be looked up with `address_of`. Placing a byte twice replaces it.
    void word(uint32_t address, uint32_t value, std::string_view name = {});
    void half(uint32_t address, uint16_t value, std::string_view name = {});
    void byte(uint32_t address, uint8_t value, std::string_view name = {});
    void words(uint32_t address, std::span<const uint32_t> values, std::string_view name = {});
    void blob(uint32_t address, std::span<const uint8_t> bytes, std::string_view name = {});
    // A whole cartridge image at 0x08000000, every byte placed (the user's cartridge).
    void image(std::vector<uint8_t> bytes);
    // Address given to `name`; fails the test (and returns 0) for an unknown name.
    uint32_t address_of(std::string_view name) const;

    // Byte at cartridge offset `offset` (address AND 0x1FFFFFF); kPoison when unplaced.
    uint8_t read8(uint32_t offset) const {
        return offset < bytes_.size() && placed_[offset] ? bytes_[offset] : kPoison;
    }
    bool placed(uint32_t offset) const { return offset < placed_.size() && placed_[offset]; }

    // Data reads of the guest (GameMachine notes each byte a routine reads).
    void note_read(uint32_t offset) {
        if (offset < read_.size()) read_[offset] = true;
    }
    // True when any byte of [address, address + size) was read by a routine.
    bool was_read(uint32_t address, uint32_t size) const;
    // Every single word placed with `word` (literal-pool words, not `words` tables): address and name.
    struct PlacedWord {
        uint32_t address;
        std::string name;
    };
    const std::vector<PlacedWord>& placed_words() const { return placed_words_; }

private:
    void put(uint32_t address, uint8_t value);
    void name(std::string_view name, uint32_t address);

    std::vector<uint8_t> bytes_;
    std::vector<bool> placed_;
    std::vector<bool> read_;
    std::vector<PlacedWord> placed_words_;
    std::map<std::string, uint32_t, std::less<>> names_;
};

}  // namespace tovaquarn::test
