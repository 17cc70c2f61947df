// The terrain collision driver with its terrain checks stubbed: the collision mode, the choice of
// check, the grabs, the ladder limits, the wall-jump window and the pose change.
#include "game/player_collision/terrain_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kLedgeTable = 0x0800A1BC, kCeilingTable = 0x0800A2BC;

class DriverTest : public TerrainTest {
  protected:
    DriverTest() { scope = WordScope{kRavikCheckCollisions, kRavikCheckCollisionAtPosition}; }

    void SetUp() override {
        TerrainTest::SetUp();
        sweep_keeps(calls);
        sweep_keeps(results);
        for (uint32_t p = 0; p < 64; ++p)
            for (uint32_t b = 0; b < 5; ++b)
                cart.byte(kPoseCollisionTable + 5 * p + b,
                          static_cast<uint8_t>(b == 4 ? mode_of(p) : 0x90 + b));
        for (uint32_t p = 4; p <= 30; ++p) {
            cart.word(kLedgeTable + 4 * (p - 4), (p == 4   ? kDrvLedgeTest
                                                  : p == 5 ? kDrvLadderTest
                                                           : kDrvAfterGrabs) |
                                                     1);
            cart.word(kCeilingTable + 4 * (p - 4), (p == 4 || p == 5 ? kDrvCeilingTest : kDrvLimits) | 1);
        }
        for (uint32_t e :
             {kRavikCheckJumpingCollision, kRavikCheckLandingCollision, kRavikCheckWalkingSidesCollision,
              kRavikCheckWalkingOffLedge, kRavikCheckStandingOnGroundCollision,
              kRavikCheckVortexSpeedboosterAffectingEnvironment, kTerRavikSetPose, kTerSoundPlay})
            stub(e, true, [this, e] {
                calls.push_back({e, g_cpu.R[0]});
                const auto it = results.find(e);
                g_cpu.R[0] = it == results.end() ? 0xFFFFFFFF : it->second;
            });
        stub(kTerClipdataCheckCurrentAffectingAtPosition, true,
             [this] { g_cpu.R[0] = room.affecting(g_cpu.R[0], g_cpu.R[1]); });
        machine.poke16(kButtons, 0);
        machine.poke16(kRavik + kVelocityY, 0);
        machine.poke16(kRavik + kDirection, 0x10);
        moving(0);
        machine.poke16(kCollision + kColVertical, 0);
        machine.poke8(kCollision + kColWalls, 0);
    }
    static uint8_t mode_of(uint32_t pose) {
        switch (pose) {
        case 26:
        case 50:
            return 3;
        case 60:
            return 255;
        case 16:
            return 2;
        case 12:
            return 1;
        default:
            return 0;
        }
    }

  public:
    // A stubbed routine's call: its entry and r0.
    struct Call {
        uint32_t entry, r0;
        bool operator==(const Call&) const = default;
    };

  protected:
    std::vector<Call> run(uint8_t pose, uint16_t x = 0x800 + 32, uint16_t y = 0x400 + 63) {
        machine.poke8(kRavik + kPose, pose);
        place(x, y);
        calls.clear();
        EXPECT_TRUE(call_routine(kRavikCheckCollisions).returned);
        return calls;
    }
    std::vector<Call> calls;
    std::map<uint32_t, uint32_t> results;
};

using Calls = std::vector<DriverTest::Call>;
constexpr uint32_t kDamage = kRavikCheckVortexSpeedboosterAffectingEnvironment;

TEST_F(DriverTest, ModeThreeDoesNothingButThePullForward) {
    EXPECT_EQ(run(50), Calls{});
    EXPECT_EQ(machine.peek8(kCollision + kColMode), 3);
    // Pose 26 probes its point: a slope there sets the slope kind and the surface y.
    room.set(0x20, 0x10, 3);
    machine.poke16(kRavik + kSlope, 0xC5C5);
    EXPECT_EQ(run(26, 0x20 * 64 + 10, 0x10 * 64 + 60), Calls{});
    EXPECT_EQ(machine.peek16(kRavik + kSlope), 0x11);
    EXPECT_EQ(machine.peek16(kRavik + kY), (0x400 & kMask3) + 63 - 10);
    room.types.clear();
    run(26, 0x20 * 64 + 10, 0x10 * 64 + 60);
    EXPECT_EQ(machine.peek16(kRavik + kSlope), 0x11);
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x10 * 64 + 60);
}

TEST_F(DriverTest, OneTerrainCheckByMovement) {
    struct Case {
        uint8_t pose;
        uint16_t horizontal, vertical;
        uint32_t check;
    };
    const Case cases[] = {
        {7, 0, 64, kRavikCheckJumpingCollision},
        {7, 16, 192, kRavikCheckJumpingCollision},
        {7, 32, 128, kRavikCheckLandingCollision},
        {16, 16, 0, kRavikCheckLandingCollision},
        {7, 16, 0, kRavikCheckWalkingSidesCollision},
        {7, 0, 0, kRavikCheckStandingOnGroundCollision},
        {12, 0, 0, 0},
        {12, 32, 0, kRavikCheckWalkingSidesCollision},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pose) << " " << c.horizontal << " " << c.vertical);
        machine.poke16(kCollision + kColHorizontal, c.horizontal);
        machine.poke16(kCollision + kColVertical, c.vertical);
        Calls want = {{kDamage, 0}};
        if (c.check) want.push_back({c.check, 0});
        if (c.check == kRavikCheckWalkingSidesCollision) want.push_back({kRavikCheckWalkingOffLedge, 0});
        const Calls got = run(c.pose);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i].entry, want[i].entry);
    }
}

TEST_F(DriverTest, RequestsReachTheDispatcher) {
    machine.poke16(kCollision + kColHorizontal, 16);
    results[kRavikCheckWalkingSidesCollision] = 0x1FE;
    Calls got = run(7, 0x800, 0x400);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], (Call{kTerRavikSetPose, 254}));
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x401); // after a fall request, one unit down
    // The walk-off check's request.
    results[kRavikCheckWalkingSidesCollision] = 255;
    results[kRavikCheckWalkingOffLedge] = 254;
    got = run(7, 0x800, 0x400);
    EXPECT_EQ(got.back(), (Call{kTerRavikSetPose, 254}));
    // A landing: no nudge.
    machine.poke16(kCollision + kColVertical, 128);
    results[kRavikCheckLandingCollision] = 253;
    got = run(7, 0x800, 0x400);
    EXPECT_EQ(got.back(), (Call{kTerRavikSetPose, 253}));
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x400);
    // Mode 255: the check runs, no pose change and no nudge.
    results[kRavikCheckLandingCollision] = 254;
    got = run(60, 0x800, 0x400);
    EXPECT_EQ(got.back().entry, kRavikCheckLandingCollision);
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x400);
}

TEST_F(DriverTest, LedgeGrab) {
    // Facing right, holding right, not rising: a block in front at y - 112, free at y - 128 and above.
    const uint16_t x = 0x800 + 10, y = 0x400 + 63;
    room.set((x + 31) / 64, (y - 112) / 64, 1);
    machine.poke16(kButtons, 0x10);
    Calls got = run(4, x, y);
    EXPECT_EQ(got, (Calls{{kDamage, 0},
                          {kRavikCheckStandingOnGroundCollision, 0xFFFFFFFF},
                          {kTerSoundPlay, 130},
                          {kTerRavikSetPose, 24}}));
    machine.poke8(kSoundFlag, 1);
    got = run(4, x, y);
    EXPECT_EQ(got[2], (Call{kTerSoundPlay, 151}));
    machine.poke8(kSoundFlag, 0);
    // A pose whose table entry skips the tests, a rising player, or anything half a block below: none.
    EXPECT_EQ(run(7, x, y).size(), 2u);
    machine.poke16(kRavik + kVelocityY, 1);
    EXPECT_EQ(run(4, x, y).size(), 2u);
    machine.poke16(kRavik + kVelocityY, 0xFFF0);
    room.set(x / 64, (y + 32) / 64, 12);
    EXPECT_EQ(run(4, x, y).size(), 2u);
    // Facing left takes the cartridge's offset; the block is then behind.
    room.types.erase({x / 64, (y + 32) / 64});
    machine.poke16(kRavik + kDirection, 0x20);
    machine.poke16(kButtons, 0x20);
    EXPECT_EQ(run(4, x, y).size(), 2u);
    room.set(((x + kGrabLeft) & 0xFFFF) / 64, (y - 112) / 64, 1);
    EXPECT_EQ(run(4, x, y).back(), (Call{kTerRavikSetPose, 24}));
}

TEST_F(DriverTest, PosesOutsideTheGrabTablesNeverGrab) {
    const uint16_t x = 0x800 + 10, y = 0x400 + 63;
    room.set((x + 31) / 64, (y - 112) / 64, 1);
    room.kinds[{x / 64, (y - 128) / 64}] = 5;
    machine.poke16(kButtons, 0x50);
    for (uint8_t pose : {3, 31, 2}) {
        const Calls got = run(pose, x, y);
        ASSERT_EQ(got.size(), 2u) << int(pose);
        EXPECT_EQ(machine.peek16(kRavik + kY), y);
    }
    // The same state in pose 4 grabs the ledge.
    EXPECT_EQ(run(4, x, y).back(), (Call{kTerRavikSetPose, 24}));
}

TEST_F(DriverTest, LadderGrabs) {
    const uint16_t x = 0x800 + 10, y = 0x400 + 63;
    room.kinds[{(x + 31) / 64, (y - 124) / 64}] = 3;
    machine.poke16(kButtons, 0x10);
    EXPECT_EQ(run(5, x, y), (Calls{{kDamage, 0},
                                   {kRavikCheckStandingOnGroundCollision, 0xFFFFFFFF},
                                   {kTerSoundPlay, 131},
                                   {kTerRavikSetPose, 38}}));
    // The ceiling ladder: UP held, not rising, the movement kind 5 above.
    room.kinds.clear();
    room.kinds[{x / 64, (y - 128) / 64}] = 5;
    machine.poke16(kButtons, 0x40);
    EXPECT_EQ(run(4, x, y).back(), (Call{kTerRavikSetPose, 43}));
    EXPECT_EQ(machine.peek16(kRavik + kY), ((y & kCeilingMask) + 72) & 0xFFFF);
    EXPECT_EQ(calls[2], (Call{kTerSoundPlay, 132}));
    machine.poke16(kRavik + kVelocityY, 2);
    EXPECT_EQ(run(4, x, y).size(), 2u);
}

TEST_F(DriverTest, LadderLimits) {
    const uint16_t x = 0x800 + 10, y = 0x400 + 20;
    // Climbing up past the ladder's top: the hitbox top goes to the block below.
    machine.poke16(kCollision + kColVertical, 64);
    rows(0, 0, 0);
    run(38, x, y);
    const uint32_t top = static_cast<uint16_t>(kHitbox[0][2]);
    EXPECT_EQ(machine.peek16(kRavik + kY), (((y + top) & kLadderMask) - top + 64) & 0xFFFF);
    // Still on ladder blocks: nothing moves.
    room.kinds[{(x + 32) / 64, (y - 124) / 64}] = 3;
    run(38, x, y);
    EXPECT_EQ(machine.peek16(kRavik + kY), y);
    // Climbing down: x back to the frame's start; past the lower end a fall, y from the previous y.
    machine.poke16(kCollision + kColVertical, 128);
    machine.poke16(kPreviousX, 0x1234);
    machine.poke16(kPreviousY, 0x2345);
    results[kRavikCheckLandingCollision] = 253;
    Calls got = run(38, x, y);
    EXPECT_EQ(machine.peek16(kRavik + kX), 0x1234);
    EXPECT_EQ(machine.peek16(kRavik + kY), y);
    EXPECT_EQ(got.back(), (Call{kTerRavikSetPose, 253}));
    // Facing left the hand lies at the cartridge's offset: the ladder there keeps the player on it.
    room.kinds.clear();
    room.kinds[{((x + kLadderLeft) & 0xFFFF) / 64, (y - 124) / 64}] = 3;
    machine.poke16(kRavik + kDirection, 0x20);
    EXPECT_EQ(run(38, x, y).back(), (Call{kTerRavikSetPose, 253}));
    machine.poke16(kRavik + kDirection, 0x10);
    got = run(38, x, y);
    EXPECT_EQ(got.back(), (Call{kTerRavikSetPose, 254}));
    EXPECT_EQ(machine.peek16(kRavik + kY), 0x2345 + 2);
    // Along the ceiling ladder past its end.
    machine.poke16(kCollision + kColVertical, 0);
    run(44, x, y);
    EXPECT_EQ(machine.peek16(kRavik + kX), ((x & kCeilingEndMask) + kCeilingStep) & 0xFFFF);
    machine.poke16(kRavik + kDirection, 0x20);
    run(44, x, y);
    EXPECT_EQ(machine.peek16(kRavik + kX), ((x & kCeilingEndMask) + 64) & 0xFFFF);
}

TEST_F(DriverTest, WallJumpWindow) {
    for (uint8_t pose : {11, 22, 30, 29, 7}) {
        machine.poke8(kCollision + kColWalls, 1);
        machine.poke8(kRavik + kWallJumpWindow, 0xC5);
        machine.poke16(kRavik + kWallJumpDirection, 0xC5C5);
        run(pose);
        const bool window = pose == 11 || pose == 22 || pose == 30;
        EXPECT_EQ(machine.peek8(kRavik + kWallJumpWindow), window ? 6 : 0xC5) << int(pose);
        EXPECT_EQ(machine.peek16(kRavik + kWallJumpDirection), window ? 0x20 : 0xC5C5) << int(pose);
    }
    machine.poke8(kCollision + kColWalls, 0);
    machine.poke8(kRavik + kWallJumpWindow, 0xC5);
    run(11);
    EXPECT_EQ(machine.peek8(kRavik + kWallJumpWindow), 0xC5);
}

} // namespace
} // namespace tovaquarn::test
