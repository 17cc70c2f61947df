// Game addresses of the player's records and shared variables that both the pose and the terrain
// test fixtures place in their cartridge words.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tovaquarn::test {

inline constexpr uint32_t kRavik = 0x03001244, kCopy = 0x03001270, kCollision = 0x03001320,
                          kPhysics = 0x03001330, kEquipment = 0x03001310, kButtons = 0x030011E8,
                          kAssignments = 0x03001450, kPreviousX = 0x03001342, kPreviousY = 0x03001344,
                          kUseYForX = 0x03004810;
// The sound-variant flag (a byte known only by its words).
inline constexpr uint32_t kSoundFlag = 0x03000604;

// A cartridge word and the value a fixture places there.
struct PlacedWord {
    uint32_t address, value;
};

// The code ranges of the player's pose and terrain routines: each routine's literal words and jump
// tables lie inside its own range.
inline constexpr std::pair<uint32_t, uint32_t> kPlayerRoutineRanges[] = {
    {0x08008FA0, 0x08009080}, {0x08009080, 0x08009420}, {0x08009420, 0x08009714}, {0x08009714, 0x08009790},
    {0x08009790, 0x080098E0}, {0x080098E0, 0x080099A0}, {0x080099A0, 0x080099D8}, {0x080099D8, 0x08009A3C},
    {0x08009A3C, 0x08009D78}, {0x08009D78, 0x08009F60}, {0x08009F60, 0x0800A054}, {0x0800A054, 0x0800A4E0},
    {0x0800A4E0, 0x0800A670}, {0x0800A670, 0x0800A7B8}, {0x0800A7B8, 0x0800A8FC}, {0x0800A8FC, 0x0800A9FC},
    {0x0800A9FC, 0x0800ADCC}, {0x0800ADCC, 0x0800AFA8}, {0x0800AFA8, 0x0800B224}, {0x0800B224, 0x0800B3C8},
    {0x0800B3C8, 0x0800B450}};

// The routines whose cartridge words a test suite places (empty: every routine's), so a suite places
// only the words its routines read.
class WordScope {
  public:
    WordScope() = default;
    WordScope(std::initializer_list<uint32_t> entries) : entries_(entries) {}
    bool has(uint32_t address) const {
        if (entries_.empty()) return true;
        for (uint32_t entry : entries_)
            for (const auto& [begin, end] : kPlayerRoutineRanges)
                if (begin == entry && address >= begin && address < end) return true;
        return false;
    }

  private:
    std::vector<uint32_t> entries_;
};

} // namespace tovaquarn::test
