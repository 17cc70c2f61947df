// Debug free movement: steps by the held direction, R doubling, the clamps to background 1's size,
// positions with bit 15 set, the previous position and the SELECT and START buttons.
#include "game/in_game/in_game_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint16_t kWidthBlocks = 10, kHeightBlocks = 8; // bounds 640 and 512 quarter pixels

class FreeMovementTest : public InGameTest {
  protected:
    void SetUp() override {
        InGameTest::SetUp();
        machine.poke16(var::kBackgroundsData + 12, kWidthBlocks);
        machine.poke16(var::kBackgroundsData + 14, kHeightBlocks);
        machine.poke16(var::kSubMode, 6);
    }
    void run(uint16_t x, uint16_t y, uint16_t held, uint16_t changed = 0) {
        machine.poke16(var::kRavikData + 22, x);
        machine.poke16(var::kRavikData + 24, y);
        machine.poke16(var::kButtonInput, held);
        machine.poke16(var::kChangedInput, changed);
        call_routine(ig::kUpdateFreeMovementDebug);
    }
    uint16_t x() { return machine.peek16(var::kRavikData + 22); }
    uint16_t y() { return machine.peek16(var::kRavikData + 24); }
};

TEST_F(FreeMovementTest, MovesByTheHeldDirectionWithinTheBounds) {
    struct Case {
        const char* what;
        uint16_t x, y, held;
        uint16_t x_after, y_after;
    };
    using namespace ig;
    const Case cases[] = {
        {"right", 100, 100, kButtonRight, 112, 100},
        {"left", 100, 100, kButtonLeft, 88, 100},
        {"up", 100, 100, kButtonUp, 100, 88},
        {"down", 100, 100, kButtonDown, 100, 112},
        {"right and left: left wins", 100, 100, kButtonRight | kButtonLeft, 88, 100},
        {"up and down: down wins", 100, 100, kButtonUp | kButtonDown, 100, 112},
        {"R alone moves nothing", 100, 100, kButtonR, 100, 100},
        {"R with right: 24", 100, 100, kButtonR | kButtonRight, 124, 100},
        {"R with left and up: -24 each", 100, 100, kButtonR | kButtonLeft | kButtonUp, 76, 76},
        {"at the right bound", 640, 100, kButtonRight, 640, 100},
        {"a step past the right bound stops there", 635, 100, kButtonRight, 640, 100},
        {"a step past the bottom bound stops there", 100, 505, kButtonDown, 100, 512},
        {"a step below 0 stops at 0", 5, 7, kButtonLeft | kButtonUp, 0, 0},
        {"beyond the bounds without input: pulled back", 700, 600, 0, 640, 512},
        {"bit 15 set: 0 before the move", 0x8000, 0xFFFF, kButtonRight, 12, 0},
        {"bit 15 set, moving left: stays 0", 0xC000, 100, kButtonLeft, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.x, c.y, c.held);
        EXPECT_EQ(x(), c.x_after);
        EXPECT_EQ(y(), c.y_after);
        // The previous position is the one from before this frame's move and clamps.
        EXPECT_EQ(machine.peek16(var::kPreviousX), c.x);
        EXPECT_EQ(machine.peek16(var::kPreviousY), c.y);
        EXPECT_EQ(machine.peek16(var::kSubMode), 6);
    }
}

TEST_F(FreeMovementTest, TheLeftAndUpStepIsTheLow16BitsOfItsWordAsASignedNumber) {
    cart.word(0x0800E75C, 0xABCDFFF0);
    run(100, 100, ig::kButtonLeft | ig::kButtonUp);
    EXPECT_EQ(x(), 84);
    EXPECT_EQ(y(), 84);
    cart.word(0x0800E75C, 0x00000020); // a positive value makes LEFT move right
    run(100, 100, ig::kButtonLeft);
    EXPECT_EQ(x(), 132);
}

TEST_F(FreeMovementTest, SelectReturnsToPlayAndStartFlipsTheToggle) {
    struct Case {
        uint8_t toggle;
        uint16_t changed;
        uint8_t toggle_after;
        uint16_t sub_mode_after;
    };
    const Case cases[] = {
        {0, ig::kButtonStart, 1, 6},
        {1, ig::kButtonStart, 0, 6},
        {1, ig::kButtonSelect, 0, 2},
        {1, ig::kButtonSelect | ig::kButtonStart, 1, 2},
        {0, ig::kButtonSelect | ig::kButtonStart, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "toggle " << int(c.toggle) << " changed " << c.changed);
        machine.poke16(var::kSubMode, 6);
        machine.poke8(var::kFreeToggle, c.toggle);
        run(100, 100, ig::kButtonRight, c.changed);
        EXPECT_EQ(machine.peek8(var::kFreeToggle), c.toggle_after);
        EXPECT_EQ(machine.peek16(var::kSubMode), c.sub_mode_after);
        EXPECT_EQ(x(), 112); // the frame's move happens all the same
    }
}

} // namespace
} // namespace tovaquarn::test
