// The vertical and horizontal streaming fills: which row or column each background gets, the
// counts and bounds of the Parts' edge cases, and every entry against a model of the two tables.
#include <gtest/gtest.h>

#include "streaming_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kUnchanged = 0xBEEF;

// Map values: mostly tileset blocks, every seventh a common-table block with high bits to mask off.
std::vector<uint16_t> make_map(uint32_t width, uint32_t height, uint32_t seed) {
    std::vector<uint16_t> values(width * height + 64);
    for (uint32_t i = 0; i < values.size(); ++i) {
        const uint32_t n = i * 37 + seed;
        values[i] = (i % 7 == 0) ? static_cast<uint16_t>(0x8000u | ((n * 13) & 0x7FFF))
                                 : static_cast<uint16_t>(n % svar::kTilesetValues);
    }
    return values;
}

struct FillCase {
    const char* what;
    bool vertical;
    uint8_t property;
    uint16_t width, height, x, y;
    int32_t offset;
    uint8_t count;
    uint16_t block_x, block_y; // kUnchanged: the field keeps its old value
};

class FillTest : public StreamingTest {
  protected:
    // Entries of the record of background `bg` against the map, with the record's own fields.
    void expect_entries(bool vertical, uint32_t bg) {
        const uint32_t r = record(vertical, bg);
        const uint32_t count = machine.peek8(r);
        const uint32_t bx = machine.peek16(r + 2), by = machine.peek16(r + 4);
        for (uint32_t b = 0; b < count / 4; ++b) {
            const uint32_t index = vertical ? widths_[bg] * by + bx + b : widths_[bg] * (by + b) + bx;
            const uint32_t mask = vertical ? vertical_mask(b) : horizontal_mask();
            for (uint32_t c = 0; c < 4; ++c)
                ASSERT_EQ(machine.peek16(r + 6 + 8 * b + 2 * c), expected_entry(map_value(bg, index), c, mask))
                    << "block " << b << " corner " << c;
        }
    }
    void run_case(const FillCase& c) {
        SCOPED_TRACE(c.what);
        const uint32_t r = record(c.vertical, 1);
        machine.poke8(r, 0x77);
        machine.poke16(r + 2, kUnchanged);
        machine.poke16(r + 4, kUnchanged);
        machine.poke16(r + 6, kUnchanged);
        set_map(1, c.property, c.width, c.height, make_map(c.width, c.height, 5));
        set_position(1, c.x, c.y);
        fill(c.vertical, c.offset);
        EXPECT_EQ(machine.peek8(r), c.count);
        EXPECT_EQ(machine.peek16(r + 2), c.block_x);
        EXPECT_EQ(machine.peek16(r + 4), c.block_y);
        if (c.count == 0) {
            EXPECT_EQ(machine.peek16(r + 6), kUnchanged);
        }
        expect_entries(c.vertical, 1);
        EXPECT_EQ(machine.peek8(record(c.vertical, 0)), 0) << "background 0 is not streamed";
        EXPECT_EQ(machine.peek8(record(c.vertical, 2)), 0) << "background 2 is not streamed";
    }
};

TEST_F(FillTest, VerticalRowsColumnsAndCounts) {
    const FillCase cases[] = {
        {"property bit clear", true, 0x01, 30, 20, 640, 640, 11, 0, kUnchanged, kUnchanged},
        {"offset -2 in block row 0", true, 0x10, 30, 20, 640, 63, -2, 0, kUnchanged, kUnchanged},
        {"offset -2 in block row 1", true, 0x10, 30, 20, 640, 64, -2, 0, kUnchanged, kUnchanged},
        {"offset -2 in block row 2 gives row 0", true, 0x10, 30, 20, 640, 128, -2, 76, 8, 0},
        {"row 31 past a height of 30", true, 0x10, 30, 30, 640, 20 * 64, 11, 0, kUnchanged, kUnchanged},
        {"row 30 equal to the height", true, 0x10, 30, 30, 640, 19 * 64 + 63, 11, 76, 8, 30},
        {"column 0", true, 0x10, 30, 20, 0, 0, 11, 76, 0, 11},
        {"column 1", true, 0x10, 30, 20, 64, 0, 11, 76, 0, 11},
        {"column 2", true, 0x10, 30, 20, 191, 0, 11, 76, 0, 11},
        {"column 3", true, 0x10, 30, 20, 192, 0, 11, 76, 1, 11},
        {"a map 12 wide", true, 0x10, 12, 20, 0, 0, 11, 48, 0, 11},
        {"a map 19 wide", true, 0x10, 19, 20, 0, 0, 11, 76, 0, 11},
        {"a map 25 wide from column 10 runs into the next row", true, 0x10, 25, 20, 12 * 64, 0, 0, 76, 10, 0},
        {"a map of width 0", true, 0x10, 0, 20, 640, 640, 0, 0, 8, 10},
    };
    for (const FillCase& c : cases) run_case(c);
}

TEST_F(FillTest, HorizontalColumnsRowsAndCounts) {
    const FillCase cases[] = {
        {"property bit clear", false, 0x40, 40, 20, 640, 640, 16, 0, kUnchanged, kUnchanged},
        {"block 1 with offset -2", false, 0x10, 40, 20, 100, 640, -2, 0, kUnchanged, kUnchanged},
        {"block 2 with offset -2 gives column 0", false, 0x10, 40, 20, 128, 640, -2, 56, 0, 8},
        {"column 40 equal to the width", false, 0x10, 40, 20, 1599, 0, 16, 56, 40, 0},
        {"column 41 past the width", false, 0x10, 40, 20, 1600, 0, 16, 0, kUnchanged, kUnchanged},
        {"vertical 127: first row 0", false, 0x10, 40, 20, 0, 127, 16, 56, 16, 0},
        {"vertical 640: first row 8", false, 0x10, 40, 30, 0, 640, 16, 56, 16, 8},
        {"a map 10 high", false, 0x10, 40, 10, 0, 640, 16, 40, 16, 8},
        {"a map of height 0", false, 0x10, 40, 0, 0, 640, 16, 0, 16, 8},
    };
    for (const FillCase& c : cases) run_case(c);
}

TEST_F(FillTest, BlockValuesChooseTheirTable) {
    // 0x0005: tileset entries 20 to 23; 0x8005: the common table at 0x8005 AND mask; 0x4005: the
    // tileset table at 4 x 0x4005 (only bit 15 chooses the table).
    for (uint32_t c = 0; c < 4; ++c) machine.poke16(svar::kTilesetTable + 8 * 0x4005 + 2 * c, 0x4400 + c);
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        // A 3 x 3 map whose values lie along the streamed row (vertical) or column (horizontal).
        std::vector<uint16_t> map(9 + 8, 0);
        const uint16_t values[3] = {0x0005, 0x8005, 0x4005};
        for (uint32_t k = 0; k < 3; ++k) map[vertical ? k : 3 * k] = values[k];
        set_map(0, 0x10, 3, 3, map);
        set_position(0, 0, 0);
        fill(vertical, 0);
        const uint32_t r = record(vertical, 0);
        ASSERT_EQ(machine.peek8(r), 12);
        for (uint32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(machine.peek16(r + 6 + 2 * c), 20 + c);
            EXPECT_EQ(machine.peek16(r + 14 + 2 * c), common_entry(0x05, c));
            EXPECT_EQ(machine.peek16(r + 22 + 2 * c), 0x4400 + c);
        }
    }
}

TEST_F(FillTest, AllThreeBackgroundsEachFromTheirOwnPositionAndMap) {
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        for (uint32_t bg = 0; bg < 3; ++bg) {
            set_map(bg, 0x10, static_cast<uint16_t>(40 + bg), 30, make_map(40 + bg, 30, 11 * bg + 1));
            set_position(bg, static_cast<uint16_t>(300 + 200 * bg), static_cast<uint16_t>(400 + 150 * bg));
        }
        fill(vertical, vertical ? 11 : 16);
        for (uint32_t bg = 0; bg < 3; ++bg) {
            const uint32_t r = record(vertical, bg);
            const uint32_t x = (300 + 200 * bg) >> 6, y = (400 + 150 * bg) >> 6;
            EXPECT_EQ(machine.peek8(r), vertical ? 76 : 56);
            EXPECT_EQ(machine.peek16(r + 2), vertical ? x - 2 : x + 16);
            EXPECT_EQ(machine.peek16(r + 4), vertical ? y + 11 : y - 2);
            expect_entries(vertical, bg);
        }
    }
}

TEST_F(FillTest, SecondFillKeepsSkippedRecordsButClearsTheirCounts) {
    set_map(0, 0x10, 40, 20, make_map(40, 20, 3));
    set_position(0, 128, 640); // block column 2
    fill(false, 16);
    const uint32_t r = record(false, 0);
    EXPECT_EQ(machine.peek16(r + 2), 18);
    const uint16_t first_entry = machine.peek16(r + 6);
    set_position(0, 64, 640); // block column 1: offset -2 is column -1
    fill(false, -2);
    EXPECT_EQ(machine.peek8(r), 0);
    EXPECT_EQ(machine.peek16(r + 2), 18);
    EXPECT_EQ(machine.peek16(r + 6), first_entry);
    set_position(0, 640, 640);
    fill(false, -2);
    EXPECT_EQ(machine.peek16(r + 2), 8);
    expect_entries(false, 0);
}

TEST_F(FillTest, FillsCopyThePropertyBytesThroughMemoryCopyAndRestoreTheFrame) {
    set_map(2, 0x10, 20, 20, make_map(20, 20, 1));
    for (bool vertical : {true, false}) {
        memory_copy_->calls.clear();
        fill(vertical, 0);
        const StubRecord& copy_stub = *memory_copy_;
        ASSERT_EQ(copy_stub.calls.size(), 1u);
        EXPECT_EQ(copy_stub.calls[0].r[2], 3u);
        EXPECT_LT(copy_stub.calls[0].r[0], kHarnessStackTop);
        EXPECT_NE(machine.peek8(record(vertical, 2)), 0);
    }
}

} // namespace
} // namespace tovaquarn::test
