// The effect's life as the game drives it, with every routine of the subsystem running together
// (only the routines of other subsystems stubbed): the room load's set-up and first step, the
// suspend of a fade, and the power-bomb window's growth, shrinking and hand-back to the room's effect.
// Each variable is reached through a mirror of its own per word, so the routines share its bytes.
#include <gtest/gtest.h>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kPointer = 0x03000F20, kRoomBuffer = 0x0806F7A0;   // the Bg3 wave's entry
constexpr uint32_t kPositions = 0x03000FC0, kPhase = 0x03000FE0, kControl = 0x03000FE2;
constexpr uint32_t kWaves = 0x08530000, kShapes = 0x08540000, kRows = 0x08600000;
constexpr uint32_t kCameraX = 0x03001040, kCameraY = 0x03001042, kPerLineBlock = 0x040000B0;
constexpr uint32_t kDmaLineTable = 0x02031000;

class LifecycleTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        // Stop and suspend.
        const uint32_t stop_words[5] = {0x0806EE78, 0x0806EE7C, 0x0806EE80, 0x0806EE84, 0x0806EE88};
        const uint32_t suspend_words[5] = {0x0806EEEC, 0x0806EEF0, 0x0806EEF4, 0x0806EEF8, 0x0806EEFC};
        const uint32_t values[5] = {0, kPerLineBlock, kDmaLineTable, 0x00400000, kStopDelayByte};
        for (uint32_t i = 1; i < 5; ++i) {
            cart.word(stop_words[i], values[i]);
            cart.word(suspend_words[i], values[i]);
        }
        cart.word(stop_words[0], alias(kHazeInfo, 2));
        cart.word(suspend_words[0], alias(kHazeInfo, 3));
        cart.word(0x0806EF00, kNeutralDestination);
        cart.word(0x0806EF04, kSuspendClearedByte);
        // Start: the shared tail's buffer is the Bg3 wave in the cartridge (the copy runs as it does),
        // type 8's and 9's the window routines.
        place_start_words();
        cart.word(0x0806EF34, alias(kCurrentHazeValue, 1));
        cart.word(0x0806F038, kRoomBuffer);
        cart.word(0x0806F03C, kPointer);
        cart.word(0x0806F1AC, kPowerBombGrow);
        cart.word(0x0806F1B0, alias(kPointer, 1));
        cart.word(0x0806F1FC, kPowerBombShrink);
        cart.word(0x0806F200, alias(kPointer, 2));
        // Room set-up.
        place_setup_words(false);
        cart.word(kInitialTimer, 0);
        // Per-frame step.
        cart.word(0x0806F418, alias(kCurrentHazeValue, 2));
        cart.word(0x0806F4A8, alias(kCurrentHazeValue, 3));
        cart.word(0x0806F5C4, alias(kCurrentHazeValue, 4));
        cart.word(0x0806F41C, 0x0806F420);
        for (uint32_t v = 0; v < 15; ++v) cart.word(0x0806F420 + 4 * v, 0x0806F45D + 4 * v);
        cart.word(0x0806F468, alias(kPointer, 3));
        cart.word(0x0806F4A4, alias(kPointer, 4));
        cart.word(0x0806F54C, alias(kPointer, 5));
        cart.word(0x0806F4AC, alias(kCurrentPowerBomb, 1));
        cart.word(0x0806F554, alias(kCurrentPowerBomb, 2));
        const uint32_t process_words[] = {0x0806F4B0, 0x0806F4B4, 0x0806F4F4, 0x0806F504, 0x0806F508, 0x0806F50C,
                                          0x0806F510, 0x0806F550, 0x0806F558, 0x0806F55C, 0x0806F58C, 0x0806F59C};
        for (uint32_t i = 0; i < 12; ++i) cart.word(process_words[i], 0x02036000 + 0x40 * i);
        for (uint32_t w : {0x0806F4B8, 0x0806F4BC, 0x0806F4C0, 0x0806F4F8, 0x0806F4FC, 0x0806F500, 0x0806F560,
                           0x0806F564, 0x0806F568, 0x0806F590, 0x0806F594, 0x0806F598})
            cart.word(w, 0x00000010);
        // Line routines: the Bg3 wave, the background wave and the window.
        cart.word(0x0806F80C, kLineTable);
        cart.word(0x0806F7FC, kAnimation);
        cart.word(0x0806F800, kWaves);
        cart.word(0x0806F804, kPhase);
        cart.word(0x0806F808, kPositions);
        cart.word(0x0806F978, kAnimation);
        cart.word(0x0806F97C, kControl);
        cart.word(0x0806FA28, kWaves);
        cart.word(0x0806FA2C, kPhase);
        cart.word(0x0806FA30, kLineTable);
        cart.word(0x0806FA34, kPositions);
        for (uint32_t i = 0; i < 256; ++i) cart.byte(kWaves + i, static_cast<uint8_t>(i * 37 + 5));
        const uint32_t window_words[2][6] = {{0x0806FA98, 0x0806FA9C, 0x0806FAA0, 0x0806FAA4, 0x0806FAA8, 0x0806FB04},
                                             {0x0806FBD0, 0x0806FBD4, 0x0806FBD8, 0x0806FBDC, 0x0806FBE0, 0x0806FC3C}};
        for (uint32_t r = 0; r < 2; ++r) {
            cart.word(window_words[r][0], alias(kCurrentPowerBomb, 3 + r));
            cart.word(window_words[r][1], kShapes);
            cart.word(window_words[r][2], kCameraX);
            cart.word(window_words[r][3], kCameraY);
            cart.word(window_words[r][4], kLineTable);
            cart.word(window_words[r][5], kLineTable);
        }
        for (uint32_t size = 0; size < 160; ++size) {
            cart.word(kShapes + 4 * size, kRows);
            for (uint32_t row = 0; row < 320; ++row) cart.word(kRows + 4 * row, 0xFFF00010);
        }
        dma = &stub(kDmaTransfer);
        tint = &stub(kColorEffectPowerBombYellowTint);
        // The room: effect byte 4 leads to type 2 (the Bg3 wave), then 7 (the background wave).
        machine.poke8(kCurrentRoomEntry + 16, 4);
        machine.poke8(kCurrentRoomEntry + 1, 0);
        cart.byte(kRoomEffectTable + 12, 2);
        cart.byte(kRoomEffectTable + 13, 0x21);
        cart.byte(kRoomEffectTable + 14, 0x22);
        for (uint32_t i = 0; i < 8; ++i) machine.poke16(kPositions + 2 * i, static_cast<uint16_t>(0x8100 + 0x11 * i));
        seed_pattern(kLineTable, 320);
    }
    // One frame of the room update: the step, and when it asks, a second step and the activation.
    uint32_t room_update_frame() {
        const CallResult r = call_routine(kProcess);
        EXPECT_TRUE(r.returned);
        if (r.r(0) != 0) {
            EXPECT_TRUE(call_routine(kProcess).returned);
            const uint8_t flags = machine.peek8(kHazeInfo + 7);
            if (flags & 0x7F) machine.poke8(kHazeInfo + 7, static_cast<uint8_t>(flags | 0x80));
        }
        return r.r(0);
    }
    StubRecord *dma = nullptr, *tint = nullptr;
};

TEST_F(LifecycleTest, RoomLoadSetsUpTheEffectAndItsFirstTableAndAFadeSuspendsIt) {
    machine.poke8(kHazeInfo + 6, 2);
    machine.poke8(kHazeInfo + 7, 0x81);   // the previous room's effect still runs
    ASSERT_TRUE(call_routine(kSetupForRoom).returned);
    EXPECT_EQ(machine.peek8(kCurrentHazeValue), 2u);
    EXPECT_EQ(machine.peek8(kCurrentRoomEntry + 20), 0x21u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x01u);   // set up: enabled, not running
    EXPECT_EQ(machine.peek32(kHazeInfo), type_words(2).destination);
    EXPECT_EQ(machine.peek32(kPointer), kRoomBuffer + 1);
    EXPECT_EQ(machine.peek32(kPerLineBlock + 8), 0x00600001u);   // the old transfer was stopped
    ASSERT_TRUE(call_routine(kProcess).returned);
    // The Bg3 wave filled the table: background 3's offset plus its wave on every line.
    for (uint32_t n : {0u, 77u, 159u}) {
        const uint32_t index = (0x8100 + 0x11 * 7 + n + machine.peek8(kPhase)) & 31;
        const int wave = static_cast<int8_t>(index * 37 + 5);
        EXPECT_EQ(machine.peek16(kLineTable + 2 * n), static_cast<uint16_t>(0x8100 + 0x11 * 6 + wave)) << n;
    }
    // The fade-in activates it; a fade-out suspends it.
    machine.poke8(kHazeInfo + 7, 0x81);
    ASSERT_TRUE(call_routine(kSuspend).returned);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x01u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 6), 2u);
    EXPECT_EQ(machine.peek32(kHazeInfo), kNeutralDestination);
}

TEST_F(LifecycleTest, PowerBombWindowGrowsShrinksAndHandsTheScreenBackToTheRoom) {
    cart.byte(kRoomEffectTable + 12, 7);
    ASSERT_TRUE(call_routine(kSetupForRoom).returned);
    ASSERT_TRUE(call_routine(kProcess).returned);
    machine.poke8(kHazeInfo + 7, 0x81);
    // The explosion's begin: type 8, then the record's size 4 and stage 0.
    set_args({8});
    ASSERT_TRUE(call_routine(kStart).returned);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x81u);
    EXPECT_EQ(machine.peek32(kHazeInfo), type_words(8).destination);
    machine.poke8(kCurrentPowerBomb + 1, 0);
    machine.poke8(kCurrentPowerBomb + 2, 4);
    machine.poke8(kCurrentPowerBomb + 18, 0);
    machine.poke8(kCurrentPowerBomb, 3);
    int frames = 0;
    while (machine.peek8(kCurrentHazeValue) == 8 && frames < 100) {
        EXPECT_EQ(room_update_frame(), 0u);
        ++frames;
    }
    EXPECT_EQ(frames, 57);
    EXPECT_EQ(machine.peek8(kCurrentPowerBomb), 4u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x81u);
    EXPECT_EQ(machine.peek32(kPointer), kPowerBombShrink + 1);
    frames = 0;
    uint32_t result = 0;
    while (result == 0 && frames < 100) {
        result = room_update_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 53);
    EXPECT_EQ(machine.peek8(kCurrentPowerBomb), 5u);
    EXPECT_EQ(machine.peek8(kCurrentHazeValue), 7u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x81u);   // the room's effect runs again
    EXPECT_EQ(machine.peek8(kHazeInfo + 6), 12u);
    EXPECT_EQ(machine.peek16(kHazeInfo + 4), 1920u);
    EXPECT_EQ(machine.peek32(kHazeInfo), type_words(7).destination);
    // The second step of that frame already wrote the background wave's table.
    EXPECT_EQ(machine.peek16(kLineTable + 2), 0x8100u + 0x11 * 3);
}

} // namespace
} // namespace tovaquarn::test
