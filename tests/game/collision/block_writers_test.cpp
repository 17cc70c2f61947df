// The block writers: which of the three copies of a block each writer changes, the area kept in
// video memory around the camera, the tilemap slot of a block, the tile entries a value selects and
// the order of the four tilemap stores, with every variable reached through the writer's own words.
#include <gtest/gtest.h>

#include <vector>

#include "game/collision/collision_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kLeftHalf = 0x0600E000, kRightHalf = 0x0600E800;
constexpr uint32_t kCommonTable = 0x08420000, kRebuildTable = 0x08424000;

// One writer's words and the relocated copies they point at.
struct Writer {
    uint32_t entry;
    uint32_t backgrounds_word, camera_y_word, camera_x_word, left_word, right_word, table_word;
    uint32_t backgrounds, camera_y, camera_x, pointers; // relocated copies (0: none)
};
constexpr Writer kSet{kBgClipSetBg1BlockValue,
                      0x0806C6CC,
                      0x0806C6D0,
                      0x0806C6D4,
                      0x0806C6D8,
                      0x0806C6DC,
                      0x0806C6E0,
                      0x02030000,
                      0x02030020,
                      0x02030024,
                      0x02030028};
constexpr Writer kCommon{kBgClipSetBg1BlockValueCommon,
                         0x0806C79C,
                         0x0806C7A0,
                         0x0806C7A4,
                         0x0806C7A8,
                         0x0806C7AC,
                         0x0806C7B0,
                         0x02030040,
                         0x02030060,
                         0x02030064,
                         0};
constexpr Writer kTilemap{kBgClipSetBg1TilemapValue, 0, 0, 0, 0x0806C820, 0x0806C824, 0x0806C828, 0, 0, 0, 0};
constexpr Writer kClip{kBgClipSetClipdataBlockValue, 0x0806C850, 0, 0, 0, 0, 0, 0x02030080, 0, 0, 0};
constexpr Writer kClear{kBgClipClearClipAndBg1BlockValue,
                        0x0806C5FC,
                        0x0806C600,
                        0x0806C604,
                        0x0806C608,
                        0x0806C60C,
                        0x0806C610,
                        0x020300C0,
                        0x020300E0,
                        0x020300E4,
                        0x020300E8};

class BlockWritersTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        room(40, 30);
        // The game's own gBackgroundsData points elsewhere: a hard-coded address writes the wrong map.
        for (uint32_t i = 0; i < 32; i += 4)
            machine.poke32(kBackgroundsData + i, 0x02020000);
        for (const Writer& w : {kSet, kCommon, kTilemap, kClip, kClear}) {
            if (w.backgrounds_word) {
                cart.word(w.backgrounds_word, w.backgrounds);
                machine.poke32(w.backgrounds + 8, kBg1MapBuffer);
                machine.poke16(w.backgrounds + 12, 40);
                machine.poke32(w.backgrounds + 24, kClipMapBuffer);
                machine.poke16(w.backgrounds + 28, 40);
            }
            if (w.camera_y_word) {
                cart.word(w.camera_y_word, w.camera_y);
                cart.word(w.camera_x_word, w.camera_x);
            }
            if (w.left_word) {
                cart.word(w.left_word, kLeftHalf);
                cart.word(w.right_word, kRightHalf);
            }
        }
        cart.word(kSet.table_word, kSet.pointers);
        cart.word(kClear.table_word, kClear.pointers);
        machine.poke32(kSet.pointers, kRoomTiles);
        machine.poke32(kClear.pointers, kRoomTiles + 0x400);
        cart.word(kCommon.table_word, kCommonTable);
        cart.word(kTilemap.table_word, kRebuildTable);
        // Entry e of each table holds distinct, high-bit halfwords.
        for (uint32_t e = 0; e < 64; ++e)
            for (uint32_t i = 0; i < 4; ++i) {
                machine.poke16(kRoomTiles + 8 * e + 2 * i, static_cast<uint16_t>(0x8000 | e << 4 | i));
                machine.poke16(kRoomTiles + 0x400 + 8 * e + 2 * i,
                               static_cast<uint16_t>(0x9000 | e << 4 | i));
                cart.half(kCommonTable + 8 * e + 2 * i, static_cast<uint16_t>(0xA000 | e << 4 | i));
                cart.half(kRebuildTable + 8 * e + 2 * i, static_cast<uint16_t>(0xB000 | e << 4 | i));
            }
        camera(kSet, 10, 10);
        camera(kCommon, 10, 10);
        camera(kClear, 10, 10);
        for (uint32_t a = 0; a < 0x1000; a += 2)
            machine.poke16(kLeftHalf + a, 0x5A5A);
    }
    void camera(const Writer& w, uint32_t by, uint32_t bx) {
        machine.poke16(w.camera_y, static_cast<uint16_t>(by * 64 + 63));
        machine.poke16(w.camera_x, static_cast<uint16_t>(bx * 64 + 17));
    }
    static uint32_t slot(uint32_t row, uint32_t column) {
        return ((column & 16) ? kRightHalf : kLeftHalf) + (row % 16) * 128 + (column % 16) * 4;
    }
    std::vector<uint16_t> drawn(uint32_t row, uint32_t column) {
        const uint32_t s = slot(row, column);
        return {machine.peek16(s), machine.peek16(s + 2), machine.peek16(s + 64), machine.peek16(s + 66)};
    }
    static std::vector<uint16_t> entry(uint16_t base, uint32_t e) {
        return {static_cast<uint16_t>(base | e << 4), static_cast<uint16_t>(base | e << 4 | 1),
                static_cast<uint16_t>(base | e << 4 | 2), static_cast<uint16_t>(base | e << 4 | 3)};
    }
    void write(const Writer& w, std::initializer_list<uint32_t> args) {
        set_args(args);
        ASSERT_TRUE(call_routine(w.entry).returned);
    }
    const std::vector<uint16_t> kUntouched{0x5A5A, 0x5A5A, 0x5A5A, 0x5A5A};
};

TEST_F(BlockWritersTest, TheAreaKeptInVideoMemory) {
    struct Case {
        uint32_t by, bx, row, column;
        bool inside;
    };
    for (Case c : {Case{10, 10, 6, 12, true}, Case{10, 10, 23, 12, true}, Case{10, 10, 5, 12, false},
                   Case{10, 10, 24, 12, false}, Case{10, 10, 12, 6, true}, Case{10, 10, 12, 28, true},
                   Case{10, 10, 12, 5, false}, Case{10, 10, 12, 29, false}, Case{2, 0, 0, 0, true},
                   Case{2, 0, 15, 18, true}, Case{2, 0, 16, 18, false}}) {
        for (uint32_t a = 0; a < 0x1000; a += 2)
            machine.poke16(kLeftHalf + a, 0x5A5A);
        camera(kSet, c.by, c.bx);
        write(kSet, {0x10005, 0x10000 + c.row, 0xFFF0000 + c.column});
        EXPECT_EQ(bg1(c.row, c.column), 5u);
        EXPECT_EQ(drawn(c.row, c.column), c.inside ? entry(0x8000, 5) : kUntouched)
            << c.by << "," << c.bx << " block " << c.row << "," << c.column;
    }
}

TEST_F(BlockWritersTest, SlotsWrapEverySixteenBlocksAndHalvesSplitAtColumnSixteen) {
    camera(kSet, 10, 14);
    write(kSet, {1, 6, 15});
    EXPECT_EQ(machine.peek16(kLeftHalf + 6 * 128 + 60), 0x8010u);
    write(kSet, {2, 6, 16});
    EXPECT_EQ(machine.peek16(kRightHalf + 6 * 128), 0x8020u);
    write(kSet, {3, 6, 32});
    EXPECT_EQ(machine.peek16(kLeftHalf + 6 * 128), 0x8030u);
    write(kSet, {4, 22, 20}); // row by + 12 shares the slot of row by - 4
    EXPECT_EQ(drawn(6, 20), entry(0x8000, 4));
}

TEST_F(BlockWritersTest, OnlyBitsZeroToThirteenChooseTheTiles) {
    machine.log.clear();
    write(kSet, {0x4001, 12, 12});
    EXPECT_EQ(bg1(12, 12), 0x4001u);
    EXPECT_EQ(drawn(12, 12), entry(0x8000, 1));
    std::vector<uint32_t> order;
    for (const BusAccess& a : machine.log)
        if (a.write && a.address >= kLeftHalf && a.address < kRightHalf + 0x800)
            order.push_back(a.address - slot(12, 12));
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 2, 64, 66}));
}

TEST_F(BlockWritersTest, EachWriterChangesItsOwnCopies) {
    block(12, 12, 0x7777);
    machine.poke16(kBg1MapBuffer + 2 * (12 * 40 + 12), 0x6666);
    write(kCommon, {7, 12, 12});
    EXPECT_EQ(bg1(12, 12), 7u);
    EXPECT_EQ(clip(12, 12), 0x7777u);
    EXPECT_EQ(drawn(12, 12), entry(0xA000, 7));

    write(kTilemap, {9, 200, 300}); // far outside the view: drawn all the same, no map written
    EXPECT_EQ(drawn(200, 300), entry(0xB000, 9));
    EXPECT_EQ(bg1(12, 12), 7u);

    write(kClip, {0x8123, 0x1000C, 0x2000C});
    EXPECT_EQ(clip(12, 12), 0x8123u);
    EXPECT_EQ(bg1(12, 12), 7u);
    EXPECT_EQ(drawn(12, 12), entry(0xA000, 7)) << "the clipdata writer draws nothing";

    write(kClear, {0x1000C, 0x2000C});
    EXPECT_EQ(clip(12, 12), 0u);
    EXPECT_EQ(bg1(12, 12), 0u);
    EXPECT_EQ(drawn(12, 12), entry(0x9000, 0));
}

TEST_F(BlockWritersTest, EveryWriterDrawsIntoTheRightHalfFromItsOwnWord) {
    for (uint32_t a = 0; a < 0x800; a += 2)
        machine.poke16(kRightHalf + a, 0x5A5A);
    write(kCommon, {6, 12, 20});
    EXPECT_EQ(drawn(12, 20), entry(0xA000, 6));
    write(kTilemap, {8, 13, 304});
    EXPECT_EQ(drawn(13, 304), entry(0xB000, 8));
    write(kClear, {14, 21});
    EXPECT_EQ(drawn(14, 21), entry(0x9000, 0));
}

TEST_F(BlockWritersTest, ClearIndexesBothMapsWithTheClipdataWidth) {
    machine.poke16(kClear.backgrounds + 12, 41); // background 1's own width is not used
    machine.poke16(kBg1MapBuffer + 2 * (3 * 40 + 4), 0x4444);
    block(3, 4, 0x3333);
    camera(kClear, 30, 30);
    write(kClear, {3, 4});
    EXPECT_EQ(clip(3, 4), 0u);
    EXPECT_EQ(bg1(3, 4), 0u);
    EXPECT_EQ(drawn(3, 4), kUntouched);
}

} // namespace
} // namespace tovaquarn::test
