// Counting the live projectiles of a type and spawning into the lowest free slot.
#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

class TableTest : public ProjectileTest {};

TEST_F(TableTest, CountAgainstANaiveCount) {
    // Slots: live type 4 in 1, 5, 9; dead type 4 (status 0x06, 0xFE) in 2 and 3; live type 3 in 7.
    put_slot(1, {.status = 0x01, .type = 4});
    put_slot(2, {.status = 0x06, .type = 4});
    put_slot(3, {.status = 0xFE, .type = 4});
    put_slot(5, {.status = 0x93, .type = 4});
    put_slot(7, {.status = 0x01, .type = 3});
    put_slot(9, {.status = 0x11, .type = 4});
    struct Case {
        uint32_t type, limit;
    };
    for (const Case c : {Case{4, 0}, Case{4, 1}, Case{4, 3}, Case{4, 4}, Case{0x304, 4}, Case{3, 1},
                         Case{3, 2}, Case{5, 0}, Case{5, 1}, Case{4, 0x104}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.limit));
        uint32_t live = 0;
        for (uint32_t slot = 0; slot < kSlotCount; ++slot)
            if ((machine.peek8(slot_address(slot)) & 1) &&
                machine.peek8(slot_address(slot) + kPrjType) == (c.type & 0xFF))
                ++live;
        const uint32_t limit = c.limit & 0xFF;
        // Limit 0 answers as limit 1: the test is made after each counted projectile.
        const uint32_t expected = live == 0 ? 1u : (live < limit ? 1u : 0u);
        set_args({c.type, c.limit});
        const CallResult r = call_routine(kProjectileCount);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), expected);
    }
}

TEST_F(TableTest, InitTakesTheLowestFreeSlotAndKeepsTheLeftovers) {
    put_slot(0, {.status = 0x01});
    put_slot(1, {.status = 0x06}); // bit 0x01 clear: free
    struct Case {
        uint16_t facing;
        uint8_t status;
    };
    for (const Case c : {Case{0x20, 0x07}, Case{0x10, 0x47}, Case{0x8010, 0x47}, Case{0x00EF, 0x07}}) {
        SCOPED_TRACE(c.facing);
        machine.poke8(slot_address(1), 0x06);
        machine.poke16(kRavikData + kRavikDirection, c.facing);
        machine.poke8(kRavikData + kRavikAim, 0x85);
        const std::vector<uint8_t> before = bytes(slot_address(1), kRecordSize);
        set_args({0x1F3, 0x18ABC, 0x2F00D, 0x1C2});
        const CallResult r = call_routine(kProjectileInit);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(r.r(0), 1u);
        std::vector<uint8_t> expected = before;
        expected[kPrjStatus] = c.status;
        expected[kPrjType] = 0xF3;
        expected[kPrjY] = 0xBC, expected[kPrjY + 1] = 0x8A;
        expected[kPrjX] = 0x0D, expected[kPrjX + 1] = 0xF0;
        expected[kPrjStage] = 0, expected[kPrjPaletteOffset] = 0, expected[kPrjPart] = 0xC2,
        expected[kPrjTimer] = 0;
        expected[kPrjDirection] = 0x85;
        expected[kPrjOwnerSlot] = 1;
        EXPECT_EQ(bytes(slot_address(1), kRecordSize), expected);
    }
}

TEST_F(TableTest, AFullTableIsLeftAlone) {
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        machine.poke8(slot_address(slot), uint8_t(0x01 | slot << 4));
    const std::vector<uint8_t> before = table_bytes();
    set_args({2, 0x100, 0x200, 0});
    const CallResult r = call_routine(kProjectileInit);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(r.r(0), 0xFFu);
    EXPECT_EQ(table_bytes(), before);
    set_args({2, 0x100, 0x200, 1});
    ASSERT_TRUE(call_routine(kProjectileInitSecondary, true, {0x40, 3, 5}).returned);
    EXPECT_EQ(table_bytes(), before);
}

TEST_F(TableTest, SecondaryTakesTheCallersStatusDirectionAndOwner) {
    for (uint32_t slot = 0; slot < 4; ++slot)
        put_slot(slot, {.status = 0x01});
    machine.poke16(kRavikData + kRavikDirection, 0x10);
    machine.poke8(kRavikData + kRavikAim, 1);
    const std::vector<uint8_t> before = bytes(slot_address(4), kRecordSize);
    set_args({0x106, 0x1234, 0x5678, 0x140});
    ASSERT_TRUE(call_routine(kProjectileInitSecondary, true, {0x1F40, 0x203, 0x30C}).returned);
    std::vector<uint8_t> expected = before;
    expected[kPrjStatus] = 0x47;
    expected[kPrjType] = 6;
    expected[kPrjY] = 0x34, expected[kPrjY + 1] = 0x12;
    expected[kPrjX] = 0x78, expected[kPrjX + 1] = 0x56;
    expected[kPrjStage] = 0, expected[kPrjPaletteOffset] = 0, expected[kPrjPart] = 0x40,
    expected[kPrjTimer] = 0;
    expected[kPrjDirection] = 3;
    expected[kPrjOwnerSlot] = 0x0C;
    EXPECT_EQ(bytes(slot_address(4), kRecordSize), expected);
}

} // namespace
} // namespace tovaquarn::test
