// The idle state (hover, appearing phase, wait), the moving state (lifetime, hunting parasites'
// blink, hold mark) and the flying-off state (speed-up, removal off screen).
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class IdleMovingTest : public ParasiteTest {
  protected:
    StubRecord* absorb = nullptr;
    StubRecord* waiting = nullptr;
    void SetUp() override {
        ParasiteTest::SetUp();
        seed_record(kCs, 13);
        absorb = &stub(kStartAbsorption);
    }
};

TEST_F(IdleMovingTest, hover_walks_both_tables_and_restarts_at_the_end_marker) {
    waiting = &stub(kSetWaiting);
    set16(kStatus, 0x8001);
    set16(kTimer, 1000);
    set8(kStun, 0x05);
    set8(kSpeedY, 3);
    set8(kSpeedX, 0);
    set16(kY, 0x0100);
    set16(kX, 0x0001);
    uint32_t y = 0x0100, x = 0x0001, iy = 3, ix = 0;
    for (int frame = 0; frame < 9; ++frame) {
        call_routine(kIdle);
        if (kHoverY[iy] == 0x8000) iy = 0;
        y = (y + static_cast<int16_t>(kHoverY[iy])) & 0xFFFF;
        ++iy;
        if (kHoverX[ix] == 0x8000) ix = 0;
        x = (x + static_cast<int16_t>(kHoverX[ix])) & 0xFFFF;
        ++ix;
        ASSERT_EQ(field16(kY), y) << frame;
        ASSERT_EQ(field16(kX), x) << frame;
        ASSERT_EQ(field8(kSpeedY), iy) << frame;
        ASSERT_EQ(field8(kSpeedX), ix) << frame;
    }
    set8(kStun, 0x85);
    call_routine(kIdle);
    EXPECT_EQ(field16(kY), y) << "the hold mark stops the hover";
    EXPECT_EQ(field8(kSpeedY), iy);
    EXPECT_EQ(field16(kTimer), 1000u - 10) << "the timer still runs";
}

TEST_F(IdleMovingTest, appearing_phase_touch_rules_by_class_and_countdown) {
    waiting = &stub(kSetWaiting);
    struct Case {
        uint32_t entry_byte, timer;
        bool touched, absorbs;
    } cases[] = {{0x20, 22, true, true}, {0x20, 23, true, true}, {0x20, 24, true, false}, {0x30, 10, true, false},
                 {0x20, 10, false, false}, {0x40, 2, true, true}};
    for (const Case& c : cases) {
        seed_record(kCs, c.timer);
        set8(kStun, 0x80);
        set16(kStatus, 0x8021 | (c.touched ? kStatusTouched : 0));
        set8(kRoomEntryByte, c.entry_byte);
        set16(kTimer, c.timer);
        set8(kSpriteId, 0x71);
        set8(kIgnoreContact, 0);
        const size_t before = absorb->calls.size();
        call_routine(kIdle);
        EXPECT_EQ(field16(kTimer), c.timer - 1);
        EXPECT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicIdle, c.timer - 1));
        EXPECT_EQ(absorb->calls.size() - before, c.absorbs ? 1u : 0u) << c.entry_byte << " " << c.timer;
        EXPECT_EQ(field8(kSpriteId), c.absorbs ? kFreeParasiteId : 0x71u);
        const bool untouchable = c.entry_byte == 0x30 || c.timer - 1 > 22;
        EXPECT_EQ(field8(kIgnoreContact), untouchable ? 1u : 0u);
    }
}

TEST_F(IdleMovingTest, end_of_the_appearing_phase_starts_the_wait_or_a_hunter_moving) {
    waiting = &stub(kSetWaiting);
    for (uint32_t entry_byte : {0x20u, 0x30u}) {
        seed_record(kCs, entry_byte);
        set8(kStun, 0x80);
        set16(kStatus, 0x8021 | kStatusTouched);
        set8(kRoomEntryByte, entry_byte);
        set16(kTimer, 1);
        set8(kIgnoreContact, 0);
        machine.poke16(kMosaicValue, 0x5555);
        const size_t before = waiting->calls.size();
        call_routine(kIdle);
        EXPECT_EQ(field16(kStatus), (0x8021u | kStatusTouched) & kIdleMask & 0xFFFF);
        EXPECT_EQ(machine.peek16(kMosaicValue), 0x5555u) << "no mosaic write";
        EXPECT_TRUE(absorb->calls.empty()) << "no touch test";
        if (entry_byte == 0x30) {
            EXPECT_EQ(waiting->calls.size(), before + 1);
            EXPECT_EQ(field8(kIgnoreContact), 1u);
        } else {
            EXPECT_EQ(waiting->calls.size(), before);
            EXPECT_EQ(field16(kTimer), 60u);
        }
    }
}

TEST_F(IdleMovingTest, waiting_starts_moving_at_0_and_a_touch_then_still_starts_the_absorption) {
    stub(kSoundPlay);
    stub(kParticleSpawn);
    stub(kRefillRavik);
    set8(kStun, 0x80);
    set16(kStatus, 0x8001 | kStatusTouched);
    set8(kRoomEntryByte, 0x20);
    set16(kTimer, 1);
    set8(kSpriteId, 0x71);
    call_routine(kIdle);
    EXPECT_EQ(field16(kTimer), 300u);
    EXPECT_EQ(field8(kSpriteId), kFreeParasiteId);
    EXPECT_EQ(absorb->calls.size(), 1u);
    EXPECT_EQ(absorb->calls[0].lr, 0x08061C96u | 1);
    // A wait that starts at 0 wraps.
    set16(kStatus, 0x8001);
    set16(kTimer, 0);
    call_routine(kIdle);
    EXPECT_EQ(field16(kTimer), 0xFFFFu);
}

TEST_F(IdleMovingTest, set_waiting_gives_the_moving_start_values) {
    seed_record(kCs, 1);
    set8(kSpriteId, 0x33);
    const uint32_t status = field16(kStatus);
    call_routine(kSetWaiting);
    EXPECT_EQ(field8(kPose), kPoseMoving);
    EXPECT_EQ(field16(kTimer), 300u);
    EXPECT_EQ(field16(kWork), 0u);
    EXPECT_EQ(field8(kBrakeX), 0u);
    EXPECT_EQ(field8(kBrakeY), 0u);
    EXPECT_EQ(field8(kSpeedX), 1u);
    EXPECT_EQ(field8(kSpeedY), 1u);
    EXPECT_EQ(field8(kSpriteId), kFreeParasiteId);
    EXPECT_EQ(field16(kStatus), status);
}

TEST_F(IdleMovingTest, moving_counts_its_lifetime_and_flies_off_at_0) {
    StubRecord& seek = stub(kSeekTarget, true, [] { reg(0) = 1; });
    set16(kStatus, 0x8001);
    set8(kRoomEntryByte, 0x2A);
    set8(kStun, 0x05);
    set16(kTimer, 2);
    call_routine(kMoving);
    call_routine(kMoving);
    EXPECT_EQ(seek.calls.size(), 2u);
    EXPECT_EQ(field16(kTimer), 0u);
    call_routine(kMoving);
    EXPECT_EQ(seek.calls.size(), 2u) << "no seek in the frame that flies off";
    EXPECT_EQ(field8(kPose), kPoseFlyingOff);
    // A touch comes first, even with the hold mark.
    set8(kPose, kPoseMoving);
    set16(kStatus, 0x8001 | kStatusTouched);
    set8(kStun, 0x80);
    call_routine(kMoving);
    EXPECT_EQ(absorb->calls.size(), 1u);
}

TEST_F(IdleMovingTest, the_hold_mark_stops_moving_until_the_power_bomb_byte_is_0) {
    StubRecord& seek = stub(kSeekTarget);
    set16(kStatus, 0x8001);
    set8(kRoomEntryByte, 0x20);
    set8(kStun, 0x83);
    set16(kTimer, 50);
    machine.poke8(kPowerBomb, 2);
    call_routine(kMoving);
    EXPECT_EQ(field8(kStun), 0x83u);
    EXPECT_EQ(field16(kTimer), 50u);
    machine.poke8(kPowerBomb, 0);
    call_routine(kMoving);
    EXPECT_EQ(field8(kStun), 0x03u);
    EXPECT_EQ(field16(kTimer), 50u);
    EXPECT_TRUE(seek.calls.empty());
}

TEST_F(IdleMovingTest, a_hunting_parasite_blinks_by_kind_is_untouchable_and_turns_ordinary_without_hosts) {
    uint32_t answer = 1;
    sweep_keeps(answer);
    StubRecord& seek = stub(kSeekTarget, true, [&] { reg(0) = answer; });
    for (uint32_t kind : {15u, 16u, 17u}) {
        set16(kStatus, 0x8001 | kStatusTouched);
        set8(kRoomEntryByte, 0x35);
        set8(kKind, kind);
        set8(kStun, 0x80);
        set8(kPaletteRow, 0);
        set16(kTimer, 100);
        machine.poke8(kFrameCounter8Bit, 0xF8);
        call_routine(kMoving);
        EXPECT_EQ(field8(kPaletteRow), kind == 17 ? 3u : kind == 16 ? 2u : 1u);
        EXPECT_EQ(field8(kIgnoreContact), 1u);
        machine.poke8(kFrameCounter8Bit, 0xF9);
        call_routine(kMoving);
        EXPECT_NE(field8(kPaletteRow), 0u) << "no change off the eighth frame";
        machine.poke8(kFrameCounter8Bit, 0x10);
        call_routine(kMoving);
        EXPECT_EQ(field8(kPaletteRow), 0u);
    }
    EXPECT_TRUE(absorb->calls.empty());
    EXPECT_EQ(seek.calls.size(), 9u);
    answer = 0;
    set8(kPaletteRow, 2);
    machine.poke8(kFrameCounter8Bit, 0x11);
    call_routine(kMoving);
    EXPECT_EQ(field8(kRoomEntryByte), 0x20u);
    EXPECT_EQ(field8(kPaletteRow), 0u);
    // Out of lifetime: palette row 0 and flying off, with the class kept.
    set8(kRoomEntryByte, 0x35);
    set8(kPaletteRow, 1);
    set16(kTimer, 0);
    call_routine(kMoving);
    EXPECT_EQ(field8(kPose), kPoseFlyingOff);
    EXPECT_EQ(field8(kPaletteRow), 0u);
    EXPECT_EQ(field8(kRoomEntryByte), 0x35u);
}

TEST_F(IdleMovingTest, flying_off_speeds_up_to_200_moves_by_speed_over_8_and_is_removed_off_screen) {
    struct Case {
        uint32_t status, sx, sy, x, y;
        uint32_t x_after, y_after, sx_after, sy_after;
    } cases[] = {
        {0x8003 | kStatusRight | kStatusDown, 20, 7, 1000, 1000, 1002, 1001, 21, 8},
        {0x8003, 200, 230, 1000, 1000, 975, 972, 200, 230},
        {0x8003 | kStatusRight, 31, 199, 3, 5, 7, 0xFFEC, 32, 200},
        {0x8003, 40, 8, 3, 1, 0xFFFE, 0, 41, 9},
    };
    for (const Case& c : cases) {
        set16(kStatus, c.status);
        set8(kStun, 0);
        set8(kSpeedX, c.sx);
        set8(kSpeedY, c.sy);
        set16(kX, c.x);
        set16(kY, c.y);
        call_routine(kFlyingOff);
        EXPECT_EQ(field16(kX), c.x_after) << c.x;
        EXPECT_EQ(field16(kY), c.y_after) << c.y;
        EXPECT_EQ(field8(kSpeedX), c.sx_after);
        EXPECT_EQ(field8(kSpeedY), c.sy_after);
        EXPECT_EQ(field16(kStatus), c.status);
    }
    set16(kStatus, 0x8001);
    call_routine(kFlyingOff);
    EXPECT_EQ(field16(kStatus), 0u) << "off screen: removed after moving";
    // Held while the power-bomb byte is not 0, even off screen.
    set16(kStatus, 0x8001);
    set8(kStun, 0x80);
    machine.poke8(kPowerBomb, 1);
    set16(kX, 500);
    call_routine(kFlyingOff);
    EXPECT_EQ(field16(kStatus), 0x8001u);
    EXPECT_EQ(field16(kX), 500u);
    set16(kStatus, 0x8001 | kStatusTouched);
    call_routine(kFlyingOff);
    EXPECT_EQ(absorb->calls.size(), 1u);
    EXPECT_EQ(absorb->calls[0].lr, 0x08062052u | 1);
}

} // namespace
} // namespace tovaquarn::test::parasites
