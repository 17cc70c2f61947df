// The change of a killed enemy into a parasite and the forming of a completed host, frame by frame
// against a model of the flicker and the mosaic entries.
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class TurningTest : public ParasiteTest {
  protected:
    void SetUp() override {
        ParasiteTest::SetUp();
        seed_record(kCs, 9);
    }
};

TEST_F(TurningTest, start_sets_the_mosaic_bit_pose_0x58_the_timer_and_requests_sound_322) {
    StubRecord& sound = sound_nap();
    set16(kStatus, 0x8401);
    call_routine(kStartTurningIntoX);
    EXPECT_EQ(field16(kStatus), 0x8421u);
    EXPECT_EQ(field8(kPose), kPoseTurning);
    EXPECT_EQ(field8(kBrakeY), 44u);
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].r[0], 322u);
    EXPECT_EQ(sound.calls[0].lr, 0x080616DCu | 1);
}

TEST_F(TurningTest, forty_four_frames_of_flicker_and_mosaic_end_in_pose_0x5b_or_removal) {
    for (bool secondary : {false, true}) {
        seed_record(kCs, secondary ? 3 : 4);
        set16(kStatus, 0x8021);
        set8(kBrakeY, 44);
        set8(kProperties, secondary ? 0x82 : 0x02);
        set8(kPaletteRow, 5);
        set8(kPose, kPoseTurning);
        uint32_t model_status = 0x8021;
        for (uint32_t frame = 0; frame < 44; ++frame) {
            const uint32_t timer = 44 - frame;
            set8(kIgnoreContact, 0);
            call_routine(kUpdateTurningIntoX);
            ASSERT_EQ(field8(kIgnoreContact), 1u);
            ASSERT_EQ(field8(kPaletteRow), 0u);
            if (timer % 2 == 0) model_status ^= kStatusNotDrawn;
            ASSERT_EQ(field8(kBrakeY), timer - 1);
            ASSERT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicTurning, timer - 1)) << frame;
            if (timer > 1) {
                ASSERT_EQ(field16(kStatus), model_status) << frame;
                ASSERT_EQ(field8(kPose), kPoseTurning);
            }
        }
        if (secondary) {
            EXPECT_EQ(field16(kStatus), 0u);
            EXPECT_EQ(field8(kPose), kPoseTurning);
        } else {
            EXPECT_EQ(field16(kStatus), model_status | kStatusNotDrawn);
            EXPECT_EQ(field8(kPose), kPoseParasiteSetUp);
            EXPECT_EQ(field8(kGfxSlot), 0u);
        }
    }
}

TEST_F(TurningTest, a_timer_of_1_ends_at_once_and_a_timer_of_0_wraps_to_255) {
    set16(kStatus, 0x8001);
    set8(kProperties, 0);
    set8(kBrakeY, 1);
    call_routine(kUpdateTurningIntoX);
    EXPECT_EQ(field8(kPose), kPoseParasiteSetUp);
    EXPECT_EQ(field16(kStatus), 0x8005u);
    EXPECT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicTurning, 0));
    set8(kPose, kPoseTurning);
    set8(kBrakeY, 0);
    cart.half(mosaic_table(kMosaicTurning) + 2 * 255, 0x9ABC);
    call_routine(kUpdateTurningIntoX);
    EXPECT_EQ(field8(kBrakeY), 255u);
    EXPECT_EQ(field8(kPose), kPoseTurning);
    EXPECT_EQ(machine.peek16(kMosaicValue), 0x9ABCu);
}

TEST_F(TurningTest, forming_counts_44_frames_writes_entries_43_to_1_then_applies_the_masks_and_pose_1) {
    set16(kStatus, 0xF025);
    set16(kTimer, 44);
    set8(kPose, kPoseReforming);
    for (uint32_t frame = 0; frame < 43; ++frame) {
        set8(kIgnoreContact, 0);
        call_routine(kCountdownToPose);
        ASSERT_EQ(field8(kIgnoreContact), 1u);
        ASSERT_EQ(field16(kTimer), 43 - frame);
        ASSERT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicForming, 43 - frame));
        ASSERT_EQ(field8(kPose), kPoseReforming);
    }
    machine.poke16(kMosaicValue, 0x1234);
    call_routine(kCountdownToPose);
    EXPECT_EQ(field16(kTimer), 0u);
    EXPECT_EQ(machine.peek16(kMosaicValue), 0x1234u) << "no mosaic write in the last frame";
    EXPECT_EQ(field8(kPose), 1u);
    EXPECT_EQ(field16(kStatus), 0xF025u & kFormingFirstMask & kFormingSecondMask);
}

TEST_F(TurningTest, the_forming_timer_is_16_bit) {
    cart.half(mosaic_table(kMosaicForming) + 2 * 0x1FF, 0x6E11);
    set16(kStatus, 0x8001);
    set16(kTimer, 0x0200);
    set8(kPose, kPoseReforming);
    call_routine(kCountdownToPose);
    EXPECT_EQ(field16(kTimer), 0x01FFu);
    EXPECT_EQ(field8(kPose), kPoseReforming);
    EXPECT_EQ(machine.peek16(kMosaicValue), 0x6E11u);
}

TEST_F(TurningTest, forming_writes_the_first_mask_then_the_pose_then_the_second_mask) {
    set16(kStatus, 0xFFFF);
    set16(kTimer, 1);
    const size_t from = machine.log.size();
    call_routine(kCountdownToPose);
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    for (size_t i = from; i < machine.log.size(); ++i)
        if (machine.log[i].write && (machine.log[i].address == kCs || machine.log[i].address == kCs + kPose))
            writes.emplace_back(machine.log[i].address, machine.log[i].value);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {kCs, 0xFFFF & kFormingFirstMask}, {kCs + kPose, 1}, {kCs, 0xFFFF & kFormingFirstMask & kFormingSecondMask}};
    EXPECT_EQ(writes, expected);
}

// Main road: a killed enemy turns and becomes a free parasite the frame after the change ends.
TEST_F(TurningTest, main_road_a_killed_enemy_turns_into_a_free_parasite) {
    StubRecord& sound = sound_nap();
    stub(kCheckEnergyFullAndMissilesNotFull, true, [] { reg(0) = 0; });
    stub(kCheckMissilesFullAndEnergyNotFull, true, [] { reg(0) = 0; });
    stub(kFaceRavikDirection);
    cart.half(kStatsTable + 0x66 * 14 + 8, 0);
    cart.half(kStatsTable + 0x66 * 14 + 10, 0);
    cart.half(kStatsTable + 0x66 * 14 + 12, 1024);
    set8(kSpriteId, 0x66);
    set8(kRoomEntryByte, 0x21);
    set8(kProperties, 0);
    set16(kStatus, 0x8001);
    set8(kPose, kPoseTurningStart);
    call_routine(kStartTurningIntoX);
    int frames = 0;
    while (field8(kPose) == kPoseTurning && frames < 100) {
        call_routine(kUpdateTurningIntoX);
        ++frames;
    }
    EXPECT_EQ(frames, 44);
    EXPECT_EQ(sound.calls.size(), 1u);
    call_routine(kSetUp);
    EXPECT_EQ(field8(kSpriteId), kFreeParasiteId);
    EXPECT_EQ(field8(kPose), kPoseIdle);
    EXPECT_EQ(field8(kKind), 17u);
}

} // namespace
} // namespace tovaquarn::test::parasites
