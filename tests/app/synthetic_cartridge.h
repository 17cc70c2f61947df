// Synthetic cartridge images for the session tests: a valid header and a small ARM program assembled here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovaquarn::test {

// Assembles ARM-state instructions (the handful a test cartridge needs) into a word list.
class ArmAssembler {
  public:
    // Address of the next instruction (the program starts at `base`).
    explicit ArmAssembler(uint32_t base) : base_(base) {}
    uint32_t here() const { return base_ + static_cast<uint32_t>(4 * words_.size()); }
    // rd = value (up to four MOV/ORR immediates).
    void load(int rd, uint32_t value);
    // rd = [rn] (8 bits).
    void load8(int rd, int rn) { emit(0xE5D00000u | rn << 16 | rd << 12); }
    // rd = rd + 1.
    void increment(int rd) { emit(0xE2800001u | rd << 16 | rd << 12); }
    // [rn] = rd (32, 16 or 8 bits); the 16-bit form can post-increment rn by `post` bytes.
    void store32(int rd, int rn) { emit(0xE5800000u | rn << 16 | rd << 12); }
    void store16(int rd, int rn, uint32_t post = 0);
    void store8(int rd, int rn) { emit(0xE5C00000u | rn << 16 | rd << 12); }
    // rd = rd - 1, setting the flags.
    void decrement(int rd) { emit(0xE2500001u | rd << 16 | rd << 12); }
    // Branch to `target` (condition 0xE always, 0x1 not equal).
    void branch(uint32_t target, uint32_t condition = 0xE);
    void emit(uint32_t word) { words_.push_back(word); }
    const std::vector<uint32_t>& words() const { return words_; }

  private:
    uint32_t base_;
    std::vector<uint32_t> words_;
};

// What the test cartridge draws and stores.
struct TestPicture {
    uint16_t top = 0x001F;    // 15-bit colour of lines 0-79
    uint16_t bottom = 0x7C00; // 15-bit colour of lines 80-159
    uint16_t dot = 0x03E0;    // 15-bit colour of the pixel at (10, 10)
    std::string sram_text = "E2E!";
    bool count_frames = false; // add 1 to the SRAM byte after the text at every frame
};

// A cartridge image (header at 0, code at 0xC0, "SRAM_V113" after the code) whose program draws the
// picture in bitmap mode 3, writes the text to SRAM and then halts until each vertical blank, forever.
std::vector<uint8_t> make_test_cartridge(const TestPicture& picture, const std::string& title = "E2ETEST");

// The RGB888 value the console shows for a 15-bit colour (5-bit channels widened as (v << 3) | (v >> 2)).
void expand_colour(uint16_t colour, uint8_t rgb[3]);

} // namespace tovaquarn::test
