// Fixture of the tilemap streaming tests: the four routines on a synthetic cartridge with every
// literal word placed, block maps and block tables in guest memory, MemoryCopy stubbed by a plain
// copy, and a reference model of where each block's tilemap entries belong in video memory.
// Relocation mode: each fill's word of a RAM variable points at a copy of its own (the vertical
// fill's and the horizontal fill's copies hold the same values), the game's own addresses fail
// on access; each fill shares its buffer's copy with its copy routine. The 19 mask words of the
// vertical fill and the horizontal fill's mask word hold distinct masks.
#pragma once

#include <cstdint>
#include <vector>

#include "game/tilemap_streaming/tilemap_streaming.h"
#include "support/game_harness.h"

namespace tovaquarn::test {

namespace ts = game::tilemap_streaming;

namespace svar {
inline constexpr uint32_t kRoomEntry = 0x0300005C;
inline constexpr uint32_t kBackgroundsData = 0x03000084;
inline constexpr uint32_t kTilemapPointers = 0x030000A0;
inline constexpr uint32_t kBgX[3] = {0x03001224, 0x03001228, 0x0300122C};
inline constexpr uint32_t kBgY[3] = {0x03001226, 0x0300122A, 0x0300122E};
inline constexpr uint32_t kVerticalBuffer = 0x03005138;
inline constexpr uint32_t kHorizontalBuffer = 0x03004FD0;
inline constexpr uint32_t kTilesetTable = 0x02010000; // 8 bytes per block value
inline constexpr uint32_t kMaps[3] = {0x02000000, 0x02004000, 0x02008000};
inline constexpr uint32_t kCommonTable = 0x08300000; // cartridge, 8 bytes per entry
inline constexpr uint32_t kSpecialMask = 0x00FF;
inline constexpr uint32_t kTilesetValues = 1024; // block values with an entry in the fixture
inline constexpr uint32_t kSecondScreenBlock = 0x06000800;
} // namespace svar

class StreamingTest : public GameRoutineTest {
  protected:
    void SetUp() override;

    // The tileset table's entry `corner` (0-3) of block value v, and the common table's for index t.
    static uint16_t tileset_entry(uint32_t v, uint32_t corner) {
        return static_cast<uint16_t>(v * 4 + corner);
    }
    static uint16_t common_entry(uint32_t t, uint32_t corner) {
        return static_cast<uint16_t>(0xF000u | (t * 4 + corner));
    }
    // The four entries block value v stands for, through the tables as the game indexes them.
    static uint16_t expected_entry(uint16_t v, uint32_t corner, uint32_t mask = svar::kSpecialMask) {
        return (v & 0x8000u) ? common_entry(v & mask, corner) : tileset_entry(v, corner);
    }
    // The mask the vertical fill applies to its block b (0-18) and the horizontal fill's.
    uint32_t vertical_mask(uint32_t b) const { return vertical_masks_[b]; }
    uint32_t horizontal_mask() const { return horizontal_mask_; }
    // Places one mask (svar::kSpecialMask) in every mask word: for tests that model where blocks
    // land rather than which word masks them.
    void use_one_mask();
    // Video-memory address of the upper-left entry of block (x, y) of background bg.
    static uint32_t vram_block(uint32_t bg, uint32_t x, uint32_t y) {
        return 0x06000000 + 0x1000 * bg + 0x800 * ((x >> 4) & 1) + 128 * (y & 15) + 4 * (x & 15);
    }

    // Sets a background's property byte, map info and map (the values given, zeros after them).
    void set_map(uint32_t bg, uint8_t property, uint16_t width, uint16_t height,
                 const std::vector<uint16_t>& values);
    void set_position(uint32_t bg, uint16_t x, uint16_t y);
    // The vertical (or horizontal) fill with `offset`, then its copy.
    void fill(bool vertical, int32_t offset);
    void copy(bool vertical);

    // Block value at `index` of background bg's map as guest memory holds it.
    uint16_t map_value(uint32_t bg, uint32_t index) const {
        return index < maps_[bg].size() ? maps_[bg][index] : 0;
    }
    uint32_t record(bool vertical, uint32_t bg) const {
        return vertical ? buffer_[0] + 160 * bg : buffer_[1] + 120 * bg;
    }
    // Where background bg's positions are in this test (the vertical fill's copies).
    uint32_t bg_x(uint32_t bg) const { return bg_x_[0][bg]; }
    uint32_t bg_y(uint32_t bg) const { return bg_y_[0][bg]; }

    StubRecord* memory_copy_ = nullptr;
    std::vector<uint16_t> maps_[3];
    uint16_t widths_[3] = {};

  private:
    void place_masks(bool distinct);

    // The copies each fill's words point at: [0] the vertical fill's, [1] the horizontal fill's.
    uint32_t room_entry_[2] = {}, backgrounds_[2] = {}, tilemap_pointers_[2] = {}, buffer_[2] = {};
    uint32_t bg_x_[2][3] = {}, bg_y_[2][3] = {};
    uint32_t vertical_masks_[19] = {};
    uint32_t horizontal_mask_ = svar::kSpecialMask;
};

} // namespace tovaquarn::test
