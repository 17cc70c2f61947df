// The faded-palette transfer: request bits, the halves moved, the play-time object transfer.
#include "palette_fixture.h"

namespace tovaquarn::test::palette_effects {
namespace {

class TransferTest : public PaletteTest {};

TEST_F(TransferTest, requests_move_their_halves_and_clear_only_their_bits) {
    struct Case {
        uint8_t request;
        bool bg, obj;
        uint8_t after;
    } cases[] = {
        {0x00, false, false, 0x00}, {0x03, true, true, 0x00},   {0x01, true, false, 0x00},
        {0x02, false, true, 0x00},  {0x04, false, false, 0x04}, {0x05, true, false, 0x04},
        {0xFF, true, true, 0xFC},   {0x82, false, true, 0x80},
    };
    struct Path {
        uint32_t entry;
        uint16_t sub_mode;
        uint32_t obj_source, obj_destination, obj_control, bg_control;
    } paths[] = {
        {kTransferFadedPaletteAll, 2, kFadedObj, kPalObj, kCtlHalves, kCtlHalves},
        {kTransferFadedPaletteSkipRavik, 2, kFadedObjPlay, kPalObjPlay, 0x800000E0, kCtlWords},
        {kTransferFadedPaletteSkipRavik, 3, kFadedObj, kPalObj, 0x84000080, 0x84000080},
        {kTransferFadedPaletteSkipRavik, 0x8002, kFadedObj, kPalObj, 0x84000080, 0x84000080},
        {kTransferFadedPaletteSkipRavik, 0x0102, kFadedObj, kPalObj, 0x84000080, 0x84000080},
    };
    for (const Path& p : paths) {
        for (const Case& c : cases) {
            poke_half(kFadedBg, half_colours(7));
            poke_half(kFadedObj, half_colours(8));
            seed_pattern(kPalBg, 0x400);
            machine.poke16(kSubGameMode1, p.sub_mode);
            set_fading(kFadeTransferRequest, c.request);
            machine.dma_log.clear();
            const size_t begin = machine.log.size();
            call_routine(p.entry);
            EXPECT_EQ(fading(kFadeTransferRequest), c.after) << std::hex << p.entry << " " << int(c.request);
            std::vector<GameMachine::DmaTransfer> expected;
            if (c.bg) expected.push_back({3, kFadedBg, kPalBg, p.bg_control});
            if (c.obj) expected.push_back({3, p.obj_source, p.obj_destination, p.obj_control});
            EXPECT_EQ(machine.dma_log, expected) << std::hex << p.entry << " " << int(c.request);
            if (c.request == 0) {
                for (size_t i = begin; i < machine.log.size(); ++i)
                    EXPECT_FALSE(machine.log[i].write && machine.log[i].address >= 0x04000000 &&
                                 machine.log[i].address < 0x05000000);
            }
            if (c.bg) {
                EXPECT_EQ(peek_half(kPalBg), half_colours(7));
            }
        }
    }
}

} // namespace
} // namespace tovaquarn::test::palette_effects
