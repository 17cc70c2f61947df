// Initial tilemap windows: positions at and near every map edge, narrow and short maps, windows past
// the map, common blocks and bit 14, ring wrapping, blank and untouched backgrounds, each checked
// against the whole tilemap area drawn here by a naive model of the window rules.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/rooms/rooms.h"
#include "support/game_harness.h"

namespace tovaquarn::test {
namespace {

using namespace tovaquarn::game;
using namespace tovaquarn::game::rooms;

constexpr uint32_t kEntryFor[3] = {0x02030200, 0x02030240, 0x02030280};  // background n's word's copy
constexpr uint32_t kPositions = 0x02030040, kMaps = 0x02030080, kPointers = 0x020300C0;
constexpr uint32_t kMap = 0x02020000;
constexpr uint32_t kRoomTable = 0x08320000, kCommonTable = 0x08321000;
constexpr uint32_t kVram = 0x06000000, kRightBlock = 0x06000800;
constexpr uint16_t kSentinel = 0xBEEF;

uint16_t room_tile(uint32_t i) { return static_cast<uint16_t>(0x1000 + i); }
uint16_t common_tile(uint32_t i) { return static_cast<uint16_t>(0x3000 + i); }

class RoomTilemapTest : public GameRoutineTest {
protected:
    // Background n's properties byte (+1 + n) through background n's own word; the same byte in the
    // other words' copies holds the opposite answer (0 blanks the area, 0x40 leaves it untouched).
    void set_properties(uint32_t n, uint8_t v) {
        for (uint32_t k = 0; k < 3; ++k) machine.poke8(kEntryFor[k] + 1 + n, k == n ? v : (v == 0 ? 0x40 : 0));
    }
    void SetUp() override {
        GameRoutineTest::SetUp();
        sweep_compares_accesses = true;
        use_routines(rooms_routines());
        // The room entry through one word per background, each at a copy of its own here.
        const uint32_t words[3] = {0x08065678u, 0x08065698u, 0x080657E4u};
        for (uint32_t n = 0; n < 3; ++n) cart.word(words[n], kEntryFor[n]);
        // Y and X of backgrounds 0, 1, 2 at kPositions + 4n (y) and + 4n + 2 (x).
        cart.word(0x0806567C, kPositions + 0);
        cart.word(0x08065680, kPositions + 2);
        cart.word(0x0806569C, kPositions + 4);
        cart.word(0x080656A0, kPositions + 6);
        cart.word(0x080657E8, kPositions + 8);
        cart.word(0x080657EC, kPositions + 10);
        cart.word(0x080657F0, kMaps);
        cart.word(0x080657F4, kCommonTable);
        cart.word(0x080657F8, kRightBlock);
        cart.word(0x08065868, kPointers);
        cart.word(0x080658A0, 0x7FF);
        machine.poke32(kPointers, kRoomTable);
        std::vector<uint8_t> room, common;
        for (uint32_t i = 0; i < 64 * 4; ++i) {
            room.push_back(static_cast<uint8_t>(room_tile(i))), room.push_back(static_cast<uint8_t>(room_tile(i) >> 8));
            common.push_back(static_cast<uint8_t>(common_tile(i)));
            common.push_back(static_cast<uint8_t>(common_tile(i) >> 8));
        }
        cart.blob(kRoomTable, room);
        cart.blob(kCommonTable, common);
    }

    // Video memory of background area `n` (0x1000 bytes) as halfwords.
    std::vector<uint16_t> area(uint32_t n) {
        std::vector<uint16_t> out(0x800);
        for (uint32_t i = 0; i < out.size(); ++i) out[i] = machine.peek16(kVram + n * 0x1000 + 2 * i);
        return out;
    }
};

// The window rules: 3 blocks of margin, 21 x 16 blocks, clipped to the map; ring of 32 x 16 blocks.
std::vector<uint16_t> model(const std::vector<uint16_t>& map, int width, int height, int x, int y) {
    std::vector<uint16_t> out(0x800, kSentinel);
    const int c0 = std::max(0, x / 64 - 3), r0 = std::max(0, y / 64 - 3);
    for (int row = r0; row < std::min(height, r0 + 16); ++row) {
        for (int column = c0; column < std::min(width, c0 + 21); ++column) {
            const uint16_t v = map[row * width + column];
            const uint32_t b = (v & 0x3FFF) * 4;
            auto tile = [&](uint32_t k) { return (v & 0x8000) ? common_tile(b + k) : room_tile(b + k); };
            // Halfword index inside the area: right screen block 0x400 halfwords after the left.
            const uint32_t base = ((column & 16) ? 0x400 : 0) + (column & 15) * 2 + (row & 15) * 64;
            out[base] = tile(0), out[base + 1] = tile(1), out[base + 32] = tile(2), out[base + 33] = tile(3);
        }
    }
    return out;
}

TEST_F(RoomTilemapTest, WindowsAtMapEdges) {
    struct Case {
        const char* what;
        uint32_t n;
        int width, height, x, y;
    };
    const Case cases[] = {
        {"origin on a large map: 21 x 16", 1, 40, 20, 0, 0},
        {"x of 255 still starts at column 0", 1, 40, 20, 255, 0},
        {"x of 256 starts at column 1", 1, 40, 20, 256, 0},
        {"one-screen room 15 wide", 0, 15, 10, 0, 0},
        {"right edge: width 40, x at block 35", 1, 40, 20, 35 * 64, 0},
        {"bottom edge: height 20, y at block 18", 2, 40, 20, 0, 18 * 64},
        {"short map of 10 rows", 1, 30, 10, 0, 0},
        {"tall map away from its bottom: ring rows wrap", 1, 24, 60, 5 * 64 + 17, 30 * 64 + 63},
        {"columns 16 and 32 of a wide map", 2, 64, 20, 20 * 64, 0},
        {"window start past the right edge", 1, 10, 20, 20 * 64, 0},
        {"window start past the bottom edge", 1, 40, 8, 0, 12 * 64},
        {"both edges of a small map", 0, 5, 4, 63 * 64, 63 * 64},
    };
    std::mt19937 rng(28);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> map(c.width * c.height);
        for (uint16_t& v : map) {
            v = static_cast<uint16_t>(rng() % 64);
            if (rng() % 4 == 0) v |= 0x8000;
            if (rng() % 3 == 0) v |= 0x4000;  // never changes the drawing
        }
        for (uint32_t i = 0; i < map.size(); ++i) machine.poke16(kMap + 2 * i, map[i]);
        for (uint32_t i = 0; i < 0x800; ++i) machine.poke16(kVram + c.n * 0x1000 + 2 * i, kSentinel);
        set_properties(c.n, 0x10);
        machine.poke16(kPositions + 4 * c.n, static_cast<uint16_t>(c.y));
        machine.poke16(kPositions + 4 * c.n + 2, static_cast<uint16_t>(c.x));
        machine.poke32(kMaps + 8 * c.n, kMap);
        machine.poke16(kMaps + 8 * c.n + 4, static_cast<uint16_t>(c.width));
        machine.poke16(kMaps + 8 * c.n + 6, static_cast<uint16_t>(c.height));
        set_args({c.n});
        ASSERT_TRUE(call_routine(kRoomSetInitialTilemap).returned);
        const std::vector<uint16_t> expected = model(map, c.width, c.height, c.x, c.y);
        const std::vector<uint16_t> got = area(c.n);
        for (uint32_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "halfword " << i;
    }
}

TEST_F(RoomTilemapTest, BlankUntouchedAndBackgroundNumberThree) {
    struct Case {
        uint32_t n;
        uint8_t properties;
        bool blank;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0x40, false}, Case{2, 0x01, false}, Case{2, 0, true}}) {
        for (uint32_t i = 0; i < 0x800; ++i) machine.poke16(kVram + c.n * 0x1000 + 2 * i, kSentinel);
        set_properties(c.n, c.properties);
        set_args({c.n});
        ASSERT_TRUE(call_routine(kRoomSetInitialTilemap).returned);
        for (uint16_t v : area(c.n)) ASSERT_EQ(v, c.blank ? 0x0040 : kSentinel) << c.n;
    }
    // Number 3 takes background 2's property byte and position but descriptor 3 and area 3.
    std::vector<uint16_t> map(16 * 4);
    for (uint32_t i = 0; i < map.size(); ++i) machine.poke16(kMap + 2 * i, map[i] = static_cast<uint16_t>(i % 64));
    set_properties(2, 0x10);
    machine.poke16(kPositions + 8, 0);
    machine.poke16(kPositions + 10, 0);
    machine.poke32(kMaps + 24, kMap);
    machine.poke16(kMaps + 28, 16);
    machine.poke16(kMaps + 30, 4);
    for (uint32_t i = 0; i < 0x800; ++i) machine.poke16(kVram + 0x3000 + 2 * i, kSentinel);
    set_args({3});
    ASSERT_TRUE(call_routine(kRoomSetInitialTilemap).returned);
    const std::vector<uint16_t> expected = model(map, 16, 4, 0, 0);
    const std::vector<uint16_t> got = area(3);
    for (uint32_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "halfword " << i;
}

}  // namespace
}  // namespace tovaquarn::test
