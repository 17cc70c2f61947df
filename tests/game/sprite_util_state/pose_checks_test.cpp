// Player-pose checks: the range tests, the jump-table checks over cartridge tables, the charge
// and weakness test, and the absorb flag.
#include "helpers_fixture.h"

namespace tovaquarn::test::helpers {
namespace {

constexpr uint32_t kPassTable = 0x08230000, kCrouchTable = 0x08230100, kStopTable = 0x08230200,
                   kVortexTable = 0x08230300;
constexpr uint32_t kPassCharge = 0x08012594, kPassSpeed = 0x080125AE, kPassOne = 0x080125B4,
                   kPassZero = 0x080125BA;

class PoseTest : public HelpersTest {
  protected:
    uint32_t ravik[9] = {};
    uint32_t stop = 0;
    StubRecord* weakness = nullptr;
    uint32_t weakness_mask = 0;
    void SetUp() override {
        HelpersTest::SetUp();
        const uint32_t words[] = {0x08012520, 0x080125DC, 0x08012638, 0x0801266C, 0x08012718,
                                  0x0801273C, 0x080127CC, 0x080127EC, 0x0801280C};
        for (uint32_t i = 0; i < 9; ++i)
            ravik[i] = relocate(words[i], kRavikData, 0x2C, "ravik");
        stop = relocate(0x08012654, 0x03000C00, 2, "stop");
        cart.word(0x08012524, kPassTable, "pass table");
        cart.word(0x080125E0, kCrouchTable, "crouch table");
        cart.word(0x08012670, kStopTable, "stop table");
        cart.word(0x08012740, kVortexTable, "vortex table");
        // Pass-through: pose 10 charge, 24 one, 11 zero, 12 speed boost, others alternate.
        for (uint32_t i = 0; i < 27; ++i) {
            const uint32_t pose = 10 + i;
            uint32_t target = (pose & 1) ? kPassZero : kPassSpeed;
            if (pose == 10 || pose == 20) target = kPassCharge;
            if (pose == 24) target = kPassOne;
            cart.word(kPassTable + 4 * i, target | 1, "pass entry");
        }
        for (uint32_t i = 0; i < 12; ++i)
            cart.word(kCrouchTable + 4 * i, ((i == 0 || i == 5) ? 0x08012614 : 0x08012618) | 1,
                      "crouch entry");
        for (uint32_t i = 0; i < 31; ++i)
            cart.word(kStopTable + 4 * i, ((i % 3 == 0) ? 0x0801264E : 0x080126F0) | 1, "stop entry");
        for (uint32_t i = 0; i < 20; ++i)
            cart.word(kVortexTable + 4 * i, ((i % 2 == 0) ? 0x08012794 : 0x080127B2) | 1, "vortex entry");
        weakness = &stub(kProjectileGetSpriteWeakness, true, [this] { g_cpu.R[0] = weakness_mask; });
        sweep_keeps(weakness_mask);
    }
    void player(uint32_t pose, uint32_t speed, uint32_t charge) {
        for (uint32_t r : ravik) {
            machine.poke8(r + kRavikPose, pose);
            machine.poke8(r + kRavikSpeedBoost, speed);
            machine.poke8(r + kRavikCharge, charge);
        }
    }
    uint32_t ask(uint32_t entry, uint32_t arg = 0xC0DE0000) {
        set_args({arg});
        return call_routine(entry).r(0);
    }
};

TEST_F(PoseTest, RangeChecksAtTheirBounds) {
    struct Case {
        uint32_t entry;
        uint32_t pose;
        uint32_t expected;
    };
    const Case cases[] = {
        {kCheckMorphed, 11, 0},         {kCheckMorphed, 12, 1},         {kCheckMorphed, 16, 1},
        {kCheckMorphed, 17, 0},         {kCheckMorphed, 18, 1},         {kCheckMorphed, 19, 0},
        {kCheckHangingOnLedge, 23, 0},  {kCheckHangingOnLedge, 24, 1},  {kCheckHangingOnLedge, 25, 0},
        {kCheckPullingSelfUp, 24, 0},   {kCheckPullingSelfUp, 25, 1},   {kCheckPullingSelfUp, 27, 1},
        {kCheckPullingSelfUp, 28, 0},   {kCheckOnCeilingLadder, 42, 0}, {kCheckOnCeilingLadder, 43, 1},
        {kCheckOnCeilingLadder, 47, 1}, {kCheckOnCeilingLadder, 48, 0}, {kCheckDamagingPose, 30, 1},
        {kCheckDamagingPose, 36, 1},    {kCheckDamagingPose, 31, 0},
    };
    for (const Case& c : cases) {
        player(c.pose, 0, 0xFF);
        EXPECT_EQ(ask(c.entry), c.expected) << std::hex << c.entry << " pose " << std::dec << c.pose;
    }
    player(0, 1, 0);
    EXPECT_EQ(ask(kCheckDamagingPose), 1u);
    player(31, 0x80, 0);
    EXPECT_EQ(ask(kCheckDamagingPose), 1u);
}

TEST_F(PoseTest, TableChecksFollowTheCartridgeTables) {
    for (uint32_t pose : {6u, 7u, 8u, 12u, 18u, 19u, 255u}) {
        player(pose, 0, 0);
        const uint32_t expected = (pose == 7 || pose == 12) ? 1 : 0;
        EXPECT_EQ(ask(kCheckCrouchingOrMorphed), expected) << pose;
    }
    machine.poke16(stop, 0);
    for (uint32_t pose : {31u, 32u, 33u, 35u, 62u, 63u, 0u}) {
        player(pose, 0, 0);
        const uint32_t expected = (pose >= 32 && pose <= 62 && (pose - 32) % 3 == 0) ? 1 : 0;
        EXPECT_EQ(ask(kCheckStopSpritesPose), expected) << pose;
    }
    machine.poke16(stop, 0x8000);
    for (uint32_t pose : {0u, 63u, 255u}) {
        player(pose, 0, 0);
        EXPECT_EQ(ask(kCheckStopSpritesPose), 1u);
    }
}

// A table entry that leads elsewhere is followed as it stands: the guest code there answers.
TEST_F(PoseTest, TableEntryOutsideTheKnownBlocksIsDispatched) {
    cart.word(kCrouchTable + 4 * 3, 0x08250001, "crouch entry elsewhere");
    StubRecord& elsewhere = stub(0x08250000, true, [] { g_cpu.R[0] = 0x77; });
    player(10, 0, 0);
    EXPECT_EQ(ask(kCheckCrouchingOrMorphed), 0x77u);
    EXPECT_EQ(elsewhere.calls.size(), 1u);
}

TEST_F(PoseTest, PseudoVortexChargeAndWeakness) {
    struct Case {
        uint32_t pose, charge, slot, mask;
        uint32_t expected;
        size_t lookups;
    };
    const Case cases[] = {
        {10, 64, 0x180, 0x0000, 1, 0}, {10, 63, 5, 0x0003, 0, 0},     {10, 0xFF, 5, 0x0004, 0, 1},
        {10, 64, 5, 0x0001, 1, 1},     {10, 64, 0x107, 0x8002, 1, 1}, {11, 0xFF, 128, 0, 0, 0},
        {9, 0xFF, 128, 0, 0, 0},       {30, 0xFF, 128, 0, 0, 0},
    };
    for (const Case& c : cases) {
        weakness->calls.clear();
        weakness_mask = c.mask;
        player(c.pose, 1, c.charge);
        EXPECT_EQ(ask(kCheckPseudoVortex, c.slot), c.expected) << c.pose << " " << c.charge << " " << c.slot;
        ASSERT_EQ(weakness->calls.size(), c.lookups);
        if (c.lookups) {
            EXPECT_EQ(weakness->calls[0].r[0], c.slot & 0xFF);
        }
    }
}

TEST_F(PoseTest, PassThroughBlocks) {
    struct Case {
        uint32_t pose, speed, charge, mask;
        uint32_t expected;
    };
    const Case cases[] = {
        {9, 1, 0, 0, 1},        {37, 0x80, 0, 0, 1},    {9, 0, 0xFF, 3, 0},  {24, 0, 0, 0, 1},
        {11, 1, 0xFF, 3, 0},    {12, 1, 0, 0, 1},       {12, 0, 0xFF, 3, 0}, {10, 0, 64, 0x0002, 1},
        {10, 0, 64, 0x0008, 0}, {10, 1, 63, 0x0003, 0},
    };
    for (const Case& c : cases) {
        weakness_mask = c.mask;
        player(c.pose, c.speed, c.charge);
        EXPECT_EQ(ask(kCheckPassThroughSprite, 6), c.expected) << c.pose;
    }
}

TEST_F(PoseTest, AbsorbFlag) {
    const uint32_t sprite = relocate(0x08012854, kCurrentSprite, 56, "current");
    struct Case {
        uint32_t pose, status, entry_byte;
        bool sets;
    };
    const Case cases[] = {{0, 0x0001, 15, false}, {0, 0x0001, 32, false},  {0, 0x0001, 16, true},
                          {0, 0x0001, 31, true},  {0, 0x2001, 0xFF, true}, {1, 0x2001, 16, false}};
    for (const Case& c : cases) {
        seed_record(sprite, 4);
        machine.poke8(sprite + kPose, c.pose);
        machine.poke16(sprite + kStatus, c.status);
        machine.poke8(sprite + kRoomEntryByte, c.entry_byte);
        machine.poke8(sprite + kProperties, 0x81);
        ASSERT_TRUE(call_routine(kTrySetAbsorbXFlag).returned);
        EXPECT_EQ(machine.peek8(sprite + kProperties), c.sets ? 0x83u : 0x81u) << c.entry_byte;
    }
}

} // namespace
} // namespace tovaquarn::test::helpers
