// The door window: closing onto the player's screen point and expanding to the whole screen,
// against the frame-by-frame figures of the game and a player outside the rectangle.
#include <algorithm>

#include "fade_fixture.h"

namespace tovaquarn::test::screen_fades {
namespace {

constexpr uint32_t kWindow = 0x03000F00, kStartVar = 0x03000F08, kClosedA = 0x03000F0C, kClosedB = 0x03000F10;
constexpr uint32_t kRavik = 0x03001244, kCameraX = 0x03000F14, kCameraY = 0x03000F18;

class WindowTest : public FadeTest {
  protected:
    void SetUp() override {
        FadeTest::SetUp();
        relocate_variable(kWindow, 5, "window");
        relocate_variable(kRavik, 44, "player");
        cart.word(0x0806DF58, kWindow);
        cart.word(0x0806DF5C, kStartVar);
        cart.word(0x0806DFE4, kWindow);
        cart.word(0x0806DFE8, kRavik);
        cart.word(0x0806DFEC, kCameraX);
        cart.word(0x0806DFF0, kCameraY);
        cart.word(0x0806E100, kClosedA);
        cart.word(0x0806E104, kClosedB);
    }
    void window(uint8_t l, uint8_t r, uint8_t t, uint8_t b, uint8_t counter) {
        const uint8_t bytes[5] = {l, r, t, b, counter};
        for (uint32_t i = 0; i < 5; ++i)
            machine.poke8(kWindow + i, bytes[i]);
    }
    // The player at screen point (x, y): camera at (0x100, 0x200) quarter pixels.
    void player_at(uint32_t x, uint32_t y) {
        machine.poke16(kCameraX, 0x100);
        machine.poke16(kCameraY, 0x200);
        machine.poke16(kRavik + 22, static_cast<uint16_t>(0x100 + 4 * x));
        machine.poke16(kRavik + 24, static_cast<uint16_t>(0x200 + 63 + 4 * y));
    }
    uint8_t edge(WindowField f) { return machine.peek8(kWindow + f); }
};

TEST_F(WindowTest, closing_from_the_whole_screen_onto_the_centre) {
    window(0, 240, 0, 160, 0);
    player_at(120, 80);
    machine.poke16(kClosedA, 0x1111);
    const int moves[] = {11, 10, 8, 7, 7, 6, 5, 4, 4, 3, 3, 3, 2, 2, 2};
    uint32_t calls = 0, result = 0;
    int previous_left = 0, previous_bottom = 160;
    while (result == 0 && calls < 40) {
        result = call_routine(kCloseWindowOnRavik).r(0);
        ++calls;
        if (calls == 1) {
            EXPECT_EQ(edge(kLeft), 17);
            EXPECT_EQ(edge(kRight), 223);
            EXPECT_EQ(edge(kTop), 0);
            EXPECT_EQ(edge(kCounter), 1);
        }
        if (calls == 3) {
            EXPECT_EQ(edge(kTop), 4);
        }
        if (calls >= 4 && calls - 4 < std::size(moves)) {
            // Each edge moves by the amount, stopping on the point (the last move of 2 ends after 1).
            const int want = std::min(moves[calls - 4], 120 - previous_left);
            EXPECT_EQ(edge(kLeft) - previous_left, want) << calls;
            EXPECT_EQ(previous_bottom - edge(kBottom), want) << calls; // all four edges move alike
        }
        previous_left = edge(kLeft);
        previous_bottom = edge(kBottom);
    }
    EXPECT_EQ(calls, 18u);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(edge(kLeft), 120);
    EXPECT_EQ(edge(kRight), 120);
    EXPECT_EQ(edge(kTop), 80);
    EXPECT_EQ(edge(kBottom), 80);
    EXPECT_EQ(edge(kCounter), 0);
    EXPECT_EQ(machine.peek16(kClosedA), 0x00FF);
    EXPECT_EQ(machine.peek16(kClosedB), 16);
}

TEST_F(WindowTest, closing_onto_a_corner_and_clamped_points) {
    window(0, 240, 0, 160, 0);
    player_at(0, 0);
    uint32_t calls = 0;
    while (call_routine(kCloseWindowOnRavik).r(0) == 0 && calls < 60)
        ++calls;
    EXPECT_EQ(calls + 1, 23u);
    // Far right and above the camera: x 240, y 0.
    window(0, 240, 0, 160, 0);
    machine.poke16(kCameraX, 0x100);
    machine.poke16(kCameraY, 0x200);
    machine.poke16(kRavik + 22, 0x100 + 4 * 300);
    machine.poke16(kRavik + 24, 0x200 + 10);
    calls = 0;
    while (call_routine(kCloseWindowOnRavik).r(0) == 0 && calls < 60)
        ++calls;
    EXPECT_EQ(edge(kLeft), 240);
    EXPECT_EQ(edge(kTop), 0);
}

TEST_F(WindowTest, a_player_outside_the_rectangle_still_closes_the_window) {
    // The game would never move an edge lying two or more pixels beyond the point.
    window(100, 140, 60, 100, 1);
    player_at(50, 120);
    uint32_t calls = 0;
    while (call_routine(kCloseWindowOnRavik).r(0) == 0 && calls < 60)
        ++calls;
    EXPECT_LT(calls, 60u);
    EXPECT_EQ(edge(kLeft), 50);
    EXPECT_EQ(edge(kRight), 50);
    EXPECT_EQ(edge(kTop), 120);
    EXPECT_EQ(edge(kBottom), 120);
}

TEST_F(WindowTest, expanding_from_a_point_and_again_after_the_end) {
    struct Case {
        uint8_t x, y;
        uint32_t calls;
    } cases[] = {{120, 80, 19}, {0, 0, 28}};
    for (const Case& c : cases) {
        window(c.x, c.x, c.y, c.y, 0);
        uint32_t calls = 0, result = 0;
        while (result == 0 && calls < 60) {
            machine.poke16(kStartVar, 0x7777);
            result = call_routine(kExpandWindow).r(0);
            ++calls;
            EXPECT_EQ(machine.peek16(kStartVar), calls == 1 ? 0 : 0x7777) << calls;
            if (c.x == 120 && calls <= 3) {
                EXPECT_EQ(edge(kLeft), 120 - (calls == 1 ? 2 : calls == 2 ? 5 : 8));
            }
            if (c.x == 120 && calls == 15) {
                EXPECT_EQ(edge(kTop), 0);
                EXPECT_EQ(edge(kBottom), 160);
            }
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(edge(kLeft), 0);
        EXPECT_EQ(edge(kRight), 240);
        EXPECT_EQ(edge(kTop), 0);
        EXPECT_EQ(edge(kBottom), 160);
        EXPECT_EQ(edge(kCounter), 0);
        machine.poke16(kStartVar, 0x7777);
        EXPECT_EQ(call_routine(kExpandWindow).r(0), 1u);
        EXPECT_EQ(machine.peek16(kStartVar), 0);
    }
    // The counter holds at 255: the step stays 129.
    window(119, 121, 79, 81, 255);
    call_routine(kExpandWindow);
    EXPECT_EQ(edge(kCounter), 0);
    window(200, 201, 150, 151, 254);
    call_routine(kExpandWindow);
    EXPECT_EQ(edge(kLeft), 200 - 129);
    EXPECT_EQ(edge(kCounter), 255);
}

} // namespace
} // namespace tovaquarn::test::screen_fades
