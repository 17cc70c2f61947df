// The two draw passes and the drawer, against a naive model of the entry rules.
#include "game/projectiles/projectiles_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kOamData = 0x03000DE8, kNextOamSlot = 0x030011EE;
constexpr uint32_t kCameraY = 0x03000128, kCameraX = 0x03000124;
constexpr uint32_t kPriorityRecord = 0x03000088;
constexpr uint32_t kWidthTable = 0x08405000, kHeightTable = 0x08405100;
constexpr uint32_t kXMask = 0x01FF, kKeepMask = 0xFE00;
constexpr uint32_t kAnimation = 0x08406000, kObjects = 0x08407000;

class DrawTest : public ProjectileTest {
  protected:
    uint32_t c8(uint32_t address) const { return cart.read8(address & 0x1FFFFFF); }
    uint32_t c16(uint32_t address) const { return c8(address) | c8(address + 1) << 8; }

    void SetUp() override {
        ProjectileTest::SetUp();
        relocate_variable(kSubGameMode1, 2, "sub mode");
        relocate_variable(kProjectileData, kSlotCount * kRecordSize, "table");
        relocate_variable(kCurrentProjectile, kRecordSize, "current");
        relocate_variable(kNextOamSlot, 1, "next oam slot");
        relocate_variable(kOamData, 1024, "oam");
        relocate_variable(kCameraY, 2, "camera y");
        relocate_variable(kCameraX, 2, "camera x");
        relocate_variable(kPriorityRecord, 12, "priority record");
        for (uint32_t words : {kDrawFalseWords, kDrawTrueWords}) {
            cart.word(words, kSubGameMode1, "pass.sub_mode");
            cart.word(words + 4, kProjectileData, "pass.table");
            cart.word(words + 8, kCurrentProjectile, "pass.current");
        }
        cart.word(kDrawNextSlotWord, kNextOamSlot, "draw.next");
        cart.word(kDrawCurrentWord, kCurrentProjectile, "draw.current");
        cart.word(kDrawOamWord, kOamData, "draw.oam");
        cart.word(kDrawCameraYWord, kCameraY, "draw.camera_y");
        cart.word(kDrawCameraXWord, kCameraX, "draw.camera_x");
        cart.word(kDrawPriorityWord, kPriorityRecord, "draw.priority");
        cart.word(kDrawXMaskWord, kXMask, "draw.x_mask");
        cart.word(kDrawKeepMaskWord, kKeepMask, "draw.keep_mask");
        cart.word(kDrawWidthTableWord, kWidthTable, "draw.width");
        cart.word(kDrawHeightTableWord, kHeightTable, "draw.height");
        for (uint32_t i = 0; i < 16; ++i) {
            cart.byte(kWidthTable + i, uint8_t(1 + i % 4 + i / 8));
            cart.byte(kHeightTable + i, uint8_t(4 - i % 4 + i / 12));
        }
        machine.poke16(kSubGameMode1, 2);
        machine.poke16(kCameraY, 0x0C83);
        machine.poke16(kCameraX, 0x1A07);
        machine.poke16(kPriorityRecord + 10, 0xFFF2);
        machine.poke8(kNextOamSlot, 10);
        seed_pattern(kOamData, 1024);
    }

    // A frame of `count` parts with distinct attribute words; returns its animation address for frame 1.
    uint32_t frame(uint32_t index, uint32_t count) {
        const uint32_t animation = kAnimation + 0x40 * index, objects = kObjects + 0x100 * index;
        cart.word(animation, 0x08E7E7E0); // frame 0 unused
        cart.word(animation + 8, objects);
        cart.half(objects, uint16_t(count));
        for (uint32_t i = 0; i < count; ++i) {
            cart.half(objects + 2 + 6 * i, uint16_t((i * 0x4000 + 0x1300 + 0x31 * i + 0xF0) & 0xFFFF));
            cart.half(objects + 4 + 6 * i,
                      uint16_t(((3 - i % 4) * 0x4000 + 0x1000 * (i & 1) + 0x1F0 + 0x25 * i) & 0xFFFF));
            cart.half(objects + 6 + 6 * i, uint16_t(0xE000 + 0x0C00 + 0x300 + 0x21 * i));
        }
        return animation;
    }

    // The entries the rules give for a projectile, written in order from `start`.
    std::vector<std::array<uint16_t, 4>> model(const Record& r, uint32_t objects, uint32_t start) {
        std::vector<std::array<uint16_t, 4>> out;
        const uint32_t count = c8(objects);
        const uint32_t sy = ((r.y >> 2) - (0x0C83 >> 2)) & 0xFFFF, sx = ((r.x >> 2) - (0x1A07 >> 2)) & 0xFFFF;
        const uint32_t prio = ((0xFFF2 & 3) + ((r.status & 8) ? 0 : 1)) & 3;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t a0 = c16(objects + 2 + 6 * i), a1 = c16(objects + 4 + 6 * i),
                           a2 = c16(objects + 6 + 6 * i);
            const uint32_t index = (a0 >> 14) * 4 + (a1 >> 14);
            uint32_t y = (sy + a0) & 0xFF, x = (sx + a1) & kXMask, flips = a1 & 0x3000;
            if (r.status & 0x40) {
                flips ^= 0x1000;
                x = (sx - (a1 + 8 * c8(kWidthTable + index))) & kXMask;
            }
            if (r.status & 0x20) {
                flips ^= 0x2000;
                y = (sy - (a0 + 8 * c8(kHeightTable + index))) & 0xFF;
            }
            const uint16_t e0 = uint16_t((a0 & 0xFF00) | y);
            const uint16_t e1 = uint16_t(((a1 & kKeepMask & ~0x3000u) | flips) | x);
            const uint16_t e2 =
                uint16_t((a2 & 0x03FF) | prio << 10 | (((a2 >> 12) + r.palette_offset) & 0xF) << 12);
            out.push_back({e0, e1, e2, uint16_t(0xC5C5)});
            (void)start;
        }
        return out;
    }
    std::vector<std::array<uint16_t, 4>> entries(uint32_t first, uint32_t count) {
        std::vector<std::array<uint16_t, 4>> out;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t e = kOamData + 8 * (first + i);
            out.push_back(
                {machine.peek16(e), machine.peek16(e + 2), machine.peek16(e + 4), machine.peek16(e + 6)});
        }
        return out;
    }
};

TEST_F(DrawTest, DrawerMatchesTheModelForFlipsPriorityAndPalette) {
    struct Case {
        uint8_t status, palette;
        uint16_t y, x;
    };
    for (const Case c : {Case{0x03, 0, 0x0D00, 0x1B00}, Case{0x4B, 3, 0x0C80, 0x1A00},
                         Case{0x23, 0x1F, 0x2000, 0x0100}, Case{0x6B, 7, 0x0C90, 0x1C41}}) {
        SCOPED_TRACE(int(c.status));
        seed_pattern(kOamData, 1024);
        machine.poke8(kNextOamSlot, 10);
        const Record r{.status = c.status,
                       .animation = frame(0, 5),
                       .y = c.y,
                       .x = c.x,
                       .frame = 1,
                       .palette_offset = c.palette};
        put(kCurrentProjectile, r);
        ASSERT_TRUE(call_routine(kProjectileDraw).returned);
        EXPECT_EQ(entries(10, 5), model(r, kObjects, 10));
        EXPECT_EQ(machine.peek8(kNextOamSlot), 15);
        EXPECT_EQ(machine.peek16(kOamData + 8 * 15), 0xC5C5);
    }
}

TEST_F(DrawTest, EntryLimitIs126) {
    struct Case {
        uint8_t start;
        uint32_t parts;
        uint8_t next_after;
    };
    for (const Case c :
         {Case{120, 7, 127}, Case{120, 8, 120}, Case{50, 0, 50}, Case{127, 0, 127}, Case{200, 1, 200}}) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.parts));
        seed_pattern(kOamData, 1024);
        machine.poke8(kNextOamSlot, c.start);
        put(kCurrentProjectile,
            {.status = 0x03, .animation = frame(1, c.parts), .y = 0x0D00, .x = 0x1B00, .frame = 1});
        ASSERT_TRUE(call_routine(kProjectileDraw).returned);
        EXPECT_EQ(machine.peek8(kNextOamSlot), c.next_after);
        uint32_t written = 0;
        for (uint32_t e = 0; e < 128; ++e)
            written += machine.peek16(kOamData + 8 * e) != 0xC5C5;
        EXPECT_EQ(written, uint32_t(c.next_after - c.start));
    }
}

TEST_F(DrawTest, PassesPickTheirProjectilesInSlotOrder) {
    StubRecord& draw = stub(kProjectileDraw);
    put_slot(1, {.status = 0x83, .y = 1});
    put_slot(3, {.status = 0x0B, .y = 3}); // front bit does not matter
    put_slot(4, {.status = 0x07, .y = 4}); // hidden
    put_slot(5, {.status = 0x01, .y = 5}); // off screen
    put_slot(6, {.status = 0x73, .y = 6});
    put_slot(8, {.status = 0xF3, .y = 8});
    put_slot(9, {.status = 0x02, .y = 9}); // dead
    ASSERT_TRUE(call_routine(kProjectileDrawAllFalse).returned);
    ASSERT_EQ(draw.calls.size(), 2u);
    EXPECT_EQ(draw.calls[0].r[0], 3u);
    EXPECT_EQ(draw.calls[1].r[0], 6u);
    EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjY), 6);
    StubRecord& late = stub(kProjectileDraw);
    ASSERT_TRUE(call_routine(kProjectileDrawAllTrue).returned);
    ASSERT_EQ(late.calls.size(), 2u);
    EXPECT_EQ(late.calls[0].r[0], 1u);
    EXPECT_EQ(late.calls[1].r[0], 8u);
    EXPECT_EQ(machine.peek16(kCurrentProjectile + kPrjY), 8);
}

TEST_F(DrawTest, OutsidePlayNoPassWrites) {
    StubRecord& draw = stub(kProjectileDraw);
    put_slot(1, {.status = 0x03});
    put_slot(2, {.status = 0x83});
    for (uint16_t mode : {0, 3, 0x8002}) {
        machine.poke16(kSubGameMode1, mode);
        ASSERT_TRUE(call_routine(kProjectileDrawAllFalse).returned);
        ASSERT_TRUE(call_routine(kProjectileDrawAllTrue).returned);
        EXPECT_TRUE(draw.calls.empty());
        EXPECT_EQ(machine.peek32(kCurrentProjectile), 0xC5C5C5C5u);
    }
}

// Main road, step 3: both passes around a stand-in for the sprites draw the visible projectiles
// in their passes, each after the entries taken before it.
TEST_F(DrawTest, MainRoadTwoPasses) {
    put_slot(0, {.status = 0x83, .animation = frame(2, 2), .y = 0x0D00, .x = 0x1B00, .frame = 1});
    put_slot(2, {.status = 0x03, .animation = frame(3, 3), .y = 0x0D40, .x = 0x1B40, .frame = 1});
    put_slot(3, {.status = 0x07, .animation = frame(3, 3), .y = 0x0D40, .x = 0x1B40, .frame = 1});
    ASSERT_TRUE(call_routine(kProjectileDrawAllFalse).returned);
    EXPECT_EQ(machine.peek8(kNextOamSlot), 13);
    machine.poke8(kNextOamSlot, 20); // the sprites and the player took entries 13 to 19
    ASSERT_TRUE(call_routine(kProjectileDrawAllTrue).returned);
    EXPECT_EQ(machine.peek8(kNextOamSlot), 22);
    EXPECT_EQ(entries(10, 3), model({.status = 0x03, .y = 0x0D40, .x = 0x1B40}, kObjects + 0x300, 10));
    EXPECT_EQ(entries(20, 2), model({.status = 0x83, .y = 0x0D00, .x = 0x1B00}, kObjects + 0x200, 20));
}

} // namespace
} // namespace tovaquarn::test
