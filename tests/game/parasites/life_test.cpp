// The life of a parasite, frame by frame through the pose handlers as the free parasite's main routine
// runs them: a killed enemy turns, is set up, appears, lingers, seeks a host and joins it; a last
// parasite vanishes into the host that it completes.
#include "parasite_fixture.h"

namespace tovaquarn::test::parasites {
namespace {

class LifeTest : public ParasiteTest {
  protected:
    void SetUp() override {
        ParasiteTest::SetUp();
        unwind_sweep = false; // hundreds of frames; each routine's unwinding is covered by its own tests
        clear_slots();
        seed_record(kCs, 31);
        sound_nap();
        stub(kFaceRavikDirection);
        stub(kCheckEnergyFullAndMissilesNotFull, true, [] { reg(0) = 0; });
        stub(kCheckMissilesFullAndEnergyNotFull, true, [] { reg(0) = 0; });
    }
    // One frame of the free parasite's main routine (or of the enemy's own routine for its poses).
    void frame() {
        switch (field8(kPose)) {
        case kPoseTurningStart: call_routine(kStartTurningIntoX); break;
        case kPoseTurning: call_routine(kUpdateTurningIntoX); break;
        case kPoseParasiteSetUp: call_routine(kSetUp); break;
        case kPoseIdle: call_routine(kIdle); break;
        case kPoseMoving: call_routine(kMoving); break;
        case kPoseBeingAbsorbed: call_routine(kBeingAbsorbed); break;
        case kPoseFlyingOff: call_routine(kFlyingOff); break;
        case kPoseStartVanishing: call_routine(kStartVanishing); call_routine(kVanishing); break;
        case kPoseVanishing: call_routine(kVanishing); break;
        case kPoseStartJoining: call_routine(kStartJoining); call_routine(kJoining); break;
        case kPoseJoining: call_routine(kJoining); break;
        default: FAIL() << "pose " << field8(kPose);
        }
    }
    void host(uint32_t slot, uint32_t y, uint32_t x, uint32_t needed) {
        const uint32_t s = slot_address(slot);
        machine.poke16(s + kStatus, 0x8003);
        machine.poke16(s + kY, static_cast<uint16_t>(y));
        machine.poke16(s + kX, static_cast<uint16_t>(x));
        machine.poke16(s + kHitboxTop, static_cast<uint16_t>(-24));
        machine.poke16(s + kHitboxBottom, 24);
        machine.poke16(s + kHitboxLeft, static_cast<uint16_t>(-24));
        machine.poke16(s + kHitboxRight, 24);
        machine.poke16(s + kHealth, 10);
        machine.poke8(s + kFreezeTimer, 0);
        machine.poke8(s + kProperties, 0x02);
        machine.poke8(s + kRoomEntryByte, 0x14);
        machine.poke8(s + kPose, 2);
        machine.poke8(s + kNeeded, static_cast<uint8_t>(needed));
    }
};

TEST_F(LifeTest, a_killed_enemy_becomes_a_parasite_that_joins_a_host_and_goes_when_the_host_is_complete) {
    cart.half(kStatsTable + 0x44 * 14 + 8, 1);
    cart.half(kStatsTable + 0x44 * 14 + 10, 0);
    cart.half(kStatsTable + 0x44 * 14 + 12, 0);
    set8(kSpriteId, 0x44);
    set8(kRoomEntryByte, 0x22);
    set8(kProperties, 0);
    set8(kStun, 0);
    set16(kStatus, 0x8001);
    set16(kY, 0x0300);
    set16(kX, 0x0300);
    set8(kPose, kPoseTurningStart);
    machine.poke8(kHoverByte, 0);
    // A host with room for two parasites, kept in the joining slot below; a second parasite (slot 3,
    // idle) keeps the joined one from giving up.
    machine.poke16(slot_address(3) + kStatus, 0x0001);
    machine.poke8(slot_address(3) + kPose, kPoseIdle);
    host(6, 0x0500, 0x0500, 2);
    int frames = 0;
    while (field8(kPose) != kPoseJoining && frames < 2000) {
        frame();
        ++frames;
    }
    ASSERT_EQ(field8(kPose), kPoseJoining) << "after " << frames << " frames";
    EXPECT_EQ(field8(kSpriteId), kFreeParasiteId);
    EXPECT_EQ(field8(kBrakeX), 6u);
    EXPECT_EQ(machine.peek8(slot_address(6) + kNeeded), 1u);
    // The host moves; the joined parasite rides along.
    const uint32_t y = field16(kY);
    machine.poke16(slot_address(6) + kY, 0x0540);
    frame();
    EXPECT_EQ(field16(kY), y + 0x40);
    // The host is completed by another parasite: the joined one is removed.
    machine.poke8(slot_address(6) + kNeeded, 0);
    frame();
    EXPECT_EQ(field16(kStatus), 0u);
}

TEST_F(LifeTest, the_last_parasite_vanishes_into_its_host_which_reforms) {
    set8(kSpriteId, kFreeParasiteId);
    set8(kPartNumber, 0x45);
    cart.half(kStatsTable + 0x45 * 14 + 8, 1);
    cart.half(kStatsTable + 0x45 * 14 + 10, 0);
    cart.half(kStatsTable + 0x45 * 14 + 12, 0);
    set8(kRoomEntryByte, 0x2E);
    set8(kProperties, 0);
    set16(kStatus, 0x8001);
    set16(kY, 0x0800);
    set16(kX, 0x0200);
    set8(kPose, 0);
    call_routine(kSetUp);
    host(9, 0x0700, 0x0300, 1);
    int frames = 0;
    while (field16(kStatus) != 0 && frames < 2000) {
        frame();
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    EXPECT_EQ(machine.peek8(slot_address(9) + kPose), kPoseReform);
    EXPECT_EQ(machine.peek8(slot_address(9) + kRoomEntryByte), 32u);
    EXPECT_EQ(machine.peek8(slot_address(9) + kProperties), 0u);
}

} // namespace
} // namespace tovaquarn::test::parasites
