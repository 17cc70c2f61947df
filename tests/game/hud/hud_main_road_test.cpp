// The main road of the HUD: a play frame's drawing right after a fresh room load runs the energy
// display, both counters, the highlight update and the object entries for real (only the division
// routines stand in): every changed display is redrawn, the newly highlighted missile counter twice
// (old glyphs, then highlighted ones from the updated cache), one minimap row is copied, and the
// HUD's entries take the first object slots.
#include "hud_fixture.h"

namespace tovaquarn::test::hudtest {
namespace {

constexpr uint32_t kSheet = 0x08600000, kMinimapBuffer = 0x02002000;
// The counter buffer is halfword-aligned: its transfer moves 32 halfwords.
constexpr uint32_t kHalfwords32 = 0x80000020;
constexpr uint32_t kEquipment = 0x03001310, kOam = 0x03000DE8, kFrameCounter = 0x03000BE5,
                   kNextSlot = 0x030011EE;

class HudMainRoadTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // Energy display words on this frame's path (two tanks, two full).
        cart.word(0x08071DB0, kEquipment);
        cart.word(0x08071DB4, kMaxEnergyDigits);
        cart.word(0x08071DB8, kEnergyDigits);
        cart.word(0x08071DBC, kDma[3]);
        cart.word(0x08071DC0, 0x02004000);
        cart.word(0x08071DC4, 0x06013000);
        cart.word(0x08071DC8, dma_control(8));
        cart.word(0x08071DCC, 0x06013020);
        cart.word(0x08071E4C, kDma[3]);
        cart.word(0x08071E50, 0x02005000);
        cart.word(0x08071E54, 0x06013100);
        cart.word(0x08071E58, dma_control(64));
        cart.word(0x08071E5C, 0x06013200);
        cart.word(0x08071F88, kDma[3]);
        cart.word(0x08071F98, 0x02006000);
        cart.word(0x08071F9C, 0x06013300);
        cart.word(0x08071F94, dma_control(8));
        // Counter words: both counters on channel 3, each its own destination.
        const uint32_t missile_words[] = {0x08072414, 0x08072418, 0x08072254, 0x0807241C, 0x08072420,
                                          0x08072424, 0x08072428, 0x0807242C, 0x08072430};
        const uint32_t bomb_words[] = {0x0807260C, 0x08072610, 0x0807244C, 0x08072614, 0x08072618,
                                       0x0807261C, 0x08072620, 0x08072624, 0x08072628};
        const uint32_t missile_values[] = {
            kEquipment, kMissileDigits, kMissileDigits, kMissileHighlightStatus, kAmmoDigitsGfx, kSheet,
            kDma[3],    0x06014000,     kHalfwords32};
        const uint32_t bomb_values[] = {
            kEquipment, kPowerBombDigits, kPowerBombDigits, kPowerBombHighlightStatus, kAmmoDigitsGfx, kSheet,
            kDma[3],    0x06014040,       kHalfwords32};
        for (uint32_t i = 0; i < 9; ++i) {
            cart.word(missile_words[i], missile_values[i]);
            cart.word(bomb_words[i], bomb_values[i]);
        }
        std::vector<uint8_t> sheet(1152);
        for (uint32_t i = 0; i < sheet.size(); ++i)
            sheet[i] = static_cast<uint8_t>(i * 13 + 1);
        cart.blob(kSheet, sheet);
        glyphs = sheet;
        // Highlight and minimap words.
        cart.word(0x080726D0, kDma[1]);
        cart.word(0x080726D4, 0x02007000);
        cart.word(0x080726D8, 0x06015000);
        cart.word(0x080726DC, dma_control(32));
        cart.word(0x08072748, kDma[2]);
        cart.word(0x0807275C, kMinimapBuffer);
        cart.word(0x08072760, 0x06016000);
        cart.word(0x08072764, dma_control(24));
        // Object entry words.
        cart.word(0x08071BA8, kOam);
        cart.word(0x08071BB4, kEquipment);
        cart.word(0x08071BB8, kFrameCounter);
        cart.word(0x08071C48, kNextSlot);
        cart.word(0x08071BAC, 0xFFFFFE00);
        cart.word(0x08071C44, 0xFFFFFE00);
        cart.word(0x08071BB0, 0xFFFFFC00);
        cart.word(0x08071C40, 0xFFFFFC00);
    }
    std::vector<uint8_t> composed(uint32_t h, uint32_t t, uint32_t o, bool highlighted) {
        if (h == 0) {
            h = 10;
            if (t == 0) t = 10;
        }
        const uint32_t set = highlighted ? 0x300 : 0;
        const uint32_t g[4] = {h * 32 + set, t * 32 + set, o * 32 + set, 0x160 + set};
        std::vector<uint8_t> out(64);
        for (uint32_t tile = 0; tile < 2; ++tile)
            for (uint32_t r = 0; r < 8; ++r)
                for (uint32_t half = 0; half < 2; ++half)
                    for (uint32_t b = 0; b < 2; ++b)
                        out[tile * 32 + r * 4 + half * 2 + b] = glyphs[g[tile * 2 + half] + r * 4 + b];
        return out;
    }
    std::vector<uint8_t> bytes(uint32_t address, uint32_t size) {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < size; ++i)
            out.push_back(machine.peek8(address + i));
        return out;
    }
    std::vector<uint8_t> glyphs;
};

TEST_F(HudMainRoadTest, AFrameAfterAFreshLoadRedrawsEveryChangedDisplay) {
    // The caches as a fresh load leaves them.
    for (uint32_t i = 0; i < 4; ++i) {
        machine.poke8(kEnergyDigits + i, 9);
        machine.poke8(kMaxEnergyDigits + i, 9);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        machine.poke8(kMissileDigits + i, 9);
        machine.poke8(kPowerBombDigits + i, 9);
    }
    machine.poke8(kMissileHighlightStatus, 0);
    machine.poke8(kPowerBombHighlightStatus, 0);
    machine.poke16(kEquipment, 250);
    machine.poke16(kEquipment + 2, 299);
    machine.poke16(kEquipment + 4, 40);
    machine.poke8(kEquipment + 8, 5);
    machine.poke8(kEquipment + 11, 0x21);
    machine.poke8(kHighlightedWeapon, 1);
    machine.poke8(kMinimapUpdateFlag, 3);
    machine.poke8(kFrameCounter, 0x0C);
    call_routine(kHudDraw);

    const std::vector<Transfer> expected = {
        transfer(kDma[3], 0x02004000 + 5 * 32, 0x06013000, dma_control(8)),   // tens tile: 5
        transfer(kDma[3], 0x02004000 + 0 * 32, 0x06013020, dma_control(8)),   // ones tile: 0
        transfer(kDma[3], 0x02005000, 0x06013100, dma_control(64)),           // row 2: no tank
        transfer(kDma[3], 0x02005000 + 2 * 256, 0x06013200, dma_control(64)), // row 1: two tanks
        transfer(kDma[3], 0x02006000, 0x06013300, dma_control(8)),            // tanks 1-2 full
        transfer(kDma[3], kAmmoDigitsGfx, 0x06014000, kHalfwords32),          // missiles, normal glyphs
        transfer(kDma[3], kAmmoDigitsGfx, 0x06014040, kHalfwords32),          // power bombs
        transfer(kDma[1], 0x02007000, 0x06015000, dma_control(32)),           // highlighted missile icon
        transfer(kDma[3], kAmmoDigitsGfx, 0x06014000, kHalfwords32),          // missiles, highlighted
        transfer(kDma[2], kMinimapBuffer + 2 * 96, 0x06016000 + 2 * 1024, dma_control(24)),
    };
    EXPECT_EQ(machine.dma_log, expected);
    EXPECT_EQ(bytes(0x06014000, 64), composed(0, 4, 0, true));
    EXPECT_EQ(bytes(0x06014040, 64), composed(0, 0, 5, false));
    EXPECT_EQ(machine.peek8(kMissileHighlightStatus), 1u);
    EXPECT_EQ(machine.peek8(kMinimapUpdateFlag), 2u);
    EXPECT_EQ(machine.peek8(kEquipment + 15), 0u);
    EXPECT_EQ(machine.peek8(kNextSlot), 6u);
    EXPECT_EQ(machine.peek16(kOam + 4 * 8 + 4), 197u | 6u << 12) << "the marker's first tile at frame bit 3";
    EXPECT_EQ(machine.peek16(kOam + 2 * 8 + 2), 68u | 1u << 14);

    // The next frame with nothing changed rewrites no graphics but all the entries.
    machine.dma_log.clear();
    machine.poke8(kMinimapUpdateFlag, 0);
    machine.poke16(kOam, 0);
    call_routine(kHudDraw);
    EXPECT_TRUE(machine.dma_log.empty());
    EXPECT_EQ(machine.peek16(kOam), 2u | 1u << 14);
    EXPECT_EQ(machine.peek8(kNextSlot), 6u);
}

} // namespace
} // namespace tovaquarn::test::hudtest
