// Guest time: lazy device ticking by event horizon, the bus entry points, video events and hooks.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

namespace tovaquarn::test {
namespace {

using GuestTimeTest = RuntimeFixture;

TEST_F(GuestTimeTest, devices_tick_only_when_the_horizon_is_reached) {
    ASSERT_EQ(g_event_budget, 1006);  // the fake's first event: horizontal blank at dot 1006
    runtime_tick(1005);
    EXPECT_EQ(devices.device_cycles, 0u) << "a budget of 1 left does not tick";
    EXPECT_EQ(g_pending_cycles, 1005u);
    runtime_tick(1);
    EXPECT_EQ(devices.device_cycles, 1006u) << "a budget of exactly 0 ticks at once";
    EXPECT_EQ(g_pending_cycles, 0u);
    EXPECT_EQ(g_event_budget, 1232 - 1006);
    EXPECT_EQ(g_runtime_cycles, 1006u);
}

TEST_F(GuestTimeTest, an_io_read_sees_the_devices_at_the_current_cycle) {
    runtime_tick(500);
    EXPECT_EQ(devices.device_cycles, 0u);
    bus_read_u16(0x04000006);
    EXPECT_EQ(devices.device_cycles, 500u);
    EXPECT_EQ(g_last_mmio_read_addr, 0x04000006u);
    EXPECT_EQ(g_last_mmio_read_width, 2u);
}

TEST_F(GuestTimeTest, an_io_write_that_steals_cycles_adds_them_before_the_next_instruction) {
    runtime_tick(10);
    bus_write_u16(0x040000DE, 20);  // the fake's immediate DMA taking 20 cycles
    EXPECT_EQ(g_runtime_cycles, 30u);
    EXPECT_EQ(devices.device_cycles, 30u);
}

TEST_F(GuestTimeTest, horizontal_blank_renders_only_visible_lines_but_always_requests_its_interrupt) {
    devices.dispstat_bits = kDispstatHBlankIrq;
    devices.line = 199;
    devices.dot = 0;
    refresh_horizon();
    runtime_tick(1232 + 1006);  // line 199's blank, then line 200's
    EXPECT_TRUE(devices.rendered_lines.empty());
    EXPECT_EQ(devices.hblank_dma_runs, 0u);
    EXPECT_EQ(devices.if_ & 0x0002, 0x0002);
    devices.line = 10;
    devices.dot = 0;
    refresh_horizon();
    runtime_tick(1006);
    EXPECT_EQ(devices.rendered_lines, (std::vector<uint32_t>{10}));
    EXPECT_EQ(devices.hblank_dma_runs, 1u);
}

TEST_F(GuestTimeTest, vertical_blank_and_frame_start_come_at_their_own_lines) {
    std::vector<std::string> events;
    runtime_set_vblank_input_hook([&] { events.push_back("vblank input"); });
    runtime_set_frame_start_hook([&] { events.push_back("frame start"); });
    devices.dispstat_bits = kDispstatVBlankIrq;
    devices.line = 159;
    devices.dot = 1100;
    refresh_horizon();
    runtime_tick(132);  // line 160 begins
    EXPECT_EQ(events, (std::vector<std::string>{"vblank input"}));
    EXPECT_EQ(g_runtime_vblank_starts, 1u);
    EXPECT_EQ(devices.latches, 1u);
    EXPECT_EQ(devices.vblank_dma_runs, 1u);
    EXPECT_EQ(devices.if_ & 0x0001, 0x0001);
    devices.line = 227;
    devices.dot = 1100;
    refresh_horizon();
    runtime_tick(132);  // line 227 wraps to 0
    EXPECT_EQ(events, (std::vector<std::string>{"vblank input", "frame start"}));
    runtime_set_vblank_input_hook({});
    runtime_set_frame_start_hook({});
}

TEST_F(GuestTimeTest, shadow_mode_touches_neither_clock_nor_devices) {
    g_runtime_shadow_tick = 1;
    runtime_tick(5000);
    EXPECT_EQ(g_runtime_cycles, 0u);
    EXPECT_EQ(g_runtime_shadow_cycles, 5000u);
    EXPECT_EQ(devices.device_cycles, 0u);
    g_runtime_shadow_tick = 0;
}

TEST_F(GuestTimeTest, reads_that_could_observe_devices_bump_the_idle_epoch) {
    struct Case {
        uint32_t address;
        bool bumps;
    };
    const Case cases[] = {
        {0x080000C4, true},  {0x0A0000C8, true}, {0x08000100, false}, {0x02000000, false}, {0x03007FF0, false},
        {0x04000006, true},  {0x05000000, true}, {0x06000000, true},  {0x0E000000, true},  {0x00000100, false},
    };
    for (const Case& c : cases) {
        uint64_t before = g_idle_disturb_epoch;
        bus_read_u8(c.address);
        EXPECT_EQ(g_idle_disturb_epoch != before, c.bumps) << std::hex << c.address;
    }
    uint64_t before = g_idle_disturb_epoch;
    bus_write_u32(0x02000000, 1);
    EXPECT_EQ(g_idle_disturb_epoch, before + 1) << "every write bumps";
}

TEST_F(GuestTimeTest, a_read_override_replaces_the_value) {
    devices.write32(0x02000010, 0x11111111);
    g_runtime_bus_read_override = [](uint32_t, uint32_t address, uint32_t width, uint32_t, uint32_t* out) {
        if (address != 0x02000010 || width != 4) return 0;
        *out = 0x22222222;
        return 1;
    };
    EXPECT_EQ(bus_read_u32(0x02000010), 0x22222222u);
    EXPECT_EQ(bus_read_u16(0x02000010), 0x1111u);
    g_runtime_bus_read_override = nullptr;
}

TEST_F(GuestTimeTest, session_execution_only_advances_the_clock) {
    runtime_session_execution(true);
    runtime_tick(3000);
    EXPECT_EQ(g_runtime_cycles, 3000u);
    EXPECT_EQ(devices.device_cycles, 0u);
    runtime_session_execution(false);
}

}  // namespace
}  // namespace tovaquarn::test
