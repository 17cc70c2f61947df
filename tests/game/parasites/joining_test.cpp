// Joining a host (ride-along, flicker and mosaic cycle, removal, give-up), vanishing into a completed
// host, and the check for parasites left in the room.
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class JoiningTest : public ParasiteTest {
  protected:
    static constexpr uint32_t kHostSlot = 13;
    uint32_t host() const { return slot_address(kHostSlot); }
    void SetUp() override {
        ParasiteTest::SetUp();
        clear_slots();
        seed_record(kCs, 21);
    }
    void joined(uint32_t host_y, uint32_t host_x, uint32_t needed) {
        set16(kStatus, 0x8021);
        set8(kPose, kPoseJoining);
        set8(kBrakeX, kHostSlot);
        set8(kBrakeY, 44);
        set16(kScale, 300);
        set16(kY, 0x0500);
        set16(kX, 0x0600);
        set16(kTimer, host_y);
        set16(kWork, host_x);
        machine.poke16(host() + kStatus, 0x8001);
        machine.poke16(host() + kY, static_cast<uint16_t>(host_y));
        machine.poke16(host() + kX, static_cast<uint16_t>(host_x));
        machine.poke8(host() + kNeeded, static_cast<uint8_t>(needed));
    }
};

TEST_F(JoiningTest, check_any_parasite_left_looks_at_poses_and_releasing_enemies) {
    struct Case {
        uint32_t status, pose, entry_byte, props;
        uint32_t result;
    } cases[] = {
        {0x0001, 0x5B, 0x00, 0x02, 1}, {0x0001, 0x5C, 0x00, 0x02, 1}, {0x0001, 0x5D, 0xFF, 0x02, 1},
        {0x0001, 0x5E, 0x20, 0x00, 0}, {0x0001, 0x61, 0x20, 0x00, 0}, {0x0001, 0x66, 0x20, 0x00, 0},
        {0x0001, 0x5A, 0x20, 0x00, 1}, {0x0001, 0x00, 0x4F, 0xFD, 1}, {0x0001, 0x00, 0x50, 0x00, 0},
        {0x0001, 0x10, 0x1F, 0x00, 0}, {0x0001, 0x10, 0x30, 0x02, 0}, {0xFFFE, 0x5C, 0x20, 0x00, 0},
    };
    for (const Case& c : cases) {
        clear_slots();
        const uint32_t s = slot_address(23);
        machine.poke16(s + kStatus, static_cast<uint16_t>(c.status));
        machine.poke8(s + kPose, static_cast<uint8_t>(c.pose));
        machine.poke8(s + kRoomEntryByte, static_cast<uint8_t>(c.entry_byte));
        machine.poke8(s + kProperties, static_cast<uint8_t>(c.props));
        EXPECT_EQ(call_routine(kCheckAnyQParasiteLeft).r(0), c.result) << std::hex << c.pose << " " << c.entry_byte;
    }
}

TEST_F(JoiningTest, start_joining_sets_the_join_and_requests_sound_323) {
    StubRecord& sound = sound_nap();
    set16(kStatus, 0xFFC5);
    set8(kPaletteRow, 3);
    call_routine(kStartJoining);
    EXPECT_EQ(field8(kPaletteRow), 0u);
    EXPECT_EQ(field16(kStatus), (0xFFC5u | 0x20) & kJoinMask & 0xFFFF);
    EXPECT_EQ(field8(kPose), kPoseJoining);
    EXPECT_EQ(field8(kBrakeY), 44u);
    EXPECT_EQ(field16(kScale), 300u);
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].r[0], 323u);
}

TEST_F(JoiningTest, a_joined_parasite_rides_along_flickers_and_cycles_the_mosaic) {
    stub(kCheckAnyQParasiteLeft, true, [] { reg(0) = 1; });
    joined(0x0400, 0xFFF0, 2);
    uint32_t cycle = 44, status = 0x8021, y = 0x0500, x = 0x0600, hy = 0x0400, hx = 0xFFF0;
    for (int frame = 0; frame < 100; ++frame) {
        const uint32_t ny = (hy + 0x230 * (frame % 3 == 0)) & 0xFFFF, nx = (hx + 0x17 + (frame == 5) * 0x4000) & 0xFFFF;
        machine.poke16(host() + kY, static_cast<uint16_t>(ny));
        machine.poke16(host() + kX, static_cast<uint16_t>(nx));
        set8(kIgnoreContact, 0);
        call_routine(kJoining);
        if (cycle % 2 == 0) status ^= kStatusNotDrawn;
        cycle = cycle - 1 == 0 ? 44 : cycle - 1;
        y = (y + ny - hy) & 0xFFFF;
        x = (x + nx - hx) & 0xFFFF;
        hy = ny;
        hx = nx;
        ASSERT_EQ(field16(kStatus), status) << frame;
        ASSERT_EQ(field8(kBrakeY), cycle) << frame;
        ASSERT_NE(cycle, 0u);
        ASSERT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicJoining, cycle)) << frame;
        ASSERT_EQ(field16(kY), y) << frame;
        ASSERT_EQ(field16(kX), x) << frame;
        ASSERT_EQ(field16(kTimer), hy);
        ASSERT_EQ(field16(kWork), hx);
        ASSERT_EQ(field16(kScale), 299u - frame);
        ASSERT_EQ(field8(kIgnoreContact), 1u);
    }
    EXPECT_EQ(machine.peek8(host() + kNeeded), 2u);
}

TEST_F(JoiningTest, a_completed_host_removes_the_parasite_even_when_its_patience_runs_out) {
    StubRecord& left = stub(kCheckAnyQParasiteLeft, true, [] { reg(0) = 1; });
    joined(0x0400, 0x0400, 0);
    set16(kScale, 1);
    call_routine(kJoining);
    EXPECT_EQ(field16(kStatus), 0u);
    EXPECT_EQ(machine.peek8(host() + kNeeded), 0u);
    EXPECT_TRUE(left.calls.empty());
}

TEST_F(JoiningTest, alone_or_out_of_patience_the_parasite_gives_back_its_count_and_flies_off) {
    for (bool alone : {true, false}) {
        StubRecord& left = stub(kCheckAnyQParasiteLeft, true, [alone] { reg(0) = alone ? 0 : 1; });
        joined(0x0400, 0x0400, 1);
        set16(kStatus, 0x8025);
        set16(kScale, alone ? 300 : 1);
        machine.poke16(kMosaicValue, 0x4444);
        call_routine(kJoining);
        EXPECT_EQ(left.calls.size(), 1u);
        EXPECT_EQ(left.calls[0].lr, 0x08062150u | 1);
        EXPECT_EQ(machine.peek8(host() + kNeeded), 2u);
        EXPECT_EQ(field8(kPose), kPoseFlyingOff);
        EXPECT_EQ(field16(kStatus), 0x8025u & kGiveUpFirstMask & kGiveUpSecondMask);
        EXPECT_EQ(machine.peek16(kMosaicValue), 0x4444u);
        EXPECT_EQ(field16(kY), 0x0500u);
        EXPECT_EQ(field8(kBrakeY), 44u);
    }
}

TEST_F(JoiningTest, with_others_around_the_parasite_gives_up_in_its_300th_frame) {
    stub(kCheckAnyQParasiteLeft, true, [] { reg(0) = 1; });
    joined(0x0400, 0x0400, 1);
    int frames = 0;
    while (field8(kPose) == kPoseJoining && frames < 400) {
        call_routine(kJoining);
        ++frames;
    }
    EXPECT_EQ(frames, 300);
    EXPECT_EQ(field8(kPose), kPoseFlyingOff);
}

TEST_F(JoiningTest, vanishing_flickers_44_frames_and_is_removed_writing_entry_0_last) {
    StubRecord& sound = sound_nap();
    set16(kStatus, 0x8A01);
    set8(kPaletteRow, 2);
    call_routine(kStartVanishing);
    EXPECT_EQ(field16(kStatus), (0x8A01u | 0x20) & kVanishMask & 0xFFFF);
    EXPECT_EQ(field8(kPose), kPoseVanishing);
    EXPECT_EQ(field16(kTimer), 44u);
    EXPECT_EQ(field8(kPaletteRow), 0u);
    ASSERT_EQ(sound.calls.size(), 1u);
    EXPECT_EQ(sound.calls[0].r[0], kVanishSound);
    uint32_t status = field16(kStatus);
    for (uint32_t countdown = 44; countdown >= 1; --countdown) {
        set8(kIgnoreContact, 0);
        call_routine(kVanishing);
        if (countdown % 2 == 0) status ^= kStatusNotDrawn;
        ASSERT_EQ(field16(kTimer), countdown - 1);
        ASSERT_EQ(machine.peek16(kMosaicValue), mosaic_entry(kMosaicVanishing, countdown - 1));
        ASSERT_EQ(field16(kStatus), countdown == 1 ? 0u : status) << countdown;
        ASSERT_EQ(field8(kIgnoreContact), 1u);
    }
}

TEST_F(JoiningTest, countdowns_are_16_bit) {
    cart.half(mosaic_table(kMosaicVanishing) + 2 * 0xFF, 0x7E57);
    set16(kStatus, 0x8021);
    set16(kTimer, 0x0100);
    call_routine(kVanishing);
    EXPECT_EQ(field16(kTimer), 0x00FFu);
    EXPECT_EQ(field16(kStatus), 0x8025u);
    EXPECT_EQ(machine.peek16(kMosaicValue), 0x7E57u);
    stub(kCheckAnyQParasiteLeft, true, [] { reg(0) = 1; });
    joined(0x0400, 0x0400, 1);
    set16(kScale, 0x0100);
    call_routine(kJoining);
    EXPECT_EQ(field16(kScale), 0x00FFu);
    EXPECT_EQ(field8(kPose), kPoseJoining) << "patience 0x00FF is not out";
}

// A host needing two parasites: the first joins, the second completes it, the first is removed.
TEST_F(JoiningTest, two_parasites_complete_a_host_and_the_joined_one_is_removed) {
    stub(kMoveTowardPosition);
    sound_nap();
    joined(0x0400, 0x0400, 2);
    machine.poke8(host() + kProperties, 0x02);
    machine.poke16(host() + kHealth, 5);
    machine.poke8(host() + kFreezeTimer, 0);
    machine.poke16(host() + kHitboxTop, static_cast<uint16_t>(-16));
    machine.poke16(host() + kHitboxBottom, 16);
    machine.poke16(host() + kHitboxLeft, static_cast<uint16_t>(-16));
    machine.poke16(host() + kHitboxRight, 16);
    machine.poke8(host() + kRoomEntryByte, 0x12);
    // First parasite arrives.
    set16(kStatus, 0x0201);
    set8(kPose, kPoseMoving);
    set16(kY, 0x0404);
    set16(kX, 0x0404);
    EXPECT_EQ(call_routine(kSeekTarget).r(0), 2u);
    EXPECT_EQ(field8(kPose), kPoseStartJoining);
    call_routine(kStartJoining);
    std::array<uint8_t, kSpriteRecordSize> first{};
    for (uint32_t i = 0; i < kSpriteRecordSize; ++i) first[i] = machine.peek8(kCs + i);
    // Second parasite arrives and completes the host.
    set8(kPose, kPoseMoving);
    EXPECT_EQ(call_routine(kSeekTarget).r(0), 2u);
    EXPECT_EQ(field8(kPose), kPoseStartVanishing);
    EXPECT_EQ(machine.peek8(host() + kPose), kPoseReform);
    EXPECT_EQ(machine.peek8(host() + kRoomEntryByte), 32u);
    // The first one's next frame removes it without a give-back.
    for (uint32_t i = 0; i < kSpriteRecordSize; ++i) machine.poke8(kCs + i, first[i]);
    call_routine(kJoining);
    EXPECT_EQ(field16(kStatus), 0u);
    EXPECT_EQ(machine.peek8(host() + kNeeded), 0u);
}

} // namespace
} // namespace tovaquarn::test::parasites
