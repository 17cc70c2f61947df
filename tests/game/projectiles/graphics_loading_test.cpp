// The room-load graphics: the beam and missile rows chosen by equipment, each transfer's three
// register writes and read-back, and the table emptied unless kept.
#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kKeepFlag = 0x03000C72;
constexpr uint32_t kDmaBlock = 0x040000D4;

class LoadingTest : public ProjectileTest {
  protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        relocate_variable(kEquipment, 16, "equipment");
        relocate_variable(kKeepFlag, 1, "keep flag");
        relocate_variable(kProjectileData, kSlotCount * kRecordSize, "table");
        cart.word(kBeamEquipmentWord, kEquipment, "beam.equipment");
        cart.word(kMissileEquipmentWord, kEquipment, "missile.equipment");
        cart.word(kKeepFlagWord, kKeepFlag, "keep flag");
        cart.word(kClearTableWord, kProjectileData, "table");
        cart.word(kBeamPaletteDestinationWord, 0x05000300, "beam.palette_destination");
        cart.word(kBeamPaletteControlWord, 0x84000008, "beam.palette_control");
        cart.word(kMissileBottomDestinationWord, 0x06011780, "missile.bottom_destination");
        // Every row uses the same register block (the game's channel 3) with distinct other words.
        for (uint32_t row = 0; row < 6; ++row) {
            const uint32_t w = kBeamRowWords[row];
            cart.word(w, kDmaBlock);
            for (uint32_t i = 1; i < 7; ++i)
                cart.word(w + 4 * i, 0x08500000 + 0x1000 * row + 0x100 * i);
            // The palette transfer runs (its control enables the channel): its source holds one row.
            std::vector<uint8_t> palette(32);
            for (uint32_t b = 0; b < 32; ++b)
                palette[b] = uint8_t(0x40 + row * 32 + b);
            cart.blob(0x08500000 + 0x1000 * row + 0x600, palette);
        }
        for (uint32_t row = 0; row < 4; ++row) {
            const uint32_t w = kMissileRowWords[row];
            cart.word(w, kDmaBlock);
            for (uint32_t i = 1; i < 5; ++i)
                cart.word(w + 4 * i, 0x08600000 + 0x1000 * row + 0x100 * i);
        }
    }

    // The DMA register accesses of the last call: (write?, register offset, value).
    std::vector<std::array<uint32_t, 3>> dma(size_t from) {
        std::vector<std::array<uint32_t, 3>> out;
        for (size_t i = from; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (a.address >= kDmaBlock && a.address < kDmaBlock + 12)
                out.push_back({a.write ? 1u : 0u, a.address - kDmaBlock, a.write ? a.value : 0u});
        }
        return out;
    }
    // The transfers a row makes: top, bottom (and for beams the palette).
    static std::vector<std::array<uint32_t, 3>>
    transfers(std::initializer_list<std::array<uint32_t, 3>> list) {
        std::vector<std::array<uint32_t, 3>> out;
        for (const auto& t : list) {
            out.push_back({1, 0, t[0]});
            out.push_back({1, 4, t[1]});
            out.push_back({1, 8, t[2]});
            out.push_back({0, 8, 0});
        }
        return out;
    }
};

uint32_t beam_word(uint32_t row, uint32_t i) {
    return 0x08500000 + 0x1000 * row + 0x100 * i;
}
uint32_t missile_word(uint32_t row, uint32_t i) {
    return 0x08600000 + 0x1000 * row + 0x100 * i;
}

TEST_F(LoadingTest, BeamByPrecedence) {
    struct Case {
        uint8_t beams;
        uint32_t row; // ice, wave, plasma, wide, charge, normal
    };
    for (const Case c : {Case{0x18, 0}, Case{0x0F, 1}, Case{0x06, 2}, Case{0x02, 3}, Case{0x01, 4},
                         Case{0x00, 5}, Case{0xE0, 5}}) {
        SCOPED_TRACE(int(c.beams));
        machine.poke8(kEquipment + kEquipmentBeams, c.beams);
        const size_t from = machine.log.size();
        ASSERT_TRUE(call_routine(kProjectileLoadBeamGraphics).returned);
        const uint32_t r = c.row;
        EXPECT_EQ(dma(from), transfers({{beam_word(r, 1), beam_word(r, 2), beam_word(r, 3)},
                                        {beam_word(r, 4), beam_word(r, 5), beam_word(r, 3)},
                                        {beam_word(r, 6), 0x05000300, 0x84000008}}));
        EXPECT_EQ(machine.peek8(0x05000300 + 31), uint8_t(0x40 + r * 32 + 31));
    }
}

TEST_F(LoadingTest, MissileByPrecedenceOrNothing) {
    struct Case {
        uint8_t missiles;
        int row; // diffusion, ice, super, normal; -1 none
    };
    for (const Case c :
         {Case{0x0F, 0}, Case{0x07, 1}, Case{0x03, 2}, Case{0x01, 3}, Case{0x30, -1}, Case{0x00, -1}}) {
        SCOPED_TRACE(int(c.missiles));
        machine.poke8(kEquipment + kEquipmentMissiles, c.missiles);
        const size_t from = machine.log.size();
        ASSERT_TRUE(call_routine(kProjectileLoadMissileGraphics).returned);
        if (c.row < 0) {
            EXPECT_TRUE(dma(from).empty());
            continue;
        }
        const uint32_t r = uint32_t(c.row);
        EXPECT_EQ(dma(from), transfers({{missile_word(r, 1), missile_word(r, 2), missile_word(r, 3)},
                                        {missile_word(r, 4), 0x06011780, missile_word(r, 3)}}));
    }
}

// Core step 7: at room load the equipped graphics are copied and the table is emptied unless kept.
TEST_F(LoadingTest, LoadThenClearUnlessKept) {
    machine.poke8(kEquipment + kEquipmentBeams, 0x04);
    machine.poke8(kEquipment + kEquipmentMissiles, 0x02);
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        put_slot(slot, {.status = uint8_t(0x81 + slot), .type = uint8_t(slot)});
    for (uint8_t keep : {0x80, 0x00}) {
        SCOPED_TRACE(int(keep));
        machine.poke8(kKeepFlag, keep);
        std::vector<uint8_t> expected = table_bytes();
        if (!keep)
            for (uint32_t slot = 0; slot < kSlotCount; ++slot)
                expected[kRecordSize * slot] = 0;
        const size_t from = machine.log.size();
        ASSERT_TRUE(call_routine(kProjectileCallLoadGraphicsAndClearProjectiles).returned);
        EXPECT_EQ(dma(from).size(), 5u * 4u);
        EXPECT_EQ(table_bytes(), expected);
    }
}

// The beam loader, then the missile loader, then the clearing (each call resumable after an unwind).
TEST_F(LoadingTest, LoadersRunBeforeTheClearing) {
    std::vector<std::string> order;
    sweep_keeps(order);
    stub(kProjectileLoadBeamGraphics, true, [&] {
        order.push_back("beam");
        EXPECT_EQ(machine.peek8(variable_copy(kProjectileData) + 3 * kRecordSize), 0x81); // not cleared yet
    });
    stub(kProjectileLoadMissileGraphics, true, [&] {
        order.push_back("missile");
        EXPECT_EQ(machine.peek8(variable_copy(kProjectileData) + 3 * kRecordSize), 0x81); // not cleared yet
    });
    put_slot(3, {.status = 0x81, .type = 3});
    machine.poke8(kKeepFlag, 0);
    ASSERT_TRUE(call_routine(kProjectileCallLoadGraphicsAndClearProjectiles).returned);
    EXPECT_EQ(order, (std::vector<std::string>{"beam", "missile"}));
    EXPECT_EQ(machine.peek8(slot_address(3)), 0);
    EXPECT_EQ(machine.peek8(slot_address(3) + kPrjType), 3);
}

} // namespace
} // namespace tovaquarn::test
