// Refills, healing and the equipment checks on a relocated equipment record.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

constexpr uint32_t kEquipmentAddress = 0x03001310;

struct Equip {
    uint32_t energy, max_energy, missiles, max_missiles, bombs, max_bombs, abilities;
    bool operator==(const Equip&) const = default;
};

class RefillTest : public HelpersTest {
  protected:
    uint32_t equipment = 0;
    void put(uint32_t word, const Equip& e) {
        equipment = relocate(word, kEquipmentAddress, 16, "equipment");
        machine.poke16(equipment + kEnergy, e.energy);
        machine.poke16(equipment + kMaxEnergy, e.max_energy);
        machine.poke16(equipment + kMissiles, e.missiles);
        machine.poke16(equipment + kMaxMissiles, e.max_missiles);
        machine.poke8(equipment + kPowerBombs, e.bombs);
        machine.poke8(equipment + kMaxPowerBombs, e.max_bombs);
        machine.poke8(equipment + kAbilities, e.abilities);
    }
    Equip get() {
        return {machine.peek16(equipment + kEnergy),    machine.peek16(equipment + kMaxEnergy),
                machine.peek16(equipment + kMissiles),  machine.peek16(equipment + kMaxMissiles),
                machine.peek8(equipment + kPowerBombs), machine.peek8(equipment + kMaxPowerBombs),
                machine.peek8(equipment + kAbilities)};
    }
};

TEST_F(RefillTest, SingleRefills) {
    struct Case {
        uint32_t entry, word;
        Equip in;
        uint32_t result;
        Equip out;
    };
    const Case cases[] = {
        {kRefillEnergy, 0x08012360, {99, 99, 1, 2, 3, 4, 0}, 0, {99, 99, 1, 2, 3, 4, 0}},
        {kRefillEnergy, 0x08012360, {96, 99, 1, 2, 3, 4, 0}, 1, {99, 99, 1, 2, 3, 4, 0}},
        {kRefillEnergy, 0x08012360, {88, 99, 1, 2, 3, 4, 0}, 1, {98, 99, 1, 2, 3, 4, 0}},
        {kRefillEnergy, 0x08012360, {120, 99, 1, 2, 3, 4, 0}, 0, {120, 99, 1, 2, 3, 4, 0}},
        // The sum wraps in the field's width before the cap, as the game does.
        {kRefillEnergy, 0x08012360, {0xFFFE, 0xFFFF, 1, 2, 3, 4, 0}, 1, {0x0008, 0xFFFF, 1, 2, 3, 4, 0}},
        {kRefillMissiles, 0x0801238C, {5, 9, 40, 50, 3, 4, 0}, 1, {5, 9, 50, 50, 3, 4, 0}},
        {kRefillMissiles, 0x0801238C, {5, 9, 50, 50, 3, 4, 0x0F}, 0, {5, 9, 50, 50, 3, 4, 0x0F}},
        {kRefillPowerBombs, 0x080123B8, {5, 9, 1, 2, 250, 255, 0}, 1, {5, 9, 1, 2, 4, 255, 0}},
        {kRefillPowerBombs, 0x080123B8, {5, 9, 1, 2, 241, 250, 0}, 1, {5, 9, 1, 2, 250, 250, 0}},
        {kRefillPowerBombs, 0x080123B8, {5, 9, 1, 2, 3, 20, 0}, 1, {5, 9, 1, 2, 13, 20, 0}},
    };
    for (const Case& c : cases) {
        put(c.word, c.in);
        EXPECT_EQ(call_routine(c.entry).r(0), c.result) << std::hex << c.entry;
        EXPECT_EQ(get(), c.out) << std::hex << c.entry << std::dec << " energy " << c.in.energy;
    }
}

TEST_F(RefillTest, RefillByAmountsHealAndFill) {
    put(0x08012428, {90, 99, 40, 50, 3, 10, 0x20});
    set_args({5, 7, 0x10005});
    ASSERT_TRUE(call_routine(kRefillRavik).returned);
    EXPECT_EQ(get(), (Equip{95, 99, 40, 50, 8, 10, 0x20}));
    put(0x08012428, {120, 99, 60, 50, 3, 10, 0x01});
    set_args({0, 0, 5});
    ASSERT_TRUE(call_routine(kRefillRavik).returned);
    EXPECT_EQ(get(), (Equip{99, 99, 50, 50, 3, 10, 0x01}));
    put(0x08012428, {0xFFF0, 0xFFFF, 1, 2, 250, 255, 0x21});
    set_args({0x20, 1, 10});
    ASSERT_TRUE(call_routine(kRefillRavik).returned);
    EXPECT_EQ(get(), (Equip{0x0010, 0xFFFF, 2, 2, 4, 255, 0x21})) << "sums wrap in the field's width";

    put(0x0801249C, {120, 99, 47, 50, 9, 10, 0x02});
    ASSERT_TRUE(call_routine(kHealRavikOfOneTank).returned);
    EXPECT_EQ(get(), (Equip{99, 99, 50, 50, 9, 10, 0x02}));
    put(0x0801249C, {10, 299, 50, 50, 1, 30, 0x20});
    ASSERT_TRUE(call_routine(kHealRavikOfOneTank).returned);
    EXPECT_EQ(get(), (Equip{110, 299, 50, 50, 17, 30, 0x20}));

    put(0x0801233C, {1, 299, 2, 50, 3, 30, 0});
    ASSERT_TRUE(call_routine(kSetEnergyAndAmmoToMax).returned);
    EXPECT_EQ(get(), (Equip{299, 299, 50, 50, 30, 30, 0}));
}

TEST_F(RefillTest, EquipmentChecks) {
    struct Case {
        Equip e;
        uint32_t energy_full_missiles_not, missiles_full_energy_not;
    };
    const Case cases[] = {
        {{99, 99, 10, 50, 0, 0, 0x01}, 1, 0}, {{99, 99, 50, 50, 0, 0, 0x01}, 0, 0},
        {{98, 99, 50, 50, 0, 0, 0x08}, 0, 1}, {{99, 99, 10, 50, 0, 0, 0x00}, 0, 1},
        {{98, 99, 10, 50, 0, 0, 0x00}, 0, 1}, {{120, 99, 50, 50, 0, 0, 0x01}, 0, 0},
    };
    for (const Case& c : cases) {
        put(0x080124C4, c.e);
        EXPECT_EQ(call_routine(kCheckEnergyFullAndMissilesNotFull).r(0), c.energy_full_missiles_not);
        put(0x080124F4, c.e);
        EXPECT_EQ(call_routine(kCheckMissilesFullAndEnergyNotFull).r(0), c.missiles_full_energy_not);
    }
}

} // namespace
} // namespace tovaquarn::test::helpers
