// Tanks: the pick-up order over the probes, the capacity limits, the message box, the gates, the
// finishing step's calls; and the collected-tank records (append, removal at room load, reveal of
// hidden tanks, the per-screen count).
#include <gtest/gtest.h>

#include "game/collision/transition_tank_fixture.h"

namespace tovaquarn::test {
namespace {

using TankPickupTest = TransitionTankTest;

TEST_F(TankPickupTest, ProbeThreeFirstAndOneTankPerCall) {
    probes({38, 0, 0, 36});
    touch();
    ASSERT_EQ(minimap->calls.size(), 1u);
    EXPECT_EQ(minimap->calls[0].r[0], 10u); // column, then row
    EXPECT_EQ(minimap->calls[0].r[1], 7u);
    EXPECT_EQ(machine.peek8(kCollectingTank), 1u);
    EXPECT_EQ(machine.peek16(kLastTankCollected), 36u);
    EXPECT_EQ(machine.peek8(kLastTankCollected + 2), 10u);
    EXPECT_EQ(machine.peek8(kLastTankCollected + 3), 7u);
    EXPECT_EQ(machine.peek16(kEquipment + 6), 255u);
    EXPECT_EQ(machine.peek16(kEquipment + 4), 0x85u);
    ASSERT_EQ(spawn->calls.size(), 1u);
    EXPECT_EQ(spawn->calls[0].r, (std::array<uint32_t, 4>{33, 0x81, 6, 16}));
    EXPECT_EQ(spawn->calls[0].stacked[0], 660u);
    EXPECT_EQ(spawn->calls[0].stacked[1], 672u);
    EXPECT_EQ(spawn->calls[0].stacked[2], 0u);
    // While collecting, no other tank is taken.
    touch();
    EXPECT_EQ(minimap->calls.size(), 1u);
}

TEST_F(TankPickupTest, TheTanksBlockComesFromTheTankSlotTable) {
    const uint8_t pair[2] = {0, 1}; // probe 3 names row slot 0 and column slot 1
    cart.blob(kTankSlots + 6, pair);
    probes({0, 0, 0, 36});
    touch();
    ASSERT_EQ(minimap->calls.size(), 1u);
    EXPECT_EQ(minimap->calls[0].r[0], 9u);
    EXPECT_EQ(minimap->calls[0].r[1], 8u);
    EXPECT_EQ(machine.peek8(kLastTankCollected + 2), 9u);
    EXPECT_EQ(machine.peek8(kLastTankCollected + 3), 8u);
}

TEST_F(TankPickupTest, UncollectableAndRefusedTanksDoNotStopTheScan) {
    probes({0, 37, 0, 40}); // probe 3: kind 0; probe 1: energy
    touch();
    ASSERT_EQ(minimap->calls.size(), 1u);
    EXPECT_EQ(minimap->calls[0].r[0], 9u);
    EXPECT_EQ(machine.peek16(kLastTankCollected), 37u);
    EXPECT_EQ(machine.peek16(kEquipment + 2), 0x8099u) << "beyond the limit: unchanged";

    machine.poke8(kCollectingTank, 0);
    minimap_result = 0;
    probes({38, 0, 0, 36});
    minimap->calls.clear();
    touch();
    EXPECT_EQ(minimap->calls.size(), 2u);
    EXPECT_EQ(machine.peek8(kCollectingTank), 0u);
    EXPECT_EQ(spawn->calls.size(), 1u) << "only the first pick-up showed a message";
}

TEST_F(TankPickupTest, CapacityLimits) {
    struct Case {
        uint16_t behaviour;
        uint16_t max_missiles;
        uint8_t max_bombs;
        uint16_t max_energy;
        uint16_t want_missiles, want_max_missiles;
        uint8_t want_bombs, want_max_bombs;
        uint16_t want_energy, want_max_energy;
    };
    for (Case c : {Case{36, 250, 200, 1000, 0x85, 255, 0x80, 200, 5, 1000},
                   Case{36, 251, 200, 1000, 0x80, 251, 0x80, 200, 5, 1000},
                   Case{38, 250, 252, 1000, 0x80, 250, 0x82, 254, 5, 1000},
                   Case{38, 250, 253, 1000, 0x80, 250, 0x80, 253, 5, 1000},
                   Case{37, 250, 200, 1199, 0x80, 250, 0x80, 200, 1299, 1299},
                   Case{37, 250, 200, 1200, 0x80, 250, 0x80, 200, 5, 1200},
                   Case{41, 250, 200, 1000, 0x80, 250, 0x80, 200, 5, 1000}}) {
        equipment(5, c.max_energy, 0x80, c.max_missiles, 0x80, c.max_bombs);
        machine.poke8(kCollectingTank, 0);
        spawn->calls.clear();
        probes({0, 0, 0, c.behaviour});
        touch();
        EXPECT_EQ(machine.peek16(kEquipment + 4), c.want_missiles) << c.behaviour;
        EXPECT_EQ(machine.peek16(kEquipment + 6), c.want_max_missiles) << c.behaviour;
        EXPECT_EQ(machine.peek8(kEquipment + 8), c.want_bombs) << c.behaviour;
        EXPECT_EQ(machine.peek8(kEquipment + 9), c.want_max_bombs) << c.behaviour;
        EXPECT_EQ(machine.peek16(kEquipment + 0), c.want_energy) << c.behaviour;
        EXPECT_EQ(machine.peek16(kEquipment + 2), c.want_max_energy) << c.behaviour;
        EXPECT_EQ(spawn->calls.size(), 1u) << "the message shows at the limit too";
        EXPECT_EQ(machine.peek8(kCollectingTank), 1u);
    }
    machine.poke8(kCollectingTank, 0);
    spawn->calls.clear();
    probes({0, 0, 0, 39}); // no message number
    touch();
    EXPECT_TRUE(spawn->calls.empty());
    EXPECT_EQ(machine.peek8(kCollectingTank), 1u);
}

TEST_F(TankPickupTest, GateAndCollectingFlagStopThePickUp) {
    probes({0, 0, 0, 36});
    machine.poke8(kTankGate, 0x80);
    touch();
    machine.poke8(kTankGate, 0);
    machine.poke8(kCollectingTank, 0xFF); // a signed test: any non-zero value
    touch();
    EXPECT_TRUE(minimap->calls.empty());
}

TEST_F(TankPickupTest, FinishingStepCallsInOrder) {
    struct Case {
        uint16_t behaviour;
        uint32_t clip_value;
        uint32_t kind;
    };
    for (Case c : {Case{36, 0, 1}, Case{43, kClipdataAfter, 2}}) {
        StubRecord& bg1 = stub(kBgClipSetBg1BlockValue, true, [this] { note('B'); });
        StubRecord& clip = stub(kBgClipSetClipdataBlockValue, true, [this] { note('C'); });
        StubRecord& record = stub(kBgClipSetTankAsCollected, true, [this] { note('R'); });
        StubRecord& mark = stub(kColMinimapSetItemCollected, true, [this] { note('M'); });
        clear_sequence();
        machine.poke8(kCollectingTank, 1);
        machine.poke16(kLastTankCollected, c.behaviour);
        machine.poke8(kLastTankCollected + 2, 0x91);
        machine.poke8(kLastTankCollected + 3, 0x92);
        ASSERT_TRUE(call_routine(kBgClipFinishCollectingTank).returned);
        EXPECT_EQ(machine.peek8(kCollectingTank), 0u);
        EXPECT_EQ(sequence(), "BCRM");
        EXPECT_EQ(bg1.calls.back().r[0], 0u);
        EXPECT_EQ(bg1.calls.back().r[1], 0x92u);
        EXPECT_EQ(bg1.calls.back().r[2], 0x91u);
        EXPECT_EQ(clip.calls.back().r[0] & 0xFFFF, c.clip_value);
        EXPECT_EQ(clip.calls.back().r[1], 0x92u);
        EXPECT_EQ(record.calls.back().r[0], 0x91u);
        EXPECT_EQ(record.calls.back().r[1], 0x92u);
        EXPECT_EQ(record.calls.back().r[2], c.kind);
        EXPECT_EQ(mark.calls.back().r[0], 0x91u);
        EXPECT_EQ(mark.calls.back().r[1], 0x92u);
    }
    StubRecord& bg1 = stub(kBgClipSetBg1BlockValue);
    machine.poke8(kCollectingTank, 1);
    machine.poke16(kLastTankCollected, 40); // kind 0
    ASSERT_TRUE(call_routine(kBgClipFinishCollectingTank).returned);
    EXPECT_EQ(machine.peek8(kCollectingTank), 0u);
    EXPECT_TRUE(bg1.calls.empty());
}

// --- Collected-tank records ---

constexpr uint32_t kTable = 0x02032800; // relocated CollectedTankTable (2,304 bytes)
constexpr uint32_t kCounts = 0x02030400, kAreaCopy = 0x02030410, kRoomCopy = 0x02030411;
constexpr uint32_t kAreaCopy2 = 0x02030412, kRoomCopy2 = 0x02030413, kSkip = 0x02030414;
constexpr uint32_t kBackgroundsCopy = 0x02030420, kBackgroundsCopy2 = 0x02030440, kPointersCopy = 0x02030460,
                   kPointersCopy2 = 0x02030470;
constexpr uint32_t kAfterRemoval = 0x0000A0A5;

class TankRecordsTest : public TransitionTankTest {
  protected:
    void SetUp() override {
        TransitionTankTest::SetUp();
        cart.word(0x0806CD70, kTable);
        cart.word(0x0806CED4, kTable);
        cart.word(0x0806CD78, kCounts);
        cart.word(0x0806CD1C, kAreaCopy);
        cart.word(0x0806CE70, kAreaCopy2);
        cart.word(0x0806CD74, kRoomCopy);
        cart.word(0x0806CEDC, kRoomCopy2);
        cart.word(0x0806CE6C, kSkip);
        cart.word(0x0806CEE0, kBackgroundsCopy);
        cart.word(0x0806CE34, kBackgroundsCopy2);
        cart.word(0x0806CED8, kPointersCopy);
        cart.word(0x0806CE38, kPointersCopy2);
        cart.word(0x0806CEE4, 0x12340000 | kAfterRemoval);
        cart.word(0x0806CE3C, 0xFFFF7F00); // E: counts the raw values 0x8100 and 0x8101
        cart.word(0x0806CC04, 0x0140);
        cart.word(0x0806CC1C, 0x0139);
        cart.word(0x0806CC48, 0x0141);
        for (uint32_t copy : {kBackgroundsCopy, kBackgroundsCopy2})
            for (uint32_t i = 0; i < 32; i += 4)
                machine.poke32(copy + i, machine.peek32(kBackgroundsData + i));
        for (uint32_t i = 0; i < 32; i += 4)
            machine.poke32(kBackgroundsData + i, 0x02020000);
        for (uint32_t copy : {kPointersCopy, kPointersCopy2})
            for (uint32_t i = 0; i < 12; i += 4)
                machine.poke32(copy + i, machine.peek32(kTilemapAndClipPointers + i));
        for (uint32_t i = 0; i < 2304; ++i)
            machine.poke8(kTable + i, 0xFF);
        for (uint32_t a = 0; a < 8; ++a)
            machine.poke8(kCounts + a, static_cast<uint8_t>(0x80 + a));
        machine.poke8(kSkip, 0);
    }
    void place(uint8_t area, uint8_t room_number) {
        machine.poke8(kAreaCopy, area);
        machine.poke8(kAreaCopy2, area);
        machine.poke8(kRoomCopy, room_number);
        machine.poke8(kRoomCopy2, room_number);
    }
    void collect(uint32_t column, uint32_t row, uint32_t kind) {
        set_args({column, row, kind});
        ASSERT_TRUE(call_routine(kBgClipSetTankAsCollected).returned);
    }
};

TEST_F(TankRecordsTest, SectionsAndTheirLimits) {
    place(0, 9);
    for (uint32_t i = 0; i < 129; ++i)
        collect(0x10000 + 300, 0x10000 + i, 0x102);
    EXPECT_EQ(machine.peek8(kCounts), static_cast<uint8_t>(0x80 + 128));
    EXPECT_EQ(machine.peek32(kTable + 4 * 127), 0x7F2C0209u); // room 9, kind 2, column 44, row 127
    EXPECT_EQ(machine.peek8(kTable + 512), 0xFFu) << "area 0 ends where area 1 begins";
    place(5, 3);
    for (uint32_t i = 0; i < 65; ++i)
        collect(i, 7, 1);
    EXPECT_EQ(machine.peek8(kCounts + 5), static_cast<uint8_t>(0x85 + 64));
    EXPECT_EQ(machine.peek32(kTable + 1536 + 4 * 63), 0x073F0103u);
    EXPECT_EQ(machine.peek8(kTable + 1792), 0xFFu);
    place(8, 3);
    collect(1, 1, 1);
    EXPECT_EQ(machine.peek8(kCounts + 5), static_cast<uint8_t>(0x85 + 64));
}

TEST_F(TankRecordsTest, FirstEmptyRecordIsUsed) {
    place(2, 3);
    machine.poke32(kTable + 768, 0x01010103);
    machine.poke32(kTable + 768 + 8, 0x02020203);
    collect(5, 6, 3);
    EXPECT_EQ(machine.peek32(kTable + 768 + 4), 0x06050303u);
    EXPECT_EQ(machine.peek8(kCounts + 2), 0x83u);
}

TEST_F(TankRecordsTest, RemovalErasesTheRoomsRecordsUntilTheFirstEmptyOne) {
    place(2, 3);
    // Records: room 3 at (4, 2), room 5 at (5, 2), room 3 at (6, 2), empty, room 3 at (7, 2).
    machine.poke32(kTable + 768 + 0, 0x02040103);
    machine.poke32(kTable + 768 + 4, 0x02050105);
    machine.poke32(kTable + 768 + 8, 0x02060103);
    machine.poke32(kTable + 768 + 16, 0x02070103);
    for (uint32_t c = 4; c <= 7; ++c) {
        block(2, c, c == 6 ? 43 : 36);
        machine.poke16(kBg1MapBuffer + 2 * (2 * 30 + c), 0x7000);
    }
    ASSERT_TRUE(call_routine(kBgClipRemoveCollectedTanks).returned);
    EXPECT_EQ(clip(2, 4), 0u);
    EXPECT_EQ(bg1(2, 4), 0u);
    EXPECT_EQ(clip(2, 5), 36u);
    EXPECT_EQ(clip(2, 6), kAfterRemoval);
    EXPECT_EQ(bg1(2, 6), 0u);
    EXPECT_EQ(clip(2, 7), 36u);
    EXPECT_EQ(bg1(2, 7), 0x7000u);
    EXPECT_EQ(machine.peek32(kTable + 768), 0x02040103u) << "the table is not changed";
    // The stored value indexes the room's behaviour table as it is, bit 15 included.
    machine.poke32(kTable + 768 + 12, 0x02080103);
    block(2, 8, static_cast<uint16_t>(0x8002));
    machine.poke16(kRoomBehaviours + 2 * 0x8002, 44);
    ASSERT_TRUE(call_routine(kBgClipRemoveCollectedTanks).returned);
    EXPECT_EQ(clip(2, 8), kAfterRemoval);

    block(2, 4, 36);
    machine.poke8(kSkip, 1);
    ASSERT_TRUE(call_routine(kBgClipRemoveCollectedTanks).returned);
    EXPECT_EQ(clip(2, 4), 36u);
}

TEST_F(TankRecordsTest, RevealHiddenTanks) {
    constexpr uint32_t kRecord = 0x02030500;
    StubRecord& common = stub(kBgClipSetBg1BlockValueCommon, true, [this] { note('B'); });
    StubRecord& clipdata = stub(kBgClipSetClipdataBlockValue, true, [this] { note('C'); });
    struct Case {
        uint16_t behaviour;
        uint32_t value;
    };
    for (Case c : {Case{39, 0x139}, Case{40, 0x140}, Case{41, 0x141}, Case{38, 0}}) {
        clear_sequence();
        machine.poke16(kRecord, 0x8012);
        machine.poke16(kRecord + 2, 0x8034);
        machine.poke16(kRecord + 4, c.behaviour);
        set_args({kRecord});
        EXPECT_EQ(call_routine(kBgClipRevealHiddenTank).r(0), c.value ? 1u : 0u);
        if (c.value == 0) {
            EXPECT_EQ(sequence(), "");
            continue;
        }
        EXPECT_EQ(sequence(), "BC");
        EXPECT_EQ(common.calls.back().r,
                  (std::array<uint32_t, 4>{c.value, 0x8034, 0x8012, common.calls.back().r[3]}));
        EXPECT_EQ(clipdata.calls.back().r[0], c.value);
        EXPECT_EQ(clipdata.calls.back().r[1], 0x8034u);
        EXPECT_EQ(clipdata.calls.back().r[2], 0x8012u);
    }
}

TEST_F(TankRecordsTest, CountsTheTanksOfOneMapScreen) {
    room(40, 30);
    for (uint16_t b = 0; b < 64; ++b)
        define(b, 0, b);
    for (uint32_t i = 0; i < 8; i += 4) {
        machine.poke32(kBackgroundsCopy2 + 24 + i, machine.peek32(kBackgroundsData + 24 + i));
    }
    // Screen (0, 0): rows 2-11, columns 2-16. Tanks at its corners, one just outside each edge.
    block(2, 2, 36);
    block(11, 16, 44);
    block(1, 2, 36);
    block(12, 16, 36);
    block(2, 17, 36);
    block(5, 5, 0x8000 | 0x100); // counted by the second test only with its raw value
    block(5, 6, 0x8000 | 36);    // a fixed value is not converted: 0x8024 is no tank
    block(6, 6, 45);
    block(14, 20, 37); // screen (1, 1)
    block(12, 17, 38);
    for (auto [column, row, count] :
         {std::tuple{0u, 0u, 3u}, std::tuple{16u, 11u, 3u}, std::tuple{17u, 12u, 2u}}) {
        set_args({column, row});
        EXPECT_EQ(call_routine(kBgClipCountTanksWithinScreen).r(0), count) << column << "," << row;
    }
}

} // namespace
} // namespace tovaquarn::test

namespace tovaquarn::test {
namespace {

// A pick-up and its finishing step with this subsystem's own writers and records: the tank's block
// leaves both maps, the area's list keeps it and the minimap is told; the next visit's removal
// erases it again.
TEST_F(TankRecordsTest, PickUpThenFinishingStepThenTheNextVisit) {
    constexpr uint32_t kWriterBackgrounds = 0x02030C00, kWriterCameraY = 0x02030C20,
                       kWriterCameraX = 0x02030C22, kWriterPointers = 0x02030C30,
                       kClipBackgrounds = 0x02030C40;
    cart.word(0x0806C6CC, kWriterBackgrounds);
    cart.word(0x0806C6D0, kWriterCameraY);
    cart.word(0x0806C6D4, kWriterCameraX);
    cart.word(0x0806C6D8, 0x0600E000);
    cart.word(0x0806C6DC, 0x0600E800);
    cart.word(0x0806C6E0, kWriterPointers);
    cart.word(0x0806C850, kClipBackgrounds);
    for (uint32_t i = 0; i < 32; i += 4) {
        machine.poke32(kBackgroundsData + i, machine.peek32(kBackgroundsCopy + i)); // the probes have no word
        machine.poke32(kWriterBackgrounds + i, machine.peek32(kBackgroundsCopy + i));
        machine.poke32(kClipBackgrounds + i, machine.peek32(kBackgroundsCopy + i));
    }
    machine.poke32(kWriterPointers, kRoomTiles);
    machine.poke16(kWriterCameraY, 4 * 64);
    machine.poke16(kWriterCameraX, 4 * 64);
    for (uint32_t i = 0; i < 8; i += 2)
        machine.poke16(kRoomTiles + i, static_cast<uint16_t>(0x8100 + i));
    StubRecord& mark = stub(kColMinimapSetItemCollected);
    place(3, 6);

    probes({0, 0, 0, 43}); // an energy tank whose place keeps a clipdata value
    machine.poke16(kBg1MapBuffer + 2 * (7 * 30 + 10), 0x7043);
    touch();
    EXPECT_EQ(machine.peek8(kCollectingTank), 1u);
    ASSERT_TRUE(call_routine(kBgClipFinishCollectingTank).returned);
    EXPECT_EQ(machine.peek8(kCollectingTank), 0u);
    EXPECT_EQ(clip(7, 10), kClipdataAfter);
    EXPECT_EQ(bg1(7, 10), 0u);
    EXPECT_EQ(machine.peek16(0x0600E000 + 7 * 128 + 10 * 4), 0x8100u) << "redrawn with value 0's tiles";
    EXPECT_EQ(machine.peek32(kTable + 1024), 0x070A0206u); // room 6, kind 2, column 10, row 7
    EXPECT_EQ(machine.peek8(kCounts + 3), 0x84u);
    ASSERT_EQ(mark.calls.size(), 1u);
    EXPECT_EQ(mark.calls[0].r[0], 10u);
    EXPECT_EQ(mark.calls[0].r[1], 7u);

    // The room loads again from the cartridge: the removal erases the tank.
    block(7, 10, 43);
    machine.poke16(kBg1MapBuffer + 2 * (7 * 30 + 10), 0x7043);
    ASSERT_TRUE(call_routine(kBgClipRemoveCollectedTanks).returned);
    EXPECT_EQ(clip(7, 10), kAfterRemoval);
    EXPECT_EQ(bg1(7, 10), 0u);
}

} // namespace
} // namespace tovaquarn::test
