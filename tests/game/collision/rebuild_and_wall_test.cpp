// The stepped background-1 rebuild (save, twelve window rows, restore, stages that do nothing) and
// the wall rewrite of the double's elevator scene.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/collision/collision_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kState = 0x02030900, kViewY = 0x02030910, kViewX = 0x02030914;
constexpr uint32_t kTilemapA = 0x0600C000, kSavedB = 0x0202E000;
constexpr uint32_t kValue16 = 0x8A16, kValue22 = 0x8A22, kValue23 = 0x8A23, kValue25 = 0x8A25,
                   kValue26 = 0x8A26, kValue33 = 0x8A33, kValue34 = 0x8A34;

class RebuildTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        room(40, 30);
        cart.word(0x0806898C, kState);
        cart.word(0x080689E4, kTilemapA);
        cart.word(0x080689E8, kSavedB);
        cart.word(0x08068A48, kViewY);
        cart.word(0x08068A4C, kViewX);
        cart.word(0x08068AB0, 0x00110000 | kValue16);
        cart.word(0x08068A58, 0x00220000 | kValue22);
        cart.word(0x08068AE8, 0x00330000 | kValue23);
        cart.word(0x08068A70, 0x00440000 | kValue25);
        cart.word(0x08068A64, 0x00550000 | kValue26);
        cart.word(0x08068A7C, 0x00660000 | kValue33);
        cart.word(0x08068A88, 0x00770000 | kValue34);
        for (uint16_t b = 0; b < 64; ++b)
            define(b, 0, b);
        dma = &stub(kColDmaTransfer);
        draw = &stub(kBgClipSetBg1TilemapValue);
        view(5, 10);
    }
    void view(uint32_t row, uint32_t column) {
        machine.poke16(kViewY, static_cast<uint16_t>(row * 64 + 40));
        machine.poke16(kViewX, static_cast<uint16_t>(column * 64 + 63));
    }
    void stage(uint8_t value, uint8_t counter) {
        machine.poke8(kState, value);
        machine.poke8(kState + 1, counter);
    }
    void step() { ASSERT_TRUE(call_routine(kTilemapRebuildStep).returned); }
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> drawn() {
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> out;
        for (const StubCall& c : draw->calls)
            out.emplace_back(c.r[0], c.r[1], c.r[2]);
        draw->calls.clear();
        return out;
    }
    StubRecord *dma = nullptr, *draw = nullptr;
};

TEST_F(RebuildTest, TwelveRowsAroundTheView) {
    block(4, 9, 19);
    block(4, 25, 24);
    block(4, 26, 16); // outside the window
    block(4, 12, 27);
    block(4, 14, 0x8013);
    block(15, 9, 35);
    block(16, 9, 22); // below the window
    stage(1, 0xC5);
    step();
    ASSERT_EQ(dma->calls.size(), 1u);
    EXPECT_EQ(dma->calls[0].r, (std::array<uint32_t, 4>{3, kTilemapA, kSavedB, 0x1000}));
    EXPECT_EQ(dma->calls[0].stacked[0], 16u);
    EXPECT_EQ(drawn(),
              (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{kValue16, 4, 9}, {kValue23, 4, 25}}));
    EXPECT_EQ(machine.peek8(kState), 2u);
    EXPECT_EQ(machine.peek8(kState + 1), 1u);
    for (int i = 0; i < 11; ++i)
        step();
    EXPECT_EQ(drawn(), (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{0x8000, 15, 9}}));
    EXPECT_EQ(machine.peek8(kState), 2u);
    step();
    EXPECT_EQ(machine.peek8(kState), 3u);
    EXPECT_EQ(machine.peek8(kState + 1), 12u);
    EXPECT_TRUE(drawn().empty());
    step();
    EXPECT_EQ(dma->calls.size(), 1u) << "stage 3 does nothing";

    stage(128, 12);
    step();
    ASSERT_EQ(dma->calls.size(), 2u);
    EXPECT_EQ(dma->calls[1].r, (std::array<uint32_t, 4>{3, kSavedB, kTilemapA, 0x1000}));
    EXPECT_EQ(machine.peek8(kState), 0u);
    EXPECT_EQ(machine.peek8(kState + 1), 0u);
    step();
    EXPECT_EQ(dma->calls.size(), 2u);
}

TEST_F(RebuildTest, EveryBehaviourGroup) {
    const uint16_t behaviours[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 33, 34, 35, 15, 27, 32};
    for (uint32_t i = 0; i < 17; ++i)
        block(4, 9 + i, behaviours[i]);
    stage(2, 0);
    step();
    std::vector<uint32_t> values;
    for (auto [value, row, column] : drawn())
        values.push_back(value);
    EXPECT_EQ(values,
              (std::vector<uint32_t>{kValue16, kValue16, kValue16, kValue16, kValue16, kValue16, kValue22,
                                     kValue23, kValue23, kValue25, kValue26, kValue33, kValue34, 0x8000}));
}

TEST_F(RebuildTest, TheWindowFollowsTheViewAndSkipsBlocksOutsideTheMap) {
    view(0, 0);
    block(0, 0, 19);
    block(0, 15, 19);
    stage(2, 0);
    step(); // row -1: outside the map
    EXPECT_TRUE(drawn().empty());
    view(0, 30);
    block(0, 39, 19);
    step(); // row 0, columns 29 to 45
    EXPECT_EQ(drawn(), (std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{kValue16, 0, 39}}));
    stage(5, 0);
    step();
    stage(128, 3); // a restore while rows are still being rewritten
    step();
    EXPECT_EQ(dma->calls.size(), 1u);
    set_args({});
    stage(2, 12);
    EXPECT_EQ(call_routine(kTilemapRebuildRow).r(0), 1u);
}

// --- The wall of the double's elevator scene ---

constexpr uint32_t kRoomGate = 0x02030A00;

class ElevatorSceneWallTest : public CollisionTest {
  protected:
    void SetUp() override {
        CollisionTest::SetUp();
        room(20, 20);
        cart.word(0x0806CCF0, kRoomGate);
        machine.poke8(kRoomGate, 12);
        for (uint32_t r = 0; r < 20; ++r)
            for (uint32_t c = 0; c < 20; ++c)
                machine.poke16(kBg1MapBuffer + 2 * (r * 20 + c), static_cast<uint16_t>(0x8000 | r << 8 | c));
        set = &stub(kBgClipSetBg1BlockValue);
        event = &stub(kColSoundEventUpdate);
    }
    StubRecord *set = nullptr, *event = nullptr;
};

TEST_F(ElevatorSceneWallTest, SideSelectsTheColumnsAndTheEvent) {
    struct Case {
        uint32_t r0, first, event;
    };
    for (Case c : {Case{0, 3, 18}, Case{1, 14, 19}, Case{0x101, 14, 19}, Case{0x100, 3, 18}}) {
        set->calls.clear();
        event->calls.clear();
        set_args({c.r0});
        ASSERT_TRUE(call_routine(kBgClipUpdateVexaElevatorCutscene).returned);
        ASSERT_EQ(set->calls.size(), 12u);
        size_t i = 0;
        for (uint32_t row = 14; row <= 17; ++row)
            for (uint32_t column = c.first; column < c.first + 3; ++column, ++i) {
                EXPECT_EQ(set->calls[i].r[0], 0x8000u | row << 8 | column);
                EXPECT_EQ(set->calls[i].r[1], row - 9);
                EXPECT_EQ(set->calls[i].r[2], column);
            }
        ASSERT_EQ(event->calls.size(), 1u);
        EXPECT_EQ(event->calls[0].r[0], c.event);
        EXPECT_EQ(event->calls[0].r[1], 8u);
    }
}

TEST_F(ElevatorSceneWallTest, OtherRoomsDoNothing) {
    machine.poke8(kRoomGate, 13);
    set_args({0});
    ASSERT_TRUE(call_routine(kBgClipUpdateVexaElevatorCutscene).returned);
    EXPECT_TRUE(set->calls.empty());
    EXPECT_TRUE(event->calls.empty());
}

} // namespace
} // namespace tovaquarn::test
