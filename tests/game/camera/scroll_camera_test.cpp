// The scroll-box camera of a frame: loading the room's scroll list, the target from one or two
// boxes, the screen's limited step, and a walk through a room in which the camera settles on the
// player clamped to the box and the room border.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera_fixture.h"

namespace tovaquarn::test {
namespace {

TEST_F(CameraTest, ScrollLoadFindsTheRoomsListOrTheTerminator) {
    const uint32_t array = 0x08402000, list5 = 0x08403000, list7 = 0x08403100, terminator = 0x08403200;
    cart.word(cvar::kAreaTable + 4 * 2, array);
    cart.words(array, std::vector<uint32_t>{list5, list7, terminator});
    place_list(list5, 5, {{0, 1, 0, 1}});
    place_list(list7, 7, {});
    cart.byte(terminator, 255);
    struct Case {
        uint8_t room;
        uint32_t pointer;
        uint8_t flag;
    };
    for (const Case& c : {Case{5, list5, 3}, Case{7, list7, 3}, Case{9, terminator, 2}}) {
        SCOPED_TRACE(int(c.room));
        machine.poke8(cvar::kCurrentArea, 2);
        machine.poke8(cvar::kCurrentRoom, c.room);
        machine.poke8(cvar::kRoomEntry + 5, 2);
        call_routine(cam::kScrollLoad);
        EXPECT_EQ(machine.peek32(cvar::kScrollPointer), c.pointer);
        EXPECT_EQ(machine.peek8(cvar::kRoomEntry + 5), c.flag);
    }
}

struct StepCase {
    const char* what;
    uint16_t screen, target;
    int16_t moved;
    int8_t step;
};

TEST_F(CameraTest, ScreenStepsTowardsTheTargetNoFasterThanThePlayerAllows) {
    const StepCase cases[] = {
        {"on target", 500, 500, 7, 0},
        {"30 ahead, player still", 500, 530, 0, 4},
        {"30 ahead, player moving away", 500, 530, -1, 0},
        {"30 ahead, player moving 40 towards it", 500, 530, 40, 30},
        {"100 ahead, player moving 6", 500, 600, 6, 10},
        {"100 ahead, player moving 10", 500, 600, 10, 14},
        {"200 ahead, player moving 60", 500, 700, 60, 48},
        {"200 behind, player moving 60 back", 700, 500, -60, -48},
        {"30 behind, player still", 700, 670, 0, -4},
        {"30 behind, player moving forward", 700, 670, 3, 0},
        {"positions are unsigned: 65535 lies ahead of 2", 2, 65535, 0, 4},
        {"the sum keeps 16 bits", 65534, 65535, 0, 1},
    };
    for (bool vertical : {false, true}) {
        for (const StepCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (vertical ? " (y)" : " (x)"));
            const uint16_t rest = 1000;
            machine.poke16(cvar::kBg1X, vertical ? rest : c.screen);
            machine.poke16(cvar::kBg1Y, vertical ? c.screen : rest);
            machine.poke16(cvar::kPreviousX, 3000);
            machine.poke16(cvar::kPreviousY, 3000);
            set_player(static_cast<uint16_t>(3000 + (vertical ? 0 : c.moved)),
                       static_cast<uint16_t>(3000 + (vertical ? c.moved : 0)));
            set_args({vertical ? rest : c.target, vertical ? c.target : rest});
            call_routine(cam::kScrollScreen);
            EXPECT_EQ(static_cast<int8_t>(machine.peek8(cvar::kCamera + (vertical ? 7 : 6))), c.step);
            EXPECT_EQ(static_cast<int8_t>(machine.peek8(cvar::kCamera + (vertical ? 6 : 7))), 0);
            EXPECT_EQ(machine.peek16(vertical ? cvar::kBg1Y : cvar::kBg1X), static_cast<uint16_t>(c.screen + c.step));
            EXPECT_EQ(machine.peek16(cvar::kCamera + (vertical ? 4 : 0)), c.target);
        }
    }
}

// The screen step reaches the camera and the player through two words each: the target and the
// vertical step through the first camera word, the horizontal step through the second; the
// vertical movement through the first player word, the horizontal through the second. Each word
// points at a copy of its own (the game's addresses fail); the other copy holds a decoy movement.
TEST_F(CameraTest, ScreenReachesCameraAndPlayerThroughEachOwnWord) {
    const uint32_t camera = relocate(cam::kWordScreenCamera, cvar::kCamera, 8, "screen.camera");
    const uint32_t camera2 = relocate(cam::kWordScreenCamera2, cvar::kCamera, 8, "screen.camera2");
    const uint32_t ravik = relocate(cam::kWordScreenRavik, cvar::kRavikData, 44, "screen.ravik");
    const uint32_t ravik2 = relocate(cam::kWordScreenRavik2, cvar::kRavikData, 44, "screen.ravik2");
    for (uint32_t copy : {camera, camera2}) seed_pattern(copy, 8);
    // "30 ahead, player moving 40 towards it" steps 30 on each axis; moving 40 away steps 0.
    machine.poke16(cvar::kBg1X, 500);
    machine.poke16(cvar::kBg1Y, 500);
    machine.poke16(cvar::kPreviousX, 3000);
    machine.poke16(cvar::kPreviousY, 3000);
    machine.poke16(ravik + 24, 3040);   // vertical movement: this word's record
    machine.poke16(ravik + 22, 2960);   // decoy
    machine.poke16(ravik2 + 22, 3040);  // horizontal movement: this word's record
    machine.poke16(ravik2 + 24, 2960);  // decoy
    set_args({530, 530});
    call_routine(cam::kScrollScreen);
    EXPECT_EQ(machine.peek16(camera + 0), 530);
    EXPECT_EQ(machine.peek16(camera + 4), 530);
    EXPECT_EQ(static_cast<int8_t>(machine.peek8(camera + 7)), 30);
    EXPECT_EQ(static_cast<int8_t>(machine.peek8(camera2 + 6)), 30);
    EXPECT_EQ(machine.peek8(camera + 6), kSeedPattern);   // not written through the first word
    EXPECT_EQ(machine.peek8(camera2 + 7), kSeedPattern);  // nor the vertical step through the second
    EXPECT_EQ(machine.peek16(camera2 + 0), kSeedPattern * 0x101);
    EXPECT_EQ(machine.peek16(cvar::kBg1X), 530);
    EXPECT_EQ(machine.peek16(cvar::kBg1Y), 530);
}

TEST_F(CameraTest, WhileLoadingOnlyTheTargetIsRecorded) {
    machine.poke16(cvar::kSubMode, 0);
    machine.poke16(cvar::kBg1X, 100);
    machine.poke16(cvar::kBg1Y, 200);
    machine.poke16(cvar::kCamera + 6, 0x0505);
    set_args({0x10400, 0x20300}); // only the low halfwords count
    call_routine(cam::kScrollScreen);
    EXPECT_EQ(machine.peek16(cvar::kCamera), 0x400);
    EXPECT_EQ(machine.peek16(cvar::kCamera + 4), 0x300);
    EXPECT_EQ(machine.peek16(cvar::kBg1X), 100);
    EXPECT_EQ(machine.peek16(cvar::kBg1Y), 200);
    EXPECT_EQ(machine.peek16(cvar::kCamera + 6), 0x0505);
}

class ScrollProcessTest : public CameraTest {
  protected:
    // One frame of the scroll-box camera for a player at (x, y) who moved by (dx, dy).
    void frame(uint16_t x, uint16_t y, int16_t dx = 0, int16_t dy = 0) {
        machine.poke16(cvar::kPreviousX, static_cast<uint16_t>(x - dx));
        machine.poke16(cvar::kPreviousY, static_cast<uint16_t>(y - dy));
        set_player(x, y);
        machine.poke16(cvar::kPoint, x);
        machine.poke16(cvar::kPoint + 2, static_cast<uint16_t>(y + 1)); // the driver's followed point
        set_args({cvar::kPoint});
        call_routine(cam::kScrollProcess);
    }
    uint16_t camera_x() { return machine.peek16(cvar::kBg1X); }
    uint16_t camera_y() { return machine.peek16(cvar::kBg1Y); }
    uint16_t target_x() { return machine.peek16(cvar::kCamera); }
    uint16_t target_y() { return machine.peek16(cvar::kCamera + 4); }
};

TEST_F(ScrollProcessTest, NoBoxKeepsTheLastTargetAndTheScreenStillApproachesIt) {
    use_boxes({{50, 55, 30, 35}});
    machine.poke16(cvar::kCamera, 900);
    machine.poke16(cvar::kCamera + 4, 700);
    machine.poke16(cvar::kBg1X, 800);
    machine.poke16(cvar::kBg1Y, 800);
    frame(1000, 1000);
    EXPECT_EQ(target_x(), 900);
    EXPECT_EQ(target_y(), 700);
    EXPECT_EQ(camera_x(), 804);
    EXPECT_EQ(camera_y(), 796);
}

TEST_F(ScrollProcessTest, TwoBoxesAverageTheirTargets) {
    // Both contain the player at block (10, 10); each clamps differently on both axes.
    use_boxes({{0, 59, 0, 39}, {8, 30, 9, 20}});
    const uint16_t x = 10 * 64 + 20, y = 10 * 64 + 20;
    frame(x, y);
    // Box 1 follows: x 660 - 480 = 180, y 661 - 384 = 277; box 2 rests on its near edges 512 and 576.
    EXPECT_EQ(target_x(), (180 + 512) / 2);
    EXPECT_EQ(target_y(), (277 + 576) / 2);
}

TEST_F(ScrollProcessTest, CameraSettlesOnThePlayerClampedToTheBoxAndTheRoomBorder) {
    // Room 60 x 40 blocks with a border of 128; one box over columns 4 to 59 and rows 0 to 25.
    use_boxes({{4, 59, 0, 25}});
    const int32_t x_start = 4 * 64, x_end = 60 * 64 - 128, y_start = 128, y_end = 26 * 64;
    for (uint16_t px = 4 * 64; px < 60 * 64; px += 7 * 64 + 13) {
        for (uint16_t py = 0; py < 26 * 64; py += 5 * 64 + 29) {
            SCOPED_TRACE(testing::Message() << "player " << px << ", " << py);
            const int32_t want_x = std::clamp(px - 480, x_start, x_end - 960);
            const int32_t want_y = std::clamp(py + 1 - 384, y_start, y_end - 640);
            // Start 150 units off on both axes and let the player stand still: the screen creeps.
            const int32_t from_x = want_x + 150 <= x_end - 960 ? want_x + 150 : want_x - 150;
            const int32_t from_y = want_y + 150 <= y_end - 640 ? want_y + 150 : want_y - 150;
            machine.poke16(cvar::kBg1X, static_cast<uint16_t>(from_x));
            machine.poke16(cvar::kBg1Y, static_cast<uint16_t>(from_y));
            for (int f = 0; f < 40; ++f) {
                frame(px, py);
                ASSERT_GE(camera_x(), x_start);
                ASSERT_LE(camera_x(), x_end - 960);
                ASSERT_GE(camera_y(), y_start);
                ASSERT_LE(camera_y(), y_end - 640);
            }
            EXPECT_EQ(target_x(), want_x);
            EXPECT_EQ(target_y(), want_y);
            EXPECT_EQ(camera_x(), want_x);
            EXPECT_EQ(camera_y(), want_y);
        }
    }
}

TEST_F(ScrollProcessTest, CameraFollowsAWalkingPlayerWithoutLeavingTheBox) {
    use_boxes({{0, 59, 0, 39}});
    uint16_t x = 200, y = 300;
    machine.poke16(cvar::kBg1X, 128);
    machine.poke16(cvar::kBg1Y, 128);
    // Walk right and down at 40 units per frame, then back.
    for (int f = 0; f < 160; ++f) {
        const int16_t d = f < 80 ? 40 : -40;
        x = static_cast<uint16_t>(x + d);
        y = static_cast<uint16_t>(y + d / 2);
        frame(x, y, d, static_cast<int16_t>(d / 2));
        ASSERT_GE(camera_x(), 128);
        ASSERT_LE(camera_x(), 3712 - 960);
        ASSERT_GE(camera_y(), 128);
        ASSERT_LE(camera_y(), 2432 - 640);
        ASSERT_LE(std::abs(static_cast<int8_t>(machine.peek8(cvar::kCamera + 6))), 44);
    }
}

} // namespace
} // namespace tovaquarn::test
