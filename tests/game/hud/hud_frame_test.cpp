// The highlight and minimap-row update, the HUD's object entries, and the main road of the HUD: one
// play frame of the per-frame drawing with every HUD routine running for real (only the division
// routines stand in), checked in video memory, the object entries and the next free entry.
#include "hud_fixture.h"

namespace tovaquarn::test::hudtest {
namespace {

struct Words {
    uint32_t block, source, destination, control;
};
constexpr Words kTransfers[5] = {{0x08072664, 0x08072668, 0x0807266C, 0x08072670},
                                 {0x080726D0, 0x080726D4, 0x080726D8, 0x080726DC},
                                 {0x080726D0, 0x080726E4, 0x080726E8, 0x080726DC},
                                 {0x08072748, 0x0807274C, 0x08072750, 0x08072754},
                                 {0x08072748, 0x0807275C, 0x08072760, 0x08072764}};
constexpr uint32_t kMinimapBuffer = 0x02002000;

class UpdateGfxTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        cart.word(0x08072664, kDma[0]);
        cart.word(0x080726D0, kDma[1]);
        cart.word(0x08072748, kDma[2]);
        for (uint32_t i = 0; i < 5; ++i) {
            if (i != 4) cart.word(kTransfers[i].source, 0x02001000 + 0x100 * i);
            cart.word(kTransfers[i].destination, 0x06011000 + 0x100 * i);
        }
        cart.word(0x08072670, dma_control(1));
        cart.word(0x080726DC, dma_control(2));
        cart.word(0x08072754, dma_control(3));
        cart.word(0x0807275C, kMinimapBuffer);
        cart.word(0x08072764, dma_control(4));
        missiles = &stub(kHudDrawMissiles);
        power_bombs = &stub(kHudDrawPowerBombs);
    }
    Transfer icon(uint32_t i) {
        const uint32_t block = i == 0 ? kDma[0] : i < 3 ? kDma[1] : kDma[2];
        const uint32_t control = i == 0 ? dma_control(1) : i < 3 ? dma_control(2) : dma_control(3);
        return transfer(block, 0x02001000 + 0x100 * i, 0x06011000 + 0x100 * i, control);
    }
    StubRecord* missiles = nullptr;
    StubRecord* power_bombs = nullptr;
};

TEST_F(UpdateGfxTest, FollowsTheHighlightedWeaponAndCopiesOneMinimapRow) {
    struct Case {
        uint32_t missile_status, bomb_status, weapon, flag;
    };
    const Case cases[] = {{0, 0, 0, 0},  {1, 1, 17, 0},      {1, 0, 16, 0}, {0, 1, 1, 3},
                          {0, 0, 17, 2}, {0x80, 0, 0xEE, 1}, {1, 1, 0, 3},  {0, 0, 0, 1}};
    for (const Case& c : cases) {
        machine.poke8(kMissileHighlightStatus, c.missile_status);
        machine.poke8(kPowerBombHighlightStatus, c.bomb_status);
        machine.poke8(kHighlightedWeapon, c.weapon);
        machine.poke8(kMinimapUpdateFlag, c.flag);
        machine.dma_log.clear();
        missiles->calls.clear();
        power_bombs->calls.clear();
        call_routine(kHudUpdateGfx);
        std::vector<Transfer> expected;
        const bool m_on = (c.weapon & 1) != 0, b_on = (c.weapon & 16) != 0;
        uint32_t m = c.missile_status, b = c.bomb_status;
        bool m_redraw = false, b_redraw = false;
        if (m != 0 && !m_on)
            expected.push_back(icon(0)), m = 0, m_redraw = true;
        else if (m == 0 && m_on)
            expected.push_back(icon(1)), m = 1, m_redraw = true;
        if (b != 0 && !b_on)
            expected.push_back(icon(2)), b = 0, b_redraw = true;
        else if (b == 0 && b_on)
            expected.push_back(icon(3)), b = 1, b_redraw = true;
        uint32_t flag = c.flag;
        if (flag != 0) {
            --flag;
            expected.push_back(
                transfer(kDma[2], kMinimapBuffer + flag * 96, 0x06011400 + flag * 1024, dma_control(4)));
        }
        EXPECT_EQ(machine.dma_log, expected) << c.weapon;
        EXPECT_EQ(machine.peek8(kMissileHighlightStatus), m);
        EXPECT_EQ(machine.peek8(kPowerBombHighlightStatus), b);
        EXPECT_EQ(machine.peek8(kMinimapUpdateFlag), flag);
        ASSERT_EQ(missiles->calls.size(), m_redraw ? 1u : 0u);
        ASSERT_EQ(power_bombs->calls.size(), b_redraw ? 1u : 0u);
        if (m_redraw) {
            EXPECT_EQ(missiles->calls[0].r[0] & 0xFF, 1u);
        }
        if (b_redraw) {
            EXPECT_EQ(power_bombs->calls[0].r[0] & 0xFF, 1u);
        }
        if (m_redraw && b_redraw) {
            EXPECT_LT(missiles->calls[0].order, power_bombs->calls[0].order);
        }
    }
}

class OamTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        oam = relocate(0x08071BA8, 0x03000DE8, 64, "oam");
        equipment = relocate(0x08071BB4, 0x03001310, 16, "equipment");
        frame = relocate(0x08071BB8, 0x03000BE5, 1, "frame counter");
        next = relocate(0x08071C48, 0x030011EE, 1, "next oam slot");
        cart.word(0x08071BAC, 0xFFFFFE00);
        cart.word(0x08071C44, 0x0000FE00);
        cart.word(0x08071BB0, 0xFFFFFC00);
        cart.word(0x08071C40, 0x0000FC00);
    }
    uint32_t oam = 0, equipment = 0, frame = 0, next = 0;
};

struct Entry {
    uint32_t a0, a1, a2;
    bool operator==(const Entry&) const = default;
};

TEST_F(OamTest, WritesFourToSixEntriesFromTheFirst) {
    const uint32_t abilities[] = {0x00, 0x01, 0x20, 0x2F, 0xD0, 0x08};
    const uint32_t frames[] = {8, 15, 0, 7, 0x88, 0xF7};
    for (uint32_t i = 0; i < std::size(abilities); ++i) {
        for (uint32_t e = 0; e < 8; ++e) {
            machine.poke16(oam + e * 8, 0xA5A5);
            machine.poke16(oam + e * 8 + 2, 0x5A5A);
            machine.poke16(oam + e * 8 + 4, 0xC3C3);
            machine.poke16(oam + e * 8 + 6, 0x8000 | e);
        }
        machine.poke8(equipment + 11, abilities[i]);
        machine.poke8(frame, frames[i]);
        call_routine(kHudDrawOam);
        const uint32_t marker = (frames[i] & 8) ? 197 : 198;
        std::vector<Entry> expected = {{2 | 1 << 14, 0 | 2 << 14, 80 | 3 << 12},
                                       {2 | 1 << 14, 32 | 2 << 14, 84 | 3 << 12}};
        if (abilities[i] & 0x0F) expected.push_back({2, 68 | 1 << 14, 88 | 3 << 12});
        if (abilities[i] & 0x20) expected.push_back({2, 84 | 1 << 14, 90 | 3 << 12});
        expected.push_back({10, 222, marker | 6 << 12});
        expected.push_back({250, 214 | 2 << 14, 220 | 6 << 12});
        std::vector<Entry> got;
        for (uint32_t e = 0; e < expected.size(); ++e)
            got.push_back({machine.peek16(oam + e * 8), machine.peek16(oam + e * 8 + 2),
                           machine.peek16(oam + e * 8 + 4)});
        EXPECT_EQ(got, expected) << abilities[i];
        for (uint32_t e = 0; e < 8; ++e)
            EXPECT_EQ(machine.peek16(oam + e * 8 + 6), 0x8000 | e);
        for (uint32_t e = expected.size(); e < 8; ++e)
            EXPECT_EQ(machine.peek16(oam + e * 8), 0xA5A5u);
        EXPECT_EQ(machine.peek8(next), expected.size());
    }
}

} // namespace
} // namespace tovaquarn::test::hudtest
