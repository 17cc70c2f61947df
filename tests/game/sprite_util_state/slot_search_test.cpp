// Slot search and counting against a naive scan of the slots, and the linked-animation setters.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

class SlotSearchTest : public HelpersTest {
  protected:
    void place(uint32_t s, uint32_t status, uint32_t props, uint32_t id, uint32_t ram) {
        machine.poke16(slot(kSpriteData, s) + kStatus, status);
        machine.poke8(slot(kSpriteData, s) + kProperties, props);
        machine.poke8(slot(kSpriteData, s) + kSpriteId, id);
        machine.poke8(slot(kSpriteData, s) + kPrimarySlot, ram);
    }
    uint32_t ask(uint32_t entry, uint32_t id, uint32_t ram = 0) {
        set_args({id, ram});
        return call_routine(entry).r(0);
    }
};

TEST_F(SlotSearchTest, CountsAndFindsAgainstANaiveScan) {
    seed_slots(kSpriteData);
    for (uint32_t s = 0; s < kSpriteSlots; ++s)
        place(s, 0x8000, 0x00, 0x11, 0); // none exists
    EXPECT_EQ(ask(kCountPrimarySprites, 0x11), 0u);
    EXPECT_EQ(ask(kFindPrimary, 0x11), 0xFFu);
    EXPECT_EQ(ask(kFindSecondary, 0x11), 0xFFu);
    place(5, 0x0001, 0x01, 0x52, 3);
    place(9, 0x8001, 0x7F, 0x52, 3);
    place(2, 0x0001, 0x80, 0x52, 3);
    place(12, 0x0003, 0x82, 0x52, 4);
    place(23, 0x0001, 0x80, 0x52, 3);
    place(7, 0x0000, 0x80, 0x52, 3);  // free slot with an old id
    place(14, 0x0001, 0x00, 0x53, 3); // another id
    EXPECT_EQ(ask(kFindPrimary, 0x152), 5u);
    EXPECT_EQ(ask(kCountPrimarySprites, 0x52), 2u);
    EXPECT_EQ(ask(kFindSecondary, 0x52), 2u);
    EXPECT_EQ(ask(kCountSecondarySprites, 0x52), 3u);
    EXPECT_EQ(ask(kFindSecondaryWithRamSlot, 0x52, 0x103), 2u);
    EXPECT_EQ(ask(kFindSecondaryWithRamSlot, 0x52, 5), 0u) << "a primary in slot 5 is never counted";
    EXPECT_EQ(ask(kFindPrimary, 0x53), 14u);
}

TEST_F(SlotSearchTest, LinkedAndSecondaryAnimationSetters) {
    const uint32_t current = relocate(0x080122FC, kCurrentSprite, 56, "current.linked");
    const uint32_t data = relocate(0x08012300, kSpriteData, 56 * 24, "data.linked");
    seed_slots(data);
    seed_record(current, 1);
    machine.poke8(current + kLinkedSlot, 0xFF);
    set_args({0x08345678});
    ASSERT_TRUE(call_routine(kSetLinkedSpriteOamPointer).returned);
    for (uint32_t s = 0; s < kSpriteSlots; ++s)
        EXPECT_NE(machine.peek32(slot(data, s) + kAnimation), 0x08345678u);
    machine.poke8(current + kLinkedSlot, 6);
    ASSERT_TRUE(call_routine(kSetLinkedSpriteOamPointer).returned);
    EXPECT_EQ(machine.peek32(slot(data, 6) + kAnimation), 0x08345678u);
    EXPECT_EQ(machine.peek8(slot(data, 6) + kAnimationCounter), 0u);
    EXPECT_EQ(machine.peek16(slot(data, 6) + kAnimationFrame), 0u);

    const uint32_t current2 = relocate(0x08012324, kCurrentSprite + 0x40, 56, "current.secondary");
    const uint32_t data2 = relocate(0x08012328, kSpriteData + 0x10, 56 * 24, "data.secondary");
    seed_slots(data2);
    seed_record(current2, 2);
    machine.poke8(current2 + kSecondarySlot, 23);
    set_args({0x08456789});
    ASSERT_TRUE(call_routine(kSetSecondarySpriteOamPointer).returned);
    EXPECT_EQ(machine.peek32(slot(data2, 23) + kAnimation), 0x08456789u);
    EXPECT_EQ(machine.peek8(slot(data2, 23) + kAnimationCounter), 0u);
    EXPECT_EQ(machine.peek16(slot(data2, 23) + kAnimationFrame), 0u);
}

} // namespace
} // namespace tovaquarn::test::helpers
