// The effect record's stop and suspend, and the start's common entry: what reaches the per-line DMA
// channel, in which order, and what the record keeps.
#include <gtest/gtest.h>

#include "game/scanline_effects/scanline_fixture.h"

namespace tovaquarn::test {
namespace {

class RecordTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        place_stop_words();
        seed_pattern(kStopBlock, 12);
        seed_pattern(kSuspendBlock, 12);
        seed_pattern(kSuspendClearedByte, 1);
        machine.poke8(kStopDelayByte, 0xA7);
        machine.poke8(kSuspendDelayByte, 0xB9);
    }
    void set_record(uint32_t copy, uint32_t destination, uint16_t size, uint8_t unit, uint8_t flags) {
        machine.poke32(copy, destination);
        machine.poke16(copy + 4, size);
        machine.poke8(copy + 6, unit);
        machine.poke8(copy + 7, flags);
    }
    // The stop sequence's accesses to a register block, as the model has them.
    static std::vector<BusAccess> stop_sequence(uint32_t block, uint32_t table, uint32_t destination,
                                                uint32_t control, uint32_t count) {
        return {{true, 4, block, table},
                {true, 4, block + 4, destination},
                {true, 4, block + 8, control | count},
                {false, 4, block + 8, control | count},
                {true, 4, block, table},
                {true, 4, block + 4, destination},
                {true, 4, block + 8, 0x00600000u | count},
                {false, 4, block + 8, 0x00600000u | count}};
    }
};

TEST_F(RecordTest, StopOfARunningEffectStopsTheChannelAndClearsOnlyTheRunningBit) {
    struct Case {
        uint8_t unit, flags;
    };
    for (const Case c : {Case{2, 0x81}, Case{12, 0xFF}, Case{8, 0x80}}) {
        set_record(stop_haze, 0x04000014, 0x8780, c.unit, c.flags);
        const CallResult r = call_routine(kStop);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(accesses(r.log_begin, kStopBlock, 12),
                  stop_sequence(kStopBlock, kStopDmaTable, 0x04000014, kStopControl, c.unit >> 1u));
        EXPECT_EQ(machine.peek8(stop_haze + 7), c.flags & 0x7F);
        EXPECT_EQ(machine.peek32(stop_haze), 0x04000014u);
        EXPECT_EQ(machine.peek16(stop_haze + 4), 0x8780u);
        EXPECT_EQ(machine.peek8(stop_haze + 6), c.unit);
        // The delay reads its byte once between the two writes of the control word.
        size_t delay_reads = 0;
        for (size_t i = r.log_begin; i < machine.log.size(); ++i)
            if (machine.log[i].address == kStopDelayByte) ++delay_reads;
        EXPECT_EQ(delay_reads, 1u);
    }
}

TEST_F(RecordTest, StopAndSuspendOfAStoppedEffectWriteNothing) {
    for (uint32_t entry : {kStop, kSuspend}) {
        const uint32_t copy = entry == kStop ? stop_haze : suspend_haze;
        set_record(copy, 0x04000014, 1920, 12, 0x7F);
        const CallResult r = call_routine(entry);
        ASSERT_TRUE(r.returned);
        for (size_t i = r.log_begin; i < machine.log.size(); ++i)
            EXPECT_FALSE(machine.log[i].write && machine.log[i].address < 0x03007E00)
                << describe(machine.log[i]);
        EXPECT_EQ(machine.peek8(kSuspendClearedByte), kSeedPattern);
    }
}

TEST_F(RecordTest, SuspendStopsTheChannelAndPointsTheRecordAtTheNeutralDestination) {
    set_record(suspend_haze, 0x04000014, 1920, 12, 0x81);
    const CallResult r = call_routine(kSuspend);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(accesses(r.log_begin, kSuspendBlock, 12),
              stop_sequence(kSuspendBlock, kSuspendDmaTable, 0x04000014, kSuspendControl, 6));
    EXPECT_EQ(machine.peek8(suspend_haze + 7), 0x01u);   // enabled bit kept
    EXPECT_EQ(machine.peek8(suspend_haze + 6), 2u);
    EXPECT_EQ(machine.peek32(suspend_haze), kNeutralDestination);
    EXPECT_EQ(machine.peek16(suspend_haze + 4), 1920u);  // the table size stays
    EXPECT_EQ(machine.peek8(kSuspendClearedByte), 0u);
    // The running bit is cleared only after the channel is stopped.
    const auto record_writes = writes(r.log_begin, suspend_haze, 8);
    const auto block_writes = writes(r.log_begin, kSuspendBlock, 12);
    ASSERT_FALSE(record_writes.empty());
    EXPECT_EQ(record_writes.front().address, suspend_haze + 7);
    size_t last_block = 0, first_record = 0;
    for (size_t i = r.log_begin; i < machine.log.size(); ++i) {
        if (machine.log[i].write && machine.log[i].address - kSuspendBlock < 12) last_block = i;
        if (machine.log[i].write && machine.log[i].address - suspend_haze < 8 && !first_record) first_record = i;
    }
    EXPECT_LT(last_block, first_record);
    EXPECT_EQ(block_writes.size(), 6u);
}

class StartEntryTest : public ScanlineTest {
  protected:
    void SetUp() override {
        ScanlineTest::SetUp();
        place_start_words();
        stop = &stub(kStop, true, [this] { stop_flags = machine.peek8(kHazeInfo + 7); });
        sweep_keeps(stop_flags);
    }
    StubRecord* stop = nullptr;
    uint32_t stop_flags = 0;
};

TEST_F(StartEntryTest, TypesWithoutABodyOnlyStopTheEffect) {
    // Type 0, type 11 when its entry leads to the exit, and every type above 11 (200, 255): the type
    // is stored, bits 0-6 cleared before the stop, nothing else written.
    for (uint32_t type : {0u, 11u, 12u, 13u, 200u, 255u}) {
        machine.poke32(kHazeInfo, 0x04000014);
        machine.poke16(kHazeInfo + 4, 1920);
        machine.poke8(kHazeInfo + 6, 12);
        machine.poke8(kHazeInfo + 7, 0x83);
        seed_pattern(kType10Byte, 1);
        const size_t stops = stop->calls.size();
        set_args({0xABCD00 | type});
        const CallResult r = call_routine(kStart);
        ASSERT_TRUE(r.returned);
        EXPECT_EQ(machine.peek8(haze_value), type);
        EXPECT_EQ(stop->calls.size(), stops + 1);
        EXPECT_EQ(stop_flags, 0x80u) << type;   // the running bit is left to the stop
        EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0x80u);
        EXPECT_EQ(machine.peek32(kHazeInfo), 0x04000014u);
        EXPECT_EQ(machine.peek16(kHazeInfo + 4), 1920u);
        EXPECT_EQ(machine.peek8(kHazeInfo + 6), 12u);
        EXPECT_EQ(machine.peek8(kType10Byte), kSeedPattern);
        // The entry reaches the record through its own word (mirror 1).
        for (const BusAccess& a : accesses(r.log_begin, alias(kHazeInfo, 1), 8)) EXPECT_EQ(a.address, alias(kHazeInfo, 1) + 7);
    }
}

TEST_F(StartEntryTest, TypeTenClearsItsByteAndLeavesTheEffectOff) {
    machine.poke8(kHazeInfo + 7, 0x01);
    seed_pattern(kType10Byte, 1);
    set_args({10});
    ASSERT_TRUE(call_routine(kStart).returned);
    EXPECT_EQ(machine.peek8(kType10Byte), 0u);
    EXPECT_EQ(machine.peek8(kHazeInfo + 7), 0u);
    EXPECT_EQ(machine.peek8(haze_value), 10u);
}

TEST_F(StartEntryTest, TypeElevenFollowsItsJumpTableEntry) {
    // Entry 10 leading to type 10's body clears type 10's byte.
    cart.word(kStartJumpTable + 40, kStartBodies[9]);
    seed_pattern(kType10Byte, 1);
    set_args({11});
    ASSERT_TRUE(call_routine(kStart).returned);
    EXPECT_EQ(machine.peek8(kType10Byte), 0u);
    EXPECT_EQ(machine.peek8(haze_value), 11u);
}

} // namespace
} // namespace tovaquarn::test
