// The "IO_0" snapshot payload: exact round trip, and damaged payloads refused with the unit unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "debug/snapshot/snapshot_reader.h"
#include "debug/snapshot/snapshot_writer.h"
#include "hw/io.h"

namespace {

using tova::TovaIo;
using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

// A unit with every saved field away from its power-on value.
void make_busy(TovaIo& io) {
    for (uint32_t i = 0; i < 0x60; ++i)
        io.regs[i] = static_cast<uint8_t>(i * 7);
    io.write16(0x200, 0x00FF);
    io.write16(0x100, 0xF000);
    io.write16(0x102, 0x00C2);
    io.write16(0x10C, 0x8000);
    io.write16(0x10E, 0x0084);
    io.tick_timers(300);
    io.halted = true;
    io.io_unhandled = 0x1122334455667788ull;
    for (int n = 0; n < 4; ++n) {
        io.dma_runs[n] = 100 + n;
        io.dma_units[n] = 0x10000 + n;
        io.dma_source[n] = 0x02000000u + n;
        io.dma_dest[n] = 0x06000000u + n;
    }
}

std::vector<uint8_t> save(const TovaIo& io) {
    SnapshotWriter writer;
    io.serialize(writer);
    return writer.data();
}

TEST(IoSnapshot, round_trip_restores_every_saved_field_and_keeps_key_states) {
    TovaIo source;
    make_busy(source);
    const std::vector<uint8_t> payload = save(source);
    ASSERT_EQ(payload.size(), tova::kIoSnapshotSize);

    TovaIo target;
    target.set_keyinput(0x3FE);
    SnapshotReader reader(payload.data(), payload.size());
    ASSERT_TRUE(target.deserialize(reader).ok());
    EXPECT_TRUE(reader.ok());
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(target.regs, source.regs);
    EXPECT_TRUE(target.halted);
    EXPECT_EQ(target.io_unhandled, source.io_unhandled);
    EXPECT_EQ(target.dma_runs, source.dma_runs);
    EXPECT_EQ(target.dma_units, source.dma_units);
    EXPECT_EQ(target.dma_source, source.dma_source);
    EXPECT_EQ(target.dma_dest, source.dma_dest);
    EXPECT_EQ(target.timer_reload, source.timer_reload);
    EXPECT_EQ(target.timer_counter, source.timer_counter);
    EXPECT_EQ(target.timer_control, source.timer_control);
    EXPECT_EQ(target.timer_prescale_acc, source.timer_prescale_acc);
    EXPECT_EQ(target.cosim_hash(), source.cosim_hash());
    EXPECT_EQ(target.keys_physical, 0x3FE); // key states are not part of the payload
    EXPECT_EQ(save(target), payload);

    // Both continue identically.
    source.tick_timers(5000);
    target.tick_timers(5000);
    EXPECT_EQ(target.cosim_hash(), source.cosim_hash());
}

TEST(IoSnapshot, damaged_payloads_are_refused_with_the_unit_unchanged) {
    TovaIo source;
    make_busy(source);
    const std::vector<uint8_t> good = save(source);
    struct Case {
        const char* what;
        size_t length;  // bytes of the payload offered
        size_t poke_at; // byte to overwrite, or SIZE_MAX
        uint8_t poke_value;
    };
    const size_t none = SIZE_MAX;
    const size_t halted_at = 1024;
    const size_t acc_at = 1024 + 1 + 8 + 32 + 32 + 8 + 8 + 8; // timer 0 accumulator
    const Case cases[] = {
        {"empty", 0, none, 0},
        {"cut inside the registers", 500, none, 0},
        {"cut inside the last latch", tova::kIoSnapshotSize - 1, none, 0},
        {"one byte too long", tova::kIoSnapshotSize + 1, none, 0},
        {"halted flag 2", tova::kIoSnapshotSize, halted_at, 2},
        {"accumulator beyond the largest prescaler", tova::kIoSnapshotSize, acc_at + 1, 0x04},
        {"KEYINPUT bits above the buttons", tova::kIoSnapshotSize, 0x131, 0x80},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> payload = good;
        payload.resize(c.length, 0xEE);
        if (c.poke_at != none) payload[c.poke_at] = c.poke_value;

        TovaIo target;
        target.write16(0x200, 0x0003);
        target.io_unhandled = 42;
        target.dma_runs[1] = 9;
        target.timer_prescale_acc[2] = 17;
        const std::vector<uint8_t> before = save(target);
        const bool halted_before = target.halted;

        SnapshotReader reader(payload.data(), payload.size());
        const auto result = target.deserialize(reader);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_NE(result.error().find("IO_0"), std::string::npos) << c.what;
        EXPECT_EQ(save(target), before) << c.what;
        EXPECT_EQ(target.halted, halted_before) << c.what;
    }
}

} // namespace
