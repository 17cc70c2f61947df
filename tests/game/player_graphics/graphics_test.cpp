// The player's per-frame graphics routine: timers, position history, body groups, the arm-cannon
// and effect stage and the palette precedence.
#include "game/player_graphics/graphics_fixture.h"

namespace tovaquarn::test {
namespace {

class GraphicsRoutineTest : public GraphicsTest {
  protected:
    CallResult run(uint32_t facing) {
        set_args({facing});
        return call_routine(kRavikUpdateGraphics);
    }
};

TEST_F(GraphicsRoutineTest, FlashTimerHoldsOnlyInTheHurtPose) {
    struct Case {
        uint8_t pose, timer, after;
    };
    for (const Case c : {Case{17, 40, 40}, Case{18, 40, 39}, Case{0, 1, 0}, Case{0, 0, 0}, Case{17, 0, 0}}) {
        SCOPED_TRACE(int(c.pose));
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kRavik + kRavikFlashTimer, c.timer);
        machine.poke8(kTimers + kTimersGlow, c.timer);
        ASSERT_TRUE(run(0).returned);
        EXPECT_EQ(machine.peek8(kRavik + kRavikFlashTimer), c.after);
        EXPECT_EQ(machine.peek8(kTimers + kTimersGlow),
                  c.timer ? c.timer - 1 : 0); // the glow counts in any pose
    }
}

TEST_F(GraphicsRoutineTest, EchoStaysSixteenFramesAfterTheBoost) {
    machine.poke8(kRavik + kRavikSpeedBoost, 0x80);
    ASSERT_TRUE(run(0).returned);
    EXPECT_EQ(machine.peek8(kEcho + kEchoActive), 1);
    EXPECT_EQ(machine.peek8(kEcho + kEchoTimer), 16);
    machine.poke8(kRavik + kRavikSpeedBoost, 0);
    for (int frame = 1; frame <= 17; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(run(0).returned);
        EXPECT_EQ(machine.peek8(kEcho + kEchoActive), frame <= 16 ? 1 : 0);
        EXPECT_EQ(machine.peek8(kEcho + kEchoTimer), frame <= 16 ? 16 - frame : 0);
    }
}

TEST_F(GraphicsRoutineTest, PositionHistoryCounterAndFullFlag) {
    // Counter c: entry c AND 63 gets the position; then c + 1, or c - 127 past 256 (signed).
    struct Case {
        uint16_t counter, next;
        uint8_t full;
    };
    for (const Case c : {Case{256, 257, 1}, Case{257, 130, 1}, Case{130, 131, 1}, Case{62, 63, 0},
                         Case{63, 64, 1}, Case{0xFFFF, 0, 0}, Case{0x8000, 0x8001, 0}}) {
        SCOPED_TRACE(c.counter);
        machine.poke16(kCounter, c.counter);
        machine.poke8(kFull, 0);
        machine.poke16(kPrevX, uint16_t(0x8100 + c.counter));
        machine.poke16(kPrevY, uint16_t(0x9200 + c.counter));
        ASSERT_TRUE(run(0).returned);
        EXPECT_EQ(machine.peek16(kCounter), c.next);
        EXPECT_EQ(machine.peek8(kFull), c.full);
        const uint32_t entry = c.counter & 63;
        EXPECT_EQ(machine.peek16(kPositions + 2 * entry), uint16_t(0x8100 + c.counter));
        EXPECT_EQ(machine.peek16(kPositions + 128 + 2 * entry), uint16_t(0x9200 + c.counter));
    }
    // The flag is never cleared here.
    machine.poke16(kCounter, 3);
    machine.poke8(kFull, 1);
    ASSERT_TRUE(run(0).returned);
    EXPECT_EQ(machine.peek8(kFull), 1);
}

// The group index of a body group's lowest pose.
uint32_t gi_of(uint32_t pose) {
    for (uint32_t i = 0; i < std::size(kBodyGroups); ++i)
        if (kBodyGroups[i] == pose) return i;
    return 99;
}

TEST_F(GraphicsRoutineTest, BodyGroupsRowsAndTables) {
    struct Case {
        uint8_t pose, aim, facing_arg;
        uint16_t direction, buttons;
        uint8_t request, highlight;
        uint32_t body_gi, body_row, arm_gi, arm_row;
    };
    const uint32_t per_pose = 0xFFFF; // marks the per-pose tables: row = pose
    const Case cases[] = {
        {3, 2, 0, 0x10, 0, 0, 0, gi_of(3), 2, 21 + gi_of(3), 2},
        {kSharesGroup0, 4, 1, 0x20, 0, 0, 0, gi_of(0), 4, 21 + gi_of(0), 4},
        {kSharesGroup40, 3, 1, 0x20, 0, 0, 0, gi_of(40), 3, 21 + gi_of(40), 3},
        {47, 5, 0, 0x10, 0, 0, 0, gi_of(47), 5, 21 + gi_of(47), 5},
        {24, 1, 0, 0x10, 0x20, 0, 0, gi_of(24), 2, 21 + gi_of(24), 2}, // LEFT held facing right: r + 1
        {24, 1, 0, 0x10, 0x10, 0, 0, gi_of(24), 1, 21 + gi_of(24), 1}, // RIGHT held: r
        {24, 1, 1, 0x20, 0x30, 0, 0, gi_of(24), 2, 21 + gi_of(24), 2}, // both held facing left: r + 1
        {36, 1, 0, 0x10, 0, 2, 0, gi_of(36), 2, 21 + gi_of(36), 2},    // the spark direction
        {37, 5, 1, 0x20, 0, 0, 0, gi_of(37), 0, 21 + gi_of(37), 0},
        {31, 1, 0, 0x10, 0, 0, 1, gi_of(31), 2, kPerPoseArm, per_pose}, // missiles: r + 1
        {31, 1, 0, 0x10, 0, 0, 0x11, gi_of(31), 1, kPerPoseArm, per_pose},
        {63, 3, 0, 0x10, 0x80, 0, 0, gi_of(63), 0, kPerPoseArm, per_pose}, // only DOWN: row 0
        {63, 3, 1, 0x20, 0x40, 0, 0, gi_of(63), 1, kPerPoseArm, per_pose}, // UP: row 1
        {38, 2, 0, 0x10, 0, 0, 0, kPerPoseBody, per_pose, kPerPoseArm, per_pose},
        {64, 2, 1, 0x20, 0, 0, 0, kPerPoseBody, per_pose, kPerPoseArm, per_pose}, // above the table
        {69, 2, 0, 0x10, 0, 0, 0, kPerPoseBody, per_pose, kPerPoseArm, per_pose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pose " + std::to_string(c.pose));
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kRavik + kRavikAim, c.aim);
        machine.poke16(kRavik + kRavikDirection, c.direction);
        machine.poke16(kButtons, c.buttons);
        machine.poke8(kRavik + kRavikRequestByte, c.request);
        machine.poke8(kRavik + kRavikHighlight, c.highlight);
        ASSERT_TRUE(run(0x300 | c.facing_arg).returned);
        const uint32_t body_row = c.body_row == per_pose ? c.pose : c.body_row;
        const uint32_t arm_row = c.arm_row == per_pose ? c.pose : c.arm_row;
        EXPECT_EQ(info32(kGfxBodyFrame), body_frame_id(c.body_gi, body_row, c.facing_arg, 1));
        if (c.pose < 23 || c.pose > 64 || c.pose == 24 || c.pose == 31 || c.pose == 36 || c.pose == 37 ||
            c.pose == 38 || c.pose == 47 || c.pose == 63) {
            EXPECT_EQ(info32(kGfxArmFrame), arm_frame_id(c.arm_gi, arm_row, c.facing_arg, 1));
        }
    }
}

TEST_F(GraphicsRoutineTest, BodyTileRowsFromTheBlocks) {
    ASSERT_TRUE(run(0).returned);
    // Top block (5, 0): row 1 is 160 bytes, row 2 empty and starting at row 1's end.
    EXPECT_EQ(info32(kGfxBodyTop1Src), kTopBlock + 2);
    EXPECT_EQ(info16(kGfxBodyTop1Size), 160);
    EXPECT_EQ(info32(kGfxBodyTop2Src), kTopBlock + 2 + 160);
    EXPECT_EQ(info16(kGfxBodyTop2Size), 0);
    EXPECT_EQ(info32(kGfxBodyBottom1Src), kBottomBlock + 2);
    EXPECT_EQ(info16(kGfxBodyBottom1Size), 96);
    EXPECT_EQ(info32(kGfxBodyBottom2Src), kBottomBlock + 2 + 96);
    EXPECT_EQ(info16(kGfxBodyBottom2Size), 64);
}

TEST_F(GraphicsRoutineTest, ArmCannonTilesByArmedAndFacing) {
    struct Case {
        uint8_t pose, aim, highlight;
        uint16_t direction;
        uint32_t tiles_first, row; // the word index of the top table, from kWDefaultTiles
    };
    const Case cases[] = {
        {0, 2, 0x01, 0x20, 2, 2},       // armed, left: armed-left tables, entry 2
        {0, 2, 0x10, 0x20, 6, 2},       // plain, left
        {1, 4, 0x81, 0x10, 0, 4},       // armed right
        {2, 1, 0x00, 0x10, 4, 1},       // plain right
        {64, 1, 0x00, 0x10, 4, 5},      // grabbed: entry 5 whatever the aim
        {41, 3, 0x01, 0x10, 8, 3},      // the ladder group's own tables (group 40)
        {43, 3, 0x00, 0x20, 16 + 6, 3}, // group 43's own tables
        {24, 1, 0x00, 0x10, 4, 2},      // the body group's row (pose 24, LEFT held)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pose " + std::to_string(c.pose));
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kRavik + kRavikAim, c.aim);
        machine.poke8(kRavik + kRavikHighlight, c.highlight);
        machine.poke16(kRavik + kRavikDirection, c.direction);
        machine.poke16(kButtons, 0x20);
        ASSERT_TRUE(run(0).returned); // the tables follow the direction field, not the argument
        EXPECT_EQ(info32(kGfxArmRow1Src), tile_block(c.tiles_first, c.row));
        EXPECT_EQ(info32(kGfxArmRow2Src), tile_block(c.tiles_first + 1, c.row));
        EXPECT_EQ(info16(kGfxArmRow1Size), 192);
        EXPECT_EQ(info16(kGfxArmRow2Size), 192);
        const uint32_t frame = info32(kGfxArmFrame);
        EXPECT_EQ(info16(kGfxArmHeader), machine.peek16(frame));
    }
}

TEST_F(GraphicsRoutineTest, EffectGroups) {
    struct Case {
        uint8_t pose, stage, facing;
        uint32_t frame; // 0: unchanged (the seed)
        uint16_t header, size1, size2;
        uint32_t row1, row2;
    };
    const uint32_t k = 1; // the effect frame
    const Case cases[] = {
        {23, 0, 0, graphics_value(kWGroup23Effect) + 0x800 + k, 0x2000, 192, 192,
         graphics_value(kWGroup23Top), graphics_value(kWGroup23Bottom)},
        {30, 0, 1, graphics_value(kWGroup30Pair) + 0x900 + 0x10 + k, 0x1000, 256, 256,
         graphics_value(kWGroup30Top) + 0x800 + k, graphics_value(kWGroup30Bottom) + 0x800 + k},
        {kSharesGroup30, 0, 0, graphics_value(kWGroup30Pair) + 0x900 + k, 0x1000, 256, 256,
         graphics_value(kWGroup30Top) + 0x800 + k, graphics_value(kWGroup30Bottom) + 0x800 + k},
        {52, 0, 0, graphics_value(kWGroup52Pair) + 0x900 + k, 0x2000, 512, 512, graphics_value(kWGroup52Top),
         graphics_value(kWGroup52Bottom)},
        {61, 1, 0, graphics_value(kWGroup61Effect) + 0x800 + k, 0x1000, 384, 256,
         graphics_value(kWGroup61Top) + 0x800 + k, graphics_value(kWGroup61Bottom) + 0x800 + k},
        {61, 0, 0, 0, 0, 0, 0, 0, 0},
        {62, 2, 1, graphics_value(kWGroup62Pair) + 0x900 + 0x10 + k, 0x2000, 256, 256,
         graphics_value(kWGroup62Top) + 0x800 + k, graphics_value(kWGroup62Bottom) + 0x800 + k},
        {62, 3, 0, 0, 0x2000, 0, 0, 0, 0},
        {62, 0, 0, 0, 0, 0, 0, 0, 0},
        {62, 4, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pose " + std::to_string(c.pose) + " stage " + std::to_string(c.stage));
        seed_pattern(kInfo, 60);
        machine.poke8(kRavik + kRavikPose, c.pose);
        machine.poke8(kAnimInfo + kAnimStage, c.stage);
        const size_t from = machine.log.size();
        ASSERT_TRUE(run(c.facing).returned);
        EXPECT_EQ(info16(kGfxArmHeader), c.header);
        EXPECT_EQ(info32(kGfxArmFrame), c.frame ? c.frame : 0xC5C5C5C5u);
        EXPECT_EQ(info16(kGfxArmRow1Size), c.size1);
        EXPECT_EQ(info16(kGfxArmRow2Size), c.size2);
        EXPECT_EQ(info32(kGfxArmRow1Src), c.row1 ? c.row1 : 0xC5C5C5C5u);
        EXPECT_EQ(info32(kGfxArmRow2Src), c.row2 ? c.row2 : 0xC5C5C5C5u);
        // The dying pose's first stage copies twice by DMA: source, destination, control, read back.
        std::vector<uint32_t> dma;
        for (size_t i = from; i < machine.log.size(); ++i)
            if (machine.log[i].address >= 0x040000D4 && machine.log[i].address < 0x040000E0)
                dma.push_back(machine.log[i].write ? machine.log[i].value : 0xFFFFFFFFu);
        if (c.pose == 62 && c.stage == 0)
            EXPECT_EQ(dma, (std::vector<uint32_t>{0x02020000, 0x02020100, 0x102, 0xFFFFFFFF, 0x02020300,
                                                  0x02020400, 0x105, 0xFFFFFFFF}));
        else
            EXPECT_TRUE(dma.empty());
    }
}

TEST_F(GraphicsRoutineTest, EffectTileTablesFollowTheEffectFrame) {
    machine.poke8(kRavik + kRavikPose, 30);
    machine.poke8(kAnimInfo + kAnimFrame, 3);
    ASSERT_TRUE(run(0).returned);
    EXPECT_EQ(info32(kGfxArmFrame), graphics_value(kWGroup30Pair) + 0x900 + 3);
    EXPECT_EQ(info32(kGfxArmRow1Src), graphics_value(kWGroup30Top) + 0x800 + 3);
}

} // namespace
} // namespace tovaquarn::test
