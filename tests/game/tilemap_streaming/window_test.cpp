// Streaming end to end: on a room larger than the screen, the camera moves one block at a time in
// every direction with the room update's fill-copy-fill-copy order, and after every step each
// streamed background's tilemap holds the room's blocks around the view, as a reference window
// computed here from the map and the tables says.
#include <gtest/gtest.h>

#include <random>

#include "streaming_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kWidth = 48, kHeight = 30;

class WindowTest : public StreamingTest {
  protected:
    void SetUp() override {
        StreamingTest::SetUp();
        use_one_mask(); // the window model checks where blocks land; the fill tests check the masks
        std::mt19937 random(29);
        for (uint32_t bg : {0u, 1u}) {
            std::vector<uint16_t> map(kWidth * kHeight);
            for (uint16_t& v : map)
                v = (random() % 6 == 0) ? static_cast<uint16_t>(0x8000u | (random() & 0x7FFF))
                                        : static_cast<uint16_t>(random() % svar::kTilesetValues);
            set_map(bg, 0x10, kWidth, kHeight, map);
        }
        set_map(2, 0x01, kWidth, kHeight, std::vector<uint16_t>(kWidth * kHeight, 1)); // not streamed
    }
    // Background 1 follows the camera; background 0 moves at half its speed.
    void place(int32_t x, int32_t y) {
        set_position(1, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        set_position(0, static_cast<uint16_t>(x / 2), static_cast<uint16_t>(y / 2));
    }
    // What the room load's initial tilemap leaves: the whole window around each background's position.
    void draw_initial_window() {
        for (uint32_t bg : {0u, 1u})
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x)
                    if (in_window(bg, x, y)) write_block(bg, x, y);
    }
    // The block columns -2 to +16 and rows -2 to +11 around a background's position: the view and
    // the margin that streaming keeps ready.
    bool in_window(uint32_t bg, uint32_t x, uint32_t y) {
        const int32_t bx = machine.peek16(bg_x(bg)) >> 6, by = machine.peek16(bg_y(bg)) >> 6;
        const int32_t dx = static_cast<int32_t>(x) - bx, dy = static_cast<int32_t>(y) - by;
        return dx >= -2 && dx <= 16 && dy >= -2 && dy <= 11;
    }
    void write_block(uint32_t bg, uint32_t x, uint32_t y) {
        const uint16_t v = maps_[bg][kWidth * y + x];
        const uint32_t d = vram_block(bg, x, y);
        machine.poke16(d, expected_entry(v, 0));
        machine.poke16(d + 2, expected_entry(v, 1));
        machine.poke16(d + 64, expected_entry(v, 2));
        machine.poke16(d + 66, expected_entry(v, 3));
    }
    // Every block of the map inside each background's window holds its entries in video memory.
    void expect_window(const char* step) {
        for (uint32_t bg : {0u, 1u})
            for (uint32_t y = 0; y < kHeight; ++y)
                for (uint32_t x = 0; x < kWidth; ++x) {
                    if (!in_window(bg, x, y)) continue;
                    const uint16_t v = maps_[bg][kWidth * y + x];
                    const uint32_t d = vram_block(bg, x, y);
                    const uint32_t offsets[4] = {0, 2, 64, 66};
                    for (uint32_t c = 0; c < 4; ++c)
                        ASSERT_EQ(machine.peek16(d + offsets[c]), expected_entry(v, c))
                            << step << ": background " << bg << " block (" << x << ", " << y << ")";
                }
        for (uint32_t i = 0; i < 0x1000; i += 4) ASSERT_EQ(machine.peek32(0x06002000 + i), 0u) << "background 2";
    }
    // The room update's streaming of one axis: fill(16 or 11), copy, fill(-2), copy.
    void stream(bool vertical) {
        fill(vertical, vertical ? 11 : 16);
        copy(vertical);
        fill(vertical, -2);
        copy(vertical);
    }
};

TEST_F(WindowTest, CameraMovingOneBlockAtATimeKeepsTheWindowFilled) {
    const int32_t max_x = (kWidth - 15) * 64, max_y = (kHeight - 10) * 64;
    int32_t x = 3 * 64 + 17, y = 2 * 64 + 40;
    place(x, y);
    draw_initial_window();
    expect_window("start");
    // Right to the edge, down to the bottom, left to 0, up to 0, then a diagonal both ways.
    struct Leg {
        const char* what;
        int32_t dx, dy;
    };
    const Leg legs[] = {{"right", 64, 0}, {"down", 0, 64}, {"left", -64, 0}, {"up", 0, -64},
                        {"down-right", 64, 64}, {"up-left", -64, -64}};
    for (const Leg& leg : legs) {
        for (int step = 0;; ++step) {
            const int32_t nx = x + leg.dx, ny = y + leg.dy;
            if (nx < 0 || ny < 0 || nx > max_x || ny > max_y) break;
            x = nx;
            y = ny;
            place(x, y);
            if (leg.dx != 0) stream(false);
            if (leg.dy != 0) stream(true);
            expect_window(leg.what);
            if (HasFatalFailure()) return;
        }
    }
}

} // namespace
} // namespace tovaquarn::test
