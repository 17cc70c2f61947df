// Game addresses of the player's records and shared variables that both the pose and the terrain
// test fixtures place in their cartridge words.
#pragma once

#include <cstdint>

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

} // namespace tovaquarn::test
