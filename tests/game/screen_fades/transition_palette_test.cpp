// The palette while a room loads: the fill by type with the HUD rows kept, the save into the second
// work buffer, and type 13's save only.
#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

constexpr uint32_t kSecondHalf = 0x0202A000, kFirstCopy = 0x0202B000, kSecondCopy = 0x0202C000;
constexpr uint32_t kMainTable = 0x0806DD54, kNoVexaTable = 0x0806DDDC;

class TransitionPaletteTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        cart.word(0x0806DD50, kMainTable);
        cart.word(0x0806DDD8, kNoVexaTable);
        // Bodies: types 1-6 and 13 their own, 7-12 as 1-6 (7 -> 1, 8 -> 4 ...), 12 -> the end.
        const uint32_t main_bodies[13] = {0x0806DD88, 0x0806DDA4, 0x0806DD94, 0x0806DD9C, 0x0806DDA0,
                                          0x0806DDA8, 0x0806DD88, 0x0806DD9C, 0x0806DDA8, 0x0806DDA4,
                                          0x0806DD94, 0x0806DDB4, 0x0806DDB0};
        for (uint32_t i = 0; i < 13; ++i) {
            cart.word(kMainTable + 4 * i, main_bodies[i] | 1);
            cart.word(kNoVexaTable + 4 * i, (main_bodies[i] + 0x88) | 1);
        }
        cart.word(0x0806DD8C, 0x00017C1F);
        cart.word(0x0806DD98, 0xFFFF03E0);
        cart.word(0x0806DDA0, 0x00008421);
        cart.word(0x0806DE14, 0x00000C1F);
        cart.word(0x0806DE20, 0x000003E1);
        cart.word(0x0806DE28, 0x00000421);
        cart.word(0x0806DEAC, kSecondHalf);
        cart.word(0x0806DEB0, kDma3);
        cart.word(0x0806DEB4, kFirstCopy);
        cart.word(0x0806DEB8, 0x80000100);
        cart.word(0x0806DEBC, kSecondCopy);
        save = &recording_stub(kCopyPalramToEwramPal2);
    }
    StubRecord* save = nullptr;
    std::vector<uint16_t> loaded(uint32_t seed) {
        std::vector<uint16_t> v(256);
        for (uint32_t i = 0; i < 256; ++i)
            v[i] = static_cast<uint16_t>(0x8000 | seed << 12 | i);
        return v;
    }
};

TEST_F(TransitionPaletteTest, fill_by_type_keeps_the_hud_rows_the_type_names) {
    struct Case {
        uint32_t entry;
        uint8_t type;
        bool fills;
        uint16_t colour;
        bool keep1, keep36;
    } cases[] = {
        {kTransferPaletteOnTransition, 1, true, 0x7C1F, false, false},
        {kTransferPaletteOnTransition, 2, true, 0, false, false},
        {kTransferPaletteOnTransition, 3, true, 0x03E0, true, true},
        {kTransferPaletteOnTransition, 4, true, 0, true, true},
        {kTransferPaletteOnTransition, 5, true, 0x8421, false, true},
        {kTransferPaletteOnTransition, 6, true, 0, false, true},
        {kTransferPaletteOnTransition, 7, true, 0x7C1F, false, false},
        {kTransferPaletteOnTransition, 8, true, 0, true, true},
        {kTransferPaletteOnTransition, 12, false, 0, false, false},
        {kTransferPaletteOnTransition, 0, false, 0, false, false},
        {kTransferPaletteOnTransition, 14, false, 0, false, false},
        {kTransferPaletteOnTransitionNoVexaElevator, 1, true, 0x0C1F, false, false},
        {kTransferPaletteOnTransitionNoVexaElevator, 3, true, 0x03E1, true, true},
        {kTransferPaletteOnTransitionNoVexaElevator, 5, true, 0x0421, false, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> bg = loaded(1), second = loaded(2);
        for (uint32_t i = 0; i < 256; ++i) {
            machine.poke16(kPaletteMemory + 2 * i, bg[i]);
            machine.poke16(kSecondHalf + 2 * i, second[i]);
        }
        set_record({c.type, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
        save->calls.clear();
        machine.dma_log.clear();
        call_routine(c.entry);
        EXPECT_EQ(save->calls.size(), c.fills ? 1u : 0u) << int(c.type);
        EXPECT_EQ(field(kStepIndex), c.fills ? 0 : 0x22) << int(c.type);
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t row = i / 16;
            const uint16_t want_bg = !c.fills || (row == 1 && c.keep1) ? bg[i] : c.colour;
            const uint16_t want_second =
                !c.fills || ((row == 3 || row == 6) && c.keep36) ? second[i] : c.colour;
            ASSERT_EQ(machine.peek16(kPaletteMemory + 2 * i), want_bg) << int(c.type) << " " << i;
            ASSERT_EQ(machine.peek16(kSecondHalf + 2 * i), want_second) << int(c.type) << " " << i;
        }
        if (c.fills) {
            ASSERT_EQ(machine.dma_log.size(), 2u);
            EXPECT_EQ(machine.dma_log[0],
                      (GameMachine::DmaTransfer{3, kPaletteMemory, kFirstCopy, 0x80000100}));
            EXPECT_EQ(machine.dma_log[1],
                      (GameMachine::DmaTransfer{3, kSecondHalf, kSecondCopy, 0x80000100}));
        } else {
            EXPECT_TRUE(machine.dma_log.empty());
        }
    }
}

TEST_F(TransitionPaletteTest, type_13_only_saves_the_palette) {
    set_record({13, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
    machine.poke16(kPaletteMemory + 2, 0x1234);
    call_routine(kTransferPaletteOnTransition);
    EXPECT_EQ(save->calls.size(), 1u);
    EXPECT_EQ(field(kStepIndex), 0x22);
    EXPECT_EQ(machine.peek16(kPaletteMemory + 2), 0x1234);
    EXPECT_TRUE(machine.dma_log.empty());
}

} // namespace
} // namespace tovaquarn::test::screen_fades
