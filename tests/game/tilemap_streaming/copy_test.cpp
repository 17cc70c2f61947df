// The vertical and horizontal streaming copies: where each record's entries land in the three
// background tilemaps, the ring wrap of columns and rows, counts, and that nothing else is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "streaming_fixture.h"

namespace tovaquarn::test {
namespace {

struct CopyCase {
    const char* what;
    bool vertical;
    uint8_t counts[3];
    uint16_t block_x, block_y;
};

class CopyTest : public StreamingTest {
  protected:
    // Fills every record with distinct entries and the given fields.
    void prepare(const CopyCase& c) {
        for (uint32_t bg = 0; bg < 3; ++bg) {
            const uint32_t r = record(c.vertical, bg);
            machine.poke8(r, c.counts[bg]);
            machine.poke16(r + 2, c.block_x);
            machine.poke16(r + 4, c.block_y);
            for (uint32_t e = 0; e < (c.vertical ? 76u : 56u); ++e)
                machine.poke16(r + 6 + 2 * e, static_cast<uint16_t>(0x1000 * (bg + 1) + e));
        }
    }
    // The video-memory writes the model expects: address -> value.
    std::map<uint32_t, uint16_t> model(const CopyCase& c) {
        std::map<uint32_t, uint16_t> writes;
        for (uint32_t bg = 0; bg < 3; ++bg) {
            const uint32_t blocks = std::min((c.counts[bg] + 3u) / 4u, c.vertical ? 19u : 14u);
            for (uint32_t b = 0; b < blocks; ++b) {
                const uint32_t x = c.vertical ? c.block_x + b : c.block_x;
                const uint32_t y = c.vertical ? c.block_y : c.block_y + b;
                const uint32_t d = vram_block(bg, x, y);
                const uint32_t offsets[4] = {0, 2, 64, 66};
                for (uint32_t k = 0; k < 4; ++k)
                    writes[d + offsets[k]] = static_cast<uint16_t>(0x1000 * (bg + 1) + 4 * b + k);
            }
        }
        return writes;
    }
    void run_case(const CopyCase& c) {
        SCOPED_TRACE(c.what);
        prepare(c);
        const size_t log_begin = machine.log.size();
        copy(c.vertical);
        std::map<uint32_t, uint16_t> seen;
        for (size_t i = log_begin; i < machine.log.size(); ++i) {
            const BusAccess& a = machine.log[i];
            if (!a.write || (a.address >> 24) != 0x06) continue;
            EXPECT_EQ(a.width, 2);
            seen[a.address] = static_cast<uint16_t>(a.value);
        }
        EXPECT_EQ(seen, model(c));
    }
};

TEST_F(CopyTest, VerticalRowsLandInTheirRingPlaces) {
    const CopyCase cases[] = {
        {"all counts 0", true, {0, 0, 0}, 3, 3},
        {"only background 1, a full row", true, {0, 76, 0}, 0, 0},
        {"column 10 row 3 crosses into the second screen block", true, {76, 0, 0}, 10, 3},
        {"column 25 wraps back to the first screen block", true, {76, 0, 0}, 25, 0},
        {"row 17 is row 1", true, {4, 0, 0}, 0, 17},
        {"count 4: one block", true, {0, 0, 4}, 31, 15},
        {"count 5: two whole blocks", true, {5, 0, 0}, 7, 7},
        {"a count above 76 stops at the record's end", true, {255, 0, 0}, 7, 7},
    };
    for (const CopyCase& c : cases) run_case(c);
}

TEST_F(CopyTest, HorizontalColumnsLandInTheirRingPlaces) {
    const CopyCase cases[] = {
        {"all counts 0", false, {0, 0, 0}, 3, 3},
        {"background 1 empty", false, {56, 0, 56}, 5, 0},
        {"column 37 is column 5", false, {56, 56, 56}, 37, 0},
        {"column 21 goes to the second screen block", false, {56, 0, 0}, 21, 2},
        {"first row 10 wraps to rows 0 to 7", false, {56, 0, 0}, 3, 10},
        {"count 5: two whole blocks", false, {0, 5, 0}, 9, 4},
        {"background 2, column 15, row 15", false, {0, 0, 4}, 15, 15},
        {"a count above 56 stops at the record's end", false, {200, 0, 0}, 1, 1},
    };
    for (const CopyCase& c : cases) run_case(c);
    // The last block of background 2's first screen block: 0x7BC to 0x7FE.
    EXPECT_EQ(machine.peek16(0x06002000 + 0x7BC), 0x3000);
    EXPECT_EQ(machine.peek16(0x06002000 + 0x7FE), 0x3003);
}

TEST_F(CopyTest, TheSecondScreenBlockComesFromTheCartridgeWord) {
    cart.word(ts::kHCopyWordSecondScreenBlock, 0x06008800);
    prepare({"", false, {4, 4, 0}, 16, 0});
    copy(false);
    EXPECT_EQ(machine.peek16(0x06008800), 0x1000);
    EXPECT_EQ(machine.peek16(0x06009800), 0x2000);
    EXPECT_EQ(machine.peek16(0x06000800), 0);
}

TEST_F(CopyTest, ACopyTwiceWritesTheSameAsOnce) {
    for (bool vertical : {true, false}) {
        prepare({"", vertical, {76, 40, 8}, 12, 9});
        copy(vertical);
        std::vector<uint16_t> once(0x3000 / 2);
        for (uint32_t i = 0; i < once.size(); ++i) once[i] = machine.peek16(0x06000000 + 2 * i);
        copy(vertical);
        for (uint32_t i = 0; i < once.size(); ++i) ASSERT_EQ(machine.peek16(0x06000000 + 2 * i), once[i]);
    }
}

} // namespace
} // namespace tovaquarn::test
