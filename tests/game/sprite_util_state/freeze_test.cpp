// Freeze timers: the countdown with its blink and held animation, and the spread between parts.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

class FreezeTest : public HelpersTest {
  protected:
    uint32_t counter = 0, sprite = 0;
    void countdown_fixture() {
        counter = relocate(0x08011E90, 0x03000BE5, 1, "frame counter");
        sprite = relocate(0x08011E94, kCurrentSprite, 56, "current");
        seed_record(sprite, 5);
        machine.poke8(sprite + kGfxSlot, 3);
        machine.poke8(sprite + kPaletteOffset, 2);
    }
};

TEST_F(FreezeTest, CountdownTable) {
    countdown_fixture();
    struct Case {
        uint32_t timer, frame, counter_in;
        uint32_t timer_out, row_out, counter_out;
    };
    const uint32_t untouched = 0xC5;
    const Case cases[] = {
        {46, 0x80, 0x90, 46, untouched, 0x90},
        {46, 0x81, 0x90, 45, 10, 0x90},
        {45, 0x81, 0x90, 44, 0, 0x90},
        {47, 0x81, 0x90, 46, untouched, 0x90},
        {1, 0x81, 0x00, 0, 0, 0xFF},
        {1, 0x80, 0x90, 1, 10, 0x90},
        {200, 0xFF, 0x90, 199, untouched, 0x90},
    };
    for (const Case& c : cases) {
        machine.poke8(sprite + kFreezeTimer, c.timer);
        machine.poke8(counter, c.frame);
        machine.poke8(sprite + kAnimationCounter, c.counter_in);
        machine.poke8(sprite + kPaletteRow, untouched);
        ASSERT_TRUE(call_routine(kUpdateFreezeTimer).returned);
        EXPECT_EQ(machine.peek8(sprite + kFreezeTimer), c.timer_out) << c.timer;
        EXPECT_EQ(machine.peek8(sprite + kPaletteRow), c.row_out) << c.timer;
        EXPECT_EQ(machine.peek8(sprite + kAnimationCounter), c.counter_out) << c.timer;
    }
}

TEST_F(FreezeTest, SpreadToSecondariesAndPrimaryAndThaw) {
    const uint32_t current = relocate(0x08011F38, kCurrentSprite, 56, "current.secondary");
    const uint32_t data = relocate(0x08011F3C, kSpriteData, 56 * 24, "data.secondary");
    seed_slots(data);
    seed_record(current, 1);
    // Slot 3: matching secondary, lower timer; 4: equal timer; 5: killed; 6: primary; 7: other ram slot.
    struct Slot {
        uint32_t s, status, props, id, ram, timer;
    };
    const Slot slots[] = {{3, 0x8001, 0x80, 0x52, 9, 10}, {4, 0x8001, 0x80, 0x52, 9, 60},
                          {5, 0x8001, 0x90, 0x52, 9, 0},  {6, 0x8001, 0x00, 0x52, 9, 0},
                          {7, 0x8001, 0x80, 0x52, 8, 0},  {8, 0x8000, 0x80, 0x52, 9, 0},
                          {23, 0x0001, 0x80, 0x52, 9, 0}};
    for (const Slot& s : slots) {
        const uint32_t a = slot(data, s.s);
        machine.poke16(a + kStatus, s.status);
        machine.poke8(a + kProperties, s.props);
        machine.poke8(a + kSpriteId, s.id);
        machine.poke8(a + kPrimarySlot, s.ram);
        machine.poke8(a + kFreezeTimer, s.timer);
        machine.poke8(a + kGfxSlot, 1);
        machine.poke8(a + kPaletteOffset, 1);
        machine.poke8(a + kPaletteRow, 0x99);
    }
    machine.poke8(current + kFreezeTimer, 60);
    set_args({0x152, 0x309});
    ASSERT_TRUE(call_routine(kUpdateSecondaryFreezeTimer).returned);
    for (const Slot& s : slots) {
        const bool frozen = s.s == 3 || s.s == 23;
        EXPECT_EQ(machine.peek8(slot(data, s.s) + kFreezeTimer), frozen ? 60u : s.timer) << s.s;
        EXPECT_EQ(machine.peek8(slot(data, s.s) + kPaletteRow), frozen ? 13u : 0x99u) << s.s;
    }
    // Current timer 0: nothing.
    machine.poke8(slot(data, 7) + kPrimarySlot, 9);
    machine.poke8(current + kFreezeTimer, 0);
    ASSERT_TRUE(call_routine(kUpdateSecondaryFreezeTimer).returned);
    EXPECT_EQ(machine.peek8(slot(data, 7) + kFreezeTimer), 0u);

    // Primary of a part.
    const uint32_t part = relocate(0x08011F98, kCurrentSprite + 0x40, 56, "current.primary");
    const uint32_t data2 = relocate(0x08011F9C, kSpriteData + 0x10, 56 * 24, "data.primary");
    seed_slots(data2);
    seed_record(part, 2);
    machine.poke8(part + kPrimarySlot, 4);
    machine.poke8(part + kFreezeTimer, 30);
    machine.poke8(slot(data2, 4) + kFreezeTimer, 29);
    machine.poke8(slot(data2, 4) + kProperties, 0x00);
    machine.poke8(slot(data2, 4) + kGfxSlot, 0);
    machine.poke8(slot(data2, 4) + kPaletteOffset, 0);
    ASSERT_TRUE(call_routine(kUpdatePrimaryFreezeTimer).returned);
    EXPECT_EQ(machine.peek8(slot(data2, 4) + kFreezeTimer), 30u);
    EXPECT_EQ(machine.peek8(slot(data2, 4) + kPaletteRow), 15u);
    machine.poke8(slot(data2, 4) + kFreezeTimer, 20);
    machine.poke8(slot(data2, 4) + kProperties, 0x10);
    ASSERT_TRUE(call_routine(kUpdatePrimaryFreezeTimer).returned);
    EXPECT_EQ(machine.peek8(slot(data2, 4) + kFreezeTimer), 20u);

    // Thaw.
    const uint32_t data3 = relocate(0x08012004, kSpriteData + 0x20, 56 * 24, "data.thaw");
    seed_slots(data3);
    for (uint32_t s : {2u, 9u}) {
        machine.poke16(slot(data3, s) + kStatus, 0x0001);
        machine.poke8(slot(data3, s) + kProperties, 0x80);
        machine.poke8(slot(data3, s) + kSpriteId, 0x52);
        machine.poke8(slot(data3, s) + kPrimarySlot, 9);
    }
    machine.poke8(slot(data3, 2) + kFreezeTimer, 0);
    machine.poke8(slot(data3, 2) + kPaletteRow, 0x99);
    machine.poke8(slot(data3, 9) + kFreezeTimer, 0x90);
    set_args({0x52, 9});
    ASSERT_TRUE(call_routine(kUnfreezeSecondarySprites).returned);
    EXPECT_EQ(machine.peek8(slot(data3, 2) + kPaletteRow), 0x99u);
    EXPECT_EQ(machine.peek8(slot(data3, 9) + kFreezeTimer), 0u);
    EXPECT_EQ(machine.peek8(slot(data3, 9) + kPaletteRow), 0u);
}

} // namespace
} // namespace tovaquarn::test::helpers
